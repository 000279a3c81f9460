/*
 * Reads and writes the text encoding of a style tree. readTextStyle runs a TextReader, a
 * recursive-descent parser over raw bytes that counts lines for its messages, refuses UTF-16,
 * notes a UTF-8 mark and builds StyleObjects with their properties, values and children; every
 * error throws EReadError. Floats are narrowed to their stored type and settled by canonicalFloat,
 * so a file read, written and read again gives the same tree. writeTextStyle runs a TextWriter
 * that emits objects with two-space indentation and CRLF line ends, adding the UTF-8 mark only
 * when some written name or value holds a unit from 0x80 up.
 */
#include "TextStyle.h"

#include "BinaryObjectStream.h"
#include "framework/core/Exception.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace fmx {

namespace {

// A written string is broken onto a new line, continued with " +", after this many characters; a
// surrogate pair counts as one.
constexpr int kStringLineLength = 64;
// Hex digits per line of a binary value, so 32 bytes a line.
constexpr int kBinaryLineDigits = 64;

bool isDigit(uchar c) { return c >= '0' && c <= '9'; }
// Bytes from 0x80 up belong to UTF-8 (or Windows-1252) letters of a name.
bool isIdentStart(uchar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool isIdentChar(uchar c) { return isIdentStart(c) || isDigit(c); }

constexpr int hexDigit(uchar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Every byte mapped to its hex digit value or -1, built at compile time so binary() decodes a
// digit with one lookup and tests a pair with one OR.
constexpr auto kHexValue = [] {
    std::array<signed char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = static_cast<signed char>(hexDigit(uchar(c)));
    return table;
}();

// Case-insensitive and over the full length, so "END" matches "end" but "ending" does not.
bool sameWord(QByteArrayView word, const char* keyword)
{
    return word.compare(QByteArrayView(keyword), Qt::CaseInsensitive) == 0;
}

// ---- floats ---------------------------------------------------------------

// The value the stored type can hold.
long double narrowTo(FloatType type, long double v)
{
    switch (type) {
    case FloatType::Single: return static_cast<float>(v);
    case FloatType::Double:
    case FloatType::Date: return static_cast<double>(v);
    case FloatType::Currency: return std::roundl(v * 10000.0L) / 10000.0L;
    case FloatType::Extended: break;
    }
    return v;
}

QByteArray formatDigits(long double v)
{
    if (std::isnan(v))
        return QByteArrayLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QByteArrayLiteral("-INF") : QByteArrayLiteral("INF");
    if (v == 0)
        return std::signbit(v) ? QByteArrayLiteral("-0.000000000000000000") : QByteArrayLiteral("0.000000000000000000");

    char sci[64];
    const auto end = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, 15).ptr;
    *end = '\0';  // atoi below reads the exponent up to a terminator; to_chars writes none
    // sci is "[-]d.ddddddddddddddde[+-]xx": 16 significant digits.
    const bool negative = sci[0] == '-';
    const char* p = sci + (negative ? 1 : 0);
    char digits[16];
    int count = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    const int exponent = std::atoi(p + 1);

    // Magnitudes from 1e15 up or below 1e-18 keep the scientific form, with the exponent letter
    // upper-cased.
    if (exponent >= 15 || std::fabs(v) < 1e-18L) {
        QByteArray text(sci, int(end - sci));
        text.replace('e', 'E');
        return text;
    }
    QByteArray text;
    text.reserve(40);
    if (negative)
        text.append('-');
    // At exponent -3 a leading "0.", two zeros and 16 digits make exactly 18 decimals; from -4
    // down they would make more, so fixed rounding at 18 decimals is used, keeping fewer
    // significant digits.
    if (exponent < -3) {
        // 16 significant digits would need more than 18 decimals: round at the 18th.
        char fixed[64];
        const auto fixedEnd = std::to_chars(fixed, fixed + sizeof fixed, std::fabs(v), std::chars_format::fixed, 18).ptr;
        text.append(fixed, int(fixedEnd - fixed));
        return text;
    }
    // The 16 digits are split around the point: exponent 2 puts three before it and thirteen
    // after.
    if (exponent >= 0) {
        text.append(digits, exponent + 1);
        text.append('.');
        text.append(digits + exponent + 1, 16 - exponent - 1);
    } else {
        text.append("0.");
        text.append(QByteArray(-exponent - 1, '0'));
        text.append(digits, 16);
    }
    // The branches above give at most 18 decimals, so the padding count is never negative.
    const qsizetype decimals = text.size() - text.indexOf('.') - 1;
    text.append(QByteArray(18 - decimals, '0'));
    return text;
}

// Accepts only when the whole range is one number; out-of-range text makes from_chars report an
// error, and the false result lets number() report it.
bool parseLongDouble(const char* begin, const char* end, long double& out)
{
    const auto result = std::from_chars(begin, end, out, std::chars_format::general);
    return result.ec == std::errc() && result.ptr == end;
}

// What a written and reread float settles on, so that a file read once and
// written reads into the same tree.
long double canonicalFloat(FloatType type, long double v)
{
    // Narrows to the type, then formats and rereads up to four times, stopping at the first round
    // whose narrowed reread equals the value formatted; otherwise the last reread is kept. A parse
    // failure keeps the current value.
    v = narrowTo(type, v);
    for (int round = 0; round < 4; ++round) {
        const QByteArray text = formatDigits(v);
        long double back = 0;
        if (!parseLongDouble(text.constData(), text.constData() + text.size(), back))
            break;
        back = narrowTo(type, back);
        if (back == v)
            break;
        v = back;
    }
    return v;
}

// ---- reading --------------------------------------------------------------

class TextReader {
public:
    // Keeps pointers into data and a reference to source, so both must outlive the reader; it
    // scans bytes, decoding text only where a name or string is taken.
    TextReader(QByteArrayView data, const QString& source)
        : p_(reinterpret_cast<const uchar*>(data.data())), end_(p_ + data.size()), source_(source)
    {
    }

    // The input must be exactly one object, with only white space around it.
    std::unique_ptr<StyleObject> document()
    {
        checkEncoding();
        skipSpace();
        auto root = object(0);
        skipSpace();
        if (p_ != end_)
            expected(QStringLiteral("end of file after the last \"end\""));
        return root;
    }

private:
    // Every message carries the source name and the line the reader has reached.
    [[noreturn]] void fail(const QString& what) const
    {
        throw EReadError(QStringLiteral("%1, line %2: %3").arg(source_).arg(line_).arg(what));
    }

    [[noreturn]] void expected(const QString& what) const
    {
        fail(QStringLiteral("expected %1, found %2").arg(what, found()));
    }

    // Describes what stands at the current position for a message: up to 40 name bytes in double
    // quotes, a visible ASCII character in single quotes, or otherwise the byte in hex.
    QString found() const
    {
        if (p_ == end_)
            return QStringLiteral("end of file");
        if (isIdentChar(*p_)) {
            const uchar* q = p_;
            while (q < end_ && isIdentChar(*q) && q - p_ < 40)
                ++q;
            return u'"' + QString::fromUtf8(reinterpret_cast<const char*>(p_), q - p_) + u'"';
        }
        if (*p_ > 0x20 && *p_ < 0x7F)
            return QStringLiteral("'%1'").arg(QChar(*p_));
        return QStringLiteral("byte 0x") + QString::number(*p_, 16).rightJustified(2, u'0').toUpper();
    }

    // A UTF-16 byte order mark, or a zero in either of the first two bytes, fails at once. A UTF-8
    // mark is skipped and remembered, so that text() then refuses invalid UTF-8 instead of falling
    // back to Windows-1252.
    void checkEncoding()
    {
        const qsizetype size = end_ - p_;
        if (size >= 2 && ((p_[0] == 0xFF && p_[1] == 0xFE) || (p_[0] == 0xFE && p_[1] == 0xFF)))
            fail(QStringLiteral("UTF-16 text is not supported; expected UTF-8 or ASCII"));
        if (size >= 2 && (p_[0] == 0 || p_[1] == 0))
            fail(QStringLiteral("UTF-16 text is not supported; expected UTF-8 or ASCII"));
        if (size >= 3 && p_[0] == 0xEF && p_[1] == 0xBB && p_[2] == 0xBF) {
            p_ += 3;
            utf8Marked_ = true;
        }
    }

    // Every nesting step (a child object, list, collection or dotted segment) passes its depth
    // here; going past kMaxTextNesting throws.
    void enter(int depth) const
    {
        if (depth > kMaxTextNesting)
            fail(QStringLiteral("nesting deeper than %1 levels").arg(kMaxTextNesting));
    }

    // CR, LF and CRLF each count as one line break for line_.
    void skipSpace()
    {
        while (p_ < end_) {
            const uchar c = *p_;
            if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
                ++p_;
            } else if (c == '\n') {
                ++line_;
                ++p_;
            } else if (c == '\r') {
                ++line_;
                ++p_;
                if (p_ < end_ && *p_ == '\n')
                    ++p_;
            } else {
                break;
            }
        }
    }

    bool at(uchar c) const { return p_ < end_ && *p_ == c; }

    void expectChar(uchar c, const QString& what)
    {
        skipSpace();
        if (!at(c))
            expected(what);
        ++p_;
    }

    // The name-like word at the current position, not consumed.
    QByteArrayView peekWord()
    {
        // White space before the word is consumed even though the word is not; the view is empty
        // when the next byte cannot start a name.
        skipSpace();
        const uchar* q = p_;
        if (q < end_ && isIdentStart(*q))
            while (q < end_ && isIdentChar(*q))
                ++q;
        return QByteArrayView(reinterpret_cast<const char*>(p_), q - p_);
    }

    bool isObjectKeyword(QByteArrayView word) const
    {
        return sameWord(word, "object") || sameWord(word, "inherited") || sameWord(word, "inline");
    }

    // All-ASCII bytes convert directly; otherwise strict UTF-8 decoding is tried, and on error a
    // file carrying the UTF-8 mark fails while an unmarked one is read as Windows-1252.
    QString text(QByteArrayView bytes) const
    {
        bool ascii = true;
        for (char c : bytes)
            if (uchar(c) >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii)
            return QString::fromLatin1(bytes);
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        QString decoded = decoder.decode(bytes);
        if (!decoder.hasError())
            return decoded;
        // A file marked as UTF-8 must be UTF-8; an unmarked one may be in the Windows code page.
        if (utf8Marked_)
            fail(QStringLiteral("invalid UTF-8 text"));
        return fromWindows1252(bytes);
    }

    // Consumes one name, failing with what in the message when none stands there.
    QString ident(const QString& what)
    {
        const QByteArrayView word = peekWord();
        if (word.isEmpty())
            expected(what);
        p_ += word.size();
        return text(word);
    }

    // The header is a keyword, then "name: Class" or "Class" alone, then an optional "[n]".
    // Properties come first; once a child keyword appears no property may follow, only more
    // children and "end".
    std::unique_ptr<StyleObject> object(int depth)
    {
        enter(depth);
        const QByteArrayView keyword = peekWord();
        if (!isObjectKeyword(keyword))
            expected(QStringLiteral("\"object\""));
        p_ += keyword.size();
        auto object = std::make_unique<StyleObject>();
        object->keyword = sameWord(keyword, "object") ? ObjectKeyword::Object
                          : sameWord(keyword, "inherited") ? ObjectKeyword::Inherited
                                                           : ObjectKeyword::Inline;
        const QString first = ident(QStringLiteral("an object name or class name"));
        skipSpace();
        if (at(':')) {
            ++p_;
            object->objectName = first;
            object->className = ident(QStringLiteral("a class name after ':'"));
        } else {
            object->className = first;
        }
        skipSpace();
        if (at('[')) {
            ++p_;
            object->childPosition = integer(QStringLiteral("a child position"));
            expectChar(']', QStringLiteral("']' after the child position"));
        }

        NameIndex names;
        // Properties run until a word opening a child or "end"; an empty word means a byte that
        // cannot start a name, which is an error.
        for (QByteArrayView word = peekWord(); !isObjectKeyword(word) && !sameWord(word, "end"); word = peekWord()) {
            if (word.isEmpty())
                expected(QStringLiteral("a property, \"object\" or \"end\""));
            property(object->properties, names, depth);
        }
        // Only object keywords may follow the properties, so a property after a child fails here.
        for (QByteArrayView word = peekWord(); !sameWord(word, "end"); word = peekWord()) {
            if (!isObjectKeyword(word))
                expected(QStringLiteral("\"object\" or \"end\""));
            object->addChild(this->object(depth + 1));
        }
        // The loop stopped on a word that sameWord matched to "end" in full, so it is exactly
        // three bytes long.
        p_ += 3;
        return object;
    }

    // Where each name of a property list sits, so that a list of many
    // properties is built in linear time; names compare without case, as
    // setProperty does.
    struct NameIndex {
        // Case-folded name to its index in the list, so a repeated name is found without a scan.
        QHash<QString, qsizetype> positions;
        // The index for a sub-object's own list, keyed by that sub-object's position in this one.
        std::unordered_map<qsizetype, std::unique_ptr<NameIndex>> subObjects;
    };

    // Reads the dotted segments, '=' and the value, then walks the segments: a name not yet seen
    // is appended (as an empty SubObject unless it is the last), a known one is reused in place.
    // Example: "Fill.Color = a" followed by "fill.Kind = b" gives one Fill sub-object holding
    // Color and Kind.
    void property(std::vector<Property>& into, NameIndex& index, int depth)
    {
        QStringList segments{ident(QStringLiteral("a property name"))};
        // No space may stand around a dot: the byte right after the name and right after the dot
        // are tested directly.
        while (at('.')) {
            ++p_;
            if (p_ == end_ || !isIdentStart(*p_))
                expected(QStringLiteral("a property name after '.'"));
            segments.append(ident(QStringLiteral("a property name after '.'")));
            // Each segment is a level of sub-objects.
            enter(depth + int(segments.size()) - 1);
        }
        expectChar('=', QStringLiteral("'=' after property name \"%1\"").arg(segments.join(u'.')));
        Value v = value(depth);

        std::vector<Property>* list = &into;
        NameIndex* names = &index;
        for (qsizetype i = 0; i < segments.size(); ++i) {
            // Folding makes "Color" and "color" one property, keeping the spelling seen first.
            const QString key = segments[i].toCaseFolded();
            const bool last = i + 1 == segments.size();
            auto at = names->positions.constFind(key);
            qsizetype pos;
            if (at == names->positions.constEnd()) {
                pos = qsizetype(list->size());
                names->positions.insert(key, pos);
                list->push_back({segments[i], last ? std::move(v) : Value(SubObject{})});
            } else {
                pos = *at;
                Property& existing = (*list)[size_t(pos)];
                // A repeated full name replaces the value at its first position; the index of any
                // properties nested under that slot goes too, since they are gone.
                if (last) {
                    existing.value = std::move(v);
                    names->subObjects.erase(pos);
                } else if (!existing.value.is<SubObject>()) {
                    existing.value = SubObject{};
                    names->subObjects.erase(pos);
                }
            }
            if (last)
                return;
            // The nested index is created on first use.
            auto& sub = names->subObjects[pos];
            if (!sub)
                sub = std::make_unique<NameIndex>();
            names = sub.get();
            // The slot is a SubObject here: it was appended as one, kept as one or replaced by one
            // above.
            list = &(*list)[size_t(pos)].value.as<SubObject>()->properties;
        }
    }

    Value value(int depth)
    {
        skipSpace();
        if (p_ == end_)
            expected(QStringLiteral("a value"));
        const uchar c = *p_;
        // The first byte picks the kind: '-' or a digit a number, '$' a hex integer, a quote or
        // '#' a string, '[' a set, '(' a list, '{' binary, '<' a collection and a name an Ident.
        // Lists and collections count one level deeper.
        if (c == '-' || isDigit(c))
            return number();
        if (c == '$')
            return integer(QStringLiteral("an integer"));
        if (c == '\'' || c == '#')
            return string();
        if (c == '[')
            return set();
        if (c == '(')
            return list(depth + 1);
        if (c == '{')
            return binary();
        if (c == '<')
            return collection(depth + 1);
        if (isIdentStart(c))
            return Ident{ident(QStringLiteral("a value"))};
        expected(QStringLiteral("a value"));
    }

    // A number must not run into a name character or a dot, so "12abc" and "1.2.3" fail.
    void checkNumberEnd()
    {
        if (p_ < end_ && (isIdentChar(*p_) || *p_ == '.'))
            expected(QStringLiteral("white space after the number"));
    }

    // '$' takes up to 16 hex digits as raw 64 bits, so "$FFFFFFFFFFFFFFFF" reads as -1. A decimal
    // magnitude may reach 2^63 when negative and 2^63 - 1 otherwise.
    qint64 integer(const QString& what)
    {
        skipSpace();
        if (at('$')) {
            ++p_;
            quint64 value = 0;
            int digits = 0;
            for (int d; p_ < end_ && (d = hexDigit(*p_)) >= 0; ++p_) {
                if (++digits > 16)
                    fail(QStringLiteral("hexadecimal integer out of range"));
                value = (value << 4) | quint64(d);
            }
            if (digits == 0)
                expected(QStringLiteral("hexadecimal digits after '$'"));
            checkNumberEnd();
            return qint64(value);
        }
        const bool negative = at('-');
        if (negative)
            ++p_;
        if (p_ == end_ || !isDigit(*p_))
            expected(what);
        quint64 magnitude = 0;
        for (; p_ < end_ && isDigit(*p_); ++p_) {
            const unsigned d = *p_ - '0';
            // The first test keeps magnitude * 10 from overflowing; the second bounds the result.
            // Example: "9223372036854775808" fails, while "-9223372036854775808" passes and
            // becomes the lowest qint64 through 0 - magnitude.
            if (magnitude > (quint64(1) << 63) / 10 || magnitude * 10 + d > (quint64(1) << 63) - (negative ? 0 : 1))
                fail(QStringLiteral("integer out of range"));
            magnitude = magnitude * 10 + d;
        }
        checkNumberEnd();
        return negative ? qint64(0 - magnitude) : qint64(magnitude);
    }

    // Scans digits, an optional fraction and an optional exponent; with neither fraction nor
    // exponent it rewinds and reads an integer, so "12" becomes qint64 and "12.0" a float.
    Value number()
    {
        const uchar* start = p_;
        const int startLine = line_;
        if (at('-'))
            ++p_;
        if (p_ == end_ || !isDigit(*p_))
            expected(QStringLiteral("a digit after '-'"));
        while (p_ < end_ && isDigit(*p_))
            ++p_;
        bool isFloat = false;
        if (at('.')) {
            ++p_;
            if (p_ == end_ || !isDigit(*p_))
                expected(QStringLiteral("a digit after the decimal point"));
            while (p_ < end_ && isDigit(*p_))
                ++p_;
            isFloat = true;
        }
        if (at('e') || at('E')) {
            ++p_;
            if (at('+') || at('-'))
                ++p_;
            if (p_ == end_ || !isDigit(*p_))
                expected(QStringLiteral("exponent digits"));
            while (p_ < end_ && isDigit(*p_))
                ++p_;
            isFloat = true;
        }
        if (!isFloat) {
            p_ = start;
            line_ = startLine;
            return integer(QStringLiteral("an integer"));
        }
        const uchar* numberEnd = p_;
        FloatType type = FloatType::Extended;
        // A suffix s, c or d sets the type only when no name character follows it, so "1.5s" is
        // Single while in "1.5sx" nothing is taken and checkNumberEnd fails.
        if (p_ < end_ && !(p_ + 1 < end_ && isIdentChar(p_[1]))) {
            switch (*p_) {
            case 's': case 'S': type = FloatType::Single; ++p_; break;
            case 'c': case 'C': type = FloatType::Currency; ++p_; break;
            case 'd': case 'D': type = FloatType::Date; ++p_; break;
            default: break;
            }
        }
        checkNumberEnd();
        long double v = 0;
        if (!parseLongDouble(reinterpret_cast<const char*>(start), reinterpret_cast<const char*>(numberEnd), v))
            fail(QStringLiteral("number out of range"));
        const long double narrowed = narrowTo(type, v);
        // Refuses values that overflow once narrowed, such as "1e300s", which is infinite as a
        // Single, and currency magnitudes at or above the given bound.
        if (!std::isfinite(narrowed) || (type == FloatType::Currency && std::fabs(narrowed) >= 922337203685477.5807L))
            fail(QStringLiteral("number out of range for its type"));
        return FloatValue{canonicalFloat(type, v), type};
    }

    // Joins quoted runs and #codes written back to back, and further pieces after '+', also across
    // lines. When no '+' follows, position and line are restored so the white space is left for
    // the caller.
    QString string()
    {
        QString out;
        for (;;) {
            // One token: quoted runs and #codes glued together.
            while (p_ < end_ && (*p_ == '\'' || *p_ == '#')) {
                if (*p_ == '\'') {
                    ++p_;
                    QByteArray run;
                    for (;;) {
                        const uchar* q = p_;
                        // A quoted run may not cross a line break; a doubled quote in it stands
                        // for one quote, and each run is decoded as a whole by text().
                        while (q < end_ && *q != '\'' && *q != '\r' && *q != '\n')
                            ++q;
                        run.append(reinterpret_cast<const char*>(p_), q - p_);
                        p_ = q;
                        if (p_ == end_ || *p_ != '\'')
                            fail(QStringLiteral("unterminated string"));
                        if (p_ + 1 < end_ && p_[1] == '\'') {
                            run.append('\'');
                            p_ += 2;
                            continue;
                        }
                        ++p_;
                        break;
                    }
                    out += text(run);
                } else {
                    ++p_;
                    out += characterCode();
                }
            }
            const uchar* save = p_;
            const int saveLine = line_;
            skipSpace();
            if (!at('+')) {
                p_ = save;
                line_ = saveLine;
                return out;
            }
            ++p_;
            skipSpace();
            if (!at('\'') && !at('#'))
                expected(QStringLiteral("a string after '+'"));
        }
    }

    // "#65" and "#$41" give the same code. The limit is checked at every digit, so the value never
    // grows past 0x10FFFF * 16 + 15 and cannot overflow.
    QString characterCode()
    {
        char32_t code = 0;
        int digits = 0;
        if (at('$')) {
            ++p_;
            for (int d; p_ < end_ && (d = hexDigit(*p_)) >= 0; ++p_, ++digits)
                if ((code = code * 16 + char32_t(d)) > 0x10FFFF)
                    fail(QStringLiteral("character code out of range"));
        } else {
            for (; p_ < end_ && isDigit(*p_); ++p_, ++digits)
                if ((code = code * 10 + char32_t(*p_ - '0')) > 0x10FFFF)
                    fail(QStringLiteral("character code out of range"));
        }
        if (digits == 0)
            expected(QStringLiteral("a character code after '#'"));
        // Codes up to FFFF are single UTF-16 units, so written halves of a pair come back as read.
        if (code <= 0xFFFF)
            return QString(QChar(char16_t(code)));
        return QString::fromUcs4(&code, 1);
    }

    // Members are runs of name characters in any order, digits first included, separated by
    // commas; "[]" is the empty set.
    SetValue set()
    {
        ++p_;
        SetValue result;
        skipSpace();
        if (at(']')) {
            ++p_;
            return result;
        }
        for (;;) {
            skipSpace();
            const uchar* q = p_;
            while (q < end_ && isIdentChar(*q))
                ++q;
            if (q == p_)
                expected(QStringLiteral("a set member"));
            result.members.append(text(QByteArrayView(reinterpret_cast<const char*>(p_), q - p_)));
            p_ = q;
            skipSpace();
            if (at(']')) {
                ++p_;
                return result;
            }
            expectChar(',', QStringLiteral("',' or ']' in a set"));
        }
    }

    // Items follow one another without separators up to ')'; each nested list or collection inside
    // counts one level more.
    ListValue list(int depth)
    {
        enter(depth);
        ++p_;
        ListValue result;
        for (;;) {
            skipSpace();
            if (at(')')) {
                ++p_;
                return result;
            }
            if (p_ == end_)
                expected(QStringLiteral("a value or ')'"));
            result.items.push_back(value(depth));
        }
    }

    // Finds the closing '}' first, so the output is sized to half the bytes before it; digits may
    // be spread over spaces, tabs and line breaks, and a pair may be split by them.
    BinaryValue binary()
    {
        const int startLine = line_;
        ++p_;
        const auto* close = static_cast<const uchar*>(std::memchr(p_, '}', size_t(end_ - p_)));
        if (!close) {
            line_ = startLine;
            fail(QStringLiteral("unterminated binary value (no '}')"));
        }
        QByteArray bytes;
        // Two digits per byte: the text itself bounds the size.
        bytes.resize((close - p_) / 2);
        char* out = bytes.data();
        int high = -1;
        while (p_ < close) {
            // Whole lines of digit pairs go through the table without other tests.
            if (high < 0) {
                // Whole runs of digit pairs go through at this pace; the slow path below handles
                // white space and a pair broken across it.
                while (p_ + 1 < close) {
                    const int h = kHexValue[p_[0]], l = kHexValue[p_[1]];
                    if ((h | l) < 0)
                        break;
                    *out++ = char(h << 4 | l);
                    p_ += 2;
                }
                if (p_ == close)
                    break;
            }
            const uchar c = *p_;
            const int d = kHexValue[c];
            if (d >= 0) {
                if (high < 0) {
                    high = d;
                } else {
                    *out++ = char(high << 4 | d);
                    high = -1;
                }
            } else if (c == '\n' || (c == '\r' && !(p_ + 1 < close && p_[1] == '\n'))) {
                ++line_;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                expected(QStringLiteral("a hexadecimal digit or '}' in a binary value"));
            }
            ++p_;
        }
        if (high >= 0)
            fail(QStringLiteral("odd number of hexadecimal digits in a binary value"));
        ++p_;
        // The buffer was sized for the case with no white space; it is cut to the bytes actually
        // written.
        bytes.truncate(out - bytes.data());
        return BinaryValue{bytes};
    }

    // "<>" is empty; otherwise "item [n]", properties and "end" repeat until '>'. Only "end"
    // closes an item's properties, so a property named "object" may stand there.
    CollectionValue collection(int depth)
    {
        enter(depth);
        ++p_;
        CollectionValue result;
        skipSpace();
        if (at('>')) {
            ++p_;
            return result;
        }
        for (;;) {
            const QByteArrayView word = peekWord();
            if (!sameWord(word, "item"))
                expected(QStringLiteral("\"item\" or '>'"));
            p_ += word.size();
            CollectionItem item;
            skipSpace();
            if (at('[')) {
                ++p_;
                item.index = integer(QStringLiteral("an item position"));
                expectChar(']', QStringLiteral("']' after the item position"));
            }
            NameIndex names;
            for (QByteArrayView w = peekWord(); !sameWord(w, "end"); w = peekWord()) {
                if (w.isEmpty())
                    expected(QStringLiteral("a property or \"end\""));
                property(item.properties, names, depth);
            }
            // sameWord ended the loop on exactly "end", three bytes.
            p_ += 3;
            result.items.push_back(std::move(item));
            skipSpace();
            if (at('>')) {
                ++p_;
                return result;
            }
        }
    }

    // Current read position; everything before it is consumed.
    const uchar* p_;
    const uchar* end_;
    const QString& source_;
    // One-based line of p_, kept by skipSpace, binary() and the rewinds in number() and string().
    int line_ = 1;
    // Set by checkEncoding when the input starts with the UTF-8 mark.
    bool utf8Marked_ = false;
};

// ---- writing --------------------------------------------------------------

bool hasNonAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return true;
    return false;
}

// Declared ahead because the value and property-list checks call each other through sub-objects,
// lists and collections.
bool hasNonAscii(const std::vector<Property>& properties);

// Only strings, identifiers, set members and the names inside nested values can carry such units;
// numbers and binaries never do.
bool hasNonAscii(const Value& v)
{
    if (const auto* s = v.as<QString>())
        return hasNonAscii(*s);
    if (const auto* i = v.as<Ident>())
        return hasNonAscii(i->name);
    if (const auto* set = v.as<SetValue>())
        return std::any_of(set->members.begin(), set->members.end(), [](const QString& m) { return hasNonAscii(m); });
    if (const auto* list = v.as<ListValue>())
        return std::any_of(list->items.begin(), list->items.end(), [](const Value& i) { return hasNonAscii(i); });
    if (const auto* coll = v.as<CollectionValue>())
        return std::any_of(coll->items.begin(), coll->items.end(),
                           [](const CollectionItem& i) { return hasNonAscii(i.properties); });
    if (const auto* sub = v.as<SubObject>())
        return hasNonAscii(sub->properties);
    return false;
}

bool hasNonAscii(const std::vector<Property>& properties)
{
    return std::any_of(properties.begin(), properties.end(), [](const Property& p) {
        return !p.transient && (hasNonAscii(p.name) || hasNonAscii(p.value));
    });
}

// True when the header, any stored property or any descendant object holds a unit from 0x80 up.
bool hasNonAscii(const StyleObject& o)
{
    if (hasNonAscii(o.className) || hasNonAscii(o.objectName) || hasNonAscii(o.properties))
        return true;
    return std::any_of(o.children().begin(), o.children().end(), [](const auto& c) { return hasNonAscii(*c); });
}

// Appends everything to out; object() is the entry and recurses through properties, values and
// children.
class TextWriter {
public:
    QByteArray out;

    void object(const StyleObject& o, int indent)
    {
        this->indent(indent);
        out.append(o.keyword == ObjectKeyword::Inherited ? "inherited "
                   : o.keyword == ObjectKeyword::Inline  ? "inline "
                                                         : "object ");
        if (!o.objectName.isEmpty()) {
            out.append(o.objectName.toUtf8());
            out.append(": ");
        }
        out.append(o.className.toUtf8());
        if (o.childPosition) {
            out.append(" [");
            out.append(QByteArray::number(*o.childPosition));
            out.append(']');
        }
        out.append("\r\n");
        // Properties before children, each two spaces deeper, in the order the reader needs.
        properties(o.properties, QString(), indent + 2);
        for (const auto& child : o.children())
            object(*child, indent + 2);
        this->indent(indent);
        out.append("end\r\n");
    }

private:
    void indent(int n) { out.append(QByteArray(n, ' ')); }

    // Sub-objects are not written as values: their properties are flattened with a dotted prefix,
    // so Fill holding Color is written as "Fill.Color = ...". Transient properties are skipped.
    void properties(const std::vector<Property>& properties, const QString& prefix, int indent)
    {
        for (const Property& p : properties) {
            if (p.transient)
                continue;
            if (const auto* sub = p.value.as<SubObject>()) {
                this->properties(sub->properties, prefix + p.name + u'.', indent);
                continue;
            }
            this->indent(indent);
            out.append((prefix + p.name).toUtf8());
            out.append(" = ");
            value(p.value, indent);
            out.append("\r\n");
        }
    }

    // Each kind is written in the form that value() in the reader dispatches on by its first byte.
    void value(const Value& v, int indent)
    {
        if (const auto* i = v.as<qint64>())
            out.append(QByteArray::number(*i));
        else if (const auto* f = v.as<FloatValue>())
            out.append(formatTextFloat(*f));
        else if (const auto* s = v.as<QString>())
            string(*s, indent);
        else if (const auto* id = v.as<Ident>())
            out.append(id->name.toUtf8());
        else if (const auto* set = v.as<SetValue>())
            out.append('[' + set->members.join(QLatin1String(", ")).toUtf8() + ']');
        else if (const auto* list = v.as<ListValue>())
            this->list(*list, indent);
        else if (const auto* bin = v.as<BinaryValue>())
            binary(bin->bytes, indent);
        else if (const auto* coll = v.as<CollectionValue>())
            collection(*coll, indent);
        else
            out.append("()");  // a sub-object outside a property has no text form
    }

    // Printable characters go inside quotes, a quote doubled; others are written as decimal #codes
    // outside quotes. Example: "a", LF, "b" becomes 'a'#10'b'. After 64 characters the line breaks
    // with " +" and goes on two spaces deeper.
    void string(const QString& s, int indent)
    {
        if (s.isEmpty()) {
            out.append("''");
            return;
        }
        bool quoted = false;
        int onLine = 0;
        const qsizetype n = s.size();
        for (qsizetype i = 0; i < n;) {
            if (onLine == kStringLineLength) {
                if (quoted)
                    out.append('\'');
                quoted = false;
                out.append(" +\r\n");
                this->indent(indent + 2);
                onLine = 0;
            }
            // A valid surrogate pair is taken as one code point; a lone half stays one unit,
            // written below as a code that characterCode reads back as that same unit.
            char32_t cp = s[i].unicode();
            qsizetype units = 1;
            if (QChar::isHighSurrogate(cp) && i + 1 < n && s[i + 1].isLowSurrogate()) {
                cp = QChar::surrogateToUcs4(s[i], s[i + 1]);
                units = 2;
            }
            // Control characters, DEL, the C1 range and lone surrogates become codes; a line break
            // in particular cannot stand in a quoted run, which the reader ends at a line end.
            const bool printable = cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) && !QChar::isSurrogate(cp);
            if (printable) {
                if (!quoted)
                    out.append('\'');
                quoted = true;
                if (cp == '\'')
                    out.append("''");
                else if (cp < 0x80)
                    out.append(char(cp));
                else
                    out.append(QStringView(s).mid(i, units).toUtf8());
            } else {
                if (quoted)
                    out.append('\'');
                quoted = false;
                out.append('#');
                out.append(QByteArray::number(quint32(cp)));
            }
            i += units;
            ++onLine;
        }
        if (quoted)
            out.append('\'');
    }

    // Each item goes on its own line, two spaces deeper, and ')' follows the last item directly.
    void list(const ListValue& list, int indent)
    {
        out.append('(');
        for (const Value& item : list.items) {
            out.append("\r\n");
            this->indent(indent + 2);
            value(item, indent + 2);
        }
        out.append(')');
    }

    // Computes the exact size first: per line a CRLF and indent + 2 spaces, plus two digits per
    // byte, plus the closing brace, then writes the digits straight into the buffer. Example: 40
    // bytes at indent 2 make 2 lines of 6 bytes each and 80 digits, so 92 plus the brace.
    void binary(const QByteArray& bytes, int indent)
    {
        static constexpr char hex[] = "0123456789ABCDEF";
        out.append('{');
        const qsizetype n = bytes.size();
        const int bytesPerLine = kBinaryLineDigits / 2;
        const qsizetype lines = (n + bytesPerLine - 1) / bytesPerLine;
        const qsizetype start = out.size();
        const qsizetype needed = start + lines * (2 + indent + 2) + n * 2 + 1;
        // Grow geometrically: a style holds many binaries one after another.
        if (needed > out.capacity())
            out.reserve(std::max(needed, out.capacity() * 2));
        // Resized to all but the '}', which append adds within the capacity reserved above.
        out.resize(needed - 1);
        char* w = out.data() + start;
        const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
        for (qsizetype i = 0; i < n; ++i) {
            if (i % bytesPerLine == 0) {
                *w++ = '\r';
                *w++ = '\n';
                std::memset(w, ' ', size_t(indent + 2));
                w += indent + 2;
            }
            *w++ = hex[b[i] >> 4];
            *w++ = hex[b[i] & 15];
        }
        out.append('}');
    }

    // Each item is written as "item", an optional "[n]", its properties four spaces deeper and
    // "end", with '>' right after the last one.
    void collection(const CollectionValue& coll, int indent)
    {
        out.append('<');
        for (const CollectionItem& item : coll.items) {
            out.append("\r\n");
            this->indent(indent + 2);
            out.append("item");
            if (item.index) {
                out.append(" [");
                out.append(QByteArray::number(*item.index));
                out.append(']');
            }
            out.append("\r\n");
            properties(item.properties, QString(), indent + 4);
            this->indent(indent + 2);
            out.append("end");
        }
        out.append('>');
    }
};

}  // namespace

// The suffix letters are the ones number() turns back into Single, Currency and Date; the other
// two types carry none.
QByteArray formatTextFloat(const FloatValue& value)
{
    QByteArray text = formatDigits(value.value);
    switch (value.type) {
    case FloatType::Single: text.append('s'); break;
    case FloatType::Currency: text.append('c'); break;
    case FloatType::Date: text.append('d'); break;
    case FloatType::Extended:
    case FloatType::Double: break;
    }
    return text;
}

// Any malformed input throws EReadError, naming sourceName and the line.
std::unique_ptr<StyleObject> readTextStyle(QByteArrayView data, const QString& sourceName)
{
    return TextReader(data, sourceName).document();
}

// The three bytes are the mark checkEncoding takes for UTF-8; all-ASCII output gets none, since
// all of it reads the same either way.
QByteArray writeTextStyle(const StyleObject& root)
{
    TextWriter writer;
    if (hasNonAscii(root))
        writer.out.append("\xEF\xBB\xBF");
    writer.object(root, 0);
    return writer.out;
}

}  // namespace fmx

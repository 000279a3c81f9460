/*
 * Parses the text style encoding into events for a StyleEventSink. A TextReader moves one pointer
 * forward over the raw bytes and reads the root object recursively: its header, its properties,
 * then its child objects. It calls beginObject, property and endObject in document order. Each
 * value is routed by its first byte to a reader for integers, floats, strings, sets, lists, binary
 * data or collections; lists, collections and dotted property names count toward the same nesting
 * limit as objects. The reader keeps the current line, object header and property path so that
 * each failure can say where it stopped, and the tree overload of readTextStyle feeds the same
 * events to a StyleTreeBuilder.
 */
#include "TextStyle.h"

#include "BinaryObjectStream.h"
#include "PropertyListBuilder.h"
#include "StyleEvents.h"
#include "TextFloat.h"
#include "TextNames.h"
#include "framework/core/Exception.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace fmx {

namespace {

// Bit flags combined per byte in kCharClasses; isIdentChar accepts a byte that has either bit.
enum CharClass : quint8 { kIdentStart = 1, kDigit = 2 };

// One look-up per byte: the reader classes every byte of a style.
constexpr auto kCharClasses = [] {
    std::array<quint8, 256> classes{};
    for (int c = 0; c < 256; ++c)
        classes[size_t(c)] = (isTextNameStart(char16_t(c)) ? kIdentStart : 0) | (isTextNameDigit(char16_t(c)) ? kDigit : 0);
    return classes;
}();

// The helpers take uchar so that every index stays within 0..255. The table classes bytes from
// 0x80 up as the character of the same number passed through char16_t(c).
bool isDigit(uchar c) { return kCharClasses[c] & kDigit; }
bool isIdentStart(uchar c) { return kCharClasses[c] & kIdentStart; }
bool isIdentChar(uchar c) { return kCharClasses[c] & (kIdentStart | kDigit); }

// Gives 0..15 for a hexadecimal digit in either case and -1 for any other byte, so callers test
// for a negative result to stop.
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

// hexDigit for every byte, computed ahead of time. Because a non-digit is -1, binary() can test
// two bytes at once with (h | l) < 0.
constexpr auto kHexValue = [] {
    std::array<signed char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = static_cast<signed char>(hexDigit(uchar(c)));
    return table;
}();

// Reads once and is then discarded: it holds pointers into data and a reference to the source
// name, so both must outlive it. p_ moves forward except where number, string and failAt move it
// back to a saved position.
class TextReader {
public:
    TextReader(QByteArrayView data, const QString& source)
        : begin_(reinterpret_cast<const uchar*>(data.data())), p_(begin_), end_(p_ + data.size()), source_(source)
    {
    }

    // checkEncoding must run before any byte is read, because it may move begin_ and p_ past a
    // byte-order mark. Exactly one root object is read; after it, anything but "end" words fails.
    void document(StyleEventSink& sink, QStringList* warnings)
    {
        checkEncoding();
        skipSpace();
        object(sink, 0);
        skipSpace();
        skipStrayEnds(warnings);
        if (p_ != end_)
            expected(QStringLiteral("end of file after the last \"end\""));
    }

    // Hand edits and other tools leave "end" lines after the root; the
    // framework's reader stops after the root, so they are skipped and reported.
    void skipStrayEnds(QStringList* warnings)
    {
        int count = 0;
        int firstLine = 0;
        // peekWord skips white space each time, so blank lines between the stray ends are
        // accepted.
        for (QByteArrayView word = peekWord(); isTextKeyword(word, "end"); word = peekWord()) {
            p_ += word.size();
            if (count++ == 0)
                firstLine = line_;
            skipSpace();
        }
        if (count > 0 && warnings)
            warnings->append(QStringLiteral("%1, line %2: skipped %3 \"end\" line(s) after the root object")
                                 .arg(source_).arg(firstLine).arg(count));
    }

private:

    [[noreturn]] void fail(const QString& what) const
    {
        throw EReadError(QStringLiteral("%1, line %2: %3 (%4)").arg(source_, QString::number(line_), what, whereInLine()));
    }

    // The column and, once known, the property and object being read.
    QString whereInLine() const
    {
        // propertyPath_ is filled only inside property(), which runs only after object() has set
        // object_. For that reason the first branch dereferences object_ without a test.
        QString where = QStringLiteral("at column %1").arg(column());
        if (!propertyPath_.empty())
            where += QStringLiteral(", in property \"%1\" of object \"%2\"").arg(propertyPath(), objectName(*object_));
        else if (object_)
            where += QStringLiteral(", in object \"%1\"").arg(objectName(*object_));
        return where;
    }

    // A collection item's property is named within the collection's.
    QString propertyPath() const
    {
        // A property of a collection item is named after the collection property that holds it.
        // For example, "Width" inside "Columns" is shown as "Columns.Width".
        QByteArray path;
        for (QByteArrayView name : propertyPath_)
            path += (path.isEmpty() ? "" : ".") + name.toByteArray();
        return QString::fromUtf8(path);
    }

    // Characters, not bytes, from the start of the line: UTF-8 continuation bytes do not count.
    int column() const
    {
        // Walks back to the last CR or LF, or to begin_. Because begin_ is moved past a byte-order
        // mark, the mark never adds a column.
        const uchar* lineStart = p_;
        while (lineStart > begin_ && lineStart[-1] != '\n' && lineStart[-1] != '\r')
            --lineStart;
        return 1 + int(std::count_if(lineStart, p_, [](uchar c) { return (c & 0xC0) != 0x80; }));
    }

    // A value found too large is reported where it starts.
    [[noreturn]] void failAt(const uchar* start, const QString& what)
    {
        p_ = start;
        fail(what);
    }

    [[noreturn]] void expected(const QString& what) const
    {
        fail(QStringLiteral("expected %1, found %2").arg(what, found()));
    }

    // Describes the byte at p_ for a message: a quoted word of at most 40 bytes, a printable ASCII
    // character in single quotes, or a hexadecimal byte.
    QString found() const
    {
        if (p_ == end_)
            return QStringLiteral("end of file");
        if (isIdentChar(*p_)) {
            const uchar* q = p_;
            while (q < end_ && isIdentChar(*q) && q - p_ < 40)
                ++q;
            // Backs off UTF-8 continuation bytes so that a character cut by the 40-byte cap is
            // dropped whole rather than decoded half.
            while (q < end_ && q > p_ + 1 && (*q & 0xC0) == 0x80)
                --q;  // not cut inside a character
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString word = utf8(QByteArrayView(p_, q - p_));
            // The bytes of a binary file are no word: they are named by their first byte.
            if (!utf8.hasError() && std::all_of(word.begin(), word.end(), [](QChar c) { return c.isPrint(); }))
                return u'"' + word + u'"';
        }
        if (*p_ > 0x20 && *p_ < 0x7F)
            return QStringLiteral("'%1'").arg(QChar(*p_));
        // rightJustified pads to two digits, so byte 7 reads as "byte 0x07" and 0x1B as "byte
        // 0x1B".
        return QStringLiteral("byte 0x") + QString::number(*p_, 16).rightJustified(2, u'0').toUpper();
    }

    // A UTF-16 mark in either byte order fails. So does a zero in either of the first two bytes,
    // which is taken as unmarked UTF-16 text. A UTF-8 mark is skipped and remembered, so that
    // text() then refuses invalid UTF-8.
    void checkEncoding()
    {
        const qsizetype size = end_ - p_;
        if (size >= 2 && ((p_[0] == 0xFF && p_[1] == 0xFE) || (p_[0] == 0xFE && p_[1] == 0xFF)))
            fail(QStringLiteral("UTF-16 text is not supported; expected UTF-8 or ASCII"));
        if (size >= 2 && (p_[0] == 0 || p_[1] == 0))
            fail(QStringLiteral("UTF-16 text is not supported; expected UTF-8 or ASCII"));
        if (size >= 3 && p_[0] == 0xEF && p_[1] == 0xBB && p_[2] == 0xBF) {
            p_ += 3;
            begin_ = p_;  // the mark is no column
            utf8Marked_ = true;
        }
    }

    // The root is at depth 0, so levels 0 through kMaxStyleNesting are accepted and one more
    // fails.
    void enter(int depth) const
    {
        if (depth > kMaxStyleNesting)
            fail(QStringLiteral("nesting deeper than %1 levels").arg(kMaxStyleNesting));
    }

    // A CR LF pair counts as one line; a lone CR or a lone LF counts as one line each.
    void skipSpace()
    {
        // Indentation first: most of the white space there is.
        while (p_ < end_ && *p_ == ' ')
            ++p_;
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

    // Returns false at the end of the data, so callers can test the next byte without a separate
    // bounds check.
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
        // Skips white space and counts lines even when no word follows, in which case an empty
        // view is returned at the new position.
        skipSpace();
        const uchar* q = p_;
        if (q < end_ && isIdentStart(*q))
            while (q < end_ && isIdentChar(*q))
                ++q;
        return QByteArrayView(reinterpret_cast<const char*>(p_), q - p_);
    }

    static QString objectName(const ObjectHeader& object)
    {
        // Gives "Name: Class" for a named object and only the class for an unnamed one.
        return object.objectName.isEmpty() ? object.className : object.objectName + QStringLiteral(": ") + object.className;
    }

    // Pure ASCII is decoded as Latin-1, which is the same for bytes below 0x80 and avoids the
    // decoder.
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
        // Unmarked text that is not valid UTF-8 is decoded as Windows-1252, so a lone 0xE9 byte
        // still becomes a character instead of failing.
        return fromWindows1252(bytes);
    }

    // The name-like word at the current position, consumed.
    QByteArrayView word(const QString& what)
    {
        // Fails on an empty word, so a returned view is never empty.
        const QByteArrayView word = peekWord();
        if (word.isEmpty())
            expected(what);
        p_ += word.size();
        return word;
    }

    // Decoded through names_, so a class or identifier that repeats across the file is decoded
    // once and shared.
    QString ident(const QString& what) { return sharedText(word(what)); }

    QString sharedText(QByteArrayView word)
    {
        return names_.get(word, [this](QByteArrayView bytes) { return text(bytes); });
    }

    // Reads "object Name: Class [n]", then every property, then every child, then "end".
    // Properties must come first: a property line after a child fails with "expected "object" or
    // "end"".
    void object(StyleEventSink& sink, int depth)
    {
        enter(depth);
        const QByteArrayView keyword = peekWord();
        if (!isObjectKeyword(keyword))
            expected(QStringLiteral("\"object\""));
        p_ += keyword.size();
        ObjectHeader header;
        // Any object keyword other than "object" or "inherited" is taken as Inline.
        header.keyword = isTextKeyword(keyword, "object") ? ObjectKeyword::Object
                         : isTextKeyword(keyword, "inherited") ? ObjectKeyword::Inherited
                                                          : ObjectKeyword::Inline;
        const QByteArrayView first = word(QStringLiteral("an object name or class name"));
        skipSpace();
        if (at(':')) {
            ++p_;
            // Object names seldom repeat; sharing them would only fill the table.
            header.objectName = text(first);
            header.className = ident(QStringLiteral("a class name after ':'"));
        } else {
            header.className = sharedText(first);
        }
        // object_ points to the local header while this object is read, so messages name it. It is
        // restored at the end so that the parent's remaining lines name the parent again.
        const ObjectHeader* parentObject = std::exchange(object_, &header);
        skipSpace();
        if (at('[')) {
            ++p_;
            header.childPosition = integer(QStringLiteral("a child position"));
            expectChar(']', QStringLiteral("']' after the child position"));
        }

        // Reports the byte offset counted from begin_, after any mark, before the object is
        // announced.
        sink.reached(p_ - begin_);
        sink.beginObject(header);
        // At the end of the file peekWord is empty, which matches neither test and fails with the
        // message below.
        for (QByteArrayView word = peekWord(); !isObjectKeyword(word) && !isTextKeyword(word, "end"); word = peekWord()) {
            if (word.isEmpty())
                expected(QStringLiteral("a property, \"object\" or \"end\""));
            property(depth, [&sink](std::span<const QString> name, Value value) { sink.property(name, std::move(value)); });
        }
        for (QByteArrayView word = peekWord(); !isTextKeyword(word, "end"); word = peekWord()) {
            if (!isObjectKeyword(word))
                expected(QStringLiteral("\"object\" or \"end\""));
            this->object(sink, depth + 1);
        }
        // The loop above exits only with "end" at p_, so this steps over its three letters.
        p_ += 3;
        sink.endObject();
        object_ = parentObject;
    }

    // Reads one "name = value" and hands both to add.
    template <typename Add> void property(int depth, Add add)
    {
        // With a dotted name, each segment after the first adds one nesting level. For example,
        // "A.B.C" at depth 2 calls enter(3), then enter(4), and its value is read at depth 4.
        const QByteArrayView first = peekWord();
        if (first.isEmpty())
            expected(QStringLiteral("a property name"));
        const uchar* nameStart = p_;
        p_ += first.size();
        int levels = 0;
        while (at('.')) {
            ++p_;
            // The byte right after '.' must start a name. Without this test, peekWord would skip
            // white space and accept "Font. Style" as one name.
            if (p_ == end_ || !isIdentStart(*p_))
                expected(QStringLiteral("a property name after '.'"));
            p_ += peekWord().size();
            // Each segment is a level of sub-objects.
            enter(depth + ++levels);
        }
        const QByteArrayView name(nameStart, p_ - nameStart);
        const std::span<const QString> segments = names_.getDotted(name, [this](QByteArrayView bytes) { return text(bytes); });
        skipSpace();
        if (!at('='))
            expected(QStringLiteral("'=' after property name \"%1\"").arg(text(name)));
        ++p_;
        // The name stays on propertyPath_ only while its value is read, so errors inside the value
        // name it. The views point into the input data.
        propertyPath_.push_back(name);
        Value v = value(depth + levels);
        propertyPath_.pop_back();
        add(segments, std::move(v));
    }

    // Routes by first byte: '-' or a digit to a number, '$' to a hexadecimal integer, a quote or
    // '#' to a string, then '[', '(', '{' and '<'. A name-start byte becomes an identifier.
    Value value(int depth)
    {
        skipSpace();
        if (p_ == end_)
            expected(QStringLiteral("a value"));
        const uchar c = *p_;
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
            return Ident{sharedText(dottedIdent())};
        expected(QStringLiteral("a value"));
    }

    // An identifier value may name a component of a form: FormMain.ImageList24.
    QByteArrayView dottedIdent()
    {
        const uchar* start = p_;
        do
            p_ += peekWord().size();
        while (at('.') && p_ + 1 < end_ && isIdentStart(p_[1]) && ++p_);
        return QByteArrayView(start, p_ - start);
    }

    // Values such as "12px" or "1.2.3" fail here instead of being split into a number and a
    // following token.
    void checkNumberEnd()
    {
        if (p_ < end_ && (isIdentChar(*p_) || *p_ == '.'))
            expected(QStringLiteral("white space after the number"));
    }

    // '$' takes up to 16 hexadecimal digits into 64 bits, read as signed, so $FFFFFFFFFFFFFFFF
    // gives -1. Decimal values are limited to 2^63 - 1, or 2^63 in magnitude when negative.
    qint64 integer(const QString& what)
    {
        skipSpace();
        const uchar* start = p_;
        if (at('$')) {
            ++p_;
            quint64 value = 0;
            int digits = 0;
            for (int d; p_ < end_ && (d = hexDigit(*p_)) >= 0; ++p_) {
                if (++digits > 16)
                    failAt(start, QStringLiteral("hexadecimal integer out of range"));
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
            // The first test keeps magnitude * 10 from overflowing. 2^63 / 10 is
            // 922337203685477580; any magnitude above it is out of range anyway. Example:
            // -9223372036854775808 passes, 9223372036854775808 fails.
            if (magnitude > (quint64(1) << 63) / 10 || magnitude * 10 + d > (quint64(1) << 63) - (negative ? 0 : 1))
                failAt(start, QStringLiteral("integer out of range"));
            magnitude = magnitude * 10 + d;
        }
        checkNumberEnd();
        // The negation is done in unsigned arithmetic, so a magnitude of 2^63 becomes the smallest
        // qint64.
        return negative ? qint64(0 - magnitude) : qint64(magnitude);
    }

    // The number is scanned only to learn whether it is a float. Without '.' or an exponent, it
    // rewinds and lets integer() read it and check its range.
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
        // A type letter is taken only when the byte after it is not a name character. So "1.5s" is
        // Single, while in "1.5sec" the 's' is left for checkNumberEnd to reject.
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
        // Only the text from start to numberEnd is parsed, without any type letter.
        if (!parseLongDouble(reinterpret_cast<const char*>(start), reinterpret_cast<const char*>(numberEnd), v))
            failAt(start, QStringLiteral("number out of range"));
        const long double narrowed = narrowTo(type, v);
        // Currency is a 64-bit count of ten-thousandths.
        const long double scaled = std::roundl(narrowed * 10000.0L);
        if (!std::isfinite(narrowed) || (type == FloatType::Currency && !(scaled >= -0x1p63L && scaled < 0x1p63L)))
            failAt(start, QStringLiteral("number out of range for its type"));
        return FloatValue{narrowed, type};
    }

    // Joins glued pieces such as 'ab'#13#10'cd' and pieces linked by '+', which may stand on other
    // lines.
    QString string()
    {
        QString out;
        for (;;) {
            // One token: quoted runs and #codes glued together.
            while (p_ < end_ && (*p_ == '\'' || *p_ == '#')) {
                if (*p_ == '\'') {
                    out += quoted();
                } else {
                    ++p_;
                    out += characterCode();
                }
            }
            // When no '+' follows, the position and the line count go back. Otherwise the next
            // skipSpace would count the same line ends a second time.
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

    // Inside quotes, '' stands for one quote, and a line end before the closing quote fails.
    // Example: 'it''s' collects "it'" and then "s", giving "it's". Without a doubled quote, the
    // piece is decoded straight from the input.
    QString quoted()
    {
        ++p_;
        QByteArray joined;  // needed only where a doubled quote splits the run
        for (;;) {
            const uchar* q = p_;
            while (q < end_ && *q != '\'' && *q != '\r' && *q != '\n')
                ++q;
            const QByteArrayView piece(p_, q - p_);
            p_ = q;
            if (p_ == end_ || *p_ != '\'')
                fail(QStringLiteral("unterminated string"));
            if (p_ + 1 < end_ && p_[1] == '\'') {
                joined += piece;
                joined += '\'';
                p_ += 2;
                continue;
            }
            ++p_;
            if (joined.isEmpty())
                return text(piece);
            joined += piece;
            return text(joined);
        }
    }

    // Reads #13 as decimal or #$0D as hexadecimal. The code is tested after every digit, so it
    // fails as soon as it passes 0x10FFFF and never overflows.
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
        // Codes above FFFF become a surrogate pair.
        return QString::fromUcs4(&code, 1);
    }

    // Reads "[a, b]" or "[]". A member is any run of name characters, even one that starts with a
    // digit; "[a,]" fails because no member follows the comma.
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
            result.members.append(sharedText(QByteArrayView(p_, q - p_)));
            p_ = q;
            skipSpace();
            if (at(']')) {
                ++p_;
                return result;
            }
            expectChar(',', QStringLiteral("',' or ']' in a set"));
        }
    }

    // Items are separated only by white space, with no commas. Nested lists and collections go one
    // level deeper.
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

    // The closing '}' is found first, which bounds the output size. Example: "{0A1B}" has 4 digits
    // and gives 2 bytes. White space and line ends may appear anywhere, even between the two
    // digits of a byte.
    BinaryValue binary()
    {
        const int startLine = line_;
        ++p_;
        const auto* close = static_cast<const uchar*>(std::memchr(p_, '}', size_t(end_ - p_)));
        if (!close) {
            line_ = startLine;
            fail(QStringLiteral("unterminated binary value (no '}')"));
        }
        // Two digits per byte: the text itself bounds the size. Allocated
        // to that bound exactly (resize would round it up to a power of two).
        QByteArray bytes((close - p_) / 2, Qt::Uninitialized);
        char* out = bytes.data();
        // A high nibble waiting for its low half when a byte's two digits are split by white
        // space, for example "0 A" gives 0x0A; otherwise -1.
        int high = -1;
        while (p_ < close) {
            // Whole lines of digit pairs go through the table without other tests.
            if (high < 0) {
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
        // White space makes fewer bytes than the bound allocated above.
        bytes.truncate(out - bytes.data());
        return BinaryValue{bytes};
    }

    // Reads "<item … end item [2] … end>". The position in brackets is optional. Item properties
    // are read at the collection's depth, and PropertyListBuilder gathers their dotted names into
    // item.properties.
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
            if (!isTextKeyword(word, "item"))
                expected(QStringLiteral("\"item\" or '>'"));
            p_ += word.size();
            CollectionItem item;
            skipSpace();
            if (at('[')) {
                ++p_;
                item.index = integer(QStringLiteral("an item position"));
                expectChar(']', QStringLiteral("']' after the item position"));
            }
            PropertyListBuilder properties(item.properties);
            for (QByteArrayView w = peekWord(); !isTextKeyword(w, "end"); w = peekWord()) {
                if (w.isEmpty())
                    expected(QStringLiteral("a property or \"end\""));
                property(depth, [&properties](std::span<const QString> name, Value value) {
                    properties.add(name, std::move(value));
                });
            }
            // Steps over the "end" that stopped the loop; after it, only "item" or '>' is
            // accepted.
            p_ += 3;
            result.items.push_back(std::move(item));
            skipSpace();
            if (at('>')) {
                ++p_;
                return result;
            }
        }
    }

    // begin_ is the start used for columns and reached offsets, after any mark. line_ counts from
    // 1. names_ keeps decoded names keyed by their bytes. utf8Marked_ records a skipped UTF-8
    // mark.
    const uchar* begin_;
    const uchar* p_;
    const uchar* end_;
    const QString& source_;
    int line_ = 1;
    const ObjectHeader* object_ = nullptr;
    std::vector<QByteArrayView> propertyPath_;
    SharedNames names_;
    bool utf8Marked_ = false;
};

}  // namespace

// Failures throw EReadError; by then the sink may already have received events for the part that
// was read.
void readTextStyle(QByteArrayView data, const QString& sourceName, StyleEventSink& sink, QStringList* warnings)
{
    TextReader(data, sourceName).document(sink, warnings);
}

// The builder receives the same events, and its root is returned once the whole document has been
// read.
std::unique_ptr<StyleObject> readTextStyle(QByteArrayView data, const QString& sourceName, QStringList* warnings)
{
    StyleTreeBuilder tree;
    readTextStyle(data, sourceName, tree, warnings);
    return tree.takeRoot();
}

}  // namespace fmx

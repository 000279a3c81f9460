/*
 * Serializes a style object tree as text: each object becomes a header line, then `name = value`
 * property lines and nested children indented by two spaces, then `end`, all with CRLF line
 * breaks. TextWriter produces that text but never touches memory itself; it sends every byte to a
 * sink, so the same formatting code can count, fill or stream. writeTextStyle runs it twice, first
 * with SizeSink to measure and then with BufferSink to fill one buffer of exactly that size, and
 * it decides the UTF-8 mark beforehand by scanning the whole tree. TextStyleStreamWriter instead
 * drives a single TextWriter call by call through ChunkSink, which sends the output to a device a
 * megabyte at a time. If non-ASCII text turns up after a chunk has already gone out without a
 * mark, NeedsByteOrderMark is thrown and the whole output has to be written again with the mark
 * requested; finish must be called to flush the last chunk.
 */
#include "TextStyle.h"

#include "Ascii.h"
#include "TextNames.h"
#include "framework/core/Exception.h"
#include "framework/core/Files.h"

#include <QIODevice>
#include <QStringList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <span>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace fmx {

namespace {

// Counted in code points, not UTF-16 units, so a surrogate pair uses one place on the line.
constexpr int kStringLineLength = 64;
// Each byte becomes two hex digits, so a full line of binary holds 64 characters after its indent.
constexpr qsizetype kBinaryLineBytes = 32;

// Uppercase hex text for every byte value, built at compile time; for example entry 0xA7 holds
// 'A','7'.
constexpr auto kHexPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (int b = 0; b < 256; ++b)
        pairs[b] = {digits[b >> 4], digits[b & 15]};
    return pairs;
}();

bool hasNonAscii(const QString& s) { return !QtPrivate::isAscii(s); }

// Declared ahead because values hold property lists and property lists hold values, so the two
// overloads call each other.
bool hasNonAscii(const std::vector<Property>& properties);

// Looks for non-ASCII in every kind of value that the writer emits as text. Integers, floats and
// binary data come out as digits or hex, so they fall through to false.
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
        return hasNonAscii(coll->properties)
            || std::any_of(coll->items.begin(), coll->items.end(),
                           [](const CollectionItem& i) { return hasNonAscii(i.properties); });
    if (const auto* sub = v.as<SubObject>())
        return hasNonAscii(sub->properties);
    return false;
}

bool hasNonAscii(const std::vector<Property>& properties)
{
    return std::any_of(properties.begin(), properties.end(), [](const Property& p) {
        // Transient properties are left out of the check.
        return !p.transient && (hasNonAscii(p.name) || hasNonAscii(p.value));
    });
}

bool hasNonAscii(const StyleObject& o)
{
    if (hasNonAscii(o.className) || hasNonAscii(o.objectName) || hasNonAscii(o.properties))
        return true;
    // Recurses through all descendants, so one non-ASCII name anywhere in the tree makes the whole
    // output take the mark.
    return std::any_of(o.children().begin(), o.children().end(), [](const auto& c) { return hasNonAscii(*c); });
}

QString objectLabel(const ObjectHeader& object)
{
    // For example "Button1: TButton", or just "TButton" when the object has no name.
    return object.objectName.isEmpty() ? object.className : object.objectName + QStringLiteral(": ") + object.className;
}

// Counts what the writer emits, so that the whole output is allocated once.
class SizeSink {
public:
    qsizetype size = 0;

    void append(char) { ++size; }
    void append(QByteArrayView bytes) { size += bytes.size(); }
    // Returns false for non-ASCII text; the writer then appends the UTF-8 bytes, and those are
    // what get counted.
    bool appendIfAscii(QStringView text)
    {
        if (!QtPrivate::isAscii(text))
            return false;
        size += text.size();
        return true;
    }
    void appendSpaces(int n) { size += n; }
    void appendHex(const uchar*, qsizetype n) { size += 2 * n; }
    // The mark is decided before writing.
    void metNonAscii() {}
};

// Writes into a buffer that SizeSink has measured.
class BufferSink {
public:
    explicit BufferSink(char* begin, char* end) : w(begin), end(end) {}

    // True only when the bytes written match SizeSink's count exactly, which shows that both
    // passes emitted the same output.
    bool full() const { return w == end; }

    void append(char c)
    {
        Q_ASSERT(w < end);
        *w++ = c;
    }
    void append(QByteArrayView bytes)
    {
        Q_ASSERT(bytes.size() <= end - w);
        std::memcpy(w, bytes.data(), size_t(bytes.size()));
        w += bytes.size();
    }
    // SizeSink counted the longer UTF-8 where this fails, so the room is there.
    bool appendIfAscii(QStringView text)
    {
        Q_ASSERT(text.size() <= end - w);
        // w only moves forward on success, so anything written before a failure is overwritten by
        // the UTF-8 fallback.
        if (!narrowIfAscii(w, text))
            return false;
        w += text.size();
        return true;
    }
    void appendSpaces(int n)
    {
        Q_ASSERT(n <= end - w);
        std::memset(w, ' ', size_t(n));
        w += n;
    }
    void appendHex(const uchar* bytes, qsizetype n)
    {
        Q_ASSERT(2 * n <= end - w);
        for (qsizetype i = 0; i < n; ++i, w += 2)
            std::memcpy(w, kHexPairs[bytes[i]].data(), 2);
    }
    void metNonAscii() {}

private:
    char* w;
    char* end;
};

// Writes to a device a chunk at a time, so that the whole output is never held.
class ChunkSink {
public:
    ChunkSink(QIODevice& device, bool byteOrderMark)
        : device_(device), buffer_(new char[kChunk]), w_(buffer_.get()), end_(w_ + kChunk)
    {
        if (byteOrderMark)
            append(kByteOrderMark);
        byteOrderMark_ = byteOrderMark;
    }

    void append(char c)
    {
        room(1);
        *w_++ = c;
    }
    // The bytes are copied in pieces of at most kChunk, so each piece fits once the buffer has
    // been flushed; for example 2.5 MiB goes out as 1 MiB, 1 MiB and then 0.5 MiB.
    void append(QByteArrayView bytes)
    {
        for (qsizetype done = 0; done < bytes.size();) {
            const qsizetype piece = std::min(bytes.size() - done, kChunk);
            room(piece);
            std::memcpy(w_, bytes.data() + done, size_t(piece));
            w_ += piece;
            done += piece;
        }
    }
    bool appendIfAscii(QStringView text)
    {
        // Text too long for one chunk is refused here, which sends the writer to append(), and
        // append() splits it.
        if (text.size() > kChunk)
            return false;
        room(text.size());
        if (!narrowIfAscii(w_, text))
            return false;
        w_ += text.size();
        return true;
    }
    void appendSpaces(int n)
    {
        room(n);
        std::memset(w_, ' ', size_t(n));
        w_ += n;
    }
    // A line of hex at most.
    void appendHex(const uchar* bytes, qsizetype n)
    {
        // At most 64 bytes per call, because the writer sends no more than kBinaryLineBytes at a
        // time.
        room(2 * n);
        for (qsizetype i = 0; i < n; ++i, w_ += 2)
            std::memcpy(w_, kHexPairs[bytes[i]].data(), 2);
    }

    // The mark goes first; once a chunk has gone out it can only be had by
    // writing everything again.
    void metNonAscii()
    {
        if (byteOrderMark_)
            return;
        // It throws when earlier bytes have already reached the device, or when the three mark
        // bytes no longer fit in the buffer.
        if (flushed_ || end_ - w_ < kByteOrderMark.size())
            throw TextStyleStreamWriter::NeedsByteOrderMark{};
        // Moves the pending bytes right by three and puts the mark in front, so 10 pending bytes
        // become 13 with the mark at offsets 0 to 2.
        std::memmove(buffer_.get() + kByteOrderMark.size(), buffer_.get(), size_t(w_ - buffer_.get()));
        std::memcpy(buffer_.get(), kByteOrderMark.data(), size_t(kByteOrderMark.size()));
        w_ += kByteOrderMark.size();
        byteOrderMark_ = true;
    }

    void flush()
    {
        const qsizetype size = w_ - buffer_.get();
        // The offset is taken before the write, so StartWritingOut receives the position where
        // this chunk starts.
        const qint64 offset = device_.pos();
        WriteAll(device_, QByteArrayView(buffer_.get(), size));
        StartWritingOut(device_, offset, size);
        w_ = buffer_.get();
        // Set even when nothing was pending, so a non-ASCII character that appears after finish()
        // also throws.
        flushed_ = true;
    }

private:
    static constexpr qsizetype kChunk = 1 << 20;
    static constexpr QByteArrayView kByteOrderMark{"\xEF\xBB\xBF"};

    // Flushes only when fewer than n bytes are free; callers keep n within kChunk, so the emptied
    // buffer can always take the request.
    void room(qsizetype n)
    {
        if (end_ - w_ < n)
            flush();
    }

    QIODevice& device_;
    std::unique_ptr<char[]> buffer_;
    char* w_;
    char* const end_;
    bool byteOrderMark_ = false;
    bool flushed_ = false;
};

// Styles use few distinct floats a great many times (0.5, 12, a widened
// 0.2 in every animation), and finding a float's digits costs far more than
// copying them, so the latest text of each is kept.
class FloatTextCache {
public:
    // The key is built from the first 8 and the next 2 bytes of the stored value together with the
    // type, mixed by a multiplicative hash. The top kSetBits bits of the key choose one of 64 sets
    // of four entries each.
    QByteArrayView text(const FloatValue& value)
    {
        quint64 mantissa;
        quint16 exponent;
        std::memcpy(&mantissa, &value.value, 8);
        std::memcpy(&exponent, reinterpret_cast<const char*>(&value.value) + 8, 2);
        const quint64 key = (mantissa ^ (quint64(exponent) << 48) ^ quint64(value.type)) * 0x9E3779B97F4A7C15ull;
        const size_t set = size_t(key >> (64 - kSetBits));
        Entry* ways = &entries_[set * kWays];
        // A hit needs a non-empty slot whose stored bytes and type all match exactly, so two
        // values that share a hash are never mixed up.
        for (int way = 0; way < kWays; ++way)
            if (ways[way].size != 0 && ways[way].mantissa == mantissa && ways[way].exponent == exponent
                && ways[way].type == value.type)
                return QByteArrayView(ways[way].text, ways[way].size);

        const QByteArray formatted = formatTextFloat(value);
        // Text longer than an entry can hold is kept in long_; the view returned stays valid only
        // until the next such value is formatted.
        if (formatted.size() > qsizetype(sizeof(Entry::text))) {
            long_ = formatted;  // scientific long doubles; rare
            return long_;
        }
        // Slots are replaced in turn within each set. The 8-bit counter wraps at 256, which is a
        // multiple of 4, so the order carries on unbroken across the wrap.
        Entry& entry = ways[nextWay_[set]++ % kWays];
        entry = {mantissa, exponent, value.type, quint8(formatted.size()), {}};
        std::memcpy(entry.text, formatted.constData(), size_t(formatted.size()));
        return QByteArrayView(entry.text, entry.size);
    }

private:
    // A few ways per set, so that two common values meeting in one set do
    // not evict each other in turn.
    static constexpr int kSetBits = 6;
    static constexpr int kWays = 4;

    struct Entry {
        quint64 mantissa = 0;
        quint16 exponent = 0;
        FloatType type = FloatType::Extended;
        quint8 size = 0;  // 0: empty
        char text[40];
    };

    // 64 sets of 4 ways gives 256 entries; Entry's default size of 0 marks every slot empty at the
    // start.
    std::array<Entry, (1 << kSetBits) * kWays> entries_;
    std::array<quint8, 1 << kSetBits> nextWay_{};
    QByteArray long_;
};

template <typename Sink>
class TextWriter {
public:
    explicit TextWriter(Sink& out) : out(out) {}

    // Writes the header, then the object's own properties, then each child two spaces deeper, and
    // finally `end` at the object's own indent.
    void object(const StyleObject& o, int indent)
    {
        beginObject(o, indent);
        properties(o.properties, indent + 2, false);
        for (const auto& child : o.children())
            object(*child, indent + 2);
        endObject(indent);
    }

    // Names are checked before anything is written. Example output: `  inherited Form1: TForm1
    // [3]` followed by CRLF.
    void beginObject(const ObjectHeader& o, int indent)
    {
        // Kept so that cannotHold can name the object when one of its later properties fails.
        object_ = o;
        if (!o.objectName.isEmpty() && !isTextWord(o.objectName))
            cannotHold(QStringLiteral("its object name"), o.objectName);
        if (!isTextWord(o.className))
            cannotHold(QStringLiteral("its class name"), o.className);
        this->indent(indent);
        out.append(o.keyword == ObjectKeyword::Inherited ? "inherited "
                   : o.keyword == ObjectKeyword::Inline  ? "inline "
                                                         : "object ");
        if (!o.objectName.isEmpty()) {
            text(o.objectName);
            out.append(": ");
        }
        text(o.className);
        if (o.childPosition) {
            out.append(" [");
            integer(*o.childPosition);
            out.append(']');
        }
        out.append("\r\n");
    }

    void endObject(int indent)
    {
        this->indent(indent);
        out.append("end\r\n");
    }

    // name: the segments of the dotted name.
    void property(std::span<const QString> name, const Value& v, int indent, bool inCollectionItem)
    {
        // For example the segments {"Font", "Size"} with the value 12 give `Font.Size = 12`
        // followed by CRLF.
        if (!isTextPropertyName(name, inCollectionItem))
            cannotHold(QStringLiteral("the property name"), QStringList(name.begin(), name.end()).join(u'.'));
        this->indent(indent);
        for (size_t i = 0; i < name.size(); ++i) {
            if (i > 0)
                out.append('.');
            text(name[i]);
        }
        out.append(" = ");
        value(v, indent);
        out.append("\r\n");
    }

private:
    Sink& out;
    FloatTextCache floats;
    // The object whose header or properties are being written, for naming it.
    ObjectHeader object_;

    [[noreturn]] void cannotHold(const QString& what, const QString& name) const
    {
        throw Exception(QStringLiteral("The object \"%1\" cannot be written as text: %2 \"%3\" is no name the text "
                                       "encoding can hold.")
                            .arg(printableName(objectLabel(object_)), what, printableName(name)));
    }

    void indent(int n) { out.appendSpaces(n); }

    void text(const QString& s)
    {
        // Checking hasNonAscii again keeps ChunkSink, which also refuses ASCII text longer than a
        // chunk, from asking for a mark it does not need.
        if (out.appendIfAscii(s))
            return;
        if (hasNonAscii(s))
            out.metNonAscii();
        out.append(s.toUtf8());
    }

    void integer(qint64 i)
    {
        // 24 bytes covers the longest qint64, which is 20 characters including the minus sign.
        char digits[24];
        const auto result = std::to_chars(std::begin(digits), std::end(digits), i);
        out.append(QByteArrayView(digits, result.ptr - digits));
    }

    void properties(std::span<const Property> properties, int indent, bool inCollectionItem)
    {
        forEachStoredProperty(properties, [&](std::span<const QString> name, const Value& value) {
            property(name, value, indent, inCollectionItem);
        });
    }

    // Each branch writes only the value; the caller adds the indent and the line ending.
    void value(const Value& v, int indent)
    {
        if (const auto* i = v.as<qint64>())
            integer(*i);
        else if (const auto* f = v.as<FloatValue>())
            out.append(floats.text(*f));
        else if (const auto* s = v.as<QString>())
            string(*s, indent);
        else if (const auto* id = v.as<Ident>())
            identifier(id->name);
        else if (const auto* set = v.as<SetValue>())
            this->set(*set);
        else if (const auto* list = v.as<ListValue>())
            this->list(*list, indent);
        else if (const auto* bin = v.as<BinaryValue>())
            binary(bin->bytes, indent);
        else if (const auto* coll = v.as<CollectionValue>())
            collection(*coll, indent);
        else
            out.append("()");  // a sub-object outside a property has no text form
    }

    // Names from a binary stream may hold what the text has no form for;
    // writing them would give a file that cannot be read back.
    void identifier(const QString& name)
    {
        if (!isTextIdentifier(name))
            cannotHold(QStringLiteral("the identifier"), name);
        text(name);
    }

    void string(const QString& s, int indent)
    {
        // An empty string has no characters to quote, so it is written directly as a pair of
        // quotes.
        if (s.isEmpty()) {
            out.append("''");
            return;
        }
        bool quoted = false;
        int onLine = 0;
        const qsizetype n = s.size();
        // Printable characters are written inside quotes, with each quote character doubled.
        // Control characters, DEL, C1 codes and lone surrogates go outside the quotes as #code;
        // for example "a<TAB>b" becomes `'a'#9'b'`.
        for (qsizetype i = 0; i < n;) {
            // The break is checked before each character rather than after it, so a string of
            // exactly 64 characters ends without a trailing ` +`.
            if (onLine == kStringLineLength) {
                if (quoted)
                    out.append('\'');
                quoted = false;
                out.append(" +\r\n");
                this->indent(indent + 2);
                onLine = 0;
            }
            char32_t cp = s[i].unicode();
            qsizetype units = 1;
            // A valid pair is read as one code point spanning two units; an unpaired surrogate
            // stays a single unit and is written as #code.
            if (QChar::isHighSurrogate(cp) && i + 1 < n && s[i + 1].isLowSurrogate()) {
                cp = QChar::surrogateToUcs4(s[i], s[i + 1]);
                units = 2;
            }
            const bool printable = cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) && !QChar::isSurrogate(cp);
            if (printable) {
                if (!quoted)
                    out.append('\'');
                quoted = true;
                if (cp == '\'') {
                    out.append("''");
                } else if (cp < 0x80) {
                    out.append(char(cp));
                } else {
                    out.metNonAscii();
                    // Only the units of this one code point are converted to UTF-8.
                    out.append(QStringView(s).mid(i, units).toUtf8());
                }
            } else {
                if (quoted)
                    out.append('\'');
                quoted = false;
                out.append('#');
                integer(cp);
            }
            i += units;
            ++onLine;
        }
        if (quoted)
            out.append('\'');
    }

    // For example `[fsBold, fsItalic]`; each member is checked before it is written.
    void set(const SetValue& set)
    {
        out.append('[');
        for (qsizetype i = 0; i < set.members.size(); ++i) {
            if (i > 0)
                out.append(", ");
            if (!isTextSetMember(set.members[i]))
                cannotHold(QStringLiteral("the set member"), set.members[i]);
            text(set.members[i]);
        }
        out.append(']');
    }

    // Each item goes on its own line two spaces deeper, and the closing parenthesis directly
    // follows the last item.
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

    // Empty data gives `{}`; otherwise each line holds up to 32 bytes as hex digits.
    void binary(const QByteArray& bytes, int indent)
    {
        out.append('{');
        const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
        for (qsizetype done = 0; done < bytes.size(); done += kBinaryLineBytes) {
            out.append("\r\n");
            this->indent(indent + 2);
            out.appendHex(b + done, std::min(kBinaryLineBytes, bytes.size() - done));
        }
        out.append('}');
    }

    // Each item's properties are indented four spaces past the value and follow collection-item
    // naming, and the `end` of the last item is followed directly by `>`.
    void collection(const CollectionValue& coll, int indent)
    {
        out.append('<');
        for (const CollectionItem& item : coll.items) {
            out.append("\r\n");
            this->indent(indent + 2);
            out.append("item");
            if (item.index) {
                out.append(" [");
                integer(*item.index);
                out.append(']');
            }
            out.append("\r\n");
            properties(item.properties, indent + 4, true);
            this->indent(indent + 2);
            out.append("end");
        }
        out.append('>');
    }
};

// A fresh buffer of many megabytes takes a page fault per 4 KiB on first
// write, which cost more than all the formatting; huge pages take one per 2 MiB.
void adviseHugePages(QByteArray& buffer)
{
#ifdef Q_OS_LINUX
    constexpr qsizetype kWorthIt = 4 << 20;
    // Buffers under 4 MiB are left alone.
    if (buffer.size() < kWorthIt)
        return;
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    // madvise needs page-aligned bounds, so the start is rounded up and the end rounded down. With
    // 4096-byte pages, a buffer from 0x1010 to 0x500000 is advised from 0x2000 to 0x500000.
    const auto begin = (quintptr(buffer.data()) + page - 1) & ~(page - 1);
    const auto end = quintptr(buffer.data() + buffer.size()) & ~(page - 1);
    // Only advice: where it is refused the buffer keeps small pages.
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(buffer);
#endif
}

}  // namespace

QByteArray writeTextStyle(const StyleObject& root)
{
    // The mark is decided from the whole tree before either pass, so both sinks begin with the
    // same bytes.
    const QByteArrayView byteOrderMark = hasNonAscii(root) ? "\xEF\xBB\xBF" : "";
    SizeSink size;
    size.append(byteOrderMark);
    TextWriter(size).object(root, 0);

    // Left uninitialized because the second pass writes every byte.
    QByteArray out(size.size, Qt::Uninitialized);
    adviseHugePages(out);
    BufferSink buffer(out.data(), out.data() + out.size());
    buffer.append(byteOrderMark);
    TextWriter(buffer).object(root, 0);
    // Catches any difference between what was counted and what was written.
    Q_ASSERT(buffer.full());
    return out;
}

struct TextStyleStreamWriter::Output {
    // sink is declared before writer, so it is constructed first and writer can hold a reference
    // to it.
    Output(QIODevice& device, bool byteOrderMark) : sink(device, byteOrderMark), writer(sink) {}

    ChunkSink sink;
    TextWriter<ChunkSink> writer;
    // The indent of the next line, shared across calls; it grows by two when an object begins and
    // shrinks by two when it ends.
    int indent = 0;
};

TextStyleStreamWriter::TextStyleStreamWriter(QIODevice& out, bool byteOrderMark)
    : output_(std::make_unique<Output>(out, byteOrderMark))
{
}

TextStyleStreamWriter::~TextStyleStreamWriter() = default;

void TextStyleStreamWriter::beginObject(const ObjectHeader& header)
{
    output_->writer.beginObject(header, output_->indent);
    // Raised after the header, so the object's properties and children nest under it.
    output_->indent += 2;
}

void TextStyleStreamWriter::property(std::span<const QString> name, Value value)
{
    output_->writer.property(name, value, output_->indent, false);
}

void TextStyleStreamWriter::endObject()
{
    // Lowered before writing, so `end` lines up with its object's header.
    output_->indent -= 2;
    output_->writer.endObject(output_->indent);
}

// Sends the last partial chunk to the device; without this call the end of the output stays in the
// buffer.
void TextStyleStreamWriter::finish() { output_->sink.flush(); }

}  // namespace fmx

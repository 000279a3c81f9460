#include "TextStyle.h"

#include "framework/core/Exception.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace fmx {

namespace {

constexpr int kStringLineLength = 64;
constexpr qsizetype kBinaryLineBytes = 32;

constexpr auto kHexPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (int b = 0; b < 256; ++b)
        pairs[b] = {digits[b >> 4], digits[b & 15]};
    return pairs;
}();

bool hasNonAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return true;
    return false;
}

bool hasNonAscii(const std::vector<Property>& properties);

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
        return !p.transient && (hasNonAscii(p.name) || hasNonAscii(p.value));
    });
}

bool hasNonAscii(const StyleObject& o)
{
    if (hasNonAscii(o.className) || hasNonAscii(o.objectName) || hasNonAscii(o.properties))
        return true;
    return std::any_of(o.children().begin(), o.children().end(), [](const auto& c) { return hasNonAscii(*c); });
}

// As the reader takes them: characters outside ASCII are UTF-8 bytes from 0x80 up.
bool isIdentifierStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c.unicode() >= 0x80;
}

// Letters, digits and "_", not starting with a digit, in parts joined by dots.
bool isTextIdentifier(const QString& name)
{
    bool partStart = true;
    for (QChar c : name) {
        if (c == u'.' && !partStart) {
            partStart = true;
        } else if (partStart ? isIdentifierStart(c) : isIdentifierStart(c) || (c >= u'0' && c <= u'9')) {
            partStart = false;
        } else {
            return false;
        }
    }
    return !partStart;
}

// Counts what the writer emits, so that the whole output is allocated once.
class SizeSink {
public:
    qsizetype size = 0;

    void append(char) { ++size; }
    void append(QByteArrayView bytes) { size += bytes.size(); }
    void appendSpaces(int n) { size += n; }
    void appendHex(const uchar*, qsizetype n) { size += 2 * n; }
};

// Writes into a buffer that SizeSink has measured.
class BufferSink {
public:
    explicit BufferSink(char* begin, char* end) : w(begin), end(end) {}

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

private:
    char* w;
    char* end;
};

template <typename Sink>
class TextWriter {
public:
    explicit TextWriter(Sink& out) : out(out) {}

    void object(const StyleObject& o, int indent)
    {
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
            out.append(QByteArray::number(*o.childPosition));
            out.append(']');
        }
        out.append("\r\n");
        properties(o.properties, QString(), indent + 2);
        for (const auto& child : o.children())
            object(*child, indent + 2);
        this->indent(indent);
        out.append("end\r\n");
    }

private:
    Sink& out;

    void indent(int n) { out.appendSpaces(n); }

    void text(const QString& s)
    {
        if (hasNonAscii(s)) {
            out.append(s.toUtf8());
            return;
        }
        for (QChar c : s)
            out.append(char(c.unicode()));
    }

    void properties(std::span<const Property> properties, const QString& prefix, int indent)
    {
        for (const Property& p : properties) {
            if (p.transient)
                continue;
            if (const auto* sub = p.value.as<SubObject>()) {
                this->properties(sub->properties, prefix + p.name + u'.', indent);
                continue;
            }
            const auto* collection = p.value.as<CollectionValue>();
            const std::span<const Property> own = collection ? collection->properties : std::span<const Property>();
            const size_t ownBefore = collection ? collection->propertiesBeforeItems : 0;
            if (!own.empty())
                this->properties(own.first(ownBefore), prefix + p.name + u'.', indent);
            this->indent(indent);
            text(prefix);
            text(p.name);
            out.append(" = ");
            value(p.value, indent);
            out.append("\r\n");
            if (!own.empty())
                this->properties(own.subspan(ownBefore), prefix + p.name + u'.', indent);
        }
    }

    void value(const Value& v, int indent)
    {
        if (const auto* i = v.as<qint64>())
            out.append(QByteArray::number(*i));
        else if (const auto* f = v.as<FloatValue>())
            out.append(formatTextFloat(*f));
        else if (const auto* s = v.as<QString>())
            string(*s, indent);
        else if (const auto* id = v.as<Ident>())
            identifier(id->name);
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

    // An identifier from a binary stream may hold what the text has no form
    // for; writing it would give a file that cannot be read back.
    void identifier(const QString& name)
    {
        if (!isTextIdentifier(name))
            throw Exception(QStringLiteral("The identifier \"%1\" cannot be written as text.").arg(name));
        text(name);
    }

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
            char32_t cp = s[i].unicode();
            qsizetype units = 1;
            if (QChar::isHighSurrogate(cp) && i + 1 < n && s[i + 1].isLowSurrogate()) {
                cp = QChar::surrogateToUcs4(s[i], s[i + 1]);
                units = 2;
            }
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

// A fresh buffer of many megabytes takes a page fault per 4 KiB on first
// write, which cost more than all the formatting; huge pages take one per 2 MiB.
void adviseHugePages(QByteArray& buffer)
{
#ifdef Q_OS_LINUX
    constexpr qsizetype kWorthIt = 4 << 20;
    if (buffer.size() < kWorthIt)
        return;
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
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
    const QByteArrayView byteOrderMark = hasNonAscii(root) ? "\xEF\xBB\xBF" : "";
    SizeSink size;
    size.append(byteOrderMark);
    TextWriter(size).object(root, 0);

    QByteArray out(size.size, Qt::Uninitialized);
    adviseHugePages(out);
    BufferSink buffer(out.data(), out.data() + out.size());
    buffer.append(byteOrderMark);
    TextWriter(buffer).object(root, 0);
    Q_ASSERT(buffer.full());
    return out;
}

}  // namespace fmx

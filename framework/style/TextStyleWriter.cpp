#include "TextStyle.h"

#include "framework/core/Exception.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <span>

namespace fmx {

namespace {

constexpr int kStringLineLength = 64;
constexpr int kBinaryLineDigits = 64;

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
        properties(o.properties, QString(), indent + 2);
        for (const auto& child : o.children())
            object(*child, indent + 2);
        this->indent(indent);
        out.append("end\r\n");
    }

private:
    void indent(int n) { out.append(QByteArray(n, ' ')); }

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
            out.append((prefix + p.name).toUtf8());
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
        out.append(name.toUtf8());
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

QByteArray writeTextStyle(const StyleObject& root)
{
    TextWriter writer;
    if (hasNonAscii(root))
        writer.out.append("\xEF\xBB\xBF");
    writer.object(root, 0);
    return writer.out;
}

}  // namespace fmx

/*
 * Reads and writes binary style streams: a signature, then one object made of a header, properties
 * with dotted names and typed values, and nested child objects, each list ended by a zero byte.
 * BinaryReader moves a position through the bytes and hands each object to a StyleEventSink as
 * beginObject, property and endObject events. It checks every length against the bytes left and
 * the nesting against kMaxStyleNesting, and throws EReadError naming the source and byte.
 * BinaryWriter appends into a buffer that it grows itself, keeping each value's recorded type byte
 * where the value still fits. BinaryStreamWriter turns sink events into writer calls and closes an
 * object's property list before its first child. Names and short strings use Windows-1252.
 */
#include "BinaryObjectStream.h"

#include "Ascii.h"
#include "framework/core/Exception.h"

#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace fmx {

static_assert(std::numeric_limits<long double>::digits == 64,
              "extended floats are stored as x87 80-bit long double");

namespace {

// Code points of the Windows-1252 bytes 0x80..0x9F; the five unassigned bytes
// map to the C1 controls of the same value, so every byte survives a round trip.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Used to see, before consuming anything, whether an integer comes next: a collection item's index
// or a header's child position.
bool isIntegerType(quint8 type)
{
    using T = BinaryValueType;
    return type == quint8(T::Int8) || type == quint8(T::Int16) || type == quint8(T::Int32)
        || type == quint8(T::Int64);
}

// The bytes are copied out with memcpy, so the view needs no alignment. Callers pass views from
// take(), which hold exactly sizeof(T) bytes.
template <typename T> T readLittle(QByteArrayView bytes)
{
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return qFromLittleEndian(value);
}


}  // namespace

// Each byte becomes exactly one UTF-16 unit, so the text has bytes.size() characters. Only
// 0x80..0x9F go through the table; every other byte keeps its own value as its code point.
QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char byte : bytes) {
        const auto b = quint8(byte);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

// out must hold text.size() bytes, one per character. If the ASCII pass fails, out has not moved,
// so the loop below rewrites it from the start.
bool encodeWindows1252(char* out, QStringView text)
{
    if (narrowIfAscii(out, text))
        return true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *out++ = char(u);
            continue;
        }
        // Characters from U+0080 up to U+009F are looked up in the table too; the search is linear
        // over its 32 entries.
        const char16_t* hit = std::find(std::begin(kWindows1252High), std::end(kWindows1252High), u);
        if (hit == std::end(kWindows1252High))
            return false;
        *out++ = char(0x80 + (hit - std::begin(kWindows1252High)));
    }
    return true;
}

// On failure the buffer is cut back to its old size, so no partly encoded bytes remain.
bool appendWindows1252(QByteArray& bytes, QStringView text)
{
    const qsizetype start = bytes.size();
    bytes.resize(start + text.size());
    if (encodeWindows1252(bytes.data() + start, text))
        return true;
    bytes.truncate(start);
    return false;
}

// nullopt as soon as any character has no Windows-1252 byte.
std::optional<QByteArray> toWindows1252(const QString& text)
{
    QByteArray bytes;
    if (!appendWindows1252(bytes, text))
        return std::nullopt;
    return bytes;
}

// ---------------------------------------------------------------- reading

BinaryReader::BinaryReader(QByteArrayView data, QString source, qint64 baseOffset, SharedNames* names)
    : data_(data), source_(std::move(source)), baseOffset_(baseOffset), names_(names ? *names : ownNames_)
{
}

// Always throws. The message holds the source, the position passed through fileOffset, and the
// problem.
void BinaryReader::fail(qsizetype at, const QString& what) const
{
    throw EReadError(QStringLiteral("%1: byte %2: %3").arg(source_).arg(fileOffset(at)).arg(what));
}

// Never moves past the end. The returned view points into data_, so it is usable only while the
// read data lives.
QByteArrayView BinaryReader::take(qsizetype count, const char* what)
{
    if (count > remaining())
        fail(pos_, QStringLiteral("%1 needs %2 bytes, only %3 left").arg(QLatin1String(what)).arg(count).arg(remaining()));
    const QByteArrayView bytes = data_.sliced(pos_, count);
    pos_ += count;
    return bytes;
}

void BinaryReader::failAtEnd() const { fail(pos_, QStringLiteral("unexpected end of data")); }

// On a mismatch it fails at the current position and does not advance.
void BinaryReader::expectSignature(QByteArrayView signature, const QString& what)
{
    if (remaining() < signature.size() || data_.sliced(pos_, signature.size()) != signature)
        fail(pos_, QStringLiteral("missing %1 signature \"%2\"").arg(what, QLatin1String(signature)));
    pos_ += signature.size();
}

// A four-byte little-endian unsigned length. The error points at the length field itself, e.g. a
// length of 100 with 40 bytes left fails before take is called.
quint32 BinaryReader::readLength(const char* what)
{
    const qsizetype at = pos_;
    const auto length = readLittle<quint32>(take(4, what));
    // Checked before anything is allocated: a length can never exceed the bytes left.
    if (length > quint64(remaining()))
        fail(at, QStringLiteral("%1 of %2 bytes exceeds the %3 bytes left").arg(QLatin1String(what)).arg(length).arg(remaining()));
    return length;
}

// The length is one byte, so these strings are at most 255 bytes.
QByteArrayView BinaryReader::readShortBytes(const char* what)
{
    const qsizetype at = pos_;
    const quint8 length = readByte();
    if (length > remaining())
        fail(at, QStringLiteral("%1 of %2 bytes exceeds the %3 bytes left").arg(QLatin1String(what)).arg(length).arg(remaining()));
    const QByteArrayView bytes = data_.sliced(pos_, length);
    pos_ += length;
    return bytes;
}

QString BinaryReader::readShortString(const char* what) { return fromWindows1252(readShortBytes(what)); }

// The name table may be shared with other readers; it returns one QString per byte sequence,
// decoding new ones with fromWindows1252.
QString BinaryReader::sharedName(QByteArrayView bytes) { return names_.get(bytes, fromWindows1252); }

QString BinaryReader::readSharedName(const char* what) { return sharedName(readShortBytes(what)); }

// Only checks. Callers pass the depth explicitly, and the reader keeps no nesting counter of its
// own.
void BinaryReader::enter(int depth) const
{
    if (depth > kMaxStyleNesting)
        fail(pos_, QStringLiteral("nesting deeper than %1 levels").arg(kMaxStyleNesting));
}

Value BinaryReader::readValue() { return readValueAt(0); }

// The type is peeked so that the error points at the type byte. Every integer type decodes to
// qint64, so the as<> below is never null.
qint64 BinaryReader::readIntegerValue(const QString& what)
{
    const qsizetype at = pos_;
    if (!isIntegerType(peekByte()))
        fail(at, QStringLiteral("%1: expected an integer value, found type byte %2").arg(what).arg(peekByte()));
    return *readValueAt(0).as<qint64>();
}

// All four string types decode to QString, so the dereference below always has a value.
QString BinaryReader::readStringValue(const QString& what)
{
    using T = BinaryValueType;
    const qsizetype at = pos_;
    const quint8 type = peekByte();
    if (type != quint8(T::String) && type != quint8(T::LString) && type != quint8(T::WString)
        && type != quint8(T::Utf8String))
        fail(at, QStringLiteral("%1: expected a string value, found type byte %2").arg(what).arg(type));
    return *readValueAt(0).as<QString>();
}

// The type byte is stored on the value so the writer can choose the same encoding again (see
// writeInteger and writeString with storedType).
Value BinaryReader::readValueAt(int depth)
{
    const quint8 type = peekByte();
    Value value = readTypedValue(depth);
    value.binaryType = type;
    return value;
}

Value BinaryReader::readTypedValue(int depth)
{
    using T = BinaryValueType;
    const qsizetype at = pos_;
    const quint8 type = readByte();
    switch (T(type)) {
    case T::Null:
        // fail throws, so control never runs on into the List case.
        fail(at, QStringLiteral("end-of-list byte where a value was expected"));
    case T::List: {
        // A list reads values until a zero byte, which is consumed after the loop.
        enter(depth + 1);
        ListValue list;
        while (peekByte() != 0)
            list.items.push_back(readValueAt(depth + 1));
        ++pos_;
        return list;
    }
    // Int8 is sign-extended: byte 0xFF reads as -1.
    case T::Int8: return qint64(qint8(readByte()));
    case T::Int16: return qint64(readLittle<qint16>(take(2, "16-bit integer")));
    case T::Int32: return qint64(readLittle<qint32>(take(4, "32-bit integer")));
    case T::Int64: return qint64(readLittle<qint64>(take(8, "64-bit integer")));
    case T::Extended: {
        long double value = 0;
        // The ten bytes are copied in host order straight into the long double, relying on the
        // 80-bit layout that the static_assert requires.
        std::memcpy(&value, take(10, "extended float").data(), 10);
        return FloatValue{value, FloatType::Extended};
    }
    case T::Single: {
        float value;
        const quint32 bits = readLittle<quint32>(take(4, "single float"));
        std::memcpy(&value, &bits, 4);
        return FloatValue{value, FloatType::Single};
    }
    case T::Double:
    case T::Date: {
        double value;
        const quint64 bits = readLittle<quint64>(take(8, type == quint8(T::Date) ? "date" : "double float"));
        std::memcpy(&value, &bits, 8);
        return FloatValue{value, type == quint8(T::Date) ? FloatType::Date : FloatType::Double};
    }
    case T::Currency: {
        const qint64 scaled = readLittle<qint64>(take(8, "currency"));
        // Currency is stored as a count of ten-thousandths: 12345 reads as 1.2345.
        return FloatValue{static_cast<long double>(scaled) / 10000.0L, FloatType::Currency};
    }
    case T::String: return readShortString("short string");
    case T::LString: return fromWindows1252(take(readLength("long string"), "long string"));
    case T::Utf8String: {
        const QByteArrayView bytes = take(readLength("UTF-8 string"), "UTF-8 string");
        return QString::fromUtf8(bytes);
    }
    case T::WString: {
        const qsizetype countAt = pos_;
        const auto units = readLittle<quint32>(take(4, "wide string length"));
        // The count is checked against half the bytes left before it is doubled, so the product
        // cannot overflow. Example: 10 units with 15 bytes left fails here.
        if (units > quint64(remaining()) / 2)
            fail(countAt, QStringLiteral("wide string of %1 characters exceeds the %2 bytes left").arg(units).arg(remaining()));
        const QByteArrayView bytes = take(qsizetype(units) * 2, "wide string");
        QString text(units, Qt::Uninitialized);
        for (quint32 i = 0; i < units; ++i)
            text[i] = QChar(readLittle<quint16>(bytes.sliced(i * 2, 2)));
        return text;
    }
    case T::Ident: return Ident{readSharedName("identifier")};
    // These types carry no payload and become identifiers with fixed names, which the writer maps
    // back to the same type bytes.
    case T::False: return Ident{QStringLiteral("False")};
    case T::True: return Ident{QStringLiteral("True")};
    case T::Nil: return Ident{QStringLiteral("nil")};
    case T::Binary: {
        const quint32 length = readLength("binary data");
        return BinaryValue{take(length, "binary data").toByteArray()};
    }
    // A set's members run until an empty name (length byte 0), so an empty member can never be
    // read; the writer refuses to write one.
    case T::Set: {
        SetValue set;
        for (;;) {
            QString member = readSharedName("set member");
            if (member.isEmpty())
                return set;
            set.members.push_back(std::move(member));
        }
    }
    case T::Collection: return readCollection(depth);
    }
    // Type bytes outside the enumeration leave the switch and end here.
    fail(at, QStringLiteral("unknown value type byte %1").arg(type));
}

// Each item is an optional integer index, a List byte and a property list. The items run until a
// zero byte, which is consumed at the end.
CollectionValue BinaryReader::readCollection(int depth)
{
    enter(depth + 1);
    CollectionValue collection;
    while (peekByte() != 0) {
        CollectionItem item;
        if (isIntegerType(peekByte()))
            item.index = *readValueAt(depth + 1).as<qint64>();
        const qsizetype at = pos_;
        if (readByte() != quint8(BinaryValueType::List))
            fail(at, QStringLiteral("collection item does not begin with a list byte"));
        // PropertyListBuilder turns dotted names into nested sub-objects inside item.properties.
        PropertyListBuilder properties(item.properties);
        readProperties(depth + 1, [&properties](std::span<const QString> name, Value value) {
            properties.add(name, std::move(value));
        });
        collection.items.push_back(std::move(item));
    }
    ++pos_;
    return collection;
}

template <typename Add> void BinaryReader::readProperties(int depth, Add add)
{
    while (peekByte() != 0) {
        // The dotted name is split into segments and shared through the name table.
        const std::span<const QString> name = names_.getDotted(readShortBytes("property name"), fromWindows1252);
        // Each segment of a dotted name is a level of sub-objects.
        const int valueDepth = depth + int(name.size()) - 1;
        enter(valueDepth);
        add(name, readValueAt(valueDepth));
    }
    ++pos_;
}

ObjectHeader BinaryReader::readObjectHeader()
{
    ObjectHeader header;
    const qsizetype at = pos_;
    // A first byte of 0xF0 or more is a flags prefix, not a class name's length byte.
    if ((peekByte() & 0xF0) == 0xF0) {
        const quint8 flags = readByte() & 0x0F;
        if (flags & ~0x07)
            fail(at, QStringLiteral("unknown object flags %1").arg(flags));
        // Bit 0x04 marks inline and wins over 0x01, inherited, when both are set. Bit 0x02 means
        // an integer child position follows the prefix.
        if (flags & 0x04)
            header.keyword = ObjectKeyword::Inline;
        else if (flags & 0x01)
            header.keyword = ObjectKeyword::Inherited;
        if (flags & 0x02)
            header.childPosition = readIntegerValue(QStringLiteral("child position"));
    }
    const qsizetype classAt = pos_;
    header.className = readSharedName("class name");
    if (header.className.isEmpty())
        fail(classAt, QStringLiteral("empty class name"));
    // Object names seldom repeat; sharing them would only fill the table.
    header.objectName = readShortString("object name");
    return header;
}

// The events follow the byte order: the header, the properties up to a zero byte, then the
// children up to a zero byte, and endObject only after the last child.
void BinaryReader::readObject(StyleEventSink& sink, int depth)
{
    enter(depth);
    sink.beginObject(readObjectHeader());
    readProperties(depth, [&sink](std::span<const QString> name, Value value) { sink.property(name, std::move(value)); });
    while (peekByte() != 0)
        readObject(sink, depth + 1);
    ++pos_;
    sink.endObject();
}

// exactFit demands that the object end exactly at the end of data; otherwise trailing bytes are
// left unread. depth lets a nested stream continue an outer stream's nesting count.
void readBinaryObjectStream(QByteArrayView data, const QString& source, StyleEventSink& sink, qint64 baseOffset,
                            bool exactFit, int depth, SharedNames* names)
{
    BinaryReader reader(data, source, baseOffset, names);
    reader.expectSignature(kBinaryStreamSignature, QStringLiteral("object stream"));
    reader.readObject(sink, depth);
    if (exactFit && reader.remaining() != 0)
        reader.fail(reader.pos(), QStringLiteral("object ends %1 bytes before the end of its stream").arg(reader.remaining()));
}

std::unique_ptr<StyleObject> readBinaryObjectStream(QByteArrayView data, const QString& source,
                                                    qint64 baseOffset, bool exactFit, int depth, SharedNames* names)
{
    StyleTreeBuilder tree;
    readBinaryObjectStream(data, source, tree, baseOffset, exactFit, depth, names);
    // The tree is built from the same events through StyleTreeBuilder, and the root is handed to
    // the caller.
    return tree.takeRoot();
}

// ---------------------------------------------------------------- writing

void BinaryWriter::writeInteger(qint64 value)
{
    using T = BinaryValueType;
    // Picks the smallest type that holds the value: -100 is written as Int8, 200 as Int16, 70000
    // as Int32.
    if (value >= std::numeric_limits<qint8>::min() && value <= std::numeric_limits<qint8>::max()) {
        writeType(T::Int8);
        writeByte(quint8(qint8(value)));
    } else if (value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max()) {
        writeType(T::Int16);
        appendLittle(qint16(value));
    } else if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()) {
        writeType(T::Int32);
        appendLittle(qint32(value));
    } else {
        writeType(T::Int64);
        appendLittle(value);
    }
}

// Refuses lengths above qint32's maximum, although the field is written as an unsigned 32-bit
// value.
void BinaryWriter::writeLength(qsizetype length)
{
    if (length > std::numeric_limits<qint32>::max())
        throw Exception(QStringLiteral("Value of %1 bytes is too long for a binary style stream.").arg(length));
    appendLittle(quint32(length));
}

void BinaryWriter::writeShortString(std::span<const QString> segments, const char* what)
{
    // The length byte goes first and is filled in once the bytes are there.
    const qsizetype lengthAt = size_;
    writeByte(0);
    bool encoded = true;
    for (size_t i = 0; i < segments.size() && encoded; ++i) {
        if (i > 0)
            writeByte('.');
        // Each segment is encoded straight into the buffer; a character with no Windows-1252 byte
        // stops the loop.
        encoded = encodeWindows1252(grow(segments[i].size()), segments[i]);
    }
    // The length counts the joining dots: "Font.Size" is 9 bytes.
    const qsizetype length = size_ - lengthAt - 1;
    if (!encoded || length > 255) {
        // Rewinding to lengthAt drops the placeholder and any partial bytes before the throw.
        size_ = lengthAt;
        QStringList name(segments.begin(), segments.end());
        throw Exception(QStringLiteral("The %1 \"%2\" cannot be written to a binary style stream.")
                            .arg(QLatin1String(what), name.join(u'.')));
    }
    data_[lengthAt] = char(length);
}

void BinaryWriter::writeShortString(const QString& text, const char* what)
{
    writeShortString(std::span<const QString>(&text, 1), what);
}

void BinaryWriter::writeInteger(qint64 value, quint8 storedType)
{
    using T = BinaryValueType;
    // The stored width is kept while the value still fits, so 5 read as Int32 is written back as
    // Int32. An Int8 type, or a value that no longer fits, goes through the smallest-type choice.
    if (storedType == quint8(T::Int16) && value == qint16(value)) {
        writeType(T::Int16);
        appendLittle(qint16(value));
    } else if (storedType == quint8(T::Int32) && value == qint32(value)) {
        writeType(T::Int32);
        appendLittle(qint32(value));
    } else if (storedType == quint8(T::Int64)) {
        writeType(T::Int64);
        appendLittle(value);
    } else {
        writeInteger(value);
    }
}

void BinaryWriter::writeString(const QString& text, quint8 storedType)
{
    using T = BinaryValueType;
    switch (T(storedType)) {
    case T::String:
    case T::LString:
        if (const std::optional<QByteArray> bytes = toWindows1252(text);
            bytes && (storedType == quint8(T::LString) || bytes->size() <= 255)) {
            writeType(T(storedType));
            if (storedType == quint8(T::String))
                writeByte(quint8(bytes->size()));
            else
                writeLength(bytes->size());
            append(*bytes);
            return;
        }
        break;
    case T::WString:
        writeType(T::WString);
        writeLength(text.size());
        for (QChar c : text)
            appendLittle(quint16(c.unicode()));
        return;
    case T::Utf8String: {
        const QByteArray utf8 = text.toUtf8();
        writeType(T::Utf8String);
        writeLength(utf8.size());
        append(utf8);
        return;
    }
    default: break;
    }
    // Reached for stored types outside the string types and for stored Windows-1252 types that
    // cannot hold the text.
    writeString(text);
}

void BinaryWriter::writeString(const QString& text)
{
    using T = BinaryValueType;
    // ASCII text becomes a short String up to 255 characters and an LString beyond; any other text
    // becomes UTF-8, even when Windows-1252 could hold it.
    if (QtPrivate::isAscii(text)) {
        if (text.size() <= 255) {
            writeType(T::String);
            writeByte(quint8(text.size()));
        } else {
            writeType(T::LString);
            writeLength(text.size());
        }
        // ASCII always encodes, so the result is not checked.
        encodeWindows1252(grow(text.size()), text);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    writeType(T::Utf8String);
    writeLength(utf8.size());
    append(utf8);
}

void BinaryWriter::writeValue(const Value& value) { writeValueAt(value, 0); }

void BinaryWriter::writeValueAt(const Value& value, int depth)
{
    using T = BinaryValueType;
    if (const auto* integer = value.as<qint64>()) {
        writeInteger(*integer, value.binaryType);
    } else if (const auto* f = value.as<FloatValue>()) {
        switch (f->type) {
        case FloatType::Extended: {
            writeType(T::Extended);
            // The whole long double is copied, but only its first ten bytes are written, matching
            // the reader.
            char raw[sizeof(long double)];
            std::memcpy(raw, &f->value, sizeof raw);
            append(QByteArrayView(raw, 10));
            break;
        }
        case FloatType::Single: {
            writeType(T::Single);
            const float single = float(f->value);
            quint32 bits;
            std::memcpy(&bits, &single, 4);
            appendLittle(bits);
            break;
        }
        case FloatType::Double:
        case FloatType::Date: {
            writeType(f->type == FloatType::Date ? T::Date : T::Double);
            const double d = double(f->value);
            quint64 bits;
            std::memcpy(&bits, &d, 8);
            appendLittle(bits);
            break;
        }
        case FloatType::Currency: {
            // Rounded to ten-thousandths: 1.23456 becomes 12346.
            const long double scaled = std::round(f->value * 10000.0L);
            // 2^63 is exact in long double; NaN fails both comparisons.
            if (!(scaled >= -0x1p63L && scaled < 0x1p63L))
                throw Exception(QStringLiteral("Currency value out of range for a binary style stream."));
            writeType(T::Currency);
            appendLittle(qint64(scaled));
            break;
        }
        }
    } else if (const auto* text = value.as<QString>()) {
        writeString(*text, value.binaryType);
    } else if (const auto* ident = value.as<Ident>()) {
        // A recorded Ident type wins, so an identifier named True that was read as Ident is
        // written as Ident and not as the True byte.
        if (value.binaryType == quint8(T::Ident)) {
            writeType(T::Ident);
            writeShortString(ident->name, "identifier");
        } else if (ident->name == QLatin1String("False")) {
            writeType(T::False);
        } else if (ident->name == QLatin1String("True")) {
            writeType(T::True);
        } else if (ident->name == QLatin1String("nil")) {
            writeType(T::Nil);
        } else {
            writeType(T::Ident);
            writeShortString(ident->name, "identifier");
        }
    } else if (const auto* set = value.as<SetValue>()) {
        writeType(T::Set);
        // An empty member would read back as the end of the set, so it is refused.
        for (const QString& member : set->members) {
            if (member.isEmpty())
                throw Exception(QStringLiteral("An empty set member cannot be written to a binary style stream."));
            writeShortString(member, "set member");
        }
        writeByte(0);
    } else if (const auto* list = value.as<ListValue>()) {
        writeType(T::List);
        for (const Value& item : list->items)
            writeValueAt(item, depth + 1);
        writeByte(0);
    } else if (const auto* binary = value.as<BinaryValue>()) {
        writeType(T::Binary);
        writeLength(binary->bytes.size());
        append(binary->bytes);
    } else if (const auto* collection = value.as<CollectionValue>()) {
        writeType(T::Collection);
        for (const CollectionItem& item : collection->items) {
            // The index is written only when the item carried one, just as the reader makes it
            // optional.
            if (item.index)
                writeInteger(*item.index);
            writeType(T::List);
            forEachStoredProperty(item.properties, [this](std::span<const QString> name, const Value& value) {
                writeProperty(name, value);
            });
            writeByte(0);
        }
        writeByte(0);
    } else {
        // Sub-objects are flattened into dotted names; one cannot stand alone.
        throw Exception(QStringLiteral("A sub-object cannot be written as a value in a binary style stream."));
    }
}

void BinaryWriter::writeProperty(std::span<const QString> name, const Value& value)
{
    // A single empty name would write a zero length byte, which reads as the end of the property
    // list.
    if (name.size() == 1 && name.front().isEmpty())
        throw Exception(QStringLiteral("A property without a name cannot be written to a binary style stream."));
    writeShortString(name, "property name");
    writeValue(value);
}

void BinaryWriter::writeObjectHeader(const ObjectHeader& header)
{
    // The flag bits mirror readObjectHeader: 0x01 for inherited, 0x04 for inline, and 0x02 when a
    // child position follows.
    quint8 flags = 0;
    if (header.keyword == ObjectKeyword::Inherited)
        flags |= 0x01;
    if (header.keyword == ObjectKeyword::Inline)
        flags |= 0x04;
    if (header.childPosition)
        flags |= 0x02;
    if (flags) {
        writeByte(0xF0 | flags);
        if (header.childPosition)
            writeInteger(*header.childPosition);
    }
    // A class name's length byte of 0xF0 or more would read as a flags prefix.
    if (header.className.isEmpty() || header.className.size() >= 0xF0)
        throw Exception(QStringLiteral("The class name \"%1\" cannot be written to a binary style stream.")
                            .arg(header.className));
    writeShortString(header.className, "class name");
    writeShortString(header.objectName, "object name");
}

void BinaryWriter::writeSignature() { append(kBinaryStreamSignature); }

// Cuts the buffer to the bytes written and resets the writer, so it can start again empty.
QByteArray BinaryWriter::take()
{
    bytes_.resize(size_);
    data_ = nullptr;
    size_ = 0;
    return std::exchange(bytes_, {});
}

// Only grows the buffer; it never shrinks it or changes size_.
void BinaryWriter::reserve(qsizetype size)
{
    if (size > bytes_.size()) {
        bytes_.resize(size);
        data_ = bytes_.data();
    }
}

// Only shrinks the written size; a larger size is ignored.
void BinaryWriter::truncate(qsizetype size) { size_ = std::min(size_, size); }

void BinaryWriter::makeRoom(qsizetype count)
{
    // Doubling keeps appending linear; the room need not be touched.
    bytes_.resize(std::max(size_ + count, 2 * bytes_.size() + 64));
    data_ = bytes_.data();
}

QByteArray writeBinaryObjectStream(const StyleObject& object)
{
    BinaryWriter writer;
    BinaryStreamWriter stream(writer);
    // emitStyleTree replays the tree as sink events, which the stream writer turns into bytes.
    emitStyleTree(object, stream);
    return writer.take();
}

// The signature is written here, so the writer must be constructed before the first object is
// written.
BinaryStreamWriter::BinaryStreamWriter(BinaryWriter& writer) : writer_(writer) { writer_.writeSignature(); }

void BinaryStreamWriter::beginObject(const ObjectHeader& header)
{
    // A child's header closes its parent's property list first, with a zero byte, since children
    // follow the properties.
    endProperties();
    writer_.writeObjectHeader(header);
    propertiesEnded_.push_back(false);
}

void BinaryStreamWriter::property(std::span<const QString> name, Value value) { writer_.writeProperty(name, value); }

// If no child closed the property list, it is closed here, and then a second zero byte ends the
// child list; an object without children therefore ends with two zero bytes.
void BinaryStreamWriter::endObject()
{
    endProperties();
    writer_.writeByte(0);
    propertiesEnded_.pop_back();
}

// propertiesEnded_ holds one flag per open object, so each property list gets exactly one
// terminator.
void BinaryStreamWriter::endProperties()
{
    if (!propertiesEnded_.empty() && !propertiesEnded_.back()) {
        writer_.writeByte(0);
        propertiesEnded_.back() = true;
    }
}

}  // namespace fmx

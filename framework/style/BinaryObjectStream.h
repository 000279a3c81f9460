#pragma once

// The binary object stream ("TPF0"): a signature and one object, every value
// tagged with a type byte. Reading treats the bytes as hostile: every length,
// count, type byte and nesting level is checked against the data, and a
// failure throws EReadError naming the source, the byte offset and the fault.

#include "PropertyListBuilder.h"
#include "StyleEvents.h"
#include "StyleTree.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <span>

namespace fmx {

inline constexpr QByteArrayView kBinaryStreamSignature{"TPF0"};

// Type bytes of the value encoding.
enum class BinaryValueType : quint8 {
    Null = 0, List = 1, Int8 = 2, Int16 = 3, Int32 = 4, Extended = 5, String = 6,
    Ident = 7, False = 8, True = 9, Binary = 10, Set = 11, LString = 12, Nil = 13,
    Collection = 14, Single = 15, Currency = 16, Date = 17, WString = 18, Int64 = 19,
    Utf8String = 20, Double = 21,
};

// Reads values and objects from a byte range. Offsets in messages are counted
// from baseOffset, so a stream embedded in a larger file reports file offsets.
class BinaryReader {
public:
    // names: shared with other readers of the same file, or the reader's own.
    BinaryReader(QByteArrayView data, QString source, qint64 baseOffset = 0, SharedNames* names = nullptr);

    qsizetype pos() const { return pos_; }
    qsizetype size() const { return data_.size(); }
    qsizetype remaining() const { return data_.size() - pos_; }
    qint64 fileOffset(qsizetype at) const { return baseOffset_ + at; }

    // Consumes signature or fails with "missing <what> signature".
    void expectSignature(QByteArrayView signature, const QString& what);
    // Every value and name starts with a byte read here, so these stay inline.
    quint8 peekByte() const
    {
        if (pos_ >= data_.size())
            failAtEnd();
        return quint8(data_[pos_]);
    }
    quint8 readByte()
    {
        const quint8 byte = peekByte();
        ++pos_;
        return byte;
    }

    Value readValue();
    // depth: how deep the object sits in the tree being read (kMaxStyleNesting).
    void readObject(StyleEventSink& sink, int depth = 0);
    // A value that must be an integer or a string, for index tables.
    qint64 readIntegerValue(const QString& what);
    QString readStringValue(const QString& what);

    [[noreturn]] void fail(qsizetype at, const QString& what) const;
    [[noreturn]] void failAtEnd() const;

private:
    QByteArrayView take(qsizetype count, const char* what);
    quint32 readLength(const char* what);
    QByteArrayView readShortBytes(const char* what);
    QString readShortString(const char* what);
    // Names and identifiers repeat throughout a style; their text is shared.
    QString readSharedName(const char* what);
    QString sharedName(QByteArrayView bytes);
    Value readValueAt(int depth);
    Value readTypedValue(int depth);
    ObjectHeader readObjectHeader();
    // Hands each property's name segments and value to add.
    template <typename Add> void readProperties(int depth, Add add);
    CollectionValue readCollection(int depth);
    void enter(int depth) const;

    QByteArrayView data_;
    QString source_;
    qint64 baseOffset_ = 0;
    qsizetype pos_ = 0;
    SharedNames ownNames_;
    SharedNames& names_;
};

// Appends values and objects in the encoding's preferred forms: the smallest
// integer type, short strings for short ASCII, UTF-8 for anything else.
// Throws Exception for what the encoding cannot hold (a name over 255 bytes).
class BinaryWriter {
public:
    void writeByte(quint8 byte) { *grow(1) = char(byte); }
    void writeType(BinaryValueType type) { writeByte(quint8(type)); }
    void writeInteger(qint64 value);
    void writeString(const QString& text);
    // In the type a stream stored the value with when it still holds it.
    void writeInteger(qint64 value, quint8 storedType);
    void writeString(const QString& text, quint8 storedType);
    void writeValue(const Value& value);
    void writeSignature();
    // Flags, class name and object name; the properties follow.
    void writeObjectHeader(const ObjectHeader& header);
    // name: the segments of the dotted name.
    void writeProperty(std::span<const QString> name, const Value& value);

    QByteArrayView bytes() const { return QByteArrayView(data_, size_); }
    // What was written, leaving the writer empty.
    QByteArray take();
    qsizetype size() const { return size_; }
    // Room for size bytes in all, taken up front.
    void reserve(qsizetype size);
    // Drops what was written from size on.
    void truncate(qsizetype size);

private:
    // The segments joined by dots.
    void writeShortString(std::span<const QString> segments, const char* what);
    void writeShortString(const QString& text, const char* what);
    void writeLength(qsizetype length);
    void writeValueAt(const Value& value, int depth);

    // Where the next count bytes go. Appending byte by byte through
    // QByteArray costs a call and its checks for each byte.
    char* grow(qsizetype count)
    {
        if (bytes_.size() - size_ < count)
            makeRoom(count);
        char* at = data_ + size_;
        size_ += count;
        return at;
    }
    void makeRoom(qsizetype count);
    void append(QByteArrayView bytes) { std::memcpy(grow(bytes.size()), bytes.data(), size_t(bytes.size())); }
    template <typename T> void appendLittle(T value)
    {
        value = qToLittleEndian(value);
        std::memcpy(grow(sizeof(T)), &value, sizeof(T));
    }

    QByteArray bytes_;  // never shared; its size is the room, size_ what is written
    char* data_ = nullptr;
    qsizetype size_ = 0;
};

// "TPF0" and the object with its subtree. Attachments must already be stored
// into properties (StyleObject::storeAttachments).
QByteArray writeBinaryObjectStream(const StyleObject& object);

// Writes what a reader reports as an object stream, "TPF0" first, after
// what writer holds.
class BinaryStreamWriter final : public StyleEventSink {
public:
    explicit BinaryStreamWriter(BinaryWriter& writer);

    void beginObject(const ObjectHeader& header) override;
    void property(std::span<const QString> name, Value value) override;
    void endObject() override;

private:
    // An object's properties end with its first child or its own end.
    void endProperties();

    BinaryWriter& writer_;
    std::vector<bool> propertiesEnded_;  // per open object
};

// Reads "TPF0" and one object. With exactFit the object must end exactly at
// the end of data (an embedded stream of a declared size); otherwise bytes
// after the object are ignored. depth is the object's depth in the tree.
void readBinaryObjectStream(QByteArrayView data, const QString& source, StyleEventSink& sink,
                            qint64 baseOffset = 0, bool exactFit = false, int depth = 0, SharedNames* names = nullptr);
std::unique_ptr<StyleObject> readBinaryObjectStream(QByteArrayView data, const QString& source,
                                                    qint64 baseOffset = 0, bool exactFit = false, int depth = 0,
                                                    SharedNames* names = nullptr);

// One-byte strings of the encoding are Windows-1252.
QString fromWindows1252(QByteArrayView bytes);
// Empty optional when a character has no Windows-1252 byte.
std::optional<QByteArray> toWindows1252(const QString& text);
// Appends text's Windows-1252 bytes; false, with bytes unchanged, when a
// character has none.
bool appendWindows1252(QByteArray& bytes, QStringView text);

}  // namespace fmx

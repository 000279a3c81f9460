#include "IndexedStyle.h"

#include "BinaryObjectStream.h"
#include "framework/core/Exception.h"

#include <vector>

namespace fmx {

namespace {

// Qt Core cannot ask the codecs, so default to the codec table minus Qt-unreadable ".hdp".
QStringList& imageExtensions()
{
    static QStringList extensions{QStringLiteral(".bmp"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                  QStringLiteral(".png"), QStringLiteral(".gif"), QStringLiteral(".tif"),
                                  QStringLiteral(".tiff"), QStringLiteral(".ico")};
    return extensions;
}

bool hasImageExtension(const QString& styleName)
{
    for (const QString& extension : imageExtensions())
        if (styleName.endsWith(extension, Qt::CaseInsensitive))
            return true;
    return false;
}

const QString containerClass = QStringLiteral("TStyleContainer");

// The objects an indexed file stores for root.
std::vector<const StyleObject*> storedObjects(const StyleObject& root)
{
    std::vector<const StyleObject*> objects;
    for (const auto& child : root.children())
        objects.push_back(child.get());
    if (objects.empty() && (root.className != containerClass || !root.properties.empty()))
        objects.push_back(&root);
    return objects;
}

struct IndexEntry {
    QString name;
    qint64 size = 0;
    qint64 sizeAt = 0;  // where the size value begins, for messages
};

}  // namespace

QStringList IndexedImageExtensions() { return imageExtensions(); }

void SetIndexedImageExtensions(QStringList extensions) { imageExtensions() = std::move(extensions); }

QByteArray writeIndexedStyle(const StyleObject& root)
{
    const std::vector<const StyleObject*> objects = storedObjects(root);
    std::vector<QByteArray> streams;
    streams.reserve(objects.size());
    for (const StyleObject* object : objects)
        streams.push_back(writeBinaryObjectStream(*object));

    BinaryWriter index;
    index.writeType(BinaryValueType::List);
    for (size_t i = 0; i < objects.size(); ++i) {
        index.writeString(objects[i]->styleName());
        index.writeInteger(streams[i].size());
    }
    index.writeByte(0);

    QByteArray out = kIndexedStyleSignature.toByteArray();
    out += index.bytes();
    for (const QByteArray& stream : streams)
        out += stream;
    return out;
}

QStringList propertiesNotStoredInIndexed(const StyleObject& root)
{
    QStringList names;
    if (root.childCount() > 0)
        for (const Property& p : root.properties)
            if (!p.transient)
                names << p.name;
    return names;
}

std::unique_ptr<StyleObject> readIndexedStyle(QByteArrayView data, const QString& source)
{
    BinaryReader reader(data, source);
    reader.expectSignature(kIndexedStyleSignature, QStringLiteral("indexed style"));
    const qsizetype listAt = reader.pos();
    if (reader.readByte() != quint8(BinaryValueType::List))
        reader.fail(listAt, QStringLiteral("the style index does not begin with a list byte"));

    // Each entry takes at least four bytes of the index, so the file bounds this vector.
    std::vector<IndexEntry> entries;
    while (reader.peekByte() != 0) {
        IndexEntry entry;
        entry.name = reader.readStringValue(QStringLiteral("style name in the index"));
        entry.sizeAt = reader.pos();
        entry.size = reader.readIntegerValue(QStringLiteral("size of \"%1\" in the index").arg(entry.name));
        if (entry.size <= 0 || entry.size > data.size())
            reader.fail(entry.sizeAt, QStringLiteral("object \"%1\" has an impossible size of %2 bytes")
                                          .arg(entry.name).arg(entry.size));
        entries.push_back(std::move(entry));
    }
    reader.readByte();

    // Every size is checked against the file before its stream is touched.
    std::vector<std::unique_ptr<StyleObject>> objects;
    SharedNames names;
    qsizetype offset = reader.pos();
    for (const IndexEntry& entry : entries) {
        if (entry.size > data.size() - offset)
            reader.fail(entry.sizeAt, QStringLiteral("object \"%1\" of %2 bytes at byte %3 runs past the end of the file (%4 bytes)")
                                          .arg(entry.name).arg(entry.size).arg(offset).arg(data.size()));
        // Each stored object is a child of the root.
        objects.push_back(
            readBinaryObjectStream(data.sliced(offset, qsizetype(entry.size)), source, offset, true, 1, &names));
        offset += qsizetype(entry.size);
    }

    auto root = std::make_unique<StyleObject>(containerClass);
    for (size_t i = 0; i < entries.size(); ++i)
        if (hasImageExtension(entries[i].name))
            root->addChild(std::move(objects[i]));
    for (size_t i = 0; i < entries.size(); ++i)
        if (objects[i])
            root->addChild(std::move(objects[i]));
    return root;
}

std::unique_ptr<StyleObject> readLegacyBinaryStyle(QByteArrayView data, const QString& source)
{
    BinaryReader reader(data, source);
    reader.expectSignature(kLegacyStyleSignature, QStringLiteral("binary style"));
    return readBinaryObjectStream(data.sliced(reader.pos()), source, reader.pos());
}

}  // namespace fmx

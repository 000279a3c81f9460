/*
 * Reads and writes the binary style files. Writing is event-driven: emitStyleTree, or any reader,
 * feeds an IndexedStyleWriter. The writer encodes each depth-2 object, or a childless root that
 * qualifies, into a shared BinaryWriter and records the object's name and byte size. writeTo then
 * emits the signature, the index of names and sizes, and the streams. Reading validates the whole
 * index and computes each stream's offset first. It then reports a synthesised TStyleContainer
 * root to the sink and decodes every stream as its child, sharing one SharedNames. The legacy
 * format is simply the signature followed by one stream.
 */
#include "IndexedStyle.h"

#include "BinaryObjectStream.h"
#include "framework/core/Exception.h"

#include <functional>
#include <vector>

namespace fmx {

namespace {

// Qt Core cannot ask the codecs, so default to the codec table minus Qt-unreadable ".hdp".
QStringList& imageExtensions()
{
    // A single list for the whole process; SetIndexedImageExtensions replaces it through the
    // returned reference.
    static QStringList extensions{QStringLiteral(".bmp"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                  QStringLiteral(".png"), QStringLiteral(".gif"), QStringLiteral(".tif"),
                                  QStringLiteral(".tiff"), QStringLiteral(".ico")};
    return extensions;
}

// Only the text from the last dot on is compared: "a.b.PNG" yields ".PNG", which matches ".png"; a
// name without a dot is never an image.
bool hasImageExtension(const QString& styleName)
{
    const qsizetype dot = styleName.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(styleName).sliced(dot);
    for (const QString& image : imageExtensions())
        if (extension.compare(image, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const QString containerClass = QStringLiteral("TStyleContainer");

// Asked of every property of a stored object, so the length goes first.
bool isStyleName(std::span<const QString> name)
{
    constexpr QLatin1StringView styleName("StyleName");
    return name.size() == 1 && name.front().size() == styleName.size()
        && name.front().compare(styleName, Qt::CaseInsensitive) == 0;
}

// One object as the index lists it, with the position of its stream filled in by readIndex.
struct IndexEntry {
    QString name;
    qint64 size = 0;
    qint64 sizeAt = 0;  // where the size value begins, for messages
    qsizetype offset = 0;  // where the stream begins
};

// The index, every size checked against the file before a stream is touched.
std::vector<IndexEntry> readIndex(BinaryReader& reader)
{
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
        // Bounding each size by the file size keeps the offset sums below from growing past what a
        // qsizetype holds.
        if (entry.size <= 0 || entry.size > reader.size())
            reader.fail(entry.sizeAt, QStringLiteral("object \"%1\" has an impossible size of %2 bytes")
                                          .arg(entry.name).arg(entry.size));
        entries.push_back(std::move(entry));
    }
    // Consumes the zero byte that ends the list.
    reader.readByte();

    qsizetype offset = reader.pos();
    for (IndexEntry& entry : entries) {
        // Compared as size minus offset rather than offset plus size. offset never exceeds the
        // file size here, so the subtraction cannot go below zero.
        if (entry.size > reader.size() - offset)
            reader.fail(entry.sizeAt, QStringLiteral("object \"%1\" of %2 bytes at byte %3 runs past the end of the file (%4 bytes)")
                                          .arg(entry.name).arg(entry.size).arg(offset).arg(reader.size()));
        entry.offset = offset;
        offset += qsizetype(entry.size);
    }
    return entries;
}

}  // namespace

// Returns a copy, so later calls to SetIndexedImageExtensions do not change a list already handed
// out.
QStringList IndexedImageExtensions() { return imageExtensions(); }

void SetIndexedImageExtensions(QStringList extensions) { imageExtensions() = std::move(extensions); }

// emitStyleTree replays the tree as begin, property and end events into the writer; the bytes are
// then gathered into one array.
QByteArray writeIndexedStyle(const StyleObject& root)
{
    IndexedStyleWriter writer;
    emitStyleTree(root, writer);
    QByteArray out;
    writer.writeTo([&out](QByteArrayView bytes) { out += bytes; });
    return out;
}

// Lists only top-level names, skipping transient properties, and only when the root has children.
// A childless root is itself stored, so nothing of it is lost.
QStringList propertiesNotStoredInIndexed(const StyleObject& root)
{
    QStringList names;
    if (root.childCount() > 0)
        for (const Property& p : root.properties)
            if (!p.transient)
                names << p.name;
    return names;
}

IndexedStyleWriter::IndexedStyleWriter(qsizetype sizeHint) { streams_.reserve(sizeHint); }

// The root's stream opens at depth 1. If a child arrives, that partial root stream is thrown away
// and the child starts a fresh stream at the same spot. After each stored child ends, current_ is
// empty, so the next depth-2 object opens its own stream. Deeper objects are written into the open
// stream.
void IndexedStyleWriter::beginObject(const ObjectHeader& header)
{
    ++depth_;
    if (depth_ == 1) {
        rootIsContainer_ = header.className == containerClass;
    } else if (depth_ == 2 && !rootHasChildren_) {
        rootHasChildren_ = true;
        // The root's properties stay in rootProperties_ even though its bytes are truncated, so
        // droppedRootProperties can still report them.
        dropCurrent();
    }
    if (!current_) {
        currentDepth_ = depth_;
        currentBegin_ = streams_.size();
        currentName_ = header.objectName;
        current_.emplace(streams_);
    }
    current_->beginObject(header);
}

// A StyleName property given at the stored object's own depth replaces the object name as the name
// in the index. Root properties are kept with their segments joined by dots.
void IndexedStyleWriter::property(std::span<const QString> name, Value value)
{
    if (depth_ == currentDepth_ && isStyleName(name))
        if (const auto* text = value.as<QString>())
            currentName_ = *text;
    if (depth_ == 1)
        rootProperties_ << QStringList(name.begin(), name.end()).join(u'.');
    current_->property(name, std::move(value));
}

// depth is the level of the object being closed, before the decrement.
void IndexedStyleWriter::endObject()
{
    const int depth = depth_--;
    // The root's own stream went at its first child.
    if (depth == 1 && rootHasChildren_)
        return;
    current_->endObject();
    // A nested object only closes inside the stream of its stored ancestor.
    if (depth != currentDepth_)
        return;
    // A root without children that is more than an empty container is itself the style.
    if (depth == 2 || !rootIsContainer_ || !rootProperties_.isEmpty()) {
        // The size is the number of bytes appended since this object began.
        stored_.push_back({currentName_, streams_.size() - currentBegin_});
        current_.reset();
    } else {
        dropCurrent();
    }
}

// Discards the open stream and every byte it had appended.
void IndexedStyleWriter::dropCurrent()
{
    current_.reset();
    streams_.truncate(currentBegin_);
}

// Call only after the root has ended. The index is built first because its bytes must come before
// the streams.
void IndexedStyleWriter::writeTo(const std::function<void(QByteArrayView)>& write) const
{
    BinaryWriter index;
    index.writeType(BinaryValueType::List);
    for (const Stored& object : stored_) {
        index.writeString(object.name);
        index.writeInteger(object.size);
    }
    index.writeByte(0);

    write(kIndexedStyleSignature);
    write(index.bytes());
    // The streams stand in the order the index names them.
    write(streams_.bytes());
}

void readIndexedStyle(QByteArrayView data, const QString& source, StyleEventSink& sink)
{
    BinaryReader reader(data, source);
    const std::vector<IndexEntry> entries = readIndex(reader);
    SharedNames names;
    ObjectHeader container;
    container.className = containerClass;
    sink.beginObject(container);
    // Each stored object is a child of the root, the images first.
    std::vector<bool> isImage;
    for (const IndexEntry& entry : entries)
        isImage.push_back(hasImageExtension(entry.name));
    // The streams are read out of file order: what is read so far grows.
    qsizetype read = reader.pos();
    for (const bool images : {true, false})
        for (size_t i = 0; i < entries.size(); ++i)
            if (const IndexEntry& entry = entries[i]; isImage[i] == images) {
                sink.reached(read);
                readBinaryObjectStream(data.sliced(entry.offset, qsizetype(entry.size)), source, sink, entry.offset,
                                       true, 1, &names);
                read += qsizetype(entry.size);
            }
    sink.endObject();
}

std::unique_ptr<StyleObject> readIndexedStyle(QByteArrayView data, const QString& source)
{
    StyleTreeBuilder tree;
    readIndexedStyle(data, source, tree);
    return tree.takeRoot();
}

// Everything after the signature forms one stream holding the whole tree, root included.
void readLegacyBinaryStyle(QByteArrayView data, const QString& source, StyleEventSink& sink)
{
    BinaryReader reader(data, source);
    reader.expectSignature(kLegacyStyleSignature, QStringLiteral("binary style"));
    readBinaryObjectStream(data.sliced(reader.pos()), source, sink, reader.pos());
}

std::unique_ptr<StyleObject> readLegacyBinaryStyle(QByteArrayView data, const QString& source)
{
    StyleTreeBuilder tree;
    readLegacyBinaryStyle(data, source, tree);
    return tree.takeRoot();
}

}  // namespace fmx

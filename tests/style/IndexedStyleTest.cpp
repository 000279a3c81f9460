/*
 * Tests how indexed binary styles are read and written. An indexed file holds a signature, then an
 * index of style names and byte sizes, then each child's binary object stream. On reading, image
 * entries are moved ahead of the rest. The tests also cover the legacy reader that stores the
 * whole tree, which byte prefixes count as a binary style signature, and the rule that every
 * damaged or cut-short file throws EReadError with its offset and a cause.
 */
#include "framework/style/BinaryObjectStream.h"
#include "framework/core/Exception.h"
#include "framework/style/IndexedStyle.h"

#include <gtest/gtest.h>

using namespace fmx;

namespace {

std::unique_ptr<StyleObject> named(const char* className, const char* styleName)
{
    auto object = std::make_unique<StyleObject>(QString::fromLatin1(className));
    object->setProperty(QStringLiteral("StyleName"), QString::fromUtf8(styleName));
    return object;
}

// Builds an indexed file by hand, so the index can list any order.
QByteArray indexedFile(const std::vector<std::pair<QString, QByteArray>>& entries)
{
    // The index is a list of name and size pairs ended by a zero byte, and the streams are
    // appended after it in the same order with no reordering.
    BinaryWriter index;
    index.writeType(BinaryValueType::List);
    for (const auto& [name, stream] : entries) {
        index.writeString(name);
        index.writeInteger(stream.size());
    }
    index.writeByte(0);
    QByteArray out = QByteArray("FMX_STYLE 2.5") + index.take();
    for (const auto& entry : entries)
        out += entry.second;
    return out;
}

QStringList styleNames(const StyleObject& root)
{
    QStringList names;
    for (const auto& child : root.children())
        names << child->styleName();
    return names;
}

QString readError(const QByteArray& bytes)
{
    // Picks the reader from the file's own prefix and returns the error message. It returns "<no
    // error>" instead when nothing throws, so a file that is read without complaint fails the
    // message check below.
    try {
        if (bytes.startsWith("FMX_STYLE 2.0"))
            readLegacyBinaryStyle(bytes, QStringLiteral("/tmp/bad.fsf"));
        else
            readIndexedStyle(bytes, QStringLiteral("/tmp/bad.fsf"));
    } catch (const EReadError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

}  // namespace

TEST(IndexedStyle, WritesEveryChildAndReadsImagesFirst)
{
    StyleObject root(QStringLiteral("TStyleContainer"));
    root.addChild(named("TStyleDescription", "Description"));
    root.addChild(named("TLayout", "buttonstyle"));
    root.addChild(named("TImage", "Windows 10 Desktopstyle.png"));
    root.child(2)->setProperty(QStringLiteral("MultiResBitmap"),
                               CollectionValue{{CollectionItem{{}, {{QStringLiteral("Scale"), FloatValue{1.5L}}}}}});

    const QByteArray bytes = writeIndexedStyle(root);
    // The first index byte is the list marker that indexedFile also writes; after it comes the
    // first name and size.
    ASSERT_TRUE(bytes.startsWith("FMX_STYLE 2.5"));
    // The index holds the names and sizes in child order.
    BinaryReader reader(bytes, QStringLiteral("t"));
    reader.expectSignature(kIndexedStyleSignature, QStringLiteral("indexed style"));
    ASSERT_EQ(reader.readByte(), 1);
    EXPECT_EQ(reader.readStringValue(QStringLiteral("name")), QStringLiteral("Description"));
    const qint64 firstSize = reader.readIntegerValue(QStringLiteral("size"));
    // The index comes before every stream, so the first "TPF0" found is the first child's stream,
    // and it takes up exactly the size the index gives.
    EXPECT_EQ(QByteArrayView(bytes).sliced(bytes.indexOf("TPF0"), firstSize),
              writeBinaryObjectStream(*root.child(0)));

    const auto back = readIndexedStyle(bytes, QStringLiteral("t"));
    EXPECT_EQ(back->className, QStringLiteral("TStyleContainer"));
    // The image child is moved to the front; the other children keep their order in the index.
    EXPECT_EQ(styleNames(*back), (QStringList{QStringLiteral("Windows 10 Desktopstyle.png"),
                                             QStringLiteral("Description"), QStringLiteral("buttonstyle")}));
    EXPECT_TRUE(back->child(0)->sameAs(*root.child(2)));
    EXPECT_TRUE(back->child(1)->sameAs(*root.child(0)));
}

TEST(IndexedStyle, IndexThatListsOtherObjectsFirstReadsImagesFirst)
{
    std::vector<std::pair<QString, QByteArray>> entries;
    for (const char* name : {"Description", "a.png", "panelstyle", "b.PNG", "c.png.txt", "d.jpg", "e.pngx"})
        entries.emplace_back(QString::fromLatin1(name), writeBinaryObjectStream(*named("TLayout", name)));
    const auto root = readIndexedStyle(indexedFile(entries), QStringLiteral("t"));
    // The extension must end the name and is matched without regard to case: b.PNG counts, while
    // c.png.txt and e.pngx do not. Images keep their relative order (a, b, d) ahead of the others.
    EXPECT_EQ(styleNames(*root).join(u','), QStringLiteral("a.png,b.PNG,d.jpg,Description,panelstyle,c.png.txt,e.pngx"));

    // The graphics layer may register the formats its codecs read.
    const QStringList saved = IndexedImageExtensions();
    // The extension list is global state, so it is restored at once to keep other tests
    // unaffected.
    SetIndexedImageExtensions({QStringLiteral(".pngx")});
    const auto custom = readIndexedStyle(indexedFile(entries), QStringLiteral("t"));
    SetIndexedImageExtensions(saved);
    EXPECT_EQ(styleNames(*custom).first(), QStringLiteral("e.pngx"));
}

TEST(IndexedStyle, EmptyRootAndLegacyFiles)
{
    const auto empty = readIndexedStyle(writeIndexedStyle(StyleObject(QStringLiteral("TStyleContainer"))),
                                        QStringLiteral("t"));
    // A root with no children round-trips to an empty container.
    EXPECT_EQ(empty->childCount(), 0);

    // "FMX_STYLE 2.0" stores the whole tree, root included.
    StyleObject root(QStringLiteral("TLayout"), QStringLiteral("_1"));
    root.addChild(named("TImage", "x.png"));
    const auto legacy = readLegacyBinaryStyle(QByteArray("FMX_STYLE 2.0") + writeBinaryObjectStream(root),
                                              QStringLiteral("t"));
    EXPECT_TRUE(legacy->sameAs(root));
}

TEST(IndexedStyle, SignatureCoversEveryBinaryStyleVersionAndNothingElse)
{
    const struct {
        QByteArray firstBytes;
        bool binary;
    } cases[] = {
        {"FMX_STYLE 2.5", true}, {"FMX_STYLE 2.0", true}, {"FMX_STYLE 9.9", true}, {"FMX_STYLE", true},
        {"FMX_STYL", false},     {"fmx_style 2.5", false}, {"TPF0", false},        {"object TFoo", false},
        {"", false},
    };
    // Any bytes that start with exactly "FMX_STYLE" count as binary, whatever version follows; a
    // shorter prefix or lower case does not.
    for (const auto& c : cases)
        EXPECT_EQ(IsFmxStyleSignature(c.firstBytes), c.binary) << c.firstBytes.constData();
}

TEST(IndexedStyle, DamagedFilesFailWithOffsetAndCause)
{
    const QByteArray stream = writeBinaryObjectStream(*named("TLayout", "a"));  // 28 bytes
    // The offsets in the messages below depend on this size: in the good file the stream starts at
    // byte 20 and ends at 20 + 28 = 48, so dropping the last byte leaves the 47 bytes that one
    // message reports.
    ASSERT_EQ(stream.size(), 28);
    const QByteArray good = indexedFile({{QStringLiteral("a"), stream}});
    const QByteArray sig("FMX_STYLE 2.5");
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"other signature", "FMX_STYLE 9.9", "/tmp/bad.fsf: byte 0: missing indexed style signature \"FMX_STYLE 2.5\""},
        {"index not a list", sig + "\x06", "byte 13: the style index does not begin with a list byte"},
        {"index truncated", good.left(16), "byte 15: short string of 1 bytes exceeds the 0 bytes left"},
        {"name not a string", sig + "\x01\x02\x05", "byte 14: style name in the index: expected a string value, found type byte 2"},
        {"size not an integer", sig + "\x01\x06\x01" "a\x06", "byte 17: size of \"a\" in the index: expected an integer value"},
        {"negative size", sig + "\x01\x06\x01" "a\x02\xFF\x00", "byte 17: object \"a\" has an impossible size of -1 bytes"},
        {"size 2^31", sig + "\x01\x06\x01" "a\x13" + QByteArray::fromHex("0000008000000000") + '\0' + stream,
         "byte 17: object \"a\" has an impossible size of 2147483648 bytes"},
        {"size past the end", good.left(good.size() - 1),
         "byte 17: object \"a\" of 28 bytes at byte 20 runs past the end of the file (47 bytes)"},
        {"size larger than the stream", indexedFile({{QStringLiteral("a"), stream + "xy"}}),
         "byte 48: object ends 2 bytes before the end of its stream"},
        {"second object past the end", indexedFile({{QStringLiteral("a"), stream}, {QStringLiteral("b"), stream}}).left(70),
         "byte 22: object \"b\" of 28 bytes at byte 53 runs past the end of the file (70 bytes)"},
        {"stream damaged inside", indexedFile({{QStringLiteral("a"), stream.left(23) + "\x1F" + stream.mid(24)}}),
         "byte 43: unknown value type byte 31"},
        {"legacy truncated", QByteArray("FMX_STYLE 2.0") + stream.left(20), "byte 26: property name of 9 bytes exceeds the 6 bytes left"},
        {"legacy without stream", "FMX_STYLE 2.0TPF1", "byte 13: missing object stream signature"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = readError(c.bytes);
        // Every message starts with the path and a byte offset; only the remaining text differs
        // from case to case.
        EXPECT_TRUE(message.startsWith(QStringLiteral("/tmp/bad.fsf: byte "))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
    }
}

TEST(IndexedStyle, EveryTruncationFailsCleanly)
{
    StyleObject root(QStringLiteral("TStyleContainer"));
    root.addChild(named("TImage", "a.png"));
    root.addChild(named("TLayout", "b"));
    const QByteArray bytes = writeIndexedStyle(root);
    // Every proper prefix, including the empty one, must throw EReadError rather than return part
    // of a tree.
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_THROW(readIndexedStyle(bytes.left(length), QStringLiteral("t")), EReadError);
    }
}

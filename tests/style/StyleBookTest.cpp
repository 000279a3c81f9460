/*
 * Tests TStyleBook loading and TStyleStreaming saving. A new book holds an empty TStyleContainer,
 * and files and streams load from the stream's current position. Zero-byte input leaves the
 * current tree in place. A damaged style throws EReadError and leaves Style() null until a good
 * load. An unreadable file or unopened stream throws EFileError and keeps the tree. Text saving
 * lets attachments store their properties before the tree is written.
 */
#include "framework/core/Exception.h"
#include "framework/style/StyleBook.h"
#include "framework/style/TextStyle.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

using namespace fmx;

namespace {

// A container holding one TLayout whose StyleName is 'panelstyle', with CRLF line ends as the text
// writer itself produces.
const QByteArray kStyle = "object TStyleContainer\r\n  object TLayout\r\n    StyleName = 'panelstyle'\r\n  end\r\nend\r\n";

// Sets a property when the tree is about to be written.
class StampAttachment : public ObjectAttachment {
public:
    // The saved text at the end of this file shows Stamp = 7 under TImage, so SaveToStream calls
    // storeInto before writing.
    void storeInto(StyleObject& owner) const override { owner.setProperty(QStringLiteral("Stamp"), qint64{7}); }
};

}  // namespace

TEST(StyleBook, StartsWithAnEmptyContainer)
{
    TStyleBook book;
    ASSERT_NE(book.Style(), nullptr);
    EXPECT_EQ(book.Style()->className, QStringLiteral("TStyleContainer"));
    EXPECT_EQ(book.Style()->childCount(), 0);
}

TEST(StyleBook, LoadsFilesAndStreamsFromTheirPosition)
{
    QTemporaryDir dir;
    TStyleBook book;
    book.LoadFromFile(testfiles::WriteFile(dir, QStringLiteral("a.style"), kStyle));
    ASSERT_EQ(book.Style()->childCount(), 1);
    EXPECT_EQ(book.Style()->child(0)->styleName(), QStringLiteral("panelstyle"));

    QByteArray bytes = "skipped" + kStyle;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Seeking 7 skips exactly the bytes of "skipped", so a tree equal to the file's shows the load
    // starts at the stream's position rather than at byte 0.
    buffer.seek(7);
    TStyleBook other;
    other.LoadFromStream(buffer);
    EXPECT_TRUE(other.Style()->sameAs(*book.Style()));
}

TEST(StyleBook, ZeroBytesKeepTheCurrentTree)
{
    QTemporaryDir dir;
    TStyleBook book;
    book.LoadFromFile(testfiles::WriteFile(dir, QStringLiteral("a.style"), kStyle));
    StyleObject* before = book.Style();

    book.LoadFromFile(testfiles::WriteFile(dir, QStringLiteral("empty.style"), {}));
    // The same pointer, not just equal content: an empty file is not parsed into a replacement
    // tree.
    EXPECT_EQ(book.Style(), before);

    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    book.LoadFromStream(empty);
    EXPECT_EQ(book.Style(), before);
    // The tree keeps its one child, so an empty stream also leaves it unchanged.
    EXPECT_EQ(book.Style()->childCount(), 1);
}

TEST(StyleBook, DamagedStyleLeavesNoStyle)
{
    QTemporaryDir dir;
    TStyleBook book;
    book.LoadFromFile(testfiles::WriteFile(dir, QStringLiteral("a.style"), kStyle));
    const QString broken = testfiles::WriteFile(dir, QStringLiteral("broken.style"), "object TStyleContainer\r\n  Width = \r\n");
    try {
        book.LoadFromFile(broken);
        FAIL() << "loaded a damaged style";
    } catch (const EReadError& e) {
        // The message starts with the file path, then the line number and the reason.
        EXPECT_TRUE(e.message().startsWith(broken + QStringLiteral(", line 3: expected a value"))) << e.message().toStdString();
    }
    // A parse failure leaves no style at all, whereas an unreadable file leaves the old tree.
    EXPECT_EQ(book.Style(), nullptr);

    // Six bytes starting with a UTF-16 little-endian byte-order mark; the stream reader refuses
    // them with EReadError.
    QByteArray utf16("\xFF\xFEo\0b\0", 6);
    QBuffer stream(&utf16);
    stream.open(QIODevice::ReadOnly);
    TStyleBook fromStream;
    EXPECT_THROW(fromStream.LoadFromStream(stream), EReadError);
    EXPECT_EQ(fromStream.Style(), nullptr);

    // A good load afterwards brings a style back.
    book.LoadFromFile(dir.filePath(QStringLiteral("a.style")));
    ASSERT_NE(book.Style(), nullptr);
}

TEST(StyleBook, UnreadableFileNamesFileAndReasonAndKeepsTheTree)
{
    QTemporaryDir dir;
    TStyleBook book;
    StyleObject* before = book.Style();
    const QString missing = dir.filePath(QStringLiteral("missing.style"));
    try {
        book.LoadFromFile(missing);
        FAIL() << "opened a missing file";
    } catch (const EFileError& e) {
        // The message quotes the path and carries the system's reason text for the missing file.
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"%1\"").arg(missing))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QLatin1String("No such file"))) << e.message().toStdString();
    }
    EXPECT_EQ(book.Style(), before);

    QBuffer closed;
    // A QBuffer that was never opened fails as a file error, not a read error, and again the tree
    // is untouched.
    EXPECT_THROW(book.LoadFromStream(closed), EFileError);
    EXPECT_EQ(book.Style(), before);
}

TEST(StyleStreaming, TextStoresAttachmentsThenWritesTheTree)
{
    StyleObject root(QStringLiteral("TStyleContainer"));
    auto& image = root.addChild(std::make_unique<StyleObject>(QStringLiteral("TImage")));
    image.setAttachment(std::make_unique<StampAttachment>());

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    TStyleStreaming::SaveToStream(root, out, TStyleFormat::Text);
    EXPECT_EQ(out.data(), "object TStyleContainer\r\n  object TImage\r\n    Stamp = 7\r\n  end\r\nend\r\n");
    // Saving to a stream in text form gives the same bytes as writeTextStyle on the same tree.
    EXPECT_EQ(out.data(), writeTextStyle(root));
}

TEST(StyleStreaming, FailsWhenTheStreamRefusesBytes)
{
    StyleObject root(QStringLiteral("TStyleContainer"));
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // A read-only buffer refuses every write, so saving must throw instead of returning as if
    // done.
    EXPECT_THROW(TStyleStreaming::SaveToStream(root, readOnly, TStyleFormat::Text), EFileError);
}

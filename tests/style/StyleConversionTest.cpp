// Converting as the file is read must give what reading the tree and writing
// it gives, for every pair of encodings, without ever holding the tree.

#include "framework/core/Exception.h"
#include "framework/style/BinaryObjectStream.h"
#include "framework/style/IndexedStyle.h"
#include "framework/style/StyleConversion.h"
#include "framework/style/StyleManager.h"
#include "framework/style/StyleReader.h"
#include "framework/style/TextStyle.h"

#include "TextFixtures.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace fmx;

namespace {

// Every kind of value and object line the encodings carry.
const QByteArray kEveryKind = crlf(
    "object _1: TLayout\n"
    "  Align = Client\n"
    "  Size.Width = 640.000000000000000000\n"
    "  object TRectangle\n"
    "    StyleName = 'back'\n"
    "    Fill.Color = xFF2B2B2B\n"
    "    Stroke.Kind = None\n"
    "    Fill.Kind = Solid\n"
    "    Sides = [Top, Left]\n"
    "    Corners = []\n"
    "    Tag = -2147483649\n"
    "    Small = 7\n"
    "    Hex = 255\n"
    "    Opacity = 0.500000000000000000s\n"
    "    Price = 12.500000000000000000c\n"
    "    When = 45000.250000000000000000d\n"
    "    Duration = 0.100000001490116119\n"
    "    Huge = 1.000000000000000000E300\n"
    "    Text = 'It''s'#13#10'two lines'\n"
    "    Empty = ''\n"
    "    Images = FormMain.ImageList24\n"
    "    Strings = (\n"
    "      'one'\n"
    "      2\n"
    "      (\n"
    "        nil))\n"
    "    Data = {\n"
    "      0001FF}\n"
    "    MultiResBitmap.Width = 450\n"
    "    MultiResBitmap = <\n"
    "      item [2]\n"
    "        Scale = 1.500000000000000000\n"
    "        Fill.Color = claRed\n"
    "      end\n"
    "      item\n"
    "      end>\n"
    "    MultiResBitmap.LoadSize = 2\n"
    "    Visible = False\n"
    "    Enabled = True\n"
    "  end\n"
    "  inherited Panel: TPanel [3]\n"
    "    object inner: TText\n"
    "    end\n"
    "  end\n"
    "  inline Frame: TFrame\n"
    "  end\n"
    "end\n");

// One style that is itself the root, with no container around it; kEmptyContainer is the edge case
// with nothing inside.
const QByteArray kRootIsTheStyle = crlf("object TEllipse\n  StyleName = 'dot'\n  Opacity = 0.5\nend\n");
const QByteArray kEmptyContainer = crlf("object TStyleContainer\nend\n");

// Streams data through convertStyle into a fresh buffer, with "in" as the source name; the report
// is copied out only when a pointer is given.
QByteArray convert(QByteArrayView data, TStyleFormat format, ConversionReport* report = nullptr)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const ConversionReport made = convertStyle(data, QStringLiteral("in"), out, format);
    if (report)
        *report = made;
    return out.data();
}

// The reference bytes a conversion must equal: the whole tree written in the chosen encoding. The
// final empty return is reached only for a value outside the enum.
QByteArray writeTree(const StyleObject& root, TStyleFormat format)
{
    switch (format) {
    case TStyleFormat::Text: return writeTextStyle(root);
    case TStyleFormat::Indexed: return writeIndexedStyle(root);
    case TStyleFormat::Binary: return writeBinaryObjectStream(root);
    }
    return {};
}

const char* formatName(TStyleFormat format)
{
    switch (format) {
    case TStyleFormat::Text: return "text";
    case TStyleFormat::Indexed: return "indexed";
    case TStyleFormat::Binary: return "object stream";
    }
    return "";
}

// The file in each encoding the tree writes, then each conversion of it
// against writing the tree read from it.
void expectConvertsAsTheTreeWrites(const StyleObject& style)
{
    // Each source encoding is produced from the same tree, and readStyle is given only the bytes,
    // so it must recognise all three. That gives nine from/to pairs.
    for (const TStyleFormat from : {TStyleFormat::Text, TStyleFormat::Indexed, TStyleFormat::Binary}) {
        const QByteArray input = writeTree(style, from);
        const auto tree = readStyle(input, QStringLiteral("in"));
        for (const TStyleFormat to : {TStyleFormat::Text, TStyleFormat::Indexed, TStyleFormat::Binary}) {
            SCOPED_TRACE(std::string(formatName(from)) + " to " + formatName(to));
            const QByteArray expected = writeTree(*tree, to);
            const QByteArray converted = convert(input, to);
            // Sizes are compared with EXPECT_EQ so a failure prints two numbers, while the bytes
            // go through EXPECT_TRUE, which does not print large arrays.
            EXPECT_EQ(converted.size(), expected.size());
            EXPECT_TRUE(converted == expected);
        }
    }
}

// Enough objects that the text goes out in more than one chunk.
QByteArray manyObjects(int count)
{
    // Each object adds about 58 bytes, so manyObjects(40000) is over 2 MB of text.
    QByteArray text = "object TStyleContainer\r\n";
    for (int i = 0; i < count; ++i)
        text += "  object TLayout\r\n    StyleName = 'layout" + QByteArray::number(i) + "style'\r\n  end\r\n";
    return text + "end\r\n";
}

// A device that takes a few bytes, then refuses the rest.
class FailingDevice : public QBuffer {
protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        // The first write starts at position 0 and goes through; once more than 100 bytes have
        // gone out, each further write returns -1.
        return pos() > 100 ? -1 : QBuffer::writeData(data, size);
    }
};

}  // namespace

TEST(StyleConversion, EveryPairOfEncodingsGivesWhatWritingTheTreeGives)
{
    // kEveryKind exercises every value and object-line kind, kRootIsTheStyle a bare styled root,
    // and kEmptyContainer a container with no children.
    for (const QByteArray& text : {kEveryKind, kRootIsTheStyle, kEmptyContainer}) {
        SCOPED_TRACE(text.left(40).toStdString());
        expectConvertsAsTheTreeWrites(*readTextStyle(text, QStringLiteral("in")));
    }
}

TEST(StyleConversion, BuiltInStylesConvertAsTheTreeWrites)
{
    for (const QString& name : TStyleManager::StyleResourceNames()) {
        SCOPED_TRACE(name.toStdString());
        StyleObject* style = TStyleManager::GetStyleResource(name);
        ASSERT_NE(style, nullptr);
        // Attachments store their properties into the tree first, so the tree that is written and
        // compared holds them.
        style->storeAttachments();
        expectConvertsAsTheTreeWrites(*style);
    }
}

TEST(StyleConversion, TheByteOrderMarkComesFirstWhereverTheFirstCharacterOutsideAsciiStands)
{
    // The first character outside ASCII stands pad bytes further on; the
    // writer's chunks are 1 MiB, and the mark must still come first when that
    // character falls at a chunk's end or after a chunk has gone out.
    const QByteArray head = "object TStyleContainer\r\n  Pad = ";
    const QByteArray tail = "\r\n  object TText\r\n    Text = 'Gr\xC3\xBC\xC3\x9F" "e'\r\n  end\r\nend\r\n";
    // before counts the bytes ahead of the first character outside ASCII. For example, at = kChunk
    // pads with kChunk minus before letters, so that character starts exactly at byte 1 MiB, the
    // first byte of the second chunk.
    const qsizetype before = head.size() + QByteArray("\r\n  object TText\r\n    Text = 'Gr").size();
    constexpr qsizetype kChunk = 1 << 20;
    for (const qsizetype at : {qsizetype(100), kChunk - 3, kChunk - 2, kChunk - 1, kChunk, kChunk + 1, 3 * kChunk}) {
        SCOPED_TRACE(at);
        const QByteArray text = head + QByteArray(at - before, 'a') + tail;
        const QByteArray converted = convert(text, TStyleFormat::Text);
        // The UTF-8 byte-order mark must start the output even when the first character that needs
        // it is found after a full chunk has already gone out.
        EXPECT_TRUE(converted.startsWith("\xEF\xBB\xBF" "object TStyleContainer"));
        EXPECT_TRUE(converted == writeTextStyle(*readTextStyle(text, QStringLiteral("in"))));
    }
}

TEST(StyleConversion, PropertiesStayAsTheFileHasThem)
{
    // The tree keeps one value per name and groups a dotted prefix; a
    // conversion keeps the file's own lines.
    const QByteArray text = crlf("object TFoo\n  Fill.Color = claRed\n  Tag = 1\n  Fill.Kind = Solid\n  Tag = 2\nend\n");
    // The two Tag lines and the separated Fill lines survive a conversion, directly and through
    // the object stream and back. Reading into a tree would keep one Tag and group the Fill lines.
    EXPECT_EQ(convert(text, TStyleFormat::Text).toStdString(), text.toStdString());
    EXPECT_EQ(convert(convert(text, TStyleFormat::Binary), TStyleFormat::Text).toStdString(), text.toStdString());
}

TEST(StyleConversion, ReportsWhatTheReaderSkippedAndTheIndexedEncodingDrops)
{
    // There is one more end than objects, and the reader skips it with one warning. The root has a
    // child, so its Align and Size.Width are reported as dropped by the indexed encoding, by their
    // full dotted names.
    const QByteArray text = crlf("object _1: TLayout\n  Align = Client\n  Size.Width = 5\n"
                                 "  object TText\n  end\nend\nend\n");
    ConversionReport report;
    convert(text, TStyleFormat::Indexed, &report);
    EXPECT_EQ(report.readWarnings.size(), 1);
    EXPECT_EQ(report.droppedRootProperties, QStringList({QStringLiteral("Align"), QStringLiteral("Size.Width")}));

    // The report is assigned afresh on each call, and a root that is itself the style loses
    // nothing, so the list comes back empty.
    convert(kRootIsTheStyle, TStyleFormat::Indexed, &report);
    EXPECT_TRUE(report.droppedRootProperties.isEmpty());
}

TEST(StyleConversion, FailuresThrowWithoutClaimingSuccess)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // A property with no value fails while reading, as EReadError.
    EXPECT_THROW(convertStyle(crlf("object TFoo\n  P = \nend\n"), QStringLiteral("in"), out, TStyleFormat::Text),
                 EReadError);
    // A class name of 300 letters is refused when writing the object stream, and the conversion
    // throws instead of finishing.
    const QByteArray unwritable = crlf("object TFoo\n  P = 'x'\nend\n").replace("TFoo", QByteArray(300, 'T'));
    EXPECT_THROW(convertStyle(unwritable, QStringLiteral("in"), out, TStyleFormat::Binary), Exception);

    FailingDevice failing;
    failing.open(QIODevice::WriteOnly);
    // Over 2 MB of text goes out in more than one 1 MiB chunk, so the device refuses a later chunk
    // and the conversion must report it as EFileError.
    EXPECT_THROW(convertStyle(manyObjects(40000), QStringLiteral("in"), failing, TStyleFormat::Text), EFileError);
}

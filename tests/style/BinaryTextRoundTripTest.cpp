/*
 * Tests that style text, single binary object streams and the indexed format convert into one
 * another without loss. Each fixture is parsed with readTextStyle and must be rewritten unchanged
 * by writeTextStyle, which proves it is already in written form. It is then saved in a binary
 * format through TStyleStreaming and loaded by TStyleBook, and its text must match once more.
 * Other tests check that readStyle chooses its parser from the leading bytes, and that floats pass
 * from binary to text and back without changing a single encoded byte.
 */
#include "framework/style/BinaryObjectStream.h"
#include "framework/core/Exception.h"
#include "framework/style/IndexedStyle.h"
#include "framework/style/StyleBook.h"
#include "framework/style/StyleReader.h"
#include "framework/style/TextStyle.h"

#include "TextFixtures.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cfloat>
#include <cmath>

using namespace fmx;

namespace {

// Written form of a style that uses what the binary encodings distinguish:
// integer sizes, every float type, one-byte, long and UTF-8 strings, flags,
// dotted names, nested lists and collections with item indexes.
const char* const kGeneralStyle = R"(object _1: TLayout
  Align = alClient
  Small = -128
  Medium = 32767
  Large = -2147483648
  Huge = 9223372036854775807
  Flags = [akLeft, akTop]
  Empty = []
  Visible = True
  Enabled = False
  Target = nil
  Opacity = 0.899999976158142100s
  Scale = 1.100000023841858000s
  Ratio = 0.333333333333333300
  Pi = 3.141592653589793000
  Exact = 0.100000000000000000
  Precise = 2.718281828459045000
  Price = -12.345600000000000000c
  Stamp = 45000.500000000000000000d
  Tiny = 5.000000000000000E-19
  Enormous = -1.234567890123457E+300
  inherited r: TRectangle [3]
    Fill.Color = xFF1E1E1E
    Fill.Gradient.Points = <
      item
        Color = -7434610
        Offset = 1.000000000000000000
      end
      item [7]
        Color = claAqua
      end>
    Stroke.Thickness = 14.000000953674320000
    Hint = 'Grüße, 3 € and a ''quote'''#13#10'end'
    Long = '0123456789012345678901234567890123456789012345678901234567890123' +
      '4567890123456789012345678901234567890123456789012345678901234567' +
      '8901234567890123456789012345678901234567890123456789012345678901' +
      '2345678901234567890123456789012345678901234567890123456789012345' +
      '67890123456789'
    Tags = (
      1
      'two'
      claRed
      (
        2.500000000000000000))
    PNG = {
      89504E470D0A1A0A}
    Nothing = {}
    inline x: TText
      Text = 'x'
    end
  end
  object TAcmeThirdParty
    Custom.Deep.Value = 300
    Items = <>
  end
end
)";

// An indexed file stores the root's children only and puts images first.
const char* const kContainerStyle = R"(object TStyleContainer
  object TImage
    StyleName = 'Sample Desktopstyle.png'
    MultiResBitmap = <
      item
        Scale = 2.000000000000000000
        Width = 1
        PNG = {
          89504E470D0A1A0A}
      end
      item
        Scale = 1.500000000000000000
      end>
  end
  object TImage
    StyleName = 'second.jpg'
  end
  object TStyleDescription
    StyleName = 'Description'
    Title = 'Sample'
    MobilePlatform = False
  end
  object TLayout
    StyleName = 'buttonstyle'
    Margins.Left = 2.000000000000000000
  end
end
)";

// Parses text under a fixed file name, for tests that only need the resulting tree.
std::unique_ptr<StyleObject> readText(const QByteArray& text) { return readTextStyle(text, QStringLiteral("t.style")); }

}  // namespace

// The general fixture holds non-ASCII text and is expected with a leading UTF-8 byte order mark.
// The ASCII-only container fixture is expected without one.
TEST(BinaryTextRoundTrip, WrittenTextSurvivesEveryBinaryEncoding)
{
    struct Case {
        const char* name;
        QByteArray text;
        TStyleFormat format;
    } cases[] = {
        {"general style through one object stream", "\xEF\xBB\xBF" + crlf(kGeneralStyle), TStyleFormat::Binary},
        {"container through an indexed file", crlf(kContainerStyle), TStyleFormat::Indexed},
        {"container through one object stream", crlf(kContainerStyle), TStyleFormat::Binary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tree = readText(c.text);
        // Fails early, with a clear message, if a fixture is not exactly what the text writer
        // produces. Otherwise the mismatch would only appear after the binary trip.
        ASSERT_EQ(writeTextStyle(*tree).toStdString(), c.text.toStdString()) << "fixture is not in written form";

        QBuffer binary;
        binary.open(QIODevice::WriteOnly);
        TStyleStreaming::SaveToStream(*tree, binary, c.format);
        // An indexed file begins with "FMX_STYLE 2.5". A single object stream begins with "TPF0".
        EXPECT_TRUE(binary.data().startsWith(c.format == TStyleFormat::Indexed ? "FMX_STYLE 2.5" : "TPF0"));

        TStyleBook book;
        binary.open(QIODevice::ReadOnly);
        book.LoadFromStream(binary);
        ASSERT_NE(book.Style(), nullptr);
        // The loaded tree, written as text, must equal the fixture. For the indexed trip this
        // holds only because the container fixture already has a TStyleContainer root with its
        // images first.
        EXPECT_EQ(writeTextStyle(*book.Style()).toStdString(), c.text.toStdString());
    }
}

// Four byte forms of the same one-child tree. Text, a bare stream and a stream behind an
// "FMX_STYLE 2.0" header all return the TLayout root. The 2.5 indexed form stores only the
// children, so it returns them under a TStyleContainer root.
TEST(BinaryTextRoundTrip, StyleBookDecidesByTheFirstBytes)
{
    StyleObject root(QStringLiteral("TLayout"), QStringLiteral("_1"));
    root.addChild(std::make_unique<StyleObject>(QStringLiteral("TImage"), QStringLiteral("a")));
    const QByteArray stream = writeBinaryObjectStream(root);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* rootClass;
    } cases[] = {
        {"text", "object _1: TLayout\r\n  object a: TImage\r\n  end\r\nend\r\n", "TLayout"},
        {"object stream", stream, "TLayout"},
        {"FMX_STYLE 2.0", "FMX_STYLE 2.0" + stream, "TLayout"},
        {"FMX_STYLE 2.5", writeIndexedStyle(root), "TStyleContainer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tree = readStyle(c.bytes, QStringLiteral("t"));
        EXPECT_EQ(tree->className, QLatin1String(c.rootClass));
        ASSERT_EQ(tree->childCount(), 1);
        EXPECT_EQ(tree->child(0)->objectName, QStringLiteral("a"));
    }
    try {
        // An unknown version header is rejected at byte 0, and the message quotes the 13-byte
        // header.
        readStyle("FMX_STYLE 3.0 whatever", QStringLiteral("new.fsf"));
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("new.fsf: byte 0: unknown binary style version \"FMX_STYLE 3.0\""));
    }
}

// Each value is written to a binary stream, read back, written as text, parsed again and
// re-encoded, and the final binary must equal the first. The text form therefore has to keep every
// bit, the sign of zero, denormals and the type suffix. The listed forms show the switch from
// fixed to exponent notation: 999999999999999 is written in fixed form and 1e15 with an exponent.
// A single widened to extended needs 22 digits, as in 0.0010000000474974513054.
TEST(BinaryTextRoundTrip, FloatsKeepEveryBitThroughText)
{
    struct Case {
        const char* name;
        FloatValue value;
        const char* written;  // nullptr: only the round trip is checked
    } cases[] = {
        {"ordinary extended", {1.0L}, "1.000000000000000000"},
        {"ordinary single", {0.9f, FloatType::Single}, "0.899999976158142100s"},
        {"ordinary small", {5e-19L}, "5.000000000000000E-19"},
        {"largest whole number in fixed form", {999999999999999.0L}, "999999999999999.000000000000000000"},
        {"smallest whole number in exponent form", {1e15L}, "1.000000000000000E+15"},
        {"negative whole single", {-120.0f, FloatType::Single}, "-120.000000000000000000s"},
        {"widened single 0.001", {0.001f}, "0.0010000000474974513054"},
        {"widened single 0.1", {0.1f}, nullptr},
        {"widened single 1.1", {1.1f}, nullptr},
        {"widened largest single", {FLT_MAX}, nullptr},
        {"widened double 0.1", {0.1}, nullptr},
        {"full extended third", {1.0L / 3}, nullptr},
        {"full extended pi", {3.14159265358979323846264338327950288L}, nullptr},
        {"just below fixed's limit", {999999999999999.9375L}, nullptr},
        {"just above fixed's limit", {1e-18L + 1e-37L}, nullptr},
        {"largest", {LDBL_MAX}, nullptr},
        {"most negative", {-LDBL_MAX}, nullptr},
        {"smallest normal", {LDBL_MIN}, nullptr},
        {"smallest denormal", {LDBL_TRUE_MIN}, nullptr},
        {"a denormal", {-LDBL_TRUE_MIN * 123456789}, nullptr},
        {"negative zero", {-0.0L}, "-0.000000000000000000"},
        {"negative zero single", {-0.0f, FloatType::Single}, "-0.000000000000000000s"},
        {"smallest single", {FLT_TRUE_MIN, FloatType::Single}, nullptr},
        {"largest single", {FLT_MAX, FloatType::Single}, nullptr},
        {"currency", {-922337203685477.5807L, FloatType::Currency}, nullptr},
        {"date", {45000.123456789, FloatType::Date}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StyleObject object(QStringLiteral("TFloatAnimation"));
        object.setProperty(QStringLiteral("Duration"), c.value);
        const QByteArray binary = writeBinaryObjectStream(object);
        const QByteArray text = writeTextStyle(*readBinaryObjectStream(binary, QStringLiteral("f.bin")));
        if (c.written) {
            // When a written form is listed, the whole document is compared, including the header,
            // the two-space indent and the CRLF line ends.
            EXPECT_EQ(text.toStdString(), ("object TFloatAnimation\r\n  Duration = " + QByteArray(c.written) + "\r\nend\r\n").toStdString());
        }
        // The text is printed on failure, because it is the stage where a lost bit would show.
        EXPECT_EQ(writeBinaryObjectStream(*readText(text)).toHex().toStdString(), binary.toHex().toStdString()) << text.toStdString();
    }
}

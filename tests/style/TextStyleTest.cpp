/*
 * Exercises the text style reader and writer as a pair. readTextStyle parses bytes into a
 * StyleObject tree and throws EReadError naming source, line, column and context, while
 * writeTextStyle turns a tree back into CR LF text. Most tests read, compare the tree or the
 * written bytes, then read the output again to check that the two forms settle. Tables of cases
 * cover each value kind, line breaking of strings and binary data, byte-order marks and the
 * encoding fallback, nesting limits, damaged input and random mutations.
 */
#include "framework/core/Exception.h"
#include "framework/style/StyleColor.h"
#include "framework/style/TextStyle.h"

#include "TextFixtures.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

using namespace fmx;

namespace {

// Wraps one value as the single property P of a root TFoo, in the exact CR LF layout the writer
// emits, so the same helper builds both the input and the expected output.
QByteArray oneProperty(const QByteArray& valueText)
{
    return "object TFoo\r\n  P = " + valueText + "\r\nend\r\n";
}

// Every read names its source test.style, which is why the error messages below begin with it.
std::unique_ptr<StyleObject> read(const QByteArray& text)
{
    return readTextStyle(text, QStringLiteral("test.style"));
}

// Shorthand for an Extended float, the type that decimals without a suffix read as (see the
// "extended" case).
FloatValue ext(long double v) { return {v, FloatType::Extended}; }

// The realistic fixture, in the form the writer produces: every line must
// come back byte for byte.
const char* const kWrittenFixture = R"(object TStyleContainer
  object TStyleDescription
    StyleName = 'Description'
    Author = 'Ostrel'
    AuthorURL = 'https://example.org/tintlathe'
    Title = 'Tintlathe sample'
    Version = '1.0'
    MobilePlatform = False
  end
  object TImage
    StyleName = 'Sample Desktopstyle.png'
    MultiResBitmap = <
      item
        Scale = 2.000000000000000000
        Width = 4
        Height = 4
        PNG = {
          89504E470D0A1A0A0000000D4948445200000004000000040806000000A9F19E
          7E000000124944415478DA63F8CFC0F01F1933902E00003C401FE11AF3A54800
          00000049454E44AE426082}
        FileName = 'C:\styles\sample@2x.png'
      end
      item
        Scale = 1.500000000000000000
        PNG = {
          89504E470D0A1A0A0000000D49484452000000030000000308060000005628B5
          BF000000104944415478DA6360F8CFD000C738390004820D789EE2FC96000000
          0049454E44AE426082}
      end
      item
        PNG = {
          89504E470D0A1A0A0000000D494844520000000200000002080600000072B60D
          24000000104944415478DA636060F8FF1F82A10C003FD207F95C13E042000000
          0049454E44AE426082}
      end>
    WrapMode = Fit
  end
  object TLayout
    StyleName = 'buttonstyle'
    Align = alClient
    Anchors = [akLeft, akTop, akRight]
    Opacity = 0.899999976158142100s
    object TLayout
      Align = Client
      Margins.Left = 2.000000000000000000
      Margins.Top = 2.000000000000000000
      object TRectangle
        StyleName = 'background'
        Fill.Color = claAqua
        Fill.Kind = Gradient
        Fill.Gradient.Points = <
          item
            Color = xFF1E1E1E
          end
          item
            Color = -7434610
            Offset = 1.000000000000000000
          end>
        Stroke.Kind = bkSolid
        Stroke.Color = x82000000
        Stroke.Thickness = 14.000000953674320000
        Corners = []
        XRadius = -90.000000000000000000
        object TGlowEffect
          GlowColor = claGold
          Trigger = 'IsFocused=true'
          Softness = 0.400000000000000000
        end
        object TColorAnimation
          Duration = 0.200000000000000000
          PropertyName = 'Fill.Color'
          StartValue = claWhite
          StopValue = xFFE0E0E0
          Trigger = 'IsMouseOver=true'
          TriggerInverse = 'IsMouseOver=false'
        end
      end
      object TText
        StyleName = 'text'
        Text = 'Line one'#13#10'line two costs 3 € and is ''quoted'''
        Hint = 'Tintlathe recolours FireMonkey styles: bitmaps, colours and font' +
          's. Every edit is kept when the style is saved again.'
        Font.Family = 'Segoe UI'
        Font.Size = 12.000000000000000000
        Font.Style = [fsBold, fsItalic]
        Color = claBlack
      end
      object TButtonStyleTextObject
        HotColor = xFF2B2B2B
        NormalColor = 4278190080
        Font.Style = []
        object TShadowEffect
          ShadowColor = -16777216
          Distance = 0.000012500000000000
        end
      end
      object TButtonStyleObject
        StyleName = 'button'
        SourceLookup = 'Sample Desktopstyle.png'
        NormalLink = <
          item
            CapInsets.Left = 3.000000000000000000
            Scale = 1.000000000000000000
            SourceRect.Left = 1.000000000000000000
            SourceRect.Right = 23.000000000000000000
          end>
        HotLink = <>
      end
    end
    object TAcmeGlassPanel
      StyleName = 'glasspanel'
      FillHover.Color = xFFABCDEF
      FillHover.Kind = Solid
      Glass.Blur.Radius = 6
      Tags = (
        1
        'two'
        claRed
        (
          2.500000000000000000))
      Items = <
        item [3]
          Caption = 'x'
        end>
      Extra = {}
      Price = 12.500000000000000000c
      Stamp = 45000.500000000000000000d
      Huge = 1.000000000000000E+20
      Tiny = 5.000000000000000E-19
    end
  end
end
)";

}  // namespace

TEST(TextStyle, WrittenFixtureComesBackByteForByte)
{
    // The mark is needed for the byte comparison: the fixture holds non-ASCII text (the euro sign
    // in TText), and the writer starts with a mark exactly when something lies outside ASCII.
    const QByteArray text = "\xEF\xBB\xBF" + crlf(kWrittenFixture);
    const auto root = read(text);
    const QByteArray written = writeTextStyle(*root);
    EXPECT_EQ(written.toStdString(), text.toStdString());

    // Spot checks that the tree holds what the text says.
    const StyleObject* image = root->child(1);
    // child(0) is the TStyleDescription, so child(1) is the TImage.
    const auto* bitmaps = image->property(QStringLiteral("MultiResBitmap"))->as<CollectionValue>();
    ASSERT_NE(bitmaps, nullptr);
    ASSERT_EQ(bitmaps->items.size(), 3u);
    // Scale 1.500000000000000000 must come back as exactly 1.5, which is exact in binary.
    EXPECT_EQ(bitmaps->items[1].find(QStringLiteral("Scale"))->as<FloatValue>()->value, 1.5L);
    EXPECT_TRUE(bitmaps->items[2].find(QStringLiteral("PNG"))->as<BinaryValue>()->bytes.startsWith("\x89PNG"));
    // child(2) is the outer TLayout; its child(0) is the inner TLayout, whose child(1) is the
    // TText after the TRectangle.
    const StyleObject* text0 = root->child(2)->child(0)->child(1);
    EXPECT_EQ(*text0->property(QStringLiteral("Text"))->as<QString>(),
              QString::fromUtf8("Line one\r\nline two costs 3 € and is 'quoted'"));
    // The two Hint segments join with nothing between them: the first holds 64 characters and the
    // second 52, giving 116.
    EXPECT_EQ(text0->property(QStringLiteral("Hint"))->as<QString>()->size(), 116);
    const StyleObject* third = root->child(2)->child(1);
    // A name nested two dots deep is still reached by one dotted lookup.
    EXPECT_EQ(*third->property(QStringLiteral("Glass.Blur.Radius")), Value(qint64{6}));
    // "item [3]" keeps its explicit index 3.
    EXPECT_EQ(third->property(QStringLiteral("Items"))->as<CollectionValue>()->items[0].index, 3);
}

TEST(TextStyle, ValueKindsReadAndWrite)
{
    // Worked cases: $FFFFFFFFFFFFFFFF takes all 64 bits as a signed qint64 and so reads as -1,
    // written back as decimal. 0.9s narrows to the nearest single and is written with that
    // single's digits. 1E15 switches to exponent form, while 999999999999999.9 and 1E-5 stay fixed
    // with 18 decimals. #127, like #13#10, stays a code when written, but #$41 becomes 'A'.
    const struct {
        const char* name;
        QByteArray text;
        Value expected;
        QByteArray written;  // empty: written as read
    } cases[] = {
        {"integer", "42", qint64{42}, {}},
        {"negative integer", "-7434610", qint64{-7434610}, {}},
        {"hex integer", "$FF", qint64{255}, "255"},
        {"hex integer of 64 bits", "$FFFFFFFFFFFFFFFF", qint64{-1}, "-1"},
        {"smallest integer", "-9223372036854775808", qint64{std::numeric_limits<qint64>::min()}, {}},
        {"extended", "1.000000000000000000", ext(1), {}},
        {"short extended", "1.5", ext(1.5L), "1.500000000000000000"},
        {"exponent", "1.5E2", ext(150), "150.000000000000000000"},
        {"exponent without point", "1E-5", ext(0.00001L), "0.000010000000000000"},
        {"single", "0.899999976158142100s", FloatValue{0.9f, FloatType::Single}, {}},
        {"single narrowed", "0.9s", FloatValue{0.9f, FloatType::Single}, "0.899999976158142100s"},
        {"single just above 14", "14.000000953674320000s", FloatValue{14.000001f, FloatType::Single}, {}},
        {"currency", "12.3400c", FloatValue{12.34L, FloatType::Currency}, "12.340000000000000000c"},
        {"date", "45000.25d", FloatValue{45000.25L, FloatType::Date}, "45000.250000000000000000d"},
        {"negative", "-0.5", ext(-0.5L), "-0.500000000000000000"},
        {"large", "1E15", ext(1e15L), "1.000000000000000E+15"},
        {"just below 1e15", "999999999999999.9", ext(999999999999999.9L), "999999999999999.900000000000000000"},
        {"tiny", "1E-19", ext(1e-19L), "1.000000000000000E-19"},
        {"string", "'it''s'", QStringLiteral("it's"), {}},
        {"control codes", "#13#10", QStringLiteral("\r\n"), {}},
        {"glued segments", "'a'#9'b'", QStringLiteral("a\tb"), {}},
        {"hex code", "#$41", QStringLiteral("A"), "'A'"},
        {"continued", "'ab' +\n  'cd'", QStringLiteral("abcd"), "'abcd'"},
        {"empty string", "''", QString(), {}},
        {"delete is a code", "#127", QString(QChar(127)), {}},
        {"boolean", "True", Ident{QStringLiteral("True")}, {}},
        {"old enum name", "alClient", Ident{QStringLiteral("alClient")}, {}},
        {"unknown colour ident", "clRed", Ident{QStringLiteral("clRed")}, {}},
        {"empty set", "[]", SetValue{}, {}},
        {"set", "[ fsBold ,fsItalic ]", SetValue{{QStringLiteral("fsBold"), QStringLiteral("fsItalic")}}, "[fsBold, fsItalic]"},
        {"list", "(1 'x')", ListValue{{qint64{1}, QStringLiteral("x")}}, "(\r\n    1\r\n    'x')"},
        {"empty list", "()", ListValue{}, {}},
        {"binary", "{0a 0B\n 1c}", BinaryValue{QByteArray("\x0A\x0B\x1C", 3)}, "{\r\n    0A0B1C}"},
        {"empty binary", "{}", BinaryValue{}, {}},
        {"empty collection", "<>", CollectionValue{}, {}},
    };
    // Each case is read as property P and compared as a Value, then written and compared as bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto root = read(oneProperty(c.text));
        ASSERT_EQ(root->properties.size(), 1u);
        EXPECT_EQ(root->properties[0].value, c.expected);
        // Cases whose input is not in the writer's normal form give that form; the rest must come
        // back unchanged.
        const QByteArray written = c.written.isEmpty() ? c.text : c.written;
        EXPECT_EQ(writeTextStyle(*root).toStdString(), oneProperty(written).toStdString());
    }
}

// A long string is cut into segments of 64 characters joined by " +", and a control code counts
// towards that length: 62 a's plus #13#10 fill the first segment, 64 b's fill the second, and c is
// left alone in a third.
TEST(TextStyle, LongStringsAreCutEvery64CharactersWithCodesCounted)
{
    StyleObject root(QStringLiteral("TFoo"));
    const QString text = QString(62, u'a') + QStringLiteral("\r\n") + QString(64, u'b') + QStringLiteral("c");
    root.setProperty(QStringLiteral("Text"), text);
    // Continuation segments sit four spaces in, two deeper than the property line.
    const QByteArray expected = crlf("object TFoo\n  Text = '" + QByteArray(62, 'a') + "'#13#10 +\n    '"
                                     + QByteArray(64, 'b') + "' +\n    'c'\nend\n");
    const QByteArray written = writeTextStyle(root);
    EXPECT_EQ(written.toStdString(), expected.toStdString());
    // Reading the cut form must rejoin the segments into the original string.
    EXPECT_EQ(*read(written)->property(QStringLiteral("Text")), Value(text));
}

// 33 bytes of 0xAB give 66 hex digits: a first line of 64 digits (32 bytes) and a second line of
// 2, with the closing brace on the last line.
TEST(TextStyle, BinaryHas64DigitsPerLineIndentedUnderItsProperty)
{
    StyleObject root(QStringLiteral("TFoo"));
    root.setProperty(QStringLiteral("Data"), BinaryValue{QByteArray(33, '\xAB')});
    const QByteArray expected =
        crlf("object TFoo\n  Data = {\n    " + QByteArray(64, 'A').replace("AA", "AB") + "\n    AB}\nend\n");
    EXPECT_EQ(writeTextStyle(root).toStdString(), expected.toStdString());
}

TEST(TextStyle, BinaryLinesBreakExactlyAtTheLineEdges)
{
    // Holds each of the 256 byte values once, in order, so the slices below straddle the 32-byte
    // line edge at 31, 32 and 33 bytes; right(64) is exactly two lines, and 12 * 1024 repeats make
    // 3 MiB.
    QByteArray everyByte(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        everyByte[b] = char(b);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"one byte", everyByte.left(1)},
        {"one byte short of a line", everyByte.left(31)},
        {"exactly one line", everyByte.left(32)},
        {"one byte over a line", everyByte.left(33)},
        {"exactly two lines", everyByte.right(64)},
        {"every byte value", everyByte},
        {"megabytes of text", everyByte.repeated(12 * 1024)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected text is built separately from the writer: uppercase hex cut every 64
        // digits, each piece after CR LF and four spaces.
        const QByteArray digits = c.bytes.toHex().toUpper();
        QByteArray lines;
        for (qsizetype at = 0; at < digits.size(); at += 64)
            lines += "\r\n    " + digits.mid(at, 64);
        StyleObject root(QStringLiteral("TFoo"));
        root.setProperty(QStringLiteral("P"), BinaryValue{c.bytes});
        const QByteArray written = writeTextStyle(root);
        // The closing brace follows the last digits on the same line, even when that line is full.
        EXPECT_EQ(written.toStdString(), oneProperty('{' + lines + '}').toStdString());
        EXPECT_EQ(*read(written)->property(QStringLiteral("P")), Value(BinaryValue{c.bytes}));
    }
}

// Text that is all ASCII gets no mark.
TEST(TextStyle, ByteOrderMarkExactlyWhenSomethingIsOutsideAscii)
{
    StyleObject ascii(QStringLiteral("TFoo"));
    ascii.setProperty(QStringLiteral("Text"), QStringLiteral("plain"));
    EXPECT_FALSE(writeTextStyle(ascii).startsWith("\xEF\xBB\xBF"));

    // A non-ASCII object name triggers the mark as well, and a named object is written as "name:
    // class".
    StyleObject named(QStringLiteral("TFoo"), QString::fromUtf8("Größe"));
    const QByteArray written = writeTextStyle(named);
    EXPECT_EQ(written, "\xEF\xBB\xBF" + QString::fromUtf8("object Größe: TFoo\r\nend\r\n").toUtf8());
    EXPECT_TRUE(read(written)->sameAs(named));

    // A mark-like character inside a string is data, not a mark.
    StyleObject marked(QStringLiteral("TFoo"));
    // The written text starts with a mark, since U+FEFF lies outside ASCII, and the string holds
    // another U+FEFF; only the leading one may be taken as a mark.
    marked.setProperty(QStringLiteral("Text"), QString(QChar(0xFEFF)) + u'x');
    EXPECT_TRUE(read(writeTextStyle(marked))->sameAs(marked));
}

TEST(TextStyle, UnmarkedHighBytesAreUtf8WhenValidElseWindows1252)
{
    // Without a mark, bytes that form valid UTF-8 are decoded as UTF-8.
    EXPECT_EQ(*read(oneProperty("'caf\xC3\xA9'"))->property(QStringLiteral("P")), Value(QString::fromUtf8("café")));
    // \xE9 followed by a space is not valid UTF-8, so the whole text is read as Windows-1252,
    // where \xE9 is é and \x80 is the euro sign.
    EXPECT_EQ(*read(oneProperty("'caf\xE9 \x80'"))->property(QStringLiteral("P")), Value(QString::fromUtf8("café €")));
}

TEST(TextStyle, TransientPropertiesAreNotWritten)
{
    StyleObject root(QStringLiteral("TRectangle"));
    root.setProperty(QStringLiteral("Fill.DefaultColor"), Ident{QStringLiteral("claRed")});
    // setProperty with a dotted name made Fill a SubObject at index 0, holding DefaultColor as its
    // only entry.
    root.properties[0].value.as<SubObject>()->properties[0].transient = true;
    root.setProperty(QStringLiteral("Width"), qint64{5});
    // The transient entry is skipped, and so is its Fill group, which has nothing left to write;
    // only Width remains.
    EXPECT_EQ(writeTextStyle(root), crlf("object TRectangle\n  Width = 5\nend\n"));
}

// Real-world files: LF or CR ends, tabs, keywords in any case, a named root,
// old enum names, third-party classes, dotted names, integer colours.
TEST(TextStyle, MessyFileReadsIntoTheTreeItsWrittenFormReadsInto)
{
    // Line ends mix LF, CR and CR LF. An item opens and closes on one line, FILL.Kind reuses Fill
    // in another case, and colours are given as hex text, a negative integer, an upper-case name
    // and a $ integer.
    const QByteArray messy =
        "OBJECT _1: TLayout\n"
        "\tAlign = alClient\r"
        "  Fill.Kind=bkSolid\r\n"
        "object   Rect1 : TRectangle [2]\n"
        "   FillHover.Color = xff8e8e8e\n"
        "   Fill.Color = -7434610\n"
        "   Stroke.Color = CLAWHITE\n"
        "   Fill.Gradient.Points = <\n"
        "      item [0] Color = claRed Offset = 0.0 end\n"
        "      item\n Color = $FF00FF00\n Offset = 1.0\n END >\n"
        "   FILL.Kind = Gradient\n"
        "   Caption = 'one' + \n   'two'#33\n"
        "   Values = (1 2\n 3)\n"
        "END\n"
        "inherited Child: TAcmeWidget\n  Foo.Bar.Baz = 1.25s\n  Hex = {AB\r\n cd}\nend\n"
        "inline Frame: TAcmeFrame\nend\n"
        "end";
    const auto first = read(messy);
    EXPECT_EQ(first->objectName, QStringLiteral("_1"));
    EXPECT_EQ(first->className, QStringLiteral("TLayout"));
    // The three children are Rect1, Child (inherited) and Frame (inline).
    ASSERT_EQ(first->childCount(), 3);
    const StyleObject* rect = first->child(0);
    // The "[2]" after the class name becomes childPosition.
    EXPECT_EQ(rect->childPosition, 2);
    EXPECT_EQ(*rect->property(QStringLiteral("Fill.Color")), Value(qint64{-7434610}));
    // -7434610 taken as an unsigned 32-bit value is 4294967296 - 7434610 = 0xFF8E8E8E, the same
    // colour as xff8e8e8e.
    EXPECT_EQ(colorValue(*rect->property(QStringLiteral("Fill.Color"))), 0xFF8E8E8Eu);
    EXPECT_EQ(colorValue(*rect->property(QStringLiteral("FillHover.Color"))), 0xFF8E8E8Eu);
    EXPECT_EQ(colorValue(*rect->property(QStringLiteral("Stroke.Color"))), 0xFFFFFFFFu);
    // Dotted names group under their first-seen head, later settings in place.
    ASSERT_EQ(rect->properties[1].name, QStringLiteral("Fill"));
    EXPECT_EQ(*rect->property(QStringLiteral("Fill.Kind")), Value(Ident{QStringLiteral("Gradient")}));
    const auto* points = rect->property(QStringLiteral("Fill.Gradient.Points"))->as<CollectionValue>();
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->items.size(), 2u);
    EXPECT_EQ(points->items[0].index, 0);
    // $FF00FF00 is read as an integer, and its low 32 bits give the colour.
    EXPECT_EQ(colorValue(*points->items[1].find(QStringLiteral("Color"))), 0xFF00FF00u);
    // The + joins across a line break, and #33 is '!'.
    EXPECT_EQ(*rect->property(QStringLiteral("Caption")), Value(QStringLiteral("onetwo!")));
    EXPECT_EQ(first->child(1)->keyword, ObjectKeyword::Inherited);
    EXPECT_EQ(first->child(2)->keyword, ObjectKeyword::Inline);
    EXPECT_EQ(*first->child(1)->property(QStringLiteral("Foo.Bar.Baz")), Value(FloatValue{1.25f, FloatType::Single}));

    // The messy layout need not survive, but its written form must read back to the same tree and
    // write again to identical bytes.
    const QByteArray written = writeTextStyle(*first);
    const auto second = read(written);
    EXPECT_TRUE(second->sameAs(*first)) << written.toStdString();
    EXPECT_EQ(writeTextStyle(*second), written);
}

TEST(TextStyle, RepeatedNamesActLikeSettingThemInTurn)
{
    // The file must give the same tree as calling setProperty once per line in order, including
    // the case-blind matches c.E into C and a.b into A.
    const auto read1 = read("object TFoo\n A = 1\n A.B = 2\n C.D = 1\n C = 5\n c.E = 7\n a.b = 3\nend");
    StyleObject expected(QStringLiteral("TFoo"));
    expected.setProperty(QStringLiteral("A"), qint64{1});
    expected.setProperty(QStringLiteral("A.B"), qint64{2});
    expected.setProperty(QStringLiteral("C.D"), qint64{1});
    expected.setProperty(QStringLiteral("C"), qint64{5});
    expected.setProperty(QStringLiteral("c.E"), qint64{7});
    expected.setProperty(QStringLiteral("a.b"), qint64{3});
    EXPECT_TRUE(read1->sameAs(expected)) << writeTextStyle(*read1).toStdString();
}

// Each text has more digits than the writer keeps, so the tree from the first read must already
// equal the tree read back from the written form.
TEST(TextStyle, FloatsSettleAfterOneRead)
{
    // More digits than the writer keeps: the tree holds what a reread gives.
    for (const char* text : {"0.12345678901234567890", "3.14159265358979323846d", "0.1000000000000000055511151231257827d",
                             "123456789.987654321c", "0.00000123456789012345678", "9.99999999999999999999E14",
                             "0.300000000000000044d"}) {
        SCOPED_TRACE(text);
        const auto first = read(oneProperty(text));
        const QByteArray written = writeTextStyle(*first);
        const auto second = read(written);
        EXPECT_TRUE(second->sameAs(*first)) << written.toStdString();
    }
}

TEST(TextStyle, NestingUpToTheLimitIsAccepted)
{
    // Opens kMaxStyleNesting + 1 objects, the deepest tree accepted; the next test fails one level
    // deeper.
    QByteArray text;
    for (int i = 0; i <= kMaxStyleNesting; ++i)
        text += "object TLayout\n";
    for (int i = 0; i <= kMaxStyleNesting; ++i)
        text += "end\n";
    EXPECT_NO_THROW(read(text));
    // kMaxStyleNesting nested lists inside one property are also accepted.
    EXPECT_NO_THROW(read(oneProperty(QByteArray(kMaxStyleNesting, '(') + QByteArray(kMaxStyleNesting, ')'))));
}

TEST(TextStyle, DamagedInputFailsNamingSourceLineAndCause)
{
    // Opens kMaxStyleNesting + 2 objects and never closes them; the depth error must be raised
    // before the missing "end" lines are reached.
    const QByteArray deepObjects = [] {
        QByteArray t;
        for (int i = 0; i <= kMaxStyleNesting + 1; ++i)
            t += "object TLayout\n";
        return t;
    }();
    // Messages are matched as substrings, so a case pins only its distinctive part. The error
    // messages imply that kMaxStyleNesting is 200, and the integer case is one above the largest
    // qint64, whose negative counterpart reads in the value table.
    const struct {
        const char* name;
        QByteArray input;
        const char* message;
    } cases[] = {
        {"empty of content", "  \r\n  ", "test.style, line 2: expected \"object\", found end of file"},
        // A binary file's bytes are named, not shown as garbled text.
        {"PNG bytes", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10),
         "test.style, line 1: expected \"object\", found byte 0x89 (at column 1)"},
        {"JPEG bytes", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), "line 1: expected \"object\", found byte 0xFF"},
        {"a word outside ASCII", "Gr\xC3\xB6\xC3\x9F\x65 = 1", "line 1: expected \"object\", found \"Gr"},
        {"binary stream", QByteArray("TPF0\x0bTStyleBook", 15), "line 1: expected \"object\", found \"TPF0\""},
        {"UTF-16 with mark", QByteArray("\xFF\xFEo\0b\0", 6), "test.style, line 1: UTF-16 text is not supported"},
        {"UTF-16 without mark", QByteArray("o\0b\0j\0", 6), "test.style, line 1: UTF-16 text is not supported"},
        {"unknown token", "object TFoo\n  Width = %\nend", "test.style, line 2: expected a value, found '%'"},
        {"missing equals", "object TFoo\n  Width 3\nend", "line 2: expected '=' after property name \"Width\", found \"3\""},
        {"unterminated string", "object TFoo\n  Text = 'abc\nend", "test.style, line 2: unterminated string"},
        {"string cut by end of file", "object TFoo\n  Text = 'abc", "line 2: unterminated string"},
        {"plus without string", "object TFoo\n  Text = 'a' +\n  Width = 1\nend", "line 3: expected a string after '+', found \"Width\""},
        {"character code too large", "object TFoo\n  Text = #1114112\nend", "line 2: character code out of range"},
        {"missing character code", "object TFoo\n  Text = #x\nend", "line 2: expected a character code after '#', found \"x\""},
        {"unterminated binary", "object TFoo\n  Data = {0A0B\nend\n", "test.style, line 2: unterminated binary value"},
        {"odd hex digits", "object TFoo\n  Data = {\n  ABC}\nend", "test.style, line 3: odd number of hexadecimal digits"},
        {"bad hex digit", "object TFoo\n  Data = {0G}\nend", "line 2: expected a hexadecimal digit or '}' in a binary value, found \"G\""},
        {"missing end", "object TFoo\n  Width = 1\n", "test.style, line 3: expected a property, \"object\" or \"end\", found end of file"},
        {"missing end of child", "object TFoo\n  object TBar\nend", "line 3: expected \"object\" or \"end\", found end of file"},
        {"property after child", "object TFoo\n  object TBar\n  end\n  Width = 1\nend",
         "line 4: expected \"object\" or \"end\", found \"Width\""},
        {"text after root", "object TFoo\nend\nobject TBar\nend", "line 3: expected end of file after the last \"end\""},
        {"missing class name", "object Foo: [1]\nend", "line 1: expected a class name after ':', found '['"},
        {"bad child position", "object Foo: TFoo [x]\nend", "line 1: expected a child position, found \"x\""},
        {"integer too large", "object TFoo\n  Width = 9223372036854775808\nend", "line 2: integer out of range"},
        {"hex integer too large", "object TFoo\n  Width = $10000000000000000\nend", "line 2: hexadecimal integer out of range"},
        {"float too large", "object TFoo\n  Width = 1.0E5000\nend", "line 2: number out of range"},
        {"single too large", "object TFoo\n  Width = 1.0E300s\nend", "line 2: number out of range for its type"},
        {"point without digits", "object TFoo\n  Width = 1.\nend", "line 2: expected a digit after the decimal point"},
        {"letters after number", "object TFoo\n  Width = 12px\nend", "line 2: expected white space after the number, found \"px\""},
        {"unterminated set", "object TFoo\n  Style = [fsBold\nend", "line 3: expected ',' or ']' in a set, found \"end\""},
        {"unterminated list", "object TFoo\n  Items = (1 2", "line 2: expected a value or ')', found end of file"},
        {"collection without item", "object TFoo\n  Items = <\n  Width = 1\n  end>\nend", "line 3: expected \"item\" or '>', found \"Width\""},
        {"collection cut", "object TFoo\n  Items = <\n  item\n  Width = 1\n", "line 5: expected a property or \"end\", found end of file"},
        {"empty dotted segment", "object TFoo\n  Fill. = 1\nend", "line 2: expected a property name after '.'"},
        {"invalid UTF-8 after a mark", "\xEF\xBB\xBFobject TFoo\n  Text = '\xFF'\nend", "line 2: invalid UTF-8 text"},
        {"nested objects too deep", deepObjects, "nesting deeper than 200 levels"},
        {"dotted name too deep", oneProperty("") .replace("P = ", QByteArray("a.").repeated(kMaxStyleNesting + 1) + "b = 1"),
         "line 2: nesting deeper than 200 levels"},
        {"nested lists too deep", oneProperty(QByteArray(kMaxStyleNesting + 1, '(')), "line 2: nesting deeper than 200 levels"},
        {"nested collections too deep",
         oneProperty(QByteArray("<item P = ").repeated(kMaxStyleNesting + 1)), "nesting deeper than 200 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read(c.input);
            ADD_FAILURE() << "read without error";
        } catch (const EReadError& e) {
            // Any other exception type escapes the catch and fails the test.
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.message().toStdString();
        }
    }
}

TEST(TextStyle, ErrorsNameTheColumnAndThePropertyAndObjectBeingRead)
{
    // Messages must match exactly. Columns count characters, not bytes or the mark: "é" is one
    // column, which puts "1" at column 16 and "%" after the mark at column 14. A number error
    // points at the number's first character, and a collection item's property is named through
    // its collection, as "Items.Color".
    const struct {
        const char* name;
        QByteArray input;
        const char* message;
    } cases[] = {
        {"before any object", "objet TFoo\nend",
         "test.style, line 1: expected \"object\", found \"objet\" (at column 1)"},
        {"after a byte-order mark", "\xEF\xBB\xBF" "object TFoo: %\nend",
         "test.style, line 1: expected a class name after ':', found '%' (at column 14)"},
        {"between properties", "object TFoo\n  Width 3\nend",
         "test.style, line 2: expected '=' after property name \"Width\", found \"3\" (at column 9, in object \"TFoo\")"},
        {"dotted property", "object foo: TRectangle\n  Fill.Color = %\nend",
         "test.style, line 2: expected a value, found '%' (at column 16, in property \"Fill.Color\" of object \"foo: TRectangle\")"},
        {"columns count characters", "object TFoo\n  Text = '\xC3\xA9' + 1\nend",
         "test.style, line 2: expected a string after '+', found \"1\" (at column 16, in property \"Text\" of object \"TFoo\")"},
        {"too large a number at its start", "object TFoo\n  Width = 1.0E5000\nend",
         "test.style, line 2: number out of range (at column 11, in property \"Width\" of object \"TFoo\")"},
        {"collection item", "object TFoo\n  Items = <\n    item\n      Color = ?\n    end>\nend",
         "test.style, line 4: expected a value, found '?' (at column 15, in property \"Items.Color\" of object \"TFoo\")"},
        {"child object", "object a: TLayout\n  object b: TText\n    Text = 1x\n  end\nend",
         "test.style, line 3: expected white space after the number, found \"x\" (at column 13, in property \"Text\" of object \"b: TText\")"},
        {"parent after its child", "object a: TLayout\n  object b: TText\n  end\n  Width = 1\nend",
         "test.style, line 4: expected \"object\" or \"end\", found \"Width\" (at column 3, in object \"a: TLayout\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read(c.input);
            ADD_FAILURE() << "read without error";
        } catch (const EReadError& e) {
            // Exact comparison, unlike the substring match in the damaged-input test.
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

// Mutations of a valid file must either read or throw EReadError; never crash
// or hang. (The sanitizer build turns memory faults here into failures.)
TEST(TextStyle, MutatedInputNeverCrashes)
{
    // Starts from the realistic fixture so that the edits land inside every construct the reader
    // knows.
    const QByteArray base = "\xEF\xBB\xBF" + crlf(kWrittenFixture);
    QRandomGenerator random(20261217);
    // Punctuation of the syntax, digits, the letters used in suffixes, exponents and hex, white
    // space and two bytes outside ASCII; sizeof - 1 leaves out the terminating null.
    const char alphabet[] = "'#+={}<>()[]:.,-$0123456789eEsxAz \r\n\t\xC3\xFF";
    for (int round = 0; round < 1500; ++round) {
        QByteArray input = base;
        // One to four edits per round.
        const int edits = 1 + int(random.bounded(4));
        // Stops once truncation has emptied the input, since no position is left to pick.
        for (int e = 0; e < edits && !input.isEmpty(); ++e) {
            const int at = int(random.bounded(input.size()));
            // Overwrite one byte, remove up to 19 bytes from that position, or cut the input
            // there.
            switch (random.bounded(3)) {
            case 0: input[at] = alphabet[random.bounded(int(sizeof alphabet) - 1)]; break;
            case 1: input.remove(at, int(random.bounded(20))); break;
            default: input.truncate(at); break;
            }
        }
        // Any input that reads must survive a write and reread as the same tree; read errors are
        // allowed and ignored.
        try {
            const auto root = read(input);
            const auto again = read(writeTextStyle(*root));
            EXPECT_TRUE(again->sameAs(*root)) << "round " << round;
        } catch (const EReadError&) {
        }
    }
}

TEST(StyleColor, ColourValuesAndTheirWrittenForm)
{
    // Names match without case, hex idents need exactly eight hex digits after x, and integers
    // give their low 32 bits: 4294967295 is white and 0x1FF000000 loses its top bit to become
    // 0xFF000000. Strings, floats, clRed and the bare "cla" are not colours.
    const struct {
        Value value;
        std::optional<TAlphaColor> color;
    } reads[] = {
        {Ident{QStringLiteral("claWhite")}, 0xFFFFFFFF},
        {Ident{QStringLiteral("CLAWHITE")}, 0xFFFFFFFF},
        {Ident{QStringLiteral("claCyan")}, 0xFF00FFFF},
        {Ident{QStringLiteral("claNull")}, 0},
        {Ident{QStringLiteral("xFF1E1E1E")}, 0xFF1E1E1E},
        {Ident{QStringLiteral("Xff1e1e1e")}, 0xFF1E1E1E},
        {Ident{QStringLiteral("x82000000")}, 0x82000000},
        {qint64{-7434610}, 0xFF8E8E8E},
        {qint64{4294967295}, 0xFFFFFFFF},
        {qint64{0x1FF000000}, 0xFF000000},
        {Ident{QStringLiteral("clRed")}, std::nullopt},
        {Ident{QStringLiteral("cla")}, std::nullopt},
        {Ident{QStringLiteral("xFF1E1E")}, std::nullopt},
        {Ident{QStringLiteral("xFF1E1E1G")}, std::nullopt},
        {QStringLiteral("claWhite"), std::nullopt},
        {FloatValue{1.0L}, std::nullopt},
    };
    for (const auto& r : reads)
        EXPECT_EQ(colorValue(r.value), r.color);

    // A colour with a name is written as that name, so 0xFF00FFFF becomes claAqua even though
    // claCyan reads as the same value; others are written as x plus eight uppercase hex digits.
    EXPECT_EQ(colorToValue(0xFF00FFFF), Value(Ident{QStringLiteral("claAqua")}));
    EXPECT_EQ(colorToValue(0xFF808080), Value(Ident{QStringLiteral("claGray")}));
    EXPECT_EQ(colorToValue(0), Value(Ident{QStringLiteral("claNull")}));
    EXPECT_EQ(colorToValue(0x82000000), Value(Ident{QStringLiteral("x82000000")}));
    EXPECT_EQ(colorToValue(0xFF1E1E1E), Value(Ident{QStringLiteral("xFF1E1E1E")}));
}

// What real style files hold beyond the tidy written form: each case is a
// small file of our own that shows one habit of the files found in the wild.

#include "framework/core/Exception.h"
#include "framework/style/BinaryObjectStream.h"
#include "framework/style/StyleReader.h"
#include "framework/style/TextStyle.h"

#include "TextFixtures.h"

#include <gtest/gtest.h>

using namespace fmx;

namespace {

std::unique_ptr<StyleObject> readText(const QByteArray& text, QStringList* warnings = nullptr)
{
    return readTextStyle(text, QStringLiteral("q.style"), warnings);
}

// Text -> object stream -> text.
QByteArray throughBinary(const QByteArray& text)
{
    const QByteArray stream = writeBinaryObjectStream(*readText(text));
    return writeTextStyle(*readBinaryObjectStream(stream, QStringLiteral("q.bin")));
}

}  // namespace

TEST(StyleFileQuirks, DottedIdentifierValuesNameComponentsOfAForm)
{
    const QByteArray text = crlf("object TImage\n"
                                 "  Images = FormMain.ImageList24\n"
                                 "  Tags = (\n"
                                 "    Form_2.Panel.Item3)\n"
                                 "end\n");
    const auto tree = readText(text);
    ASSERT_NE(tree->property(QStringLiteral("Images"))->as<Ident>(), nullptr);
    EXPECT_EQ(tree->property(QStringLiteral("Images"))->as<Ident>()->name, QLatin1String("FormMain.ImageList24"));
    EXPECT_EQ(writeTextStyle(*tree).toStdString(), text.toStdString());
    EXPECT_EQ(throughBinary(text).toStdString(), text.toStdString());
}

TEST(StyleFileQuirks, IdentifiersWithoutATextFormAreRefusedWhenWritingText)
{
    for (const char* name : {"", "two words", "9lives", "Form.", ".Form", "a..b", "x-y"}) {
        SCOPED_TRACE(name);
        StyleObject object(QStringLiteral("TFoo"));
        object.setProperty(QStringLiteral("P"), Ident{QString::fromLatin1(name)});
        EXPECT_THROW(writeTextStyle(object), Exception);
    }
}

TEST(StyleFileQuirks, StrayEndLinesAfterTheRootAreSkippedAndReported)
{
    const QByteArray text = crlf("object TFoo\n  P = 1\nend\n\nend\n\n  END\n");
    QStringList warnings;
    const auto tree = readText(text, &warnings);
    EXPECT_EQ(writeTextStyle(*tree).toStdString(), crlf("object TFoo\n  P = 1\nend\n").toStdString());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].toStdString(), "q.style, line 5: skipped 2 \"end\" line(s) after the root object");

    warnings.clear();
    readText(crlf("object TFoo\nend\n"), &warnings);
    EXPECT_TRUE(warnings.isEmpty());
    // Only "end" lines: anything else after the root is still damage.
    EXPECT_THROW(readText(crlf("object TFoo\nend\nend\nobject TBar\nend\n")), EReadError);
    EXPECT_THROW(readText(crlf("object TFoo\nend\nend x\n")), EReadError);
}

TEST(StyleFileQuirks, ACollectionsOwnPropertiesStayInTheirOrder)
{
    struct Case {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"before the items", crlf("object TImage\n"
                                  "  MultiResBitmap.Width = 450\n"
                                  "  MultiResBitmap.Height = 450\n"
                                  "  MultiResBitmap.LoadSize = 2\n"
                                  "  MultiResBitmap = <\n"
                                  "    item\n"
                                  "      Width = 450\n"
                                  "    end>\n"
                                  "  Align = Client\n"
                                  "end\n")},
        {"around the items", crlf("object TImage\n"
                                  "  MultiResBitmap.Width = 450\n"
                                  "  MultiResBitmap = <>\n"
                                  "  MultiResBitmap.Sizes.Kind = Fixed\n"
                                  "end\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tree = readText(c.text);
        ASSERT_NE(tree->property(QStringLiteral("MultiResBitmap"))->as<CollectionValue>(), nullptr);
        EXPECT_EQ(*tree->property(QStringLiteral("MultiResBitmap.Width"))->as<qint64>(), 450);
        EXPECT_EQ(writeTextStyle(*tree).toStdString(), c.text.toStdString());
        EXPECT_EQ(throughBinary(c.text).toStdString(), c.text.toStdString());
    }
}

/*
 * Tests the two-way mapping between colour values and the 147 colour keywords: colorName turns a
 * value into a name and colorFromName turns a name back into a value. Where several names share
 * one value, the name that sorts first wins. Names are read in any case, without a prefix, and the
 * list is checked against QColor's keyword list.
 */
#include "framework/style/ColorNames.h"

#include <gtest/gtest.h>

#include <QColor>

using namespace fmx;

TEST(ColorNames, SharedValuesGetTheAlphabeticallyFirstName)
{
    const struct {
        TAlphaColor value;
        const char* name;
    } cases[] = {
        {0xFFFFFFFF, "White"},     {0x00000000, "Null"},          {0xFF00FFFF, "Aqua"},
        {0xFFFF00FF, "Fuchsia"},   {0xFF808080, "Gray"},          {0xFFA9A9A9, "Darkgray"},
        {0xFF2F4F4F, "Darkslategray"}, {0xFF696969, "Dimgray"},   {0xFFD3D3D3, "Lightgray"},
        {0xFF778899, "Lightslategray"}, {0xFF708090, "Slategray"}, {0xFFF0F8FF, "Aliceblue"},
        {0xFFFAFAD2, "Lightgoldenrodyellow"}, {0xFF9ACD32, "Yellowgreen"},
        {0x80FF0000, ""},          {0xFF123456, ""},              {0xFEFFFFFF, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colorName(c.value), QLatin1String(c.name)) << std::hex << c.value;
}

TEST(ColorNames, NamesReadInAnyCaseWithoutPrefix)
{
    EXPECT_EQ(colorFromName(u"white"), 0xFFFFFFFFu);
    EXPECT_EQ(colorFromName(u"DARKGRAY"), 0xFFA9A9A9u);
    EXPECT_EQ(colorFromName(u"Cyan"), 0xFF00FFFFu);
    EXPECT_EQ(colorFromName(u"grey"), 0xFF808080u);
    // "null" reads as zero, the value that colorName names Null.
    EXPECT_EQ(colorFromName(u"null"), 0u);
    // Prefixed forms are rejected here, so any prefix has to be removed before this function is
    // called.
    EXPECT_EQ(colorFromName(u"claWhite"), std::nullopt);
    EXPECT_EQ(colorFromName(u"clRed"), std::nullopt);
    EXPECT_EQ(colorFromName(u""), std::nullopt);
}

TEST(ColorNames, EveryAliasReadsBackThroughItsWrittenName)
{
    for (const char* n : {"Grey", "Darkgrey", "Dimgrey", "Lightgrey", "Lightslategrey", "Slategrey",
                          "Darkslategrey", "Magenta", "Cyan"}) {
        const auto v = colorFromName(QString::fromLatin1(n));
        ASSERT_TRUE(v) << n;
        // Each of these names is an alias that loses to another spelling, so the written name
        // differs but reads back to the same value.
        EXPECT_NE(colorName(*v), QLatin1String(n));
        EXPECT_EQ(colorFromName(colorName(*v)), v) << n;
    }
    EXPECT_FALSE(colorFromName(u"Rebeccapurple")) << "a later keyword, not one of the 147";
}

// Qt's own SVG keyword list is an independent copy of the same 147 names.
TEST(ColorNames, AgreesWithQtsSvgKeywordList)
{
    int keywords = 0;
    for (const QString& name : QColor::colorNames()) {
        // QColor lists "transparent" as an extra name that is not one of the 147, so it is skipped
        // and left out of the count.
        if (name == QLatin1String("transparent"))
            continue;
        ++keywords;
        EXPECT_EQ(colorFromName(name), std::optional<TAlphaColor>(QColor(name).rgba())) << name.toStdString();
    }
    EXPECT_EQ(keywords, 147);
}

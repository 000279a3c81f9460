/*
 * Tests TAlphaColor's channel helpers and its two text forms. colorText gives a colour's name, or
 * a hash followed by eight hex digits; colorFromHexText reads the hex form back. The last test
 * ties the two together by reading back what colorText wrote for unnamed colours.
 */
#include "framework/graphics/AlphaColor.h"

#include <gtest/gtest.h>

using namespace fmx;

TEST(AlphaColor, ChannelsFollowTheAARRGGBBLayout)
{
    constexpr TAlphaColor c = 0x80402010;
    // static_assert checks the helpers at compile time, so they must be usable in constant
    // expressions.
    static_assert(alphaOf(c) == 0x80 && redOf(c) == 0x40 && greenOf(c) == 0x20 && blueOf(c) == 0x10);
    static_assert(makeAlphaColor(0x80, 0x40, 0x20, 0x10) == c);
}

TEST(AlphaColor, TextIsTheNameOrHashAndEightUpperCaseDigits)
{
    // A name is used only on an exact match. 0xFEFFFFFF differs from white only in alpha, so it is
    // written in hex. The digits are upper case and padded to eight, as in #0000000A.
    const struct {
        TAlphaColor color;
        const char* text;
    } cases[] = {
        {0xFFFFFFFF, "White"},     {0x00000000, "Null"},      {0xFF00FFFF, "Aqua"},
        {0xFF808080, "Gray"},      {0xFFFF00FF, "Fuchsia"},   {0xFFFAFAD2, "Lightgoldenrodyellow"},
        {0x80FF0000, "#80FF0000"}, {0xFF123456, "#FF123456"}, {0x0000000A, "#0000000A"},
        {0xFEFFFFFF, "#FEFFFFFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colorText(c.color), QString::fromLatin1(c.text)) << c.text;
}

TEST(AlphaColor, HexTextNeedsPrefixAndExactlyEightDigits)
{
    // Either # or $ may lead and the digits may be in any case. Exactly eight must follow, with no
    // sign, space or 0x in the text.
    const struct {
        const char* text;
        std::optional<TAlphaColor> color;
    } cases[] = {
        {"#FF00FF00", 0xFF00FF00},
        {"$ff00ff00", 0xFF00FF00},
        {"#80ff0000", 0x80FF0000},
        {"$0000000a", 0x0000000A},
        {"#FF00FF0", std::nullopt},    // 8 characters
        {"FF00FF00", std::nullopt},    // no prefix
        {"#GG00FF00", std::nullopt},   // not hexadecimal
        {"#FF00FF000", std::nullopt},  // 10 characters
        {"#+F00FF00", std::nullopt},
        {"#-F00FF00", std::nullopt},
        {"# F00FF00", std::nullopt},
        {"#FF00FF0 ", std::nullopt},
        {"0xFF00FF0", std::nullopt},
        {"White", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colorFromHexText(QString::fromLatin1(c.text)), c.color) << c.text;
    // Full-width digits are digits to Unicode but not to a colour text.
    EXPECT_EQ(colorFromHexText(u"#FF00FF0\uFF11"), std::nullopt);
}

TEST(AlphaColor, EveryUnnamedTextReadsBack)
{
    // Only unnamed values are used here, because a name such as White is not hex text and reads
    // back as nullopt.
    for (TAlphaColor c : {0x80FF0000u, 0x12345678u, 0xFF1E1E1Eu, 0x00000001u})
        EXPECT_EQ(colorFromHexText(colorText(c)), c);
}

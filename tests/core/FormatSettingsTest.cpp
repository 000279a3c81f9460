/*
 * Tests number-text conversion under a TFormatSettings that sets only the decimal separator. It
 * covers FloatToStr's general format and TryStrToFloat's parsing, including values beyond the
 * range of double. Each test runs a table of cases and names any failing entry by its text.
 */
#include "framework/core/FormatSettings.h"

#include <gtest/gtest.h>

#include <limits>

using namespace fmx;

TEST(FormatSettings, FloatToStrGeneralFormat)
{
    const TFormatSettings point{u'.'};
    const TFormatSettings comma{u','};
    // double(1.1f) widens the float nearest 1.1, whose digits 1.10000002384185791… round to 15
    // significant digits, so the float error shows. Whole numbers drop the separator, and large
    // values take a bare E exponent.
    struct Case { double value; const TFormatSettings* settings; const char* text; };
    const Case cases[] = {
        {1.0, &point, "1"},
        {1.5, &point, "1.5"},
        {1.5, &comma, "1,5"},
        {double(1.1f), &point, "1.10000002384186"},
        {100.0, &point, "100"},
        {-127.0, &point, "-127"},
        {1e20, &point, "1E20"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value, *c.settings), QString::fromLatin1(c.text)) << c.text;
}

TEST(FormatSettings, TryStrToFloatUsesOnlyTheSettingsSeparator)
{
    const TFormatSettings point{u'.'};
    const TFormatSettings comma{u','};
    // Surrounding spaces are ignored. Only the settings' separator is accepted and there is no
    // thousands grouping, so "1,000" under a point fails instead of reading as 1000.
    EXPECT_EQ(TryStrToFloat(" 12.5 ", point), 12.5);
    EXPECT_EQ(TryStrToFloat("1,5", comma), 1.5);
    EXPECT_EQ(TryStrToFloat("1.5", comma), std::nullopt);
    EXPECT_EQ(TryStrToFloat("1,5", point), std::nullopt);
    EXPECT_EQ(TryStrToFloat("abc", point), std::nullopt);
    EXPECT_EQ(TryStrToFloat("1,000", point), std::nullopt);
    EXPECT_EQ(TryStrToFloat("1.000,5", comma), std::nullopt);
    EXPECT_EQ(TryStrToFloat("", point), std::nullopt);
}

TEST(FormatSettings, TryStrToFloatGivesANumberBeyondTheRangeAsTheLargestOfItsSign)
{
    const TFormatSettings point{u'.'};
    const TFormatSettings comma{u','};
    constexpr double largest = std::numeric_limits<double>::max();
    // Overflow in either sign gives ±max instead of a failure, but the text must still be a valid
    // number under the settings. 1e308 is in range and comes back as itself.
    const struct {
        const char* text;
        const TFormatSettings* settings;
        std::optional<double> value;
    } cases[] = {
        {"1e999", &point, largest},
        {" -1e999 ", &point, -largest},
        {"1,5e999", &comma, largest},
        {"1.5e999", &comma, std::nullopt},
        {"1e999x", &point, std::nullopt},
        {"1e308", &point, 1e308},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TryStrToFloat(c.text, *c.settings), c.value) << c.text;
}

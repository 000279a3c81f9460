// Reading a float must give the value the C library reads from the same
// digits, to the last bit, whichever way the digits are taken apart.

#include "framework/style/TextFloat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <locale.h>
#include <random>
#include <string>

using namespace fmx;

namespace {

long double readByTheCLibrary(const std::string& text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtold_l(text.c_str(), nullptr, cLocale);
}

bool sameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// digits with a point before the last decimals of them, then padding zeros.
std::string decimal(const std::string& digits, int decimals, int padding, bool negative)
{
    std::string whole = digits.substr(0, digits.size() - size_t(decimals));
    std::string text = (negative ? "-" : "") + (whole.empty() ? "0" : whole) + "." + digits.substr(whole.size());
    if (decimals == 0)
        text += "0";
    return text + std::string(size_t(padding), '0');
}

}  // namespace

TEST(TextFloat, DecimalsReadAsTheCLibraryReadsThem)
{
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 20000; ++i) {
        // Up to 21 digits: past the 19 a 64-bit whole number holds.
        std::string digits = std::to_string(random() % 10'000'000'000'000'000'000ull);
        digits = digits.substr(0, 1 + random() % std::min<size_t>(digits.size(), 21));
        if (random() % 4 == 0)
            digits += std::to_string(random() % 100);
        const int decimals = int(random() % (digits.size() + 1));
        const std::string text = decimal(digits, decimals, int(random() % 12), random() % 2);
        long double value = 0;
        ASSERT_TRUE(parseLongDouble(text.data(), text.data() + text.size(), value)) << text;
        ASSERT_TRUE(sameBits(value, readByTheCLibrary(text))) << text;
    }
}

TEST(TextFloat, AwkwardDecimalsReadAsTheCLibraryReadsThem)
{
    for (const std::string text : {"0.000000000000000000", "-0.000000000000000000", "18446744073709551615.5",
                                   "9999999999999999999.9", "0.000000000000000000000000001",
                                   "0.0000000000000000000000000001", "1.000000000000000000E300",
                                   "123456789012345678901234567890.0", "0.100000001490116119"}) {
        long double value = 0;
        ASSERT_TRUE(parseLongDouble(text.data(), text.data() + text.size(), value)) << text;
        EXPECT_TRUE(sameBits(value, readByTheCLibrary(text))) << text;
    }
}

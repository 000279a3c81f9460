/*
 * AdjustColor is checked against fixed cases here, then used as the reference for the
 * TPixelAdjuster kernels and both AdjustBitmap overloads. The fixed cases show its rule: each
 * channel gains its own offset minus half the sum of the other two, the result is clamped to
 * 0..255 and truncated, and alpha is kept. The kernels and bitmap functions must leave pixels
 * equal to 0 as they are, while AdjustColor itself still adjusts the colour 0. The bitmap tests
 * also check which pixel buffers are written over and which, when shared with another bitmap, are
 * left alone.
 */
#include "services/AdjustColor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// One fixed case: the name becomes the test name, dR, dG and dB are the per-channel offsets, and
// expected is the full 32-bit result.
struct AdjustCase {
    const char* name;
    quint32 color;
    float dR, dG, dB;
    quint32 expected;
};

// Worked example from the third case: red 0x40 + (-127) - (128 + 0.5)/2 = -127.25, clamped to 0;
// green 0x20 + 128 - (-127 + 0.5)/2 = 223.25, truncated to 0xDF. The premultiplied case keeps red
// 0x8C above alpha 0x80 rather than limiting it.
const AdjustCase kAdjustCases[] = {
    {"red offset takes half from green and blue", 0xFF808080, 20, 0, 0, 0xFF947676},
    {"above 255 clamps", 0xFFF0F0F0, 128, 0, 0, 0xFFFFB0B0},
    {"below 0 clamps, fraction truncates, alpha kept", 0x80402010, -127, 128, 0.5f, 0x8000DF10},
    {"fractional offsets", 0xFF102030, 10.5f, -20.25f, 3.75f, 0xFF220438},
    {"equal whole offsets cancel", 0xFF336699, 10, 10, 10, 0xFF336699},
    {"equal whole offsets cancel at white", 0xFFFFFFFF, 10, 10, 10, 0xFFFFFFFF},
    {"equal fractional offsets leave 127.99999", 0xFF808080, 0.3f, 0.3f, 0.3f, 0xFF807F80},
    {"equal fractional offsets do not cancel", 0xFF336699, 12.3f, 12.3f, 12.3f, 0xFF326699},
    {"single rounding reaches 97 exactly", 0xFF646464, -5, -4.7f, 0.7f, 0xFF616169},
    {"largest single below 1 rounds up", 0xFFC80000, 0.99999994f, 0, 0, 0xFFC90000},
    {"opaque black is adjusted like any colour", 0xFF000000, -127, -127, -127, 0xFF000000},
    {"the colour 0 itself is adjusted", 0x00000000, 50, 0, 0, 0x00320000},
    {"premultiplied channel may pass alpha", 0x80505050, 60, 0, 0, 0x808C3232},
    {"zero offsets change nothing", 0x7F10E0A0, 0, 0, 0, 0x7F10E0A0},
};

class AdjustColorCases : public testing::TestWithParam<AdjustCase> {};

TEST_P(AdjustColorCases, GivesExpectedColour)
{
    const AdjustCase& c = GetParam();
    // The adjustment is called again only to print the value it gave.
    EXPECT_EQ(AdjustColor(c.color, c.dR, c.dG, c.dB), c.expected)
        << std::hex << "got " << AdjustColor(c.color, c.dR, c.dG, c.dB) << " want " << c.expected;
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, AdjustColorCases, testing::ValuesIn(kAdjustCases),
    [](const testing::TestParamInfo<AdjustCase>& info) {
        // GoogleTest names may hold only letters, digits and underscores, so every other character
        // of the case name becomes '_'.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

class AdjustKernels : public testing::TestWithParam<TAdjustKernel> {};

// Both kernels must give the formula's bits for every stored value: all 2^24
// colours, each under its own alpha, for offsets that stress the rounding.
TEST(AdjustKernelsExhaustive, EqualTheFormulaForEveryColour)
{
    // Offsets whose fractions land near whole numbers or at the clamps, where a kernel that rounds
    // differently from the formula would show.
    const float offsets[][3] = {
        {-5, -4.7f, 0.7f},
        {128, -127, 0.99999994f},
        {-0.1f, 12.3f, -63.75f},
    };
    // Keeps the 24 colour bits and takes alpha from the top byte of rgb times a constant, which
    // spreads the alphas over the colours. Only rgb 0 gives a stored value of 0.
    const auto stored = [](quint32 rgb) { return ((rgb * 2654435761u) & 0xFF000000u) | rgb; };
    // Two 2^24-entry buffers are reused for every set of offsets.
    std::vector<quint32> want(1u << 24);
    std::vector<quint32> pixels(1u << 24);
    for (const auto& o : offsets) {
        for (quint32 rgb = 0; rgb < (1u << 24); ++rgb) {
            const quint32 before = stored(rgb);
            // A pixel equal to 0 is expected back unchanged, which is the kernels' rule, not
            // AdjustColor's.
            want[rgb] = before == 0 ? 0 : AdjustColor(before, o[0], o[1], o[2]);
        }
        for (TAdjustKernel kernel : {TAdjustKernel::Lookup, TAdjustKernel::Avx2}) {
            const TPixelAdjuster adjuster(o[0], o[1], o[2], kernel);
            if (adjuster.kernel() != kernel)
                continue;  // this processor lacks it
            // The previous kernel adjusted the buffer in place, so it is refilled before each run.
            for (quint32 rgb = 0; rgb < (1u << 24); ++rgb)
                pixels[rgb] = stored(rgb);
            // Odd row lengths exercise the tail after the last full vector.
            for (qsizetype start = 0; start < qsizetype(pixels.size()); start += 4093)
                adjuster.applyToRow(pixels.data() + start, std::min<qsizetype>(4093, pixels.size() - start));
            // Every mismatch is counted, but only the first five are reported.
            qsizetype mismatches = 0;
            for (quint32 rgb = 0; rgb < (1u << 24); ++rgb)
                if (pixels[rgb] != want[rgb] && mismatches++ < 5)
                    ADD_FAILURE() << std::hex << stored(rgb) << " gave " << pixels[rgb] << " want " << want[rgb];
            EXPECT_EQ(mismatches, 0) << "kernel " << int(kernel) << " offsets " << o[0] << ' ' << o[1] << ' '
                                     << o[2];
        }
    }
}

TEST_P(AdjustKernels, LeaveZeroPixelsAlone)
{
    // Only exactly 0 is skipped. 0x00000001 and 0xFF000000 are not 0, so they must be adjusted
    // even though one has alpha 0 and the other no colour.
    std::vector<quint32> row(19, 0);
    row[1] = 0x00000001;
    row[9] = 0xFF000000;
    row[17] = 0x80402010;
    const std::vector<quint32> before = row;
    // The adjuster is a temporary and is used for this one row only.
    TPixelAdjuster(50, -20, 7, GetParam()).applyToRow(row.data(), qsizetype(row.size()));
    for (size_t i = 0; i < row.size(); ++i)
        EXPECT_EQ(row[i], before[i] == 0 ? 0 : AdjustColor(before[i], 50, -20, 7)) << i;
}

INSTANTIATE_TEST_SUITE_P(, AdjustKernels, testing::Values(TAdjustKernel::Lookup, TAdjustKernel::Avx2),
    [](const testing::TestParamInfo<TAdjustKernel>& info) {
        return info.param == TAdjustKernel::Lookup ? "Lookup" : "Avx2";
    });

TEST(AdjustBitmap, RecoloursEveryPixelButZeroInPlace)
{
    // Thirteen pixels per row is not a multiple of a vector's width, so each row has a tail.
    fmx::TBitmap bitmap(13, 3);
    fmx::TBitmapData data;
    ASSERT_TRUE(bitmap.Map(fmx::TMapAccess::Write, data));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 13; ++x)
            data.SetPixel(x, y, (x + y) % 3 == 0 ? 0 : 0x80402010u + quint32(x * 0x010203 + y * 0x100000));
    bitmap.Unmap(data);
    // Assign into a new bitmap makes the before image; the next test shows that adjusting an
    // assigned bitmap leaves the one it came from alone.
    const fmx::TBitmap before = [&] { fmx::TBitmap b; b.Assign(bitmap); return b; }();

    AdjustBitmap(&bitmap, -127, 128, 0.5f);

    ASSERT_EQ(bitmap.Width(), 13);
    ASSERT_EQ(bitmap.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 13; ++x) {
            // Reads the stored 32-bit words straight from the scan lines, the same words
            // AdjustColor is given.
            const quint32 old = reinterpret_cast<const quint32*>(before.image().constScanLine(y))[x];
            const quint32 now = reinterpret_cast<const quint32*>(bitmap.image().constScanLine(y))[x];
            EXPECT_EQ(now, old == 0 ? 0 : AdjustColor(old, -127, 128, 0.5f)) << x << ',' << y;
        }
}

// The preview is made from a copy that shares the selected bitmap's pixels.
TEST(AdjustBitmap, LeavesTheBitmapItWasAssignedFromAlone)
{
    fmx::TBitmap source(4, 4);
    fmx::TBitmapData data;
    ASSERT_TRUE(source.Map(fmx::TMapAccess::Write, data));
    data.SetPixel(1, 2, 0xFF808080);
    source.Unmap(data);
    fmx::TBitmap copy;
    copy.Assign(source);

    AdjustBitmap(&copy, 20, 0, 0);

    // 0x80 + 20 = 0x94 in red and 0x80 - 10 = 0x76 in green and blue, as in the first fixed case.
    EXPECT_EQ(copy.image().pixel(1, 2), 0xFF947676u);
    EXPECT_EQ(source.image().pixel(1, 2), 0xFF808080u);
}

TEST(AdjustBitmap, IgnoresAbsentAndEmptyBitmaps)
{
    // A null pointer and an empty bitmap are both accepted and change nothing.
    AdjustBitmap(nullptr, 10, 10, 10);
    fmx::TBitmap empty;
    AdjustBitmap(&empty, 10, 10, 10);
    EXPECT_TRUE(empty.IsEmpty());
}

// The preview is written straight from the selected bitmap, in one pass.
TEST(AdjustBitmap, IntoATargetEqualsAdjustColorPerPixelAndLeavesTheSourceAlone)
{
    // At eight 32-bit pixels per 256-bit step, 37 is four full steps and a tail of 5.
    fmx::TBitmap source(37, 5);  // rows longer than one AVX2 step, with a tail
    {
        // The braces end the mapping before the pixels are read back.
        fmx::TBitmapMapping mapping(source, fmx::TMapAccess::Write);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 37; ++x)
                mapping.Data().SetPixel(x, y, x % 5 == 0 ? 0 : 0x50505050u + quint32(x * 0x01030507 + y * 0x00110000));
        // Red 0x50 + 60 = 0x8C, above alpha 0x80; green and blue 0x50 - 30 = 0x32. This is the
        // pixel checked at the end.
        mapping.Data().SetPixel(1, 1, 0x80505050u);
    }
    const std::vector<quint32> before = [&] {
        std::vector<quint32> pixels;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 37; ++x)
                pixels.push_back(source.image().pixel(x, y));
        return pixels;
    }();
    // The target starts 3×3 and must come back with the source's 37×5 size.
    fmx::TBitmap target(3, 3);

    AdjustBitmap(source, target, 60, 0, 0);

    ASSERT_EQ(target.Width(), 37);
    ASSERT_EQ(target.Height(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) {
            const quint32 old = before[size_t(y * 37 + x)];
            EXPECT_EQ(source.image().pixel(x, y), old) << x << ',' << y;
            EXPECT_EQ(reinterpret_cast<const quint32*>(target.image().constScanLine(y))[x],
                      old == 0 ? 0 : AdjustColor(old, 60, 0, 0))
                << x << ',' << y;
        }
    EXPECT_EQ(target.image().pixel(1, 1), 0x808C3232u) << "stored as computed, red above alpha";
}

// Pixels of the target's own are written over; pixels it shares (with the
// source, or with a style item it was applied to) never are.
TEST(AdjustBitmap, IntoATargetReusesOnlyUnsharedPixels)
{
    fmx::TBitmap source(8, 8);
    fmx::TBitmap target(8, 8);
    // The first call may write into the target's unshared buffer, so the address must stay the
    // same.
    const uchar* own = target.image().constBits();
    AdjustBitmap(source, target, 10, 0, 0);
    EXPECT_EQ(target.image().constBits(), own);

    fmx::TBitmap holder;
    // Once holder shares the target's pixels, the next call must move the target to new pixels and
    // leave holder's as they were.
    holder.Assign(target);
    AdjustBitmap(source, target, 20, 0, 0);
    EXPECT_NE(target.image().constBits(), own);
    EXPECT_EQ(holder.image().constBits(), own);

    // After Assign the target shares the source's pixels, which must not be written.
    target.Assign(source);
    AdjustBitmap(source, target, 30, 0, 0);
    EXPECT_NE(target.image().constBits(), source.image().constBits());

    // An empty source leaves the target empty.
    AdjustBitmap(fmx::TBitmap(), target, 30, 0, 0);
    EXPECT_TRUE(target.IsEmpty());
}

}  // namespace

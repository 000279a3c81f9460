/*
 * Tests exact and tolerance-based colour replacement on bitmaps. Two helpers write a row-major
 * list of stored pixel values into a bitmap and read them back, so every check compares stored
 * words rather than colours. Exact replacement is run four ways per case: in place, from a source
 * into a separate preview, and through a tolerance of 0 in both forms. Further tests cover the row
 * kernel at many lengths and the copy and empty cases. The tolerance tests render an anti-aliased
 * disc and compare the result with the same disc drawn in the new colour; others cover
 * premultiplied edges over transparency and the shape of the weight curve.
 */
#include "services/ReplaceColor.h"

#include "services/Oklab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using fmx::TAlphaColor;
using fmx::TBitmap;
using fmx::TBitmapData;
using fmx::TMapAccess;

namespace {

// A bitmap of the given size whose pixels, row by row, are the stored values given.
TBitmap makeBitmap(int width, int height, const std::vector<TAlphaColor>& pixels)
{
    // pixels must hold at least width * height values, indexed y * width + x; a failed write map
    // is recorded as a test failure by the expectation.
    TBitmap bitmap(width, height);
    TBitmapData data;
    EXPECT_TRUE(bitmap.Map(TMapAccess::Write, data));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            data.SetPixel(x, y, pixels[size_t(y * width + x)]);
    }
    bitmap.Unmap(data);
    return bitmap;
}

// Returns the stored values row by row, or an empty vector if the bitmap cannot be mapped for
// reading, so a comparison with a non-empty list then fails.
std::vector<TAlphaColor> pixelsOf(TBitmap& bitmap)
{
    std::vector<TAlphaColor> pixels;
    TBitmapData data;
    if (!bitmap.Map(TMapAccess::Read, data))
        return pixels;
    for (int y = 0; y < data.Height; ++y) {
        for (int x = 0; x < data.Width; ++x)
            pixels.push_back(data.GetPixel(x, y));
    }
    bitmap.Unmap(data);
    return pixels;
}

}  // namespace

TEST(ReplaceColor, SwapsExactStoredValuesOnly)
{
    // before and after each hold six values, exactly filling the 3 x 2 bitmap used below.
    struct Case {
        const char* name;
        TAlphaColor find;
        TAlphaColor replace;
        std::vector<TAlphaColor> before;
        std::vector<TAlphaColor> after;
    };
    const Case cases[] = {
        // Half-transparent white is stored premultiplied as 80808080 and is not white.
        {"white only when stored as white", 0xFFFFFFFF, 0xFF000000,
         {0xFFFFFFFF, 0x80808080, 0xFFFFFFFE, 0xFFFFFFFF, 0x00000000, 0x7FFFFFFF},
         {0xFF000000, 0x80808080, 0xFFFFFFFE, 0xFF000000, 0x00000000, 0x7FFFFFFF}},
        {"Null fills the transparent pixels", 0x00000000, 0xFF00FF00,
         {0x00000000, 0xFF000000, 0x00000000, 0x01000000, 0x00FFFFFF, 0x00000000},
         {0xFF00FF00, 0xFF000000, 0xFF00FF00, 0x01000000, 0x00FFFFFF, 0xFF00FF00}},
        {"alpha takes part in the match", 0x80400000, 0x80004000,
         {0x80400000, 0xFF400000, 0x40400000, 0x80400000, 0x80400001, 0x80400000},
         {0x80004000, 0xFF400000, 0x40400000, 0x80004000, 0x80400001, 0x80004000}},
        // Stored as given, even where a channel exceeds its alpha.
        {"replace colour is stored unconverted", 0xFF123456, 0x80FF0000,
         {0xFF123456, 0xFF123456, 0, 0, 0, 0}, {0x80FF0000, 0x80FF0000, 0, 0, 0, 0}},
        {"same colour changes nothing", 0xFF808080, 0xFF808080,
         {0xFF808080, 0x11223344, 0, 0xFF808080, 0, 0}, {0xFF808080, 0x11223344, 0, 0xFF808080, 0, 0}},
        {"pixels already of the replace colour stay", 0xFF0000FF, 0xFFFF0000,
         {0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF, 0, 0},
         {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0, 0}},
    };
    // Each case must give the same after list through all four entry points, and the two-bitmap
    // forms must leave their source as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 3 x 2, so rows and columns are not interchangeable.
        TBitmap bitmap = makeBitmap(3, 2, c.before);
        ReplaceBitmapColor(&bitmap, c.find, c.replace);
        EXPECT_EQ(pixelsOf(bitmap), c.after);
        // The preview's way: read one bitmap, write another, in one pass.
        TBitmap source = makeBitmap(3, 2, c.before);
        TBitmap preview;
        ReplaceBitmapColor(source, preview, c.find, c.replace);
        EXPECT_EQ(pixelsOf(preview), c.after);
        EXPECT_EQ(pixelsOf(source), c.before);
        // A tolerance of 0 is this exact replace, both ways.
        const TToleranceReplacement exact{c.find, c.replace, 0};
        TBitmap tolerant = makeBitmap(3, 2, c.before);
        ReplaceBitmapColor(&tolerant, exact);
        EXPECT_EQ(pixelsOf(tolerant), c.after);
        TBitmap tolerantPreview;
        // Reuses source, which the check just above has shown still holds the before values.
        ReplaceBitmapColor(source, tolerantPreview, exact);
        EXPECT_EQ(pixelsOf(tolerantPreview), c.after);
    }
}

// Each row puts the find value at every index divisible by 3 and at the last index; the other
// entries hold i, which never equals the find value. For length 5 the matches sit at 0, 3 and 4;
// length 0 passes an empty row, which must be left alone.
TEST(ReplaceColor, RowKernelMatchesThePlainRuleAtEveryLength)
{
    // Lengths around vector widths, with matches at both ends.
    for (qsizetype length = 0; length <= 37; ++length) {
        std::vector<quint32> row(static_cast<size_t>(length));
        for (qsizetype i = 0; i < length; ++i)
            row[size_t(i)] = (i % 3 == 0 || i == length - 1) ? 0xFF00FF00u : quint32(i);
        // The expected row comes from the plain per-pixel rule, so any difference points at the
        // kernel.
        std::vector<quint32> expected = row;
        for (quint32& p : expected)
            p = p == 0xFF00FF00u ? 0x12345678u : p;
        ReplaceColorInRow(row.data(), length, 0xFF00FF00u, 0x12345678u);
        EXPECT_EQ(row, expected) << "length " << length;
    }
}

// After Assign, replacing in the copy must not reach the source's pixels; the half-transparent
// value is in neither list as white and stays in both.
TEST(ReplaceColor, WorkingCopyNeverChangesItsSource)
{
    TBitmap source = makeBitmap(2, 2, {0xFFFFFFFF, 0, 0xFFFFFFFF, 0x80808080});
    TBitmap copy;
    copy.Assign(source);
    ReplaceBitmapColor(&copy, 0xFFFFFFFF, 0xFF000000);
    EXPECT_EQ(pixelsOf(copy), (std::vector<TAlphaColor>{0xFF000000, 0, 0xFF000000, 0x80808080}));
    EXPECT_EQ(pixelsOf(source), (std::vector<TAlphaColor>{0xFFFFFFFF, 0, 0xFFFFFFFF, 0x80808080}));
}

// A null bitmap and an empty one must both return without effect; the only checks are that nothing
// fails and the empty bitmap stays empty.
TEST(ReplaceColor, NothingToMapIsLeftAlone)
{
    ReplaceBitmapColor(nullptr, 0, 0xFFFFFFFF);
    TBitmap empty;
    ReplaceBitmapColor(&empty, 0, 0xFFFFFFFF);
    EXPECT_TRUE(empty.IsEmpty());
}

namespace {

// The disc has radius 8 about the centre (12, 12), so its whole edge lies inside a 24 x 24 bitmap
// with background all round.
constexpr int kDiscSide = 24;

// The share of a pixel inside a disc of radius 8 at the centre, from 8 x 8 samples.
float DiscCoverage(int x, int y)
{
    int inside = 0;
    for (int sy = 0; sy < 8; ++sy)
        for (int sx = 0; sx < 8; ++sx) {
            const float dx = float(x) + (float(sx) + 0.5f) / 8 - kDiscSide / 2.0f;
            const float dy = float(y) + (float(sy) + 0.5f) / 8 - kDiscSide / 2.0f;
            inside += dx * dx + dy * dy <= 64 ? 1 : 0;
        }
    return float(inside) / 64;
}

// Takes the 8-bit channel at shift from both colours, blends them linearly by coverage and rounds.
// With coverage 0.5 and channels 30 and 245, the mix is 137.5, which rounds to 138.
quint32 MixChannel(TAlphaColor over, TAlphaColor under, float coverage, int shift)
{
    const float mixed = float((over >> shift) & 0xFFu) * coverage + float((under >> shift) & 0xFFu) * (1 - coverage);
    return quint32(std::lround(mixed)) << shift;
}

// The disc of colour over an opaque background as a rasteriser blends it.
TAlphaColor DiscPixel(TAlphaColor disc, TAlphaColor background, int x, int y)
{
    const float coverage = DiscCoverage(x, y);
    return 0xFF000000u | MixChannel(disc, background, coverage, 16) | MixChannel(disc, background, coverage, 8)
        | MixChannel(disc, background, coverage, 0);
}

// The largest absolute difference over all four channels, alpha included; 0xFF102030 against
// 0xFF122030 gives 2.
int ChannelDistance(TAlphaColor x, TAlphaColor y)
{
    const auto channel = [](TAlphaColor c, int shift) { return int((c >> shift) & 0xFFu); };
    int most = 0;
    for (int shift : {24, 16, 8, 0})
        most = std::max(most, std::abs(channel(x, shift) - channel(y, shift)));
    return most;
}

}  // namespace

TEST(ReplaceColor, ToleranceTurnsAnAntiAliasedEdgeIntoTheSameEdgeOfTheNewColour)
{
    constexpr TAlphaColor kBlue = 0xFF1E88E5, kRed = 0xFFE53935;
    struct Case {
        const char* name;
        TAlphaColor background;
    } cases[] = {{"light background", 0xFFF5F5F5}, {"dark background", 0xFF202020}, {"grey background", 0xFF9E9E9E}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // before and ideal use the same coverages, so ideal is exactly what a perfect recolour of
        // before would be.
        std::vector<TAlphaColor> before, ideal;
        for (int y = 0; y < kDiscSide; ++y)
            for (int x = 0; x < kDiscSide; ++x) {
                before.push_back(DiscPixel(kBlue, c.background, x, y));
                ideal.push_back(DiscPixel(kRed, c.background, x, y));
            }
        // Just enough to reach the background: the whole edge lies within it.
        const float tolerance = OklabDistance(OklabOf(kBlue), OklabOf(c.background));
        TBitmap bitmap = makeBitmap(kDiscSide, kDiscSide, before);
        ReplaceBitmapColor(&bitmap, TToleranceReplacement{kBlue, kRed, tolerance});
        const std::vector<TAlphaColor> after = pixelsOf(bitmap);
        TBitmap exact = makeBitmap(kDiscSide, kDiscSide, before);
        ReplaceBitmapColor(&exact, kBlue, kRed);
        const std::vector<TAlphaColor> exactAfter = pixelsOf(exact);
        // worst and worstExact are the largest channel errors from the ideal edge after the
        // tolerance replace and the exact replace.
        int worst = 0, worstExact = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            worst = std::max(worst, ChannelDistance(after[i], ideal[i]));
            worstExact = std::max(worstExact, ChannelDistance(exactAfter[i], ideal[i]));
            // Only stored values equal to the background or to the full disc colour are pinned
            // exactly; edge pixels are judged by the worst error.
            if (before[i] == c.background) {
                EXPECT_EQ(after[i], before[i]) << "the background moved at " << i;
            }
            if (before[i] == kBlue) {
                EXPECT_EQ(after[i], kRed) << i;
            }
        }
        // The exact replace leaves the edge blue: the fringe this removes.
        EXPECT_GT(worstExact, 60);
        // Within a few steps of the ideal edge: OKLab distance is not linear along an sRGB blend.
        EXPECT_LE(worst, 16);
    }
}

TEST(ReplaceColor, ToleranceKeepsAlphaAndMovesTheStraightColour)
{
    // A disc edge over transparency: every pixel is the find colour at some alpha.
    const TAlphaColor find = 0xFF1E88E5, replace = 0xFFE53935;
    std::vector<TAlphaColor> before, expected;
    for (quint32 alpha : {255u, 200u, 128u, 40u, 1u, 0u}) {
        // Scales a channel by alpha / 255 and rounds half up; for alpha 128 and channel 30 that is
        // 15.06 + 0.5, giving 15.
        const auto premultiply = [alpha](TAlphaColor c, int shift) {
            return quint32(int(float((c >> shift) & 0xFFu) / 255 * float(alpha) + 0.5f)) << shift;
        };
        before.push_back(alpha << 24 | premultiply(find, 16) | premultiply(find, 8) | premultiply(find, 0));
        expected.push_back(alpha << 24 | premultiply(replace, 16) | premultiply(replace, 8) | premultiply(replace, 0));
    }
    expected.back() = before.back();  // alpha 0 stays as stored
    TBitmap bitmap = makeBitmap(6, 1, before);
    ReplaceBitmapColor(&bitmap, TToleranceReplacement{find, replace, 40});
    const std::vector<TAlphaColor> after = pixelsOf(bitmap);
    for (size_t i = 0; i < after.size(); ++i) {
        // The alpha byte must come out unchanged for every pixel, including alpha 1 and alpha 0.
        EXPECT_EQ(after[i] >> 24, before[i] >> 24);
        // Un-premultiplying a low alpha loses precision: allow what one step of that alpha is.
        EXPECT_LE(ChannelDistance(after[i], expected[i]), 1) << std::hex << before[i] << " gave " << after[i];
    }
}

TEST(ReplaceColor, ToleranceWeightFallsSmoothlyFromOneToNothing)
{
    // The weight is pinned at both ends and at the midpoint.
    EXPECT_EQ(ToleranceWeight(0), 1.0f);
    EXPECT_EQ(ToleranceWeight(1), 0.0f);
    EXPECT_EQ(ToleranceWeight(0.5f), 0.5f);
    // 0.0625 is exact in binary, so the last step compares the weight at 0.9375 with the weight at
    // exactly 1.
    for (float x = 0; x < 1; x += 0.0625f)
        EXPECT_GT(ToleranceWeight(x), ToleranceWeight(x + 0.0625f));
    // No step where the pieces meet.
    for (float x : {0.1f, 0.9f})
        EXPECT_NEAR(ToleranceWeight(std::nextafter(x, 0.0f)), ToleranceWeight(std::nextafter(x, 1.0f)), 1e-5f);
}

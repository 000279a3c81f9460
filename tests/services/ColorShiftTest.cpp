/*
 * Tests a hue, saturation and lightness shift in four forms: TPixelShifter on premultiplied
 * pixels, ShiftColor on colour values, ShiftBitmap both in place and into another bitmap, and
 * MatchColorShift, which finds a shift taking one colour onto another. Single pixels are checked
 * for invariants (alpha kept, greys stay grey, channels not above alpha, alpha-0 pixels unchanged)
 * and for known results. Bitmaps must equal shiftPixel applied to each pixel, and a zero shift
 * must not touch a bitmap's pixels or its change count. Match results are checked by applying them
 * with ShiftColor.
 */
#include "services/ColorShift.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <vector>

using fmx::TAlphaColor;
using fmx::TBitmap;

namespace {

bool IsGrey(TAlphaColor c)
{
    return fmx::redOf(c) == fmx::greenOf(c) && fmx::greenOf(c) == fmx::blueOf(c);
}

// The largest difference over red, green and blue; alpha is not compared.
int ChannelDistance(TAlphaColor x, TAlphaColor y)
{
    return std::max({std::abs(fmx::redOf(x) - fmx::redOf(y)), std::abs(fmx::greenOf(x) - fmx::greenOf(y)),
                     std::abs(fmx::blueOf(x) - fmx::blueOf(y))});
}

// Copies the words as raw stored pixels into a one-row image, so even values with channels above
// alpha are kept exactly.
TBitmap BitmapOf(const std::vector<TAlphaColor>& pixels)
{
    QImage image(int(pixels.size()), 1, QImage::Format_ARGB32_Premultiplied);
    std::copy(pixels.begin(), pixels.end(), reinterpret_cast<quint32*>(image.scanLine(0)));
    TBitmap bitmap;
    bitmap.setImage(image);
    return bitmap;
}

// Reads only row 0, which is the only row BitmapOf makes.
std::vector<TAlphaColor> PixelsOf(const TBitmap& bitmap)
{
    const auto* row = reinterpret_cast<const quint32*>(bitmap.image().constScanLine(0));
    return {row, row + bitmap.Width()};
}

// Valid premultiplied pixels of every kind, many more than one vector's width.
std::vector<TAlphaColor> SamplePixels()
{
    // Runs first: eight and more equal pixels take the last result in the vector loop.
    std::vector<TAlphaColor> pixels(20, 0xFF1E88E5);
    // Nine half-transparent grey pixels follow the twenty opaque ones.
    pixels.insert(pixels.end(), 9, 0x80404040);
    pixels.insert(pixels.end(), {0x00000000, 0xFF000000, 0xFFFFFFFF, 0xFF808080, 0x80404040, 0xFFFF0000,
                                    0xFF00FF00, 0xFF0000FF, 0x80800000, 0x01010101, 0xFF1E88E5, 0x00123456});
    // A fixed seed stepped by a linear congruential rule gives the same 500 pixels on every run.
    quint32 seed = 12345;
    for (int i = 0; i < 500; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Alpha comes from the seed's top byte, and every third pixel is forced opaque.
        const quint32 alpha = (seed >> 24) | (i % 3 == 0 ? 0xFF : 0);
        // Scaling each channel by alpha/255 keeps it at or below alpha, so the pixel is validly
        // premultiplied. Example: byte 200 at alpha 128 gives 200*128/255 = 100.
        const auto channel = [&](int shift) { return ((seed >> shift) & 0xFFu) * alpha / 255; };
        pixels.push_back(alpha << 24 | channel(16) << 16 | channel(8) << 8 | channel(0));
    }
    return pixels;
}

// Each shift is hue in degrees, then saturation and lightness. Among them are the ±180 hue ends
// and the ±100 lightness ends.
const TColorShift kShifts[] = {
    {120, 0, 0}, {-45, 30, -20}, {180, -100, 50}, {-180, 100, 0}, {33.3f, 12.5f, 0}, {0, 0, 100}, {0, 0, -100}, {7, -60, 80},
};

}  // namespace

TEST(ColorShift, InvariantsOnSinglePixels)
{
    for (const TColorShift& shift : kShifts) {
        // The trace names the shift behind any failure, since the loops run every sample under
        // every shift.
        SCOPED_TRACE(testing::Message() << shift.hue << "," << shift.saturation << "," << shift.lightness);
        const TPixelShifter shifter(shift);
        for (const TAlphaColor pixel : SamplePixels()) {
            const TAlphaColor shifted = shifter.shiftPixel(pixel);
            EXPECT_EQ(fmx::alphaOf(shifted), fmx::alphaOf(pixel)) << std::hex << pixel;
            if (IsGrey(pixel)) {
                EXPECT_TRUE(IsGrey(shifted)) << std::hex << pixel << " became " << shifted;
            }
            // Still a valid premultiplied pixel; alpha 0 keeps what it stores.
            if (fmx::alphaOf(pixel) > 0) {
                EXPECT_LE(std::max({fmx::redOf(shifted), fmx::greenOf(shifted), fmx::blueOf(shifted)}),
                          fmx::alphaOf(shifted));
            }
            // Pixels with alpha 0, such as 0x00123456, come back exactly as stored.
            if (fmx::alphaOf(pixel) == 0) {
                EXPECT_EQ(shifted, pixel);
            }
        }
    }
}

TEST(ColorShift, KnownColours)
{
    const struct {
        const char* name;
        TAlphaColor color;
        TColorShift shift;
        TAlphaColor expected;
    } cases[] = {
        {"red to green", 0xFFFF0000, {120, 0, 0}, 0xFF00FF00},
        {"green to blue", 0xFF00FF00, {120, 0, 0}, 0xFF0000FF},
        {"blue past 360 to red", 0xFF0000FF, {120, 0, 0}, 0xFFFF0000},
        {"red back to blue", 0xFFFF0000, {-120, 0, 0}, 0xFF0000FF},
        {"half opaque colour keeps alpha", 0x80FF0000, {120, 0, 0}, 0x8000FF00},
        {"lightness +100 is white", 0xFF1E88E5, {75, -20, 100}, 0xFFFFFFFF},
        {"lightness -100 is black", 0xFF1E88E5, {-75, 20, -100}, 0xFF000000},
        {"white to black", 0xFFFFFFFF, {0, 0, -100}, 0xFF000000},
        {"black to white", 0x00000000, {0, 0, 100}, 0x00FFFFFF},
        {"saturation -100 is the grey of the lightness", 0xFFFF0000, {0, -100, 0}, 0xFF808080},
        {"saturation +100 is full", 0xFF996666, {0, 100, 0}, 0xFFFF0000},
        {"saturation +50 halves what is missing", 0xFF996666, {0, 50, 0}, 0xFFAA5555},
        {"grey stays under saturation", 0xFF808080, {90, 100, 0}, 0xFF808080},
        {"identity", 0x12345678, {0, 0, 0}, 0x12345678},
    };
    // ShiftColor works on colour values, not premultiplied pixels, so 0x00000000 with lightness
    // +100 becomes white at alpha 0, unlike shiftPixel's rule for alpha-0 pixels.
    for (const auto& c : cases)
        EXPECT_EQ(ShiftColor(c.color, c.shift), c.expected) << c.name << " gave " << std::hex << ShiftColor(c.color, c.shift);
}

TEST(ColorShift, OpaquePixelsAndColourPropertiesAgree)
{
    for (const TColorShift& shift : kShifts) {
        const TPixelShifter shifter(shift);
        for (const TAlphaColor pixel : SamplePixels()) {
            // For opaque pixels the premultiplied and plain forms are the same value, so
            // shiftPixel and ShiftColor must agree.
            if (fmx::alphaOf(pixel) == 255) {
                EXPECT_EQ(shifter.shiftPixel(pixel), ShiftColor(pixel, shift)) << std::hex << pixel;
            }
        }
    }
}

TEST(ColorShift, BitmapsGetEachPixelsOwnShiftInPlaceAndIntoAnother)
{
    const std::vector<TAlphaColor> pixels = SamplePixels();
    for (const TColorShift& shift : kShifts) {
        const TPixelShifter shifter(shift);
        std::vector<TAlphaColor> expected;
        for (const TAlphaColor pixel : pixels)
            expected.push_back(shifter.shiftPixel(pixel));
        TBitmap inPlace = BitmapOf(pixels);
        // The in-place call and the call into a separate target must both equal the single-pixel
        // results, and the source must keep its pixels.
        ShiftBitmap(&inPlace, shift);
        EXPECT_EQ(PixelsOf(inPlace), expected);
        const TBitmap source = BitmapOf(pixels);
        TBitmap target;
        ShiftBitmap(source, target, shift);
        EXPECT_EQ(PixelsOf(target), expected);
        EXPECT_EQ(PixelsOf(source), pixels);
    }
}

TEST(ColorShift, NoShiftLeavesTheBitmapUntouched)
{
    // Channels above alpha are not valid premultiplied pixels, and still come back as stored.
    std::vector<TAlphaColor> pixels = SamplePixels();
    // A channel above alpha (0x10FFFFFF) and colour under alpha 0 (0x00FFFFFF) must both come back
    // unchanged.
    pixels.push_back(0x10FFFFFF);
    pixels.push_back(0x00FFFFFF);
    TBitmap bitmap = BitmapOf(pixels);
    const quint64 changes = bitmap.changeCount();
    ShiftBitmap(&bitmap, TColorShift{});
    EXPECT_EQ(PixelsOf(bitmap), pixels);
    // An unchanged change count shows that a zero shift did not even write the pixels back.
    EXPECT_EQ(bitmap.changeCount(), changes);
    TBitmap target;
    // The zero shift into a target must still copy the pixels across.
    ShiftBitmap(bitmap, target, TColorShift{});
    EXPECT_EQ(PixelsOf(target), pixels);
}

TEST(ColorShift, MatchTakesTheSourceOntoTheTargetWithinTwo)
{
    std::vector<std::pair<TAlphaColor, TAlphaColor>> pairs{
        {0xFFFF0000, 0xFF00FF00}, {0xFF1E88E5, 0xFF43A047}, {0xFF0078D7, 0xFFE4002B}, {0xFF336699, 0xFF808080},
        {0xFF7F7F80, 0xFFFF8800}, {0xFF010203, 0xFFFEFDFC}, {0xFFFFFF00, 0xFF000080},
    };
    quint32 seed = 99;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The seed's upper 24 bits become the colour, made opaque.
        const TAlphaColor from = 0xFF000000u | (seed >> 8);
        seed = seed * 1664525u + 1013904223u;
        pairs.emplace_back(from, 0xFF000000u | (seed >> 8));
    }
    for (const auto& [from, to] : pairs) {
        // Grey sources are skipped because a shift keeps greys grey, so no shift could take them
        // onto a coloured target.
        if (IsGrey(from))
            continue;
        const TColorShift shift = MatchColorShift(from, to);
        // The match is accepted when every channel lands within 2 of the target, and each
        // component must stay within its range.
        EXPECT_LE(ChannelDistance(ShiftColor(from, shift), to), 2)
            << std::hex << from << " to " << to << " gave " << ShiftColor(from, shift);
        EXPECT_TRUE(shift.hue >= -180 && shift.hue <= 180 && shift.saturation >= -100 && shift.saturation <= 100
                    && shift.lightness >= -100 && shift.lightness <= 100);
    }
}

TEST(ColorShift, MatchFromAGreyMatchesTheLightnessAndKeepsGreysGrey)
{
    // The source is grey and the target is not; the shift can only move the grey's lightness.
    const TColorShift shift = MatchColorShift(0xFF808080, 0xFFFF8800);
    const TAlphaColor shifted = ShiftColor(0xFF808080, shift);
    EXPECT_TRUE(IsGrey(shifted));
    // FF8800's lightness is (FF + 00) / 2.
    EXPECT_NEAR(fmx::redOf(shifted), 0x80, 2);
}

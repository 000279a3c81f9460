/*
 * Checks that encodePng turns premultiplied images into straight-alpha PNG bytes, using
 * unpremultipliedPixel, which is compared against Qt's own qUnpremultiply and against hand-worked
 * values. Output is read back two ways: through Qt's PNG reader for straight pixels, and through
 * decodeImage for an exact round trip. The round trip also checks that the IHDR colour type
 * depends on whether the image has any transparency. Straight-alpha input and a null image cover
 * the remaining inputs.
 */
#include "framework/graphics/BitmapCodec.h"
#include "framework/graphics/PngEncoder.h"

#include "TestImages.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace fmx;

namespace {

// Decoded by Qt's reader into straight ARGB, as any PNG viewer would see it.
QImage straightPixels(const QByteArray& png)
{
    // Converting to ARGB32 makes pixel() return straight values whatever format the reader picked,
    // so results compare directly against the expected straight colours.
    return QImage::fromData(png, "png").convertToFormat(QImage::Format_ARGB32);
}

quint8 colourType(const QByteArray& png)
{
    // Byte 25 is 8 signature + 4 length + 4 type + 4 width + 4 height + 1 bit depth, so this
    // assumes IHDR is the first chunk; by the PNG standard 2 means RGB and 6 means RGBA.
    return quint8(png.at(25));  // signature, IHDR length and type, width, height, bit depth
}

}  // namespace

TEST(PngEncoder, UnpremultipliesValidPixelsAsQtDoes)
{
    // A valid premultiplied pixel has each colour channel at most alpha, so channel runs only up
    // to alpha; green is alpha - channel and blue channel / 2, which also stay within range.
    // ASSERT stops at the first mismatch instead of flooding some 33,000 failures.
    for (int alpha = 0; alpha <= 255; ++alpha)
        for (int channel = 0; channel <= alpha; ++channel) {
            const QRgb pixel = qRgba(channel, alpha - channel, channel / 2, alpha);
            ASSERT_EQ(unpremultipliedPixel(pixel), qUnpremultiply(pixel)) << std::hex << pixel;
        }
}

// Some cases are invalid premultiplied pixels with a channel above alpha. For example, 0x808C3232
// has alpha 128 and red 140 > 128, which saturates to 0xFF, while green 50 becomes 50*255/128 ≈
// 99.6, written as 0x64. Zero alpha yields all zero even when colour is left over.
TEST(PngEncoder, WritesStraightAlphaWithChannelsAboveAlphaSaturated)
{
    const struct {
        const char* name;
        QRgb premultiplied;
        QRgb straight;
    } cases[] = {
        {"808C3232: red above alpha saturates", 0x808C3232, 0x80FF6464},
        {"every channel above alpha", 0x10FF8011, 0x10FFFFFF},
        {"fully transparent", 0x00000000, 0x00000000},
        {"transparent with colour left over", 0x00102030, 0x00000000},
        {"opaque", 0xFF123456, 0xFF123456},
        {"half transparent", 0x80402010, 0x80804020},
        {"channel equal to alpha", 0x33330000, 0x33FF0000},
        {"nearly transparent", 0x01010001, 0x01FF00FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unpremultipliedPixel(c.premultiplied), c.straight);
        // The same expectation is checked on the encoded file, read back by Qt at pixel (0, 0), so
        // the encoder must apply the same conversion as unpremultipliedPixel.
        const QByteArray png = encodePng(testimages::premultiplied(2, 1, {c.premultiplied, 0xFF000000}));
        EXPECT_EQ(straightPixels(png).pixel(0, 0), c.straight);
    }
}

// The first 10 columns are fully transparent, rows above 20 are opaque, and the rest have random
// alpha. Every third row is noise, giving each filter a different best case. The decoded image
// must equal the source exactly, so unpremultiplying and premultiplying again must lose nothing
// for valid pixels.
TEST(PngEncoder, RoundTripsEveryValidPixelThroughEachFilter)
{
    // Gradients, flat runs, edges and noise, so each row filter gets picked somewhere.
    QRandomGenerator random(3);
    const auto make = [&](bool opaque) {
        QImage image(67, 45, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = opaque ? 255 : (x < 10 ? 0 : y < 20 ? 255 : int(random.bounded(256)));
                const int noise = y % 3 == 0 ? int(random.bounded(256)) : (x * 4 + y) % 256;
                // Since v is at most 255, v * alpha / 255 never exceeds alpha, so every pixel is
                // valid premultiplied. For example, x = 66 gives 198, and with alpha 128 that
                // scales to 99.
                const auto scaled = [alpha](int v) { return v * alpha / 255; };
                image.setPixel(x, y, qRgba(scaled(noise), scaled(x * 3), scaled(y < 30 ? 40 : noise), alpha));
            }
        return image;
    };
    const struct {
        const char* name;
        bool opaque;
        quint8 colourType;
    } cases[] = {{"with alpha: RGBA", false, 6}, {"opaque: RGB", true, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage pixels = make(c.opaque);
        const QByteArray png = encodePng(pixels);
        EXPECT_EQ(colourType(png), c.colourType);
        const DecodedImage decoded = decodeImage(png, "png");
        // ASSERT skips the pixel comparison when decoding failed, and shows the decoder's error
        // text instead.
        ASSERT_FALSE(decoded.image.isNull()) << decoded.error.toStdString();
        EXPECT_EQ(decoded.image, pixels);
    }
}

TEST(PngEncoder, OtherFormatsAreTakenAsTheirPixelsAndNullGivesNothing)
{
    // A straight ARGB32 image is written as its pixels, so half-transparent red comes back
    // unchanged; a null image yields an empty byte array rather than a file.
    QImage straight(2, 1, QImage::Format_ARGB32);
    straight.setPixel(0, 0, 0x80FF0000);
    straight.setPixel(1, 0, 0xFF00FF00);
    EXPECT_EQ(straightPixels(encodePng(straight)), straight);
    EXPECT_TRUE(encodePng(QImage()).isEmpty());
}

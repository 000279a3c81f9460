#include "services/ReplaceColor.h"

#include <gtest/gtest.h>

#include <vector>

using fmx::TAlphaColor;
using fmx::TBitmap;
using fmx::TBitmapData;
using fmx::TMapAccess;

namespace {

// A bitmap of the given size whose pixels, row by row, are the stored values given.
TBitmap makeBitmap(int width, int height, const std::vector<TAlphaColor>& pixels)
{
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
    }
}

TEST(ReplaceColor, RowKernelMatchesThePlainRuleAtEveryLength)
{
    // Lengths around vector widths, with matches at both ends.
    for (qsizetype length = 0; length <= 37; ++length) {
        std::vector<quint32> row(static_cast<size_t>(length));
        for (qsizetype i = 0; i < length; ++i)
            row[size_t(i)] = (i % 3 == 0 || i == length - 1) ? 0xFF00FF00u : quint32(i);
        std::vector<quint32> expected = row;
        for (quint32& p : expected)
            p = p == 0xFF00FF00u ? 0x12345678u : p;
        ReplaceColorInRow(row.data(), length, 0xFF00FF00u, 0x12345678u);
        EXPECT_EQ(row, expected) << "length " << length;
    }
}

TEST(ReplaceColor, WorkingCopyNeverChangesItsSource)
{
    TBitmap source = makeBitmap(2, 2, {0xFFFFFFFF, 0, 0xFFFFFFFF, 0x80808080});
    TBitmap copy;
    copy.Assign(source);
    ReplaceBitmapColor(&copy, 0xFFFFFFFF, 0xFF000000);
    EXPECT_EQ(pixelsOf(copy), (std::vector<TAlphaColor>{0xFF000000, 0, 0xFF000000, 0x80808080}));
    EXPECT_EQ(pixelsOf(source), (std::vector<TAlphaColor>{0xFFFFFFFF, 0, 0xFFFFFFFF, 0x80808080}));
}

TEST(ReplaceColor, NothingToMapIsLeftAlone)
{
    ReplaceBitmapColor(nullptr, 0, 0xFFFFFFFF);
    TBitmap empty;
    ReplaceBitmapColor(&empty, 0, 0xFFFFFFFF);
    EXPECT_TRUE(empty.IsEmpty());
}

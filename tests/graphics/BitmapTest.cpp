/*
 * Tests TBitmap on its own: mapping through TBitmapData for reading and writing, the pixel storage
 * format, the pixel sharing that Assign sets up, and the detaching that a write mapping triggers.
 * It also checks the changeCount that marks possible changes. Each access goes Map, then GetPixel,
 * SetPixel or a scanline, then Unmap, and the helpers keep that same pairing.
 */
#include "framework/graphics/Bitmap.h"

#include "TestImages.h"

#include <gtest/gtest.h>

using namespace fmx;

namespace {

// Builds the pixels from premultiplied values, so tests can state the exact stored numbers.
TBitmap bitmapOf(int width, int height, std::initializer_list<quint32> pixels)
{
    TBitmap bitmap;
    bitmap.setImage(testimages::premultiplied(width, height, pixels));
    return bitmap;
}

// Maps for reading only, so a shared bitmap stays shared; a failed map is recorded but the read
// still runs.
TAlphaColor pixelAt(TBitmap& bitmap, int x, int y)
{
    TBitmapData data;
    EXPECT_TRUE(bitmap.Map(TMapAccess::Read, data));
    const TAlphaColor value = data.GetPixel(x, y);
    bitmap.Unmap(data);
    return value;
}

// Each call maps and unmaps once, so a test can count one write per call when checking detachment.
void writePixel(TBitmap& bitmap, TMapAccess access, int x, int y, TAlphaColor value)
{
    TBitmapData data;
    ASSERT_TRUE(bitmap.Map(access, data));
    data.SetPixel(x, y, value);
    bitmap.Unmap(data);
}

}  // namespace

TEST(Bitmap, EmptyBitmapsCannotBeMapped)
{
    const struct {
        int width, height;
    } sizes[] = {{0, 0}, {0, 5}, {5, 0}, {-1, 3}};
    // A zero or negative side leaves the bitmap empty, and every access mode is refused for it.
    for (const auto& size : sizes)
        for (TMapAccess access : {TMapAccess::Read, TMapAccess::Write, TMapAccess::ReadWrite}) {
            TBitmap bitmap(size.width, size.height);
            TBitmapData data;
            EXPECT_TRUE(bitmap.IsEmpty());
            EXPECT_FALSE(bitmap.Map(access, data)) << size.width << "x" << size.height;
        }
    TBitmap fresh(3, 2);
    EXPECT_FALSE(fresh.IsEmpty());
    EXPECT_EQ(fresh.Width(), 3);
    EXPECT_EQ(fresh.Height(), 2);
    // A new 3 x 2 bitmap starts with all bits zero, that is, transparent black.
    EXPECT_EQ(pixelAt(fresh, 2, 1), 0u);
}

TEST(Bitmap, PixelsAreStoredAndReadUnchanged)
{
    // Values that are no valid premultiplied colour are kept as they are too.
    const TAlphaColor values[] = {0xFF123456, 0x80402010, 0x808C3232, 0x00FFFFFF, 0x00000000, 0x7FFFFFFF};
    TBitmap bitmap(3, 2);
    TBitmapData data;
    ASSERT_TRUE(bitmap.Map(TMapAccess::Write, data));
    EXPECT_EQ(data.Width, 3);
    EXPECT_EQ(data.Height, 2);
    // Index i walks row by row: i % 3 is the column and i / 3 the row, so i = 4 is pixel (1, 1).
    for (int i = 0; i < 6; ++i)
        data.SetPixel(i % 3, i / 3, values[i]);
    bitmap.Unmap(data);

    ASSERT_TRUE(bitmap.Map(TMapAccess::Read, data));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(data.GetPixel(i % 3, i / 3), values[i]) << i;
        // GetPixel, ConstScanline and the backing QImage must all agree, so they read the same
        // memory in the same layout.
        EXPECT_EQ(data.ConstScanline(i / 3)[i % 3], values[i]) << i;
        EXPECT_EQ(bitmap.image().pixel(i % 3, i / 3), values[i]) << i;
    }
    bitmap.Unmap(data);
    EXPECT_EQ(bitmap.image().format(), QImage::Format_ARGB32_Premultiplied);
}

TEST(Bitmap, WriteMappingHoldsTheCurrentPixelsAndScanLinesReachThem)
{
    TBitmap bitmap = bitmapOf(2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    TBitmapData data;
    ASSERT_TRUE(bitmap.Map(TMapAccess::Write, data));
    EXPECT_EQ(data.GetPixel(1, 0), 0xFF000002u);
    // Rows may carry padding, so only a lower bound of width times four bytes is checked; code
    // that walks rows must step by BytesPerLine.
    EXPECT_GE(data.BytesPerLine(), qsizetype(2 * 4));
    quint32* row = data.Scanline(1);
    // A Write mapping starts from the current pixels, not cleared ones: 0xFF000003 plus 0x10 reads
    // back as 0xFF000013.
    row[0] += 0x10;
    row[1] += 0x10;
    bitmap.Unmap(data);
    EXPECT_EQ(pixelAt(bitmap, 0, 1), 0xFF000013u);
    EXPECT_EQ(pixelAt(bitmap, 1, 1), 0xFF000014u);
    // Writing through the scanline of row 1 must not reach row 0.
    EXPECT_EQ(pixelAt(bitmap, 0, 0), 0xFF000001u);
}

TEST(Bitmap, AssignSharesUntilAWriteMappingDetaches)
{
    const struct {
        const char* name;
        bool copyWrites;  // else the source writes
        TMapAccess access;
    } cases[] = {
        {"copy writes", true, TMapAccess::Write},
        {"copy read-writes", true, TMapAccess::ReadWrite},
        {"source writes", false, TMapAccess::Write},
        {"source read-writes", false, TMapAccess::ReadWrite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap source = bitmapOf(2, 1, {0xFF112233, 0x80402010});
        TBitmap copy;
        copy.Assign(source);
        EXPECT_EQ(copy.Width(), 2);
        EXPECT_EQ(copy.Height(), 1);
        // Equal constBits pointers show that Assign shares one buffer rather than copying it.
        EXPECT_EQ(copy.image().constBits(), source.image().constBits()) << "shared before any write";

        TBitmap& writer = c.copyWrites ? copy : source;
        TBitmap& other = c.copyWrites ? source : copy;
        // Whichever side maps for writing gets its own copy. The other side keeps the old pixels,
        // and the untouched pixel (1, 0) is carried into the copy.
        writePixel(writer, c.access, 0, 0, 0xFFABCDEF);
        EXPECT_EQ(pixelAt(writer, 0, 0), 0xFFABCDEFu);
        EXPECT_EQ(pixelAt(other, 0, 0), 0xFF112233u);
        EXPECT_EQ(pixelAt(writer, 1, 0), 0x80402010u);
        EXPECT_NE(copy.image().constBits(), source.image().constBits());

        // Once detached, further writes need no copy and still stay apart.
        const uchar* own = writer.image().constBits();
        writePixel(writer, c.access, 1, 0, 0x01010101);
        // An unchanged buffer address shows that the second write found the pixels already
        // unshared.
        EXPECT_EQ(writer.image().constBits(), own);
        EXPECT_EQ(pixelAt(other, 1, 0), 0x80402010u);
    }
}

TEST(Bitmap, ReadMappingKeepsPixelsShared)
{
    TBitmap source = bitmapOf(1, 1, {0xFF112233});
    TBitmap copy;
    copy.Assign(source);
    TBitmapData data;
    ASSERT_TRUE(copy.Map(TMapAccess::Read, data));
    EXPECT_EQ(data.GetPixel(0, 0), 0xFF112233u);
    copy.Unmap(data);
    // A Read mapping must not split shared pixels.
    EXPECT_EQ(copy.image().constBits(), source.image().constBits());
}

TEST(Bitmap, AssigningFromABitmapMappedForWritingCopiesItsPixels)
{
    TBitmap source = bitmapOf(1, 1, {0xFF000001});
    TBitmapData data;
    ASSERT_TRUE(source.Map(TMapAccess::Write, data));
    TBitmap copy;
    // Assigning while source is mapped for writing takes the pixels as they are at that moment, so
    // later writes through data reach only source.
    copy.Assign(source);
    data.SetPixel(0, 0, 0xFF000002);
    source.Unmap(data);
    EXPECT_EQ(pixelAt(copy, 0, 0), 0xFF000001u);
    EXPECT_EQ(pixelAt(source, 0, 0), 0xFF000002u);
}

TEST(Bitmap, AssigningAnEmptyBitmapEmptiesAndSetImagePremultiplies)
{
    TBitmap bitmap = bitmapOf(1, 1, {0xFF000001});
    bitmap.Assign(TBitmap());
    EXPECT_TRUE(bitmap.IsEmpty());

    QImage straight(1, 1, QImage::Format_ARGB32);
    straight.setPixel(0, 0, 0x80FF0000);
    bitmap.setImage(straight);
    EXPECT_EQ(bitmap.image().format(), QImage::Format_ARGB32_Premultiplied);
    // setImage converts straight ARGB32: 0x80FF0000 has alpha 0x80, so red becomes 0xFF * 0x80 /
    // 255 = 0x80, giving 0x80800000.
    EXPECT_EQ(pixelAt(bitmap, 0, 0), 0x80800000u);
}

TEST(Bitmap, ChangeCountMovesWithEveryPossibleChangeOnly)
{
    TBitmap bitmap = bitmapOf(1, 1, {0xFF000001});
    TBitmap same;
    same.Assign(bitmap);
    quint64 count = bitmap.changeCount();

    // same already shares bitmap's buffer, so this Assign changes nothing and must not count.
    bitmap.Assign(same);  // the very same pixels
    EXPECT_EQ(bitmap.changeCount(), count);
    TBitmapData data;
    ASSERT_TRUE(bitmap.Map(TMapAccess::Read, data));
    bitmap.Unmap(data);
    EXPECT_EQ(bitmap.changeCount(), count);

    ASSERT_TRUE(bitmap.Map(TMapAccess::Write, data));
    // A write mapping counts once at Map, since pixels may change at any time while mapped, and
    // once more at Unmap when the writes end.
    EXPECT_NE(bitmap.changeCount(), count) << "counts while mapped";
    count = bitmap.changeCount();
    bitmap.Unmap(data);
    EXPECT_NE(bitmap.changeCount(), count) << "counts again when the writes are done";
    count = bitmap.changeCount();

    // Equal values in a separate buffer still count, so the counter does not compare pixel
    // contents.
    bitmap.Assign(bitmapOf(1, 1, {0xFF000001}));  // equal values, other pixels
    EXPECT_NE(bitmap.changeCount(), count);
}

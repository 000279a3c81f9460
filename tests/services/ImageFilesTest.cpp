/*
 * Checks the file name proposed for an image item, and LoadImageFileInto, which puts a picture
 * file's pixels into one item of an image's MultiResBitmap. The file goes into the item the
 * catalogue entry shows, into an added item when none has that scale, and changes nothing when the
 * file cannot be read.
 */
#include "services/ImageFiles.h"

#include "framework/core/Exception.h"
#include "tests/graphics/TestImages.h"
#include "tests/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fmx;

namespace {

QByteArray png(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return testimages::pngBytes(image);
}

// Bytes that stand for an unreadable PNG item; the cases expect such an item to be replaced
// without its pixels being read.
const QByteArray kDamagedPng = QByteArray::fromHex("89504E470D0A1A0A0000");

// One item per (scale, PNG bytes); empty bytes give an empty item.
std::unique_ptr<StyleObject> imageWith(const std::vector<std::pair<float, QByteArray>>& items)
{
    auto image = std::make_unique<StyleObject>(QStringLiteral("TImage"));
    image->setProperty(QStringLiteral("StyleName"), QStringLiteral("a.png"));
    CollectionValue collection;
    for (const auto& [scale, bytes] : items) {
        CollectionItem item;
        item.set(QStringLiteral("Scale"), FloatValue{scale, FloatType::Single});
        if (!bytes.isEmpty())
            item.set(QStringLiteral("PNG"), BinaryValue{bytes});
        collection.items.push_back(item);
    }
    image->setProperty(QStringLiteral("MultiResBitmap"), collection);
    return image;
}

// Gives each test its own temporary directory; write puts bytes in a file there and returns the
// file's path.
class LoadImageFileIntoTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        return testfiles::WriteFile(dir, name, bytes);
    }

    QTemporaryDir dir;
};

}  // namespace

TEST(ProposedImageFileName, StyleNameScaleAndExtension)
{
    const struct {
        const char* styleName;
        float scale;
        char16_t separator;
        const char* expected;
    } cases[] = {
        {"Windows 10 Desktopstyle.png", 1, u'.', "Windows 10 Desktopstyle_1.png"},
        {"Windows 10 Desktopstyle.png", 1.5f, u'.', "Windows 10 Desktopstyle_1.5.png"},
        {"Windows 10 Desktopstyle.png", 1.5f, u',', "Windows 10 Desktopstyle_1,5.png"},
        {"iOSstyle.png", 2, u'.', "iOSstyle_2.png"},
        {"no full stop", 3, u'.', "no full stop_3"},
        {"icons.png.bak", 1, u'.', "icons.png_1.bak"},
        {"odd.png", 1.1f, u'.', "odd_1.10000002384186.png"},
    };
    // The scale goes after an underscore, before the last full stop, so "icons.png.bak" keeps
    // ".bak" as its extension and a name without a full stop gets none; 1.1f shows all 15
    // significant digits of the single-precision value.
    for (const auto& c : cases)
        EXPECT_EQ(ProposedImageFileName(QString::fromUtf8(c.styleName), c.scale, TFormatSettings{c.separator}),
                  QString::fromUtf8(c.expected))
            << c.styleName;
}

TEST_F(LoadImageFileIntoTest, TheFileGoesIntoTheItemTheEntryShows)
{
    const QString file = write("new.png", png(32, 32, qRgba(10, 20, 30, 255)));
    const QByteArray small = png(16, 16, qRgba(200, 0, 0, 255));
    const struct {
        const char* name;
        std::vector<std::pair<float, QByteArray>> items;
        float scale;
        // expectedItem is the only index that must end up changed, holding the 32-by-32 file
        // rather than its 16-by-16 pixels; with an empty item at 1.5, the scale-2 item at index 0
        // is taken although scale 1 is just as near.
        int expectedItem;
    } cases[] = {
        {"its own item", {{2, small}, {1, small}}, 1, 1},
        {"an empty item: the nearest one with pixels", {{2, small}, {1.5f, {}}, {1, small}}, 1.5f, 0},
        {"a damaged item is replaced unread", {{2, small}, {1, kDamagedPng}}, 1, 1},
        {"no item with pixels: the item of that scale", {{2, {}}, {1, {}}}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh image per case, so no case sees another case's loaded item.
        const auto image = imageWith(c.items);
        LoadImageFileInto(*image, c.scale, file);
        const TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(*image);
        ASSERT_EQ(bitmaps.Count(), int(c.items.size()));
        for (int i = 0; i < bitmaps.Count(); ++i)
            EXPECT_EQ(bitmaps.Items(i).IsChanged(), i == c.expectedItem) << i;
        const TBitmap& loaded = bitmaps.Items(c.expectedItem).Bitmap();
        EXPECT_EQ(QSize(loaded.Width(), loaded.Height()), QSize(32, 32));
        // A pixel of the file's fill colour proves the file's pixels were loaded, not only its
        // size.
        EXPECT_EQ(loaded.image().pixel(5, 5), qRgba(10, 20, 30, 255));
    }
}

TEST_F(LoadImageFileIntoTest, AnImageWithoutAnItemAtThatScaleGetsOne)
{
    // Only a scale-2 item exists, so loading at 1.5 must append a second item with that scale.
    const auto image = imageWith({{2, {}}});
    LoadImageFileInto(*image, 1.5f, write("new.png", png(4, 4, qRgba(1, 2, 3, 255))));
    const TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(*image);
    ASSERT_EQ(bitmaps.Count(), 2);
    EXPECT_EQ(bitmaps.Items(1).Scale(), 1.5f);
    EXPECT_EQ(bitmaps.Items(1).Bitmap().Width(), 4);
    // And it is written with the style.
    bitmaps.storeInto(*image);
    EXPECT_EQ(image->property(QStringLiteral("MultiResBitmap"))->as<CollectionValue>()->items.size(), 2u);
}

TEST_F(LoadImageFileIntoTest, AFailedLoadChangesNothing)
{
    // An unknown extension, text posing as PNG, a PNG claiming too many pixels and a missing file
    // each throw; the first three share one message prefix, and a missing file has another.
    const QString unknown = write("picture.xyz", png(4, 4, qRgba(1, 2, 3, 255)));
    const QString garbage = write("garbage.png", "not an image");
    // Over the pixel budget: refused before its pixels are allocated.
    const QString huge = write("huge.png", testimages::pngClaiming(8192, 8193));
    const QString missing = dir.filePath("missing.png");
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {unknown, QStringLiteral("Loading bitmap failed (%1).").arg(unknown)},
        {garbage, QStringLiteral("Loading bitmap failed (%1).").arg(garbage)},
        {huge, QStringLiteral("Loading bitmap failed (%1).").arg(huge)},
        {missing, QStringLiteral("Cannot open file \"%1\"").arg(missing)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // The target scale-1 item holds damaged bytes that a good load would replace, so a flag
        // left unchanged shows the failure touched nothing; the scale-2 item is empty.
        const auto image = imageWith({{1, kDamagedPng}, {2, {}}});
        try {
            LoadImageFileInto(*image, 1, c.file);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().startsWith(c.message)) << e.message().toStdString();
        }
        const TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(*image);
        EXPECT_EQ(bitmaps.Count(), 2);
        EXPECT_FALSE(bitmaps.Items(0).IsChanged());
        EXPECT_FALSE(bitmaps.Items(1).IsChanged());
    }
}

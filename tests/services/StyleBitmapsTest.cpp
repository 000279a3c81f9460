/*
 * Tests finding, recolouring and palette-building for the bitmaps held inside a parsed text style.
 * MakeStyle parses kStyle and stores 2 x 2 grey PNGs in three image items and in one rectangle's
 * bitmap fill, leaving the first image's scale 2 item empty. FindStyleBitmaps lists the bitmaps in
 * tree order with a readable place for each. The tests then check that listing, RecolourStyle with
 * and without allBitmaps, byte-for-byte preservation when nothing changes, the place named when a
 * PNG cannot be decoded, and how StylePalette groups property and bitmap colours.
 */
#include "services/AdjustColor.h"
#include "services/RecolourStyle.h"
#include "services/StyleBitmaps.h"
#include "services/StylePalette.h"

#include "framework/core/Exception.h"
#include "framework/graphics/BitmapCodec.h"
#include "framework/graphics/PngEncoder.h"
#include "framework/style/TextStyle.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace fmx;

namespace {

// One catalogue image, and bitmaps the catalogue does not list: an image
// deeper in the tree, an image whose name lacks ".png", a shape's bitmap fill.
const char* const kStyle = "object TStyleContainer\r\n"
                           "  object TImage\r\n"
                           "    StyleName = 'atlas.png'\r\n"
                           "    MultiResBitmap = <\r\n"
                           "      item\r\n"
                           "      end\r\n"
                           "      item\r\n"
                           "        Scale = 2.000000000000000000\r\n"
                           "      end>\r\n"
                           "  end\r\n"
                           "  object TLayout\r\n"
                           "    StyleName = 'buttonstyle'\r\n"
                           "    object TImage\r\n"
                           "      StyleName = 'glyph'\r\n"
                           "      MultiResBitmap = <\r\n"
                           "        item\r\n"
                           "        end>\r\n"
                           "    end\r\n"
                           "    object TRectangle\r\n"
                           "      StyleName = 'back'\r\n"
                           "      Fill.Kind = Bitmap\r\n"
                           "      Fill.Color = claRed\r\n"
                           "    end\r\n"
                           "  end\r\n"
                           "  object TImage\r\n"
                           "    StyleName = 'icons'\r\n"
                           "    MultiResBitmap = <\r\n"
                           "      item\r\n"
                           "      end>\r\n"
                           "  end\r\n"
                           "end\r\n";

constexpr TAlphaColor kGray = 0xFF808080;

// Fills a premultiplied image with one colour and encodes it; the default 2 x 2 size is what the
// width check in the finding test expects.
QByteArray PngOf(TAlphaColor color, int width = 2, int height = 2)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return encodePng(image);
}

// item must be one the style text lists in that MultiResBitmap; its PNG property is set to the
// given bytes.
void SetItemPng(StyleObject& image, int item, const QByteArray& png)
{
    image.property(QStringLiteral("MultiResBitmap"))->as<CollectionValue>()->items[size_t(item)].set(QStringLiteral("PNG"),
                                                                                                      BinaryValue{png});
}

// Child indices follow kStyle: 0 is atlas.png, 1 is buttonstyle with glyph at 0 and back at 1, and
// 2 is icons.
std::unique_ptr<StyleObject> MakeStyle()
{
    auto root = readTextStyle(QByteArray(kStyle), QStringLiteral("bitmaps.style"));
    SetItemPng(*root->child(0), 0, PngOf(kGray));  // the scale 2 item stays empty
    StyleObject& button = *root->child(1);
    SetItemPng(*button.child(0), 0, PngOf(kGray));
    button.child(1)->setProperty(QStringLiteral("Fill.Bitmap.Bitmap.PNG"), BinaryValue{PngOf(kGray)});
    SetItemPng(*root->child(2), 0, PngOf(kGray));
    return root;
}

// The first pixel of every bitmap as written back into the tree.
std::vector<TAlphaColor> StoredFirstPixels(StyleObject& root)
{
    // Attachments are stored first, and the bitmaps are then found again, so the pixels read come
    // from what the tree now holds.
    root.storeAttachments();
    std::vector<TAlphaColor> pixels;
    for (TStyleBitmap& bitmap : FindStyleBitmaps(root))
        pixels.push_back(bitmap.pixels().image().pixel(0, 0));
    return pixels;
}

}  // namespace

// The expected order is tree order, and only the rectangle's fill is not an image item.
TEST(StyleBitmaps, EveryBitmapIsFoundWhereverItIs)
{
    auto root = MakeStyle();
    QStringList places;
    std::vector<bool> imageItems;
    for (TStyleBitmap& bitmap : FindStyleBitmaps(*root)) {
        places << bitmap.where();
        imageItems.push_back(bitmap.isImageItem());
        EXPECT_EQ(bitmap.pixels().Width(), 2);
    }
    EXPECT_EQ(places, (QStringList{"atlas.png: MultiResBitmap, scale 1", "buttonstyle/glyph: MultiResBitmap, scale 1",
                                   "buttonstyle/back: Fill.Bitmap.Bitmap.PNG", "icons: MultiResBitmap, scale 1"}));
    EXPECT_EQ(imageItems, (std::vector<bool>{true, true, false, true}));
}

TEST(StyleBitmaps, ApplyAllReachesTheOtherBitmapsOnlyWhenAskedAndEachOnce)
{
    constexpr TAlphaColor kGrayRedder = 0xFF947676;  // (20, 0, 0) once
    // The catalogue's empty scale 2 entry recolours the scale 1 item a second time.
    const TAlphaColor kTwice = AdjustColor(kGrayRedder, 20, 0, 0);
    // atlas.png gets the adjustment twice in both cases; only allBitmaps reaches glyph, back and
    // icons, and each of those exactly once.
    const struct {
        const char* name;
        bool allBitmaps;
        std::vector<TAlphaColor> expected;
    } cases[] = {
        {"catalogue only", false, {kTwice, kGray, kGray, kGray}},
        {"every bitmap", true, {kTwice, kGrayRedder, kGrayRedder, kGrayRedder}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = MakeStyle();
        TStyleRecolour recolour;
        recolour.bitmaps = TColorAdjustment{20, 0, 0};
        // With colour adjustment off, only bitmap pixels can change.
        recolour.adjustColors = false;
        recolour.allBitmaps = c.allBitmaps;
        RecolourStyle(*root, recolour);
        EXPECT_EQ(StoredFirstPixels(*root), c.expected);
    }
}

TEST(StyleBitmaps, ABitmapHeldElsewhereKeepsItsBytesWhenNothingChanges)
{
    auto root = MakeStyle();
    StyleObject& back = *root->child(1)->child(1);
    const QByteArray before = back.property(QStringLiteral("Fill.Bitmap.Bitmap.PNG"))->as<BinaryValue>()->bytes;
    TStyleRecolour recolour;
    // The find value is in none of the grey bitmaps, so every bitmap is unchanged and back must
    // keep its exact stored bytes rather than be re-encoded.
    recolour.bitmaps = TColorReplacement{0xFF123456, 0xFF000000};
    recolour.allBitmaps = true;
    RecolourStyle(*root, recolour);
    EXPECT_EQ(back.property(QStringLiteral("Fill.Bitmap.Bitmap.PNG"))->as<BinaryValue>()->bytes, before);
}

TEST(StyleBitmaps, ADamagedBitmapElsewhereNamesItsPlace)
{
    auto root = MakeStyle();
    // An eight-byte PNG signature followed by six bytes of text, hence the explicit length of 14.
    root->child(1)->child(1)->setProperty(QStringLiteral("Fill.Bitmap.Bitmap.PNG"),
                                          BinaryValue{QByteArray("\x89PNG\r\n\x1a\nbroken", 14)});
    std::vector<TStyleBitmap> bitmaps = FindStyleBitmaps(*root);
    try {
        // The error arises when the pixels are read, not when the bitmaps are found; index 2 is
        // back in tree order.
        bitmaps[2].pixels();
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("buttonstyle/back: Fill.Bitmap.Bitmap.PNG"))) << e.message().toStdString();
    }
}

TEST(StylePalette, PropertiesWithTheirUsesThenTheMainBitmapColours)
{
    // claRed and xFFFF0000 are two written forms that the palette must merge into one property
    // colour with both places.
    auto root = readTextStyle(QByteArray("object TStyleContainer\r\n"
                                         "  object TText\r\n"
                                         "    StyleName = 'caption'\r\n"
                                         "    Color = claRed\r\n"
                                         "  end\r\n"
                                         "  object TText\r\n"
                                         "    StyleName = 'hint'\r\n"
                                         "    Color = xFFFF0000\r\n"
                                         "  end\r\n"
                                         "  object TImage\r\n"
                                         "    StyleName = 'atlas.png'\r\n"
                                         "    MultiResBitmap = <\r\n"
                                         "      item\r\n"
                                         "      end>\r\n"
                                         "  end\r\n"
                                         "end\r\n"),
                              QStringLiteral("palette.style"));
    // 40 x 40: blue above, white below, and between them a row of anti-aliased shades.
    QImage atlas(40, 40, QImage::Format_ARGB32_Premultiplied);
    atlas.fill(0xFFFFFFFF);
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 40; ++x)
            atlas.setPixel(x, y, 0xFF1E88E5);
    for (int x = 0; x < 40; ++x) {
        // share runs from 0 at x = 0, giving white, to 255 at x = 39, giving the full blue, with
        // integer rounding down in mix.
        const int share = x * 255 / 39;
        const auto mix = [share](int blue, int white) { return (blue * share + white * (255 - share)) / 255; };
        atlas.setPixel(x, 28, qRgb(mix(0x1E, 0xFF), mix(0x88, 0xFF), mix(0xE5, 0xFF)));
    }
    SetItemPng(*root->child(2), 0, encodePng(atlas));

    const std::vector<TPaletteColor> palette = StylePalette(*root);
    ASSERT_FALSE(palette.empty());
    // Property colours come first in the palette, ahead of the bitmap colours.
    EXPECT_EQ(palette[0].color, 0xFFFF0000u);
    EXPECT_EQ(palette[0].kind, TPaletteKind::Property);
    EXPECT_EQ(palette[0].count, 2);
    EXPECT_EQ(palette[0].where, (QStringList{"caption: Color", "hint: Color"}));
    std::vector<TAlphaColor> bitmapColors;
    for (const TPaletteColor& color : palette)
        if (color.kind == TPaletteKind::Bitmap) {
            bitmapColors.push_back(color.color);
            EXPECT_EQ(color.where, QStringList{"atlas.png: MultiResBitmap, scale 1"});
        }
    // The shades join the colour they are near or are too few to list.
    EXPECT_EQ(bitmapColors, (std::vector<TAlphaColor>{0xFF1E88E5, 0xFFFFFFFF}));
}

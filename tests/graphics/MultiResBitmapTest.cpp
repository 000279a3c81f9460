/*
 * Tests the link between a style tree's MultiResBitmap collection and TCustomMultiResBitmap:
 * finding items by scale, reading scales and empty PNG properties, and decoding pixels only when
 * Bitmap() is called. storeAttachments writes changes back into the tree. Unchanged or equal
 * pixels keep their stored bytes, while changed ones are encoded afresh and other item and
 * collection properties stay in place. Flush, the decoded-pixel budget and ScopedPixelBudget check
 * that decoded pixels are counted, refused past the budget and freed again. The helpers build
 * TImage objects from CollectionItem lists and read back the stored PNG bytes.
 */
#include "framework/graphics/BitmapCodec.h"
#include "framework/graphics/MultiResBitmap.h"
#include "framework/core/Exception.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fmx;

namespace {

// One opaque 1 x 1 PNG, the default content of every item that item() builds.
const QByteArray tinyPng = testimages::pngBytes(testimages::premultiplied(1, 1, {0xFF102030}));

// A missing scale leaves the Scale property out and a null png leaves PNG out, while an empty but
// non-null array such as QByteArray("") is still stored.
CollectionItem item(std::optional<Value> scale, QByteArray png = tinyPng)
{
    CollectionItem result;
    if (scale)
        result.set(QStringLiteral("Scale"), *scale);
    if (!png.isNull())
        result.set(QStringLiteral("PNG"), BinaryValue{png});
    return result;
}

Value single(float scale)
{
    // Wraps a scale as a single-precision FloatValue, so tests compare against the float it rounds
    // to.
    return FloatValue{scale, FloatType::Single};
}

// The style name appears in decode error messages, which is why some tests pass their own.
std::unique_ptr<StyleObject> imageWith(std::vector<CollectionItem> items, QString name = QStringLiteral("a.png"))
{
    auto image = std::make_unique<StyleObject>(QStringLiteral("TImage"));
    image->setProperty(QStringLiteral("StyleName"), name);
    image->setProperty(QStringLiteral("MultiResBitmap"), CollectionValue{std::move(items)});
    return image;
}

// Returns null when the item has no PNG property or that property is not binary, so a test can
// check that the property was removed.
const QByteArray* storedPng(const StyleObject& image, int index)
{
    const auto* collection = image.property(QStringLiteral("MultiResBitmap"))->as<CollectionValue>();
    const Value* png = collection->items.at(size_t(index)).find(QStringLiteral("PNG"));
    return png && png->is<BinaryValue>() ? &png->as<BinaryValue>()->bytes : nullptr;
}

}  // namespace

TEST(MultiResBitmap, ItemByScale)
{
    // empty builds an item without PNG bytes.
    struct ItemCase {
        float scale;
        bool empty = false;
    };
    // Each row gives the item scales in order, the request, the two flags and the expected index.
    // A request within a small tolerance of a scale matches the first such item, even if a later
    // one is closer. With exactMatch nothing else is accepted; otherwise the nearest scale wins
    // and ties go to the earliest. Empty items are passed over unless includeEmpty is set.
    const struct {
        const char* name;
        std::vector<ItemCase> items;
        float request;
        bool exactMatch, includeEmpty;
        int expected;  // -1: none
    } cases[] = {
        {"exact 1.5", {{2}, {1.5f}, {1}}, 1.5f, false, false, 1},
        {"exact 1", {{2}, {1.5f}, {1}}, 1, false, false, 2},
        {"exact 3 among 2, 3, 1", {{2}, {3}, {1}}, 3, true, false, 1},
        {"single-precision 1.1", {{1}, {1.1f}}, 1.1f, true, false, 1},
        {"near rounds to the item", {{2}, {1.5f}, {1}}, 1.4996f, true, false, 1},
        {"rounding to 3 decimals decides", {{1.0009f}, {1}}, 1.0005f, false, false, 1},
        {"first within tolerance, not closest", {{1.00009f}, {1}}, 1, false, false, 0},
        {"beyond tolerance takes the nearest", {{5}, {1.0002f}}, 1, false, false, 1},
        {"beyond tolerance with exact match", {{5}, {1.0002f}}, 1, true, false, -1},
        {"nearest below", {{2}, {1.5f}, {1}}, 1.2f, false, false, 2},
        {"nearest above", {{2}, {1.5f}, {1}}, 2.9f, false, false, 0},
        {"no exact item, exact match", {{2}, {1.5f}}, 1, true, false, -1},
        {"empty item skipped for the nearest", {{1, true}, {1.5f}, {2}}, 1, false, false, 1},
        {"empty item included", {{1, true}, {1.5f}, {2}}, 1, false, true, 0},
        {"empty item skipped under exact match", {{1, true}, {1.5f}}, 1, true, false, -1},
        {"tie takes the earliest", {{2}, {1}}, 1.5f, false, false, 0},
        {"tie takes the earliest, reversed", {{1}, {2}}, 1.5f, false, false, 0},
        {"tie past an empty item", {{1, true}, {2}, {1}}, 1.5f, false, false, 1},
        {"all empty", {{2, true}, {1, true}}, 1, false, false, -1},
        {"all empty included", {{2, true}, {1, true}}, 1, false, true, 1},
        {"no items", {}, 1, false, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CollectionItem> items;
        for (const ItemCase& itemCase : c.items)
            items.push_back(item(single(itemCase.scale), itemCase.empty ? QByteArray() : tinyPng));
        auto image = imageWith(std::move(items));
        TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(*image);
        // found is compared by address, so ItemByScale must return the collection's own item, not
        // a copy.
        TCustomBitmapItem* found = bitmaps.ItemByScale(c.request, c.exactMatch, c.includeEmpty);
        if (c.expected < 0)
            EXPECT_EQ(found, nullptr);
        else
            EXPECT_EQ(found, &bitmaps.Items(c.expected));
    }
}

TEST(MultiResBitmap, ScaleIsOneWhenAbsentAndMayBeAnInteger)
{
    // Scale may be absent, an integer or an extended float; each is read back as a float.
    auto image = imageWith({item(std::nullopt), item(Value(qint64{2})), item(FloatValue{1.5L, FloatType::Extended})});
    TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(*image);
    ASSERT_EQ(bitmaps.Count(), 3);
    EXPECT_EQ(bitmaps.Items(0).Scale(), 1.0f);
    EXPECT_EQ(bitmaps.Items(1).Scale(), 2.0f);
    EXPECT_EQ(bitmaps.Items(2).Scale(), 1.5f);
    // A second call on the same object returns the same collection, so item references stay valid
    // between calls.
    EXPECT_EQ(&MultiResBitmapOf(*image), &bitmaps);
}

TEST(MultiResBitmap, EmptyWhenPngIsAbsentOrEmpty)
{
    // Both a missing PNG property and an empty byte array make an empty item, whose bitmap is
    // empty as well.
    auto image = imageWith({item(single(1), QByteArray()), item(single(2), QByteArray("")), item(single(3))});
    TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(*image);
    EXPECT_TRUE(bitmaps.Items(0).IsEmpty());
    EXPECT_TRUE(bitmaps.Items(1).IsEmpty());
    EXPECT_FALSE(bitmaps.Items(2).IsEmpty());
    EXPECT_TRUE(bitmaps.Items(1).Bitmap().IsEmpty());
    EXPECT_EQ(bitmaps.Items(2).Bitmap().Width(), 1);
}

TEST(MultiResBitmap, DecodesOnlyWhenPixelsAreWanted)
{
    // Undecodable bytes go unnoticed until their pixels are asked for.
    auto image = imageWith({item(single(1), QByteArray("not a png")), item(single(2))}, QStringLiteral("x.png"));
    // The clone taken before any access lets sameAs prove that looking at the items changes
    // nothing in the tree.
    const auto before = image->clone();
    TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(*image);
    // Non-empty only means bytes are present; the bad bytes of item 0 are not decoded here, so
    // ItemByScale still picks it.
    EXPECT_FALSE(bitmaps.Items(0).IsEmpty());
    EXPECT_EQ(bitmaps.ItemByScale(1, false, false), &bitmaps.Items(0));
    EXPECT_EQ(bitmaps.Items(1).Bitmap().Width(), 1);
    image->storeAttachments();
    EXPECT_TRUE(image->sameAs(*before));

    try {
        bitmaps.Items(0).Bitmap();
        FAIL() << "no error";
    } catch (const EReadError& e) {
        // The message names the style name and the scale before the decoder's own reason.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot read the bitmap of \"x.png\" at scale 1: ")))
            << e.what();
    }
    image->storeAttachments();
    EXPECT_TRUE(image->sameAs(*before)) << "a bitmap that failed to decode keeps its bytes";
}

TEST(MultiResBitmap, HostilePngsAreRefusedWithoutDecoding)
{
    const struct {
        const char* name;
        QByteArray png;
        const char* reason;
    } cases[] = {
        {"huge", testimages::pngClaiming(100000, 100000), "larger than the limit of 67108864 pixels"},
        {"just over the budget", testimages::pngClaiming(8192, 8193), "larger than the limit"},
        {"truncated", tinyPng.left(tinyPng.size() - 20), ""},
        {"rows missing", testimages::pngClaiming(64, 64), ""},
    };
    // An empty reason only requires an EReadError, while the two size cases must also say why;
    // 67108864 is 8192 x 8192, so 8192 x 8193 is one row past it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = imageWith({item(single(1), c.png)});
        try {
            MultiResBitmapOf(*image).Items(0).Bitmap();
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.reason))) << e.what();
        }
    }
}

TEST(MultiResBitmap, UnchangedBitmapsWriteTheirOriginalBytes)
{
    // Bytes a fresh encoding would not reproduce: other compression, extra chunk.
    QImage picture = testimages::premultiplied(2, 2, {0xFF000000, 0x80402010, 0x00000000, 0xFFFFFFFF});
    picture.setText(QStringLiteral("Comment"), QStringLiteral("kept"));
    const QByteArray original = testimages::pngBytes(picture, 0);
    // This guards the premise: if a fresh encoding gave the same bytes, keeping the original could
    // not be told apart from encoding again.
    ASSERT_NE(original, encodePng(picture));

    auto image = imageWith({item(single(1), original), item(single(2), original)});
    const auto before = image->clone();
    TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(*image);
    TBitmap& first = bitmaps.Items(0).Bitmap();
    TBitmapData data;
    ASSERT_TRUE(first.Map(TMapAccess::Read, data));
    EXPECT_EQ(data.GetPixel(1, 0), 0x80402010u);
    first.Unmap(data);

    // Taking back the very pixels it holds is no change either.
    TBitmap preview;
    // Copying the pixels out and back shares the same buffer again, which BitmapTest shows leaves
    // changeCount unchanged, so the item stays unchanged.
    preview.Assign(first);
    first.Assign(preview);

    EXPECT_FALSE(bitmaps.Items(0).IsChanged());
    image->storeAttachments();
    EXPECT_TRUE(image->sameAs(*before));
    EXPECT_EQ(*storedPng(*image, 0), original);
}

TEST(MultiResBitmap, ChangedBitmapsAreEncodedAfreshKeepingOtherProperties)
{
    // Scale is an integer here and the extra properties follow PNG, so re-encoding must keep
    // order, value types and unknown properties.
    CollectionItem stored = item(Value(qint64{2}));
    stored.set(QStringLiteral("Width"), qint64{1});
    stored.set(QStringLiteral("Height"), qint64{1});
    stored.set(QStringLiteral("FileName"), QStringLiteral("c:\\art\\a.png"));
    stored.set(QStringLiteral("Custom"), Ident{QStringLiteral("Kept")});
    auto image = imageWith({item(single(1)), stored});
    // The collection's own properties, too.
    image->setProperty(QStringLiteral("MultiResBitmap.LoadSize"), qint64{2});
    image->property(QStringLiteral("MultiResBitmap"))->as<CollectionValue>()->propertiesBeforeItems = 1;
    const auto before = image->clone();

    TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(*image);
    TBitmap& bitmap = bitmaps.Items(1).Bitmap();
    // Opaque and valid semi-transparent premultiplied values survive PNG's straight alpha.
    const QImage pixels = testimages::premultiplied(3, 2, {0xFF123456, 0xFF000000, 0xFFFFFFFF, 0x80402010, 0x01010101, 0});
    bitmap.setImage(pixels);
    EXPECT_TRUE(bitmaps.Items(1).IsChanged());
    EXPECT_FALSE(bitmaps.Items(0).IsChanged());
    image->storeAttachments();

    const auto* collection = image->property(QStringLiteral("MultiResBitmap"))->as<CollectionValue>();
    const CollectionItem& written = collection->items.at(1);
    QStringList names;
    for (const Property& p : written.properties)
        names << p.name;
    // PNG keeps its place in the order, and Width and Height are rewritten to the new 3 x 2
    // instead of the stale 1 x 1.
    EXPECT_EQ(names.join(u','), QStringLiteral("Scale,PNG,Width,Height,FileName,Custom"));
    EXPECT_EQ(*written.find(QStringLiteral("Scale")), Value(qint64{2}));
    EXPECT_EQ(*written.find(QStringLiteral("Width")), Value(qint64{3}));
    EXPECT_EQ(*written.find(QStringLiteral("Height")), Value(qint64{2}));
    EXPECT_EQ(*written.find(QStringLiteral("Custom")), Value(Ident{QStringLiteral("Kept")}));
    // The untouched item 0 must compare equal to its state before the save.
    EXPECT_EQ(collection->items.at(0), before->property(QStringLiteral("MultiResBitmap"))->as<CollectionValue>()->items.at(0));
    EXPECT_EQ(*image->property(QStringLiteral("MultiResBitmap.LoadSize")), Value(qint64{2}));
    EXPECT_EQ(collection->propertiesBeforeItems, 1u);

    const DecodedImage reread = decodeImage(*storedPng(*image, 1), "png");
    ASSERT_FALSE(reread.image.isNull()) << reread.error.toStdString();
    // The decoded image must equal the premultiplied input exactly, which holds for these opaque
    // and valid semi-transparent values.
    EXPECT_EQ(reread.image, pixels);

    // A copy of the tree carries the new pixels as well.
    auto copy = image->clone();
    // A clone made after the save carries the new bytes, so storeAttachments writes them into the
    // tree itself.
    EXPECT_EQ(*storedPng(*copy, 1), *storedPng(*image, 1));
}

TEST(MultiResBitmap, AChangedBitmapIsEncodedOncePerSave)
{
    auto image = imageWith({item(single(1))});
    TBitmap& bitmap = MultiResBitmapOf(*image).Items(0).Bitmap();
    // Several changes before a save cost one encoding of the last pixels.
    bitmap.setImage(testimages::premultiplied(1, 1, {0xFF0000FF}));
    bitmap.setImage(testimages::premultiplied(1, 1, {0x80400000}));
    image->storeAttachments();
    const QByteArray first = *storedPng(*image, 0);
    // Only the last of the two setImage calls reaches the stored bytes.
    EXPECT_EQ(decodeImage(first, "png").image.pixel(0, 0), 0x80400000u);

    // Saved again unchanged: the very same bytes, not encoded anew.
    image->storeAttachments();
    // Equal constData pointers show that the second save kept the same byte array instead of
    // encoding again.
    EXPECT_EQ(storedPng(*image, 0)->constData(), first.constData());

    bitmap.setImage(testimages::premultiplied(1, 1, {0xFF00FF00}));
    image->storeAttachments();
    EXPECT_EQ(decodeImage(*storedPng(*image, 0), "png").image.pixel(0, 0), 0xFF00FF00u);
}

TEST(MultiResBitmap, AnItemMadeEmptyLosesItsPixelProperties)
{
    auto image = imageWith({item(single(1))});
    TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(*image);
    // SetSize(0, 0) empties the bitmap; on save the PNG property is removed rather than written
    // empty.
    bitmaps.Items(0).Bitmap().SetSize(0, 0);
    EXPECT_TRUE(bitmaps.Items(0).IsEmpty());
    image->storeAttachments();
    EXPECT_EQ(storedPng(*image, 0), nullptr);
    // A fresh lookup after the save still finds the item, now empty.
    EXPECT_TRUE(MultiResBitmapOf(*image).Items(0).IsEmpty());
}

TEST(MultiResBitmap, AddedItemsReachTheCollection)
{
    StyleObject plain(QStringLiteral("TImage"));
    // Only looking up the collection must not create a MultiResBitmap property.
    MultiResBitmapOf(plain);
    plain.storeAttachments();
    EXPECT_TRUE(plain.properties.empty()) << "an image without bitmaps stays as it was";

    TCustomBitmapItem& added = MultiResBitmapOf(plain).Add(1.5f);
    EXPECT_TRUE(added.IsEmpty());
    // An added item has no pixels, so an exact search that skips empty items finds it only once
    // SetSize gives it some.
    EXPECT_EQ(MultiResBitmapOf(plain).ItemByScale(1.5f, true, false), nullptr);
    added.Bitmap().SetSize(2, 2);
    EXPECT_EQ(MultiResBitmapOf(plain).ItemByScale(1.5f, true, false), &added);
    plain.storeAttachments();

    // The clone builds its collection from the stored tree alone, so this proves that the added
    // item and its pixels were written.
    auto reread = plain.clone();
    TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(*reread);
    ASSERT_EQ(bitmaps.Count(), 1);
    EXPECT_EQ(bitmaps.Items(0).Scale(), 1.5f);
    EXPECT_EQ(bitmaps.Items(0).Bitmap().Width(), 2);
}

TEST(MultiResBitmap, ImageObjectsAreImagesAndTheirDescendants)
{
    const struct {
        const char* className;
        bool carriesBitmaps;
        bool image;
    } cases[] = {
        {"TImage", false, true},
        {"TImage", true, true},
        {"TRectangle", true, false},    // known and no image, whatever it carries
        {"TStyleObject", false, false},
        {"TThirdPartyPicture", true, true},
        {"TThirdPartyPicture", false, false},
    };
    // TImage counts as an image even without bitmaps and TRectangle never does; a class unknown
    // here counts only when it carries a MultiResBitmap property.
    for (const auto& c : cases) {
        StyleObject object{QString::fromLatin1(c.className)};
        if (c.carriesBitmaps)
            object.setProperty(QStringLiteral("MultiResBitmap"), CollectionValue{});
        EXPECT_EQ(IsImageObject(object), c.image) << c.className << " " << c.carriesBitmaps;
    }
}

namespace {

// Bytes a fresh encoding would not reproduce: no compression, a text chunk.
QByteArray pngNoEncoderWrites()
{
    QImage picture = testimages::premultiplied(2, 2, {0xFF000000, 0x80402010, 0x00000000, 0xFFFFFFFF});
    picture.setText(QStringLiteral("Comment"), QStringLiteral("kept"));
    return testimages::pngBytes(picture, 0);
}

// Sets the decoded pixel budget for one scope.
class ScopedPixelBudget {
public:
    // The budget is set relative to what is already held, so pixels decoded by earlier tests do
    // not eat into it. SetDecodedPixelBudget returns the previous budget, which the destructor
    // restores; copying is deleted so that restore happens once.
    explicit ScopedPixelBudget(qint64 pixels) : before_(SetDecodedPixelBudget(DecodedPixelsHeld() + pixels)) {}
    ~ScopedPixelBudget() { SetDecodedPixelBudget(before_); }
    ScopedPixelBudget(const ScopedPixelBudget&) = delete;
    ScopedPixelBudget& operator=(const ScopedPixelBudget&) = delete;

private:
    qint64 before_;
};

}  // namespace

TEST(MultiResBitmap, PixelsWrittenAgainWithTheStoredValuesKeepTheStoredBytes)
{
    const QByteArray original = pngNoEncoderWrites();
    // As in the earlier test, re-encoding the decoded pixels must give different bytes, or keeping
    // the original would not be observable.
    ASSERT_NE(original, encodePng(decodeImage(original, "png").image));
    // copy() makes a deep copy, so same has its own buffer whose pixels only equal the stored ones
    // in value.
    const QImage same = decodeImage(original, "png").image.copy();
    const struct {
        const char* name;
        std::function<void(TCustomBitmapItem&)> write;
    } cases[] = {
        {"every pixel written with its own value",
         [](TCustomBitmapItem& item) {
             // Maps ReadWrite and writes back every value it reads, which marks the item changed
             // without altering any pixel.
             TBitmapMapping mapping(item.Bitmap(), TMapAccess::ReadWrite);
             TBitmapData& data = mapping.Data();
             for (int y = 0; y < data.Height; ++y)
                 for (int x = 0; x < data.Width; ++x)
                     data.SetPixel(x, y, data.GetPixel(x, y));
         }},
        {"equal pixels of another bitmap assigned (Apply)",
         [&same](TCustomBitmapItem& item) {
             TBitmap preview;
             preview.setImage(same);
             item.Bitmap().Assign(preview);
         }},
        {"equal pixels put in without decoding (Load Image)",
         [&same](TCustomBitmapItem& item) {
             TBitmap loaded;
             loaded.setImage(same);
             // SetBitmap installs pixels that never came from the item's own bytes.
             item.SetBitmap(loaded);
         }},
        {"changed and changed back",
         [&same](TCustomBitmapItem& item) {
             // The bitmap passes through another size before equal pixels are put back.
             item.Bitmap().SetSize(5, 5);
             item.Bitmap().setImage(same);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = imageWith({item(single(1), original)});
        const auto before = image->clone();
        c.write(MultiResBitmapOf(*image).Items(0));
        // Every route marks the item changed, yet the save must leave the stored bytes as they
        // are, because the pixels equal the stored ones.
        EXPECT_TRUE(MultiResBitmapOf(*image).Items(0).IsChanged());
        image->storeAttachments();
        EXPECT_TRUE(image->sameAs(*before));
        EXPECT_EQ(*storedPng(*image, 0), original);
    }
}

TEST(MultiResBitmap, ChangedPixelsAddNoSizeTheItemDidNotHold)
{
    auto image = imageWith({item(single(1))});
    // The item held only Scale and PNG, and the save must not add Width or Height.
    MultiResBitmapOf(*image).Items(0).Bitmap().setImage(testimages::premultiplied(2, 1, {0xFF0000FF, 0xFF00FF00}));
    image->storeAttachments();
    const CollectionItem& written = image->property(QStringLiteral("MultiResBitmap"))->as<CollectionValue>()->items.at(0);
    QStringList names;
    for (const Property& p : written.properties)
        names << p.name;
    EXPECT_EQ(names.join(u','), QStringLiteral("Scale,PNG"));
}

TEST(MultiResBitmap, FlushStoresThePixelsAndFreesThem)
{
    const QByteArray original = pngNoEncoderWrites();
    auto image = imageWith({item(single(1), original), item(single(2), original)});
    // The decoded count is global, so the test works with differences from what is held before it
    // starts.
    const qint64 heldBefore = DecodedPixelsHeld();
    TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(*image);
    const QImage changed = testimages::premultiplied(1, 1, {0xFF00FF00});
    bitmaps.Items(0).Bitmap().setImage(changed);
    bitmaps.Items(1).Bitmap();
    // 8 is 4 + 4, the 2 x 2 pixels that each item's stored bytes decode to, even though item 0 now
    // holds a 1 x 1 image.
    EXPECT_EQ(DecodedPixelsHeld(), heldBefore + 8) << "counted as decoded";
    // Flushing both items returns their pixels to the count, and the changed item 0 is afterwards
    // no longer reported as changed.
    bitmaps.Items(0).Flush();
    bitmaps.Items(1).Flush();
    EXPECT_EQ(DecodedPixelsHeld(), heldBefore);

    EXPECT_FALSE(bitmaps.Items(0).IsChanged());
    EXPECT_EQ(*storedPng(*image, 1), original) << "nothing stored yet; the tree keeps what it read";
    image->storeAttachments();
    EXPECT_EQ(*storedPng(*image, 1), original) << "unchanged pixels keep their bytes";
    EXPECT_EQ(decodeImage(*storedPng(*image, 0), "png").image, changed);
    EXPECT_EQ(bitmaps.Items(0).Bitmap().image(), changed) << "decoded again from the stored bytes";
}

TEST(MultiResBitmap, DecodedPixelsStayWithinTheBudget)
{
    const QByteArray twoByTwo = pngNoEncoderWrites();
    const qint64 heldBefore = DecodedPixelsHeld();
    {
        auto image = imageWith({item(single(1), twoByTwo), item(single(2), twoByTwo), item(single(3), twoByTwo)},
                               QStringLiteral("big.png"));
        // With 10 pixels of room, two 2 x 2 items fit in 8, but a third would make 12.
        const ScopedPixelBudget budget(10);
        TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(*image);
        bitmaps.Items(0).Bitmap();
        bitmaps.Items(1).Bitmap();
        try {
            bitmaps.Items(2).Bitmap();
            FAIL() << "no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Cannot read the bitmap of \"big.png\" at scale 3: with its 4 pixels "
                                                  "the bitmaps held at once would pass the budget of %1 decoded pixels.")
                                       .arg(heldBefore + 10));
        }
        // The refused decode holds nothing, so the total stays at the two decoded items.
        EXPECT_EQ(DecodedPixelsHeld(), heldBefore + 8);
        bitmaps.Items(0).Flush();
        // Flushing item 0 frees 4 pixels, so item 2 brings the total back to 8, within the budget
        // of 10.
        EXPECT_EQ(bitmaps.Items(2).Bitmap().Width(), 2) << "room again once a bitmap is freed";
    }
    // Destroying the tree releases every decoded pixel it held.
    EXPECT_EQ(DecodedPixelsHeld(), heldBefore) << "a tree gone holds nothing";
}

/*
 * Keeps an image object's bitmaps at several scales. Each item holds its stored collection entry
 * and decodes the PNG inside it only when Bitmap is first asked for. Decoded pixels of all items
 * are counted against a process-wide atomic budget: claimed from the header before decoding, and
 * released on Flush, SetBitmap or destruction. When stored back, an unchanged item returns its
 * entry as read; a changed one is re-encoded unless its pixels still equal the stored PNG.
 * TCustomMultiResBitmap lives as an attachment on the image object and writes items into its
 * MultiResBitmap collection in storeInto.
 */
#include "framework/graphics/MultiResBitmap.h"

#include "framework/graphics/BitmapCodec.h"
#include "framework/style/ClassRegistry.h"
#include "framework/core/Exception.h"

#include <QHashFunctions>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace fmx {

namespace {

const QString multiResBitmapName = QStringLiteral("MultiResBitmap");
const QString scaleName = QStringLiteral("Scale");
const QString pngName = QStringLiteral("PNG");
const QString widthName = QStringLiteral("Width");
const QString heightName = QStringLiteral("Height");

// A missing or non-numeric Scale counts as 1. Integer scales are accepted as well as floating
// ones.
float scaleOf(const CollectionItem& item)
{
    const Value* value = item.find(scaleName);
    if (!value)
        return 1;
    if (const auto* f = value->as<FloatValue>())
        return float(f->value);
    if (const auto* i = value->as<qint64>())
        return float(*i);
    return 1;
}

QByteArray pngOf(const CollectionItem& item)
{
    const Value* value = item.find(pngName);
    const auto* binary = value ? value->as<BinaryValue>() : nullptr;
    return binary ? binary->bytes : QByteArray();
}

std::atomic<qint64> decodedPixelBudget{DefaultDecodedPixelBudget};
std::atomic<qint64> decodedPixelsHeld{0};

// Counts pixels against the budget; false, counting nothing, when they would cross it.
bool tryHoldPixels(qint64 pixels)
{
    // When the compare-exchange fails it reloads held and the budget is checked again, so two
    // threads cannot both pass a budget that only one of them fits.
    qint64 held = decodedPixelsHeld.load();
    do {
        if (held + pixels > decodedPixelBudget.load())
            return false;
    } while (!decodedPixelsHeld.compare_exchange_weak(held, held + pixels));
    return true;
}

qint64 pixelCount(QSize size)
{
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

size_t fingerprint(const QImage& pixels)
{
    return qHashBits(pixels.constBits(), size_t(pixels.sizeInBytes()), 1);
}

}  // namespace

qint64 DecodedPixelBudget() { return decodedPixelBudget.load(); }

qint64 SetDecodedPixelBudget(qint64 pixels) { return decodedPixelBudget.exchange(pixels); }

qint64 DecodedPixelsHeld() { return decodedPixelsHeld.load(); }

TCustomBitmapItem::TCustomBitmapItem(const TCustomMultiResBitmap& owner, CollectionItem stored)
    : owner_(owner), stored_(std::move(stored)), scale_(scaleOf(stored_))
{
}

TCustomBitmapItem::~TCustomBitmapItem() { holdDecodedPixels(0); }

void TCustomBitmapItem::holdDecodedPixels(qint64 pixels)
{
    // The item's previous count is given back first, so repeating a size never counts twice, and 0
    // only releases.
    decodedPixelsHeld -= std::exchange(heldPixels_, 0);
    if (pixels == 0)
        return;
    // On failure heldPixels_ stays 0, because the old count was already given back.
    if (!tryHoldPixels(pixels))
        throw EReadError(QStringLiteral("Cannot read the bitmap of \"%1\" at scale %2: with its %3 pixels the "
                                        "bitmaps held at once would pass the budget of %4 decoded pixels.")
                             .arg(owner_.image_.styleName(), QString::number(scale_))
                             .arg(pixels)
                             .arg(DecodedPixelBudget()));
    heldPixels_ = pixels;
}

TBitmap& TCustomBitmapItem::Bitmap()
{
    if (!decoded_) {
        if (const QByteArray png = pngOf(stored_); !png.isEmpty()) {
            // Counted before the pixels are made, from the size the header
            // claims; one beyond the pixel limit is the decoder's to refuse.
            const QSize claimed = imageSize(png, "png");
            // A claim beyond MaxBitmapPixels is not counted, since decodeImage refuses it. An
            // unknown size counts as 0.
            if (const qint64 pixels = pixelCount(claimed); pixels <= MaxBitmapPixels)
                holdDecodedPixels(pixels);
            const DecodedImage decoded = decodeImage(png, "png");
            if (decoded.image.isNull()) {
                holdDecodedPixels(0);
                throw EReadError(QStringLiteral("Cannot read the bitmap of \"%1\" at scale %2: %3.")
                                     .arg(owner_.image_.styleName(), QString::number(scale_), decoded.error));
            }
            // When the header was missing or wrong, the true size replaces the count; for example,
            // a claim of 0 becomes width times height. This step can still throw on the budget.
            if (decoded.image.size() != claimed)
                holdDecodedPixels(pixelCount(decoded.image.size()));
            bitmap_.setImage(decoded.image);
            // The fingerprint is taken of the converted pixels, so holdsStoredPixels can spot
            // differing pixels without decoding again.
            decodedFingerprint_ = fingerprint(bitmap_.image());
        }
        // Set even when there is no PNG, so an empty item is looked at once. The change count
        // recorded here is the base IsChanged compares against.
        decoded_ = true;
        decodedChangeCount_ = bitmap_.changeCount();
    }
    return bitmap_;
}

void TCustomBitmapItem::SetBitmap(const TBitmap& source)
{
    decoded_ = true;
    // replaced_ makes IsChanged true even when source has the same pixels. Assigned pixels are not
    // counted against the budget, so the item's count is released.
    replaced_ = true;
    decodedFingerprint_.reset();
    holdDecodedPixels(0);
    bitmap_.Assign(source);
}

bool TCustomBitmapItem::IsEmpty() const
{
    // An undecoded item answers from the stored PNG, so asking does not decode.
    return decoded_ ? bitmap_.IsEmpty() : pngOf(stored_).isEmpty();
}

bool TCustomBitmapItem::IsChanged() const
{
    return replaced_ || (decoded_ && bitmap_.changeCount() != decodedChangeCount_);
}

QByteArray TCustomBitmapItem::StoredPng() const
{
    return pngOf(stored_);
}

void TCustomBitmapItem::Flush()
{
    // storedItem runs before the reset, so pending changes are kept in stored_ before the pixels
    // are dropped.
    stored_ = storedItem();
    bitmap_ = TBitmap();
    decoded_ = false;
    replaced_ = false;
    decodedFingerprint_.reset();
    written_.reset();
    holdDecodedPixels(0);
}

// Compared by a hash first; only pixels that seem the same are compared
// with the stored ones decoded again.
bool TCustomBitmapItem::holdsStoredPixels() const
{
    const QImage& pixels = bitmap_.image();
    // A different hash proves the pixels differ. An equal hash, or no hash after SetBitmap, needs
    // a full decode and compare.
    if (decodedFingerprint_ && *decodedFingerprint_ != fingerprint(pixels))
        return false;
    const QByteArray png = pngOf(stored_);
    return !png.isEmpty() && decodeImage(png, "png").image == pixels;
}

QByteArray TBitmapItemState::storedPng() const
{
    return pngOf(stored);
}

// Zeroes heldPixels without touching the global count. Restoring such a state releases whatever
// the item held.
void TBitmapItemState::dropDecodedPixels()
{
    bitmap = TBitmap();
    decoded = false;
    decodedFingerprint.reset();
    heldPixels = 0;
}

TBitmapItemState TCustomBitmapItem::SaveState() const
{
    return {stored_, bitmap_, decoded_, replaced_, decodedChangeCount_, decodedFingerprint_, heldPixels_};
}

void TCustomBitmapItem::RestoreState(const TBitmapItemState& state)
{
    stored_ = state.stored;
    bitmap_ = state.bitmap;
    decoded_ = state.decoded;
    replaced_ = state.replaced;
    decodedChangeCount_ = state.decodedChangeCount;
    decodedFingerprint_ = state.decodedFingerprint;
    // The cached encoding belongs to the state being left, so it is dropped.
    written_.reset();
    // The pixels were held before, so they go back without asking the budget.
    decodedPixelsHeld += state.heldPixels - std::exchange(heldPixels_, state.heldPixels);
}

CollectionItem TCustomBitmapItem::encodedItem() const
{
    CollectionItem item = stored_;
    // An empty bitmap drops the PNG and size properties rather than storing an empty image.
    if (bitmap_.IsEmpty()) {
        removeProperty(item.properties, pngName);
        removeProperty(item.properties, widthName);
        removeProperty(item.properties, heightName);
        return item;
    }
    const QByteArray encoded = encodePng(bitmap_.image());
    if (encoded.isEmpty())
        throw Exception(QStringLiteral("Cannot encode the bitmap of \"%1\" at scale %2 as PNG.")
                            .arg(owner_.image_.styleName(), QString::number(scale_)));
    item.set(pngName, BinaryValue{encoded});
    // Width and Height are updated only where the entry already has them; they are never added.
    for (const auto& [name, size] : {std::pair(widthName, bitmap_.Width()), std::pair(heightName, bitmap_.Height())})
        if (Value* held = item.find(name))
            held->data = qint64(size);  // keeps the type a binary file stored it with
    return item;
}

CollectionItem TCustomBitmapItem::storedItem() const
{
    if (!IsChanged())
        return stored_;
    // The encoding is cached by change count, so repeated stores of an unchanged bitmap encode
    // only once.
    if (!written_ || writtenChangeCount_ != bitmap_.changeCount()) {
        // Pixels equal to the stored PNG keep the original bytes, so a bitmap edited back to how
        // it was read is written as read.
        written_ = !bitmap_.IsEmpty() && holdsStoredPixels() ? stored_ : encodedItem();
        writtenChangeCount_ = bitmap_.changeCount();
    }
    return *written_;
}

TCustomMultiResBitmap::TCustomMultiResBitmap(const StyleObject& image) : image_(image)
{
    const Value* value = image.property(multiResBitmapName);
    if (const auto* collection = value ? value->as<CollectionValue>() : nullptr)
        for (const CollectionItem& item : collection->items)
            items_.push_back(std::unique_ptr<TCustomBitmapItem>(new TCustomBitmapItem(*this, item)));
}

TCustomBitmapItem& TCustomMultiResBitmap::Add(float scale)
{
    CollectionItem item;
    // A new item stores its scale as a single-precision float.
    item.set(scaleName, FloatValue{scale, FloatType::Single});
    items_.push_back(std::unique_ptr<TCustomBitmapItem>(new TCustomBitmapItem(*this, std::move(item))));
    return *items_.back();
}

std::vector<std::unique_ptr<TCustomBitmapItem>> TCustomMultiResBitmap::TakeItems(int from)
{
    // from is clamped, so a negative value takes every item and any value at or past Count takes
    // none.
    const auto first = items_.begin() + std::clamp(from, 0, Count());
    std::vector<std::unique_ptr<TCustomBitmapItem>> taken(std::make_move_iterator(first),
                                                          std::make_move_iterator(items_.end()));
    items_.erase(first, items_.end());
    return taken;
}

void TCustomMultiResBitmap::AppendItems(std::vector<std::unique_ptr<TCustomBitmapItem>> items)
{
    for (auto& item : items)
        items_.push_back(std::move(item));
}

TCustomBitmapItem* TCustomMultiResBitmap::ItemByScale(float scale, bool exactMatch, bool includeEmpty) const
{
    // The wanted scale is rounded to three decimals: 1.4999 becomes 1.5. The first item within
    // 0.0001 of it is returned at once.
    const double wanted = std::round(double(scale) * 1000.0) / 1000.0;
    TCustomBitmapItem* nearest = nullptr;
    double nearestDifference = 0;
    for (const auto& item : items_) {
        if (!includeEmpty && item->IsEmpty())
            continue;
        const double difference = std::abs(double(item->Scale()) - wanted);
        if (difference <= 1.0 / 10000)
            return item.get();
        // Ties keep the earlier item, because only a strictly smaller difference replaces it.
        if (!nearest || difference < nearestDifference) {
            nearest = item.get();
            nearestDifference = difference;
        }
    }
    return exactMatch ? nullptr : nearest;
}

void TCustomMultiResBitmap::storeInto(StyleObject& owner) const
{
    const Value* value = owner.property(multiResBitmapName);
    // Nothing added to an image without bitmaps: leave its properties as read.
    if (items_.empty() && !(value && value->is<CollectionValue>()))
        return;
    CollectionValue collection;
    // Collection-level properties of the stored value are carried over; only the items are
    // rebuilt.
    if (const auto* stored = value ? value->as<CollectionValue>() : nullptr) {
        collection.properties = stored->properties;
        collection.propertiesBeforeItems = stored->propertiesBeforeItems;
    }
    for (const auto& item : items_)
        collection.items.push_back(item->storedItem());
    owner.setProperty(multiResBitmapName, std::move(collection));
}

TCustomMultiResBitmap& MultiResBitmapOf(StyleObject& image)
{
    if (auto* existing = image.attachment<TCustomMultiResBitmap>())
        return *existing;
    // attachment<ObjectAttachment> finds an attachment of any kind, so only one of another kind
    // reaches this throw.
    if (image.attachment<ObjectAttachment>())
        throw Exception(QStringLiteral("\"%1\" already carries data of another kind.").arg(image.styleName()));
    auto created = std::make_unique<TCustomMultiResBitmap>(image);
    TCustomMultiResBitmap& result = *created;
    image.setAttachment(std::move(created));
    return result;
}

bool IsImageObject(const StyleObject& object)
{
    const ClassRegistry& registry = ClassRegistry::instance();
    // A known class is decided by inheritance alone, even when it holds a MultiResBitmap
    // collection.
    if (registry.findClass(object.className))
        return registry.inheritsFrom(object.className, u"TImage");
    // A class no code here knows (a third party's image) counts when it holds bitmaps as an image does.
    const Value* bitmaps = object.property(multiResBitmapName);
    return bitmaps && bitmaps->is<CollectionValue>();
}

}  // namespace fmx

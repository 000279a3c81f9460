#include "framework/graphics/MultiResBitmap.h"

#include "framework/graphics/BitmapCodec.h"
#include "framework/style/ClassRegistry.h"
#include "framework/core/Exception.h"

#include <algorithm>
#include <cmath>

namespace fmx {

namespace {

const QString multiResBitmapName = QStringLiteral("MultiResBitmap");
const QString scaleName = QStringLiteral("Scale");
const QString pngName = QStringLiteral("PNG");
const QString widthName = QStringLiteral("Width");
const QString heightName = QStringLiteral("Height");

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

}  // namespace

TCustomBitmapItem::TCustomBitmapItem(const TCustomMultiResBitmap& owner, CollectionItem stored)
    : owner_(owner), stored_(std::move(stored)), scale_(scaleOf(stored_))
{
}

TBitmap& TCustomBitmapItem::Bitmap()
{
    if (!decoded_) {
        if (const QByteArray png = pngOf(stored_); !png.isEmpty()) {
            const DecodedImage decoded = decodeImage(png, "png");
            if (decoded.image.isNull())
                throw EReadError(QStringLiteral("Cannot read the bitmap of \"%1\" at scale %2: %3.")
                                     .arg(owner_.image_.styleName(), QString::number(scale_), decoded.error));
            bitmap_.setImage(decoded.image);
        }
        decoded_ = true;
        decodedChangeCount_ = bitmap_.changeCount();
    }
    return bitmap_;
}

void TCustomBitmapItem::SetBitmap(const TBitmap& source)
{
    decoded_ = true;
    replaced_ = true;
    bitmap_.Assign(source);
}

bool TCustomBitmapItem::IsEmpty() const
{
    return decoded_ ? bitmap_.IsEmpty() : pngOf(stored_).isEmpty();
}

bool TCustomBitmapItem::IsChanged() const
{
    return replaced_ || (decoded_ && bitmap_.changeCount() != decodedChangeCount_);
}

TBitmapItemState TCustomBitmapItem::SaveState() const
{
    return {bitmap_, decoded_, replaced_, decodedChangeCount_, encoded_, encodedChangeCount_};
}

void TCustomBitmapItem::RestoreState(const TBitmapItemState& state)
{
    bitmap_ = state.bitmap;
    decoded_ = state.decoded;
    replaced_ = state.replaced;
    decodedChangeCount_ = state.decodedChangeCount;
    encoded_ = state.encoded;
    encodedChangeCount_ = state.encodedChangeCount;
}

CollectionItem TCustomBitmapItem::storedItem() const
{
    if (!IsChanged())
        return stored_;
    CollectionItem item = stored_;
    if (bitmap_.IsEmpty()) {
        removeProperty(item.properties, pngName);
        removeProperty(item.properties, widthName);
        removeProperty(item.properties, heightName);
        return item;
    }
    if (encoded_.isEmpty() || encodedChangeCount_ != bitmap_.changeCount()) {
        encoded_ = encodePng(bitmap_.image());
        if (encoded_.isEmpty())
            throw Exception(QStringLiteral("Cannot encode the bitmap of \"%1\" at scale %2 as PNG.")
                                .arg(owner_.image_.styleName(), QString::number(scale_)));
        encodedChangeCount_ = bitmap_.changeCount();
    }
    item.set(widthName, qint64(bitmap_.Width()));
    item.set(heightName, qint64(bitmap_.Height()));
    item.set(pngName, BinaryValue{encoded_});
    return item;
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
    item.set(scaleName, FloatValue{scale, FloatType::Single});
    items_.push_back(std::unique_ptr<TCustomBitmapItem>(new TCustomBitmapItem(*this, std::move(item))));
    return *items_.back();
}

std::vector<std::unique_ptr<TCustomBitmapItem>> TCustomMultiResBitmap::TakeItems(int from)
{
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
    const double wanted = std::round(double(scale) * 1000.0) / 1000.0;
    TCustomBitmapItem* nearest = nullptr;
    double nearestDifference = 0;
    for (const auto& item : items_) {
        if (!includeEmpty && item->IsEmpty())
            continue;
        const double difference = std::abs(double(item->Scale()) - wanted);
        if (difference <= 1.0 / 10000)
            return item.get();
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
    if (registry.findClass(object.className))
        return registry.inheritsFrom(object.className, u"TImage");
    // A class no code here knows (a third party's image) counts when it holds bitmaps as an image does.
    const Value* bitmaps = object.property(multiResBitmapName);
    return bitmaps && bitmaps->is<CollectionValue>();
}

}  // namespace fmx

/*
 * Collects every bitmap a style tree holds by a depth-first walk: the items of image objects'
 * MultiResBitmap, plus PNG bytes found in binary values nested inside sub-objects, collections and
 * lists. Each find becomes a TStyleBitmap that keeps pointers into the tree. Its pixels are
 * decoded on first use and cached. Its edits are written back as fresh PNG bytes only when the
 * pixels really changed.
 */
#include "StyleBitmaps.h"

#include "framework/core/Exception.h"
#include "framework/graphics/BitmapCodec.h"
#include "framework/graphics/PngEncoder.h"
#include "framework/style/PropertyChanges.h"

using namespace fmx;

namespace {

const QString kMultiResBitmap = QStringLiteral("MultiResBitmap");

bool IsPng(const QByteArray& bytes)
{
    // True only when the bytes begin with the PNG file signature; any other binary data is not
    // reported.
    return bytes.startsWith("\x89PNG\r\n\x1a\n");
}

bool MayHoldBitmap(const Value& value)
{
    // Only these value kinds can hold PNG bytes or nest further values; walkProperties uses this
    // to skip every other property.
    return value.is<BinaryValue>() || value.is<SubObject>() || value.is<CollectionValue>() || value.is<ListValue>();
}

class BitmapFinder {
public:
    std::vector<TStyleBitmap> found;

    void walkObject(StyleObject& object)
    {
        const bool image = IsImageObject(object);
        // The MultiResBitmap of an image object is skipped in the property walk because
        // addImageItems has already reported its items, so nothing is listed twice.
        if (image)
            addImageItems(object);
        for (Property& property : object.properties)
            if (!(image && property.name == kMultiResBitmap))
                walkValue(object, property.name, property.name, property.value);
        for (const auto& child : object.children())
            walkObject(*child);
    }

private:
    // Places are named only for what is found: most objects hold no bitmap.
    void addImageItems(StyleObject& object)
    {
        const TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(object);
        for (int i = 0; i < bitmaps.Count(); ++i) {
            TCustomBitmapItem& item = bitmaps.Items(i);
            // An empty item is left out, so the list holds only bitmaps with pixels.
            if (!item.IsEmpty())
                found.emplace_back(object,
                                   QStringLiteral("%1: MultiResBitmap, scale %2").arg(StyleObjectPlace(object)).arg(item.Scale()),
                                   item);
        }
    }

    // top: the object's own property the value lies in.
    void walkProperties(StyleObject& object, const QString& top, const QString& name, std::vector<Property>& properties)
    {
        for (Property& property : properties)
            if (MayHoldBitmap(property.value))  // the name is built only for these
                walkValue(object, top, name + u'.' + property.name, property.value);
    }

    void walkValue(StyleObject& object, const QString& top, const QString& name, Value& value)
    {
        // PNG bytes become a find, while containers are searched further; top stays the same at
        // every depth, so an edit is recorded against the object's own property.
        if (const auto* binary = value.as<BinaryValue>()) {
            if (IsPng(binary->bytes))
                found.emplace_back(object, StyleObjectPlace(object) + QStringLiteral(": ") + name, value, top);
        } else if (auto* sub = value.as<SubObject>()) {
            walkProperties(object, top, name, sub->properties);
        } else if (auto* collection = value.as<CollectionValue>()) {
            walkProperties(object, top, name, collection->properties);
            // Each collection item is named by its index, so name "Images" with i = 2 gives
            // "Images[2]".
            for (size_t i = 0; i < collection->items.size(); ++i)
                walkProperties(object, top, QStringLiteral("%1[%2]").arg(name).arg(i), collection->items[i].properties);
        } else if (auto* list = value.as<ListValue>()) {
            // List items take the list's own name, with no index.
            for (Value& item : list->items)
                walkValue(object, top, name, item);
        }
    }
};

}  // namespace

TStyleBitmap::TStyleBitmap(StyleObject& object, QString where, TCustomBitmapItem& item)
    : object_(&object), where_(std::move(where)), item_(&item)
{
}

TStyleBitmap::TStyleBitmap(StyleObject& object, QString where, Value& png, QString property)
    : object_(&object), where_(std::move(where)), png_(&png), property_(std::move(property))
{
}

const TBitmap& TStyleBitmap::pixels()
{
    if (item_)
        return item_->Bitmap();
    // Decoding happens once, and later calls return the cache; a failed decode leaves isDecoded_
    // false, so the next call tries again.
    if (!isDecoded_) {
        const DecodedImage image = decodeImage(png_->as<BinaryValue>()->bytes, "png");
        if (image.image.isNull())
            throw EReadError(QStringLiteral("Cannot read the bitmap of %1: %2.").arg(where_, image.error));
        decoded_.setImage(image.image);
        isDecoded_ = true;
    }
    return decoded_;
}

void TStyleBitmap::edit(const std::function<void(TBitmap&)>& change)
{
    if (item_) {
        change(item_->Bitmap());
        return;
    }
    // Fills decoded_ before change runs; for damaged data it throws, and change is never called.
    pixels();
    const quint64 before = decoded_.changeCount();
    const QImage original = decoded_.image();
    change(decoded_);
    // An untouched change count means nothing was written, and an equal image means the pixels
    // came back the same; either way the stored bytes stay.
    if (decoded_.changeCount() == before || decoded_.image() == original)
        return;
    // Encoding happens before anything is recorded, so a failure leaves both the property and the
    // history untouched.
    const QByteArray bytes = encodePng(decoded_.image());
    if (bytes.isEmpty())
        throw Exception(QStringLiteral("Cannot encode the bitmap of %1 as PNG.").arg(where_));
    // Written in place, so the history is told as setProperty would tell it.
    TPropertyRecorder::willChange(*object_, property_);
    png_->as<BinaryValue>()->bytes = bytes;
}

QString StyleObjectPlace(const StyleObject& object)
{
    // The root has no parent and an empty place, so its direct children are named alone; root,
    // then "buttonstyle", then "background" gives "buttonstyle/background".
    return object.parent() ? StyleObjectPlace(StyleObjectPlace(*object.parent()), object) : QString();
}

QString StyleObjectPlace(const QString& parentPlace, const StyleObject& object)
{
    QString name = object.styleName();
    if (name.isEmpty())
        name = object.className;
    return parentPlace.isEmpty() ? name : parentPlace + u'/' + name;
}

std::vector<TStyleBitmap> FindStyleBitmaps(StyleObject& root)
{
    BitmapFinder finder;
    finder.walkObject(root);
    return std::move(finder.found);
}

#pragma once

// An image object's bitmaps, one per display scale, kept in its MultiResBitmap
// collection as PNG bytes and decoded only when their pixels are wanted.

#include "framework/graphics/Bitmap.h"
#include "framework/graphics/BitmapCodec.h"
#include "framework/style/StyleTree.h"

#include <memory>
#include <optional>
#include <vector>

namespace fmx {

// The decoded pixels all bitmap items of the program may hold at once: a
// style with many large bitmaps stops with an error naming the one that
// would cross it instead of taking all memory. Four of the largest bitmaps.
inline constexpr qint64 DefaultDecodedPixelBudget = 4 * MaxBitmapPixels;
qint64 DecodedPixelBudget();
// Sets the budget and gives the one before (for tests).
qint64 SetDecodedPixelBudget(qint64 pixels);
// The decoded pixels bitmap items hold now.
qint64 DecodedPixelsHeld();

// Threads for work that goes bitmap by bitmap (see TCustomBitmapItem::Flush):
// each holds a bitmap or two, so two use both cores of a small machine and
// keep memory to a few bitmaps however many the style holds.
inline constexpr unsigned kBitmapThreads = 2;

class TCustomMultiResBitmap;

// Everything of an item that work can change, to be put back exactly: its
// stored bytes, its pixels and whether they differ from the stored ones.
// Copies share bytes and pixels until either side writes, so keeping a
// state costs nothing until the item takes other pixels.
struct TBitmapItemState {
    CollectionItem stored;
    TBitmap bitmap;
    bool decoded = false;
    bool replaced = false;
    quint64 decodedChangeCount = 0;
    std::optional<size_t> decodedFingerprint;
    qint64 heldPixels = 0;

    // The stored PNG bytes, sharing the state's.
    QByteArray storedPng() const;
    // Forgets the pixels where they come back from the stored bytes.
    void dropDecodedPixels();
};

class TCustomBitmapItem {
public:
    TCustomBitmapItem(const TCustomBitmapItem&) = delete;
    TCustomBitmapItem& operator=(const TCustomBitmapItem&) = delete;
    ~TCustomBitmapItem();

    // Display scale; 1 when the style gives none.
    float Scale() const { return scale_; }
    // The item's own bitmap, decoded from its PNG bytes on the first call.
    // Raises EReadError when those bytes are no PNG within the pixel limit,
    // or when decoding them would cross the decoded pixel budget.
    TBitmap& Bitmap();
    // Takes source's pixels without decoding the stored ones, so an item
    // whose bytes are damaged can still be replaced.
    void SetBitmap(const TBitmap& source);
    // No pixels; answered without decoding.
    bool IsEmpty() const;
    // Whether the pixels were replaced, or decoded and have changed since.
    bool IsChanged() const;
    // Puts the pixels into the item's stored bytes as a save would, then
    // frees them; Bitmap() decodes them again when next asked. For work
    // that goes bitmap by bitmap: nothing may keep Bitmap() across it.
    void Flush();
    // The PNG bytes as the style stored them when read; empty for an item
    // read without pixels.
    QByteArray StoredPng() const;

    TBitmapItemState SaveState() const;
    void RestoreState(const TBitmapItemState& state);

private:
    friend class TCustomMultiResBitmap;
    TCustomBitmapItem(const TCustomMultiResBitmap& owner, CollectionItem stored);
    // Unchanged pixels, and changed ones that equal the stored ones again,
    // keep the stored item exactly.
    CollectionItem storedItem() const;
    CollectionItem encodedItem() const;
    bool holdsStoredPixels() const;
    void holdDecodedPixels(qint64 pixels);

    const TCustomMultiResBitmap& owner_;
    CollectionItem stored_;  // as read, including properties no code here knows
    float scale_ = 1;
    TBitmap bitmap_;
    bool decoded_ = false;
    bool replaced_ = false;  // by SetBitmap, whatever the stored bytes held
    quint64 decodedChangeCount_ = 0;
    // A hash of the pixels as decoded, which spares decoding the stored
    // bytes again to compare changed pixels that differ from them.
    std::optional<size_t> decodedFingerprint_;
    qint64 heldPixels_ = 0;  // counted against the decoded pixel budget
    mutable std::optional<CollectionItem> written_;  // what storedItem gave for the pixels
    mutable quint64 writtenChangeCount_ = 0;
};

class TCustomMultiResBitmap final : public ObjectAttachment {
public:
    // Reads the items of image's MultiResBitmap collection; decodes nothing.
    explicit TCustomMultiResBitmap(const StyleObject& image);

    int Count() const { return int(items_.size()); }
    TCustomBitmapItem& Items(int index) const { return *items_.at(size_t(index)); }
    // Appends an empty item with that scale.
    TCustomBitmapItem& Add(float scale);
    // The items from index on, taken out whole (to take an Add back), and
    // put back at the end.
    std::vector<std::unique_ptr<TCustomBitmapItem>> TakeItems(int from);
    void AppendItems(std::vector<std::unique_ptr<TCustomBitmapItem>> items);

    // The scale is rounded to three decimals; items are walked in order,
    // empty ones skipped unless includeEmpty. Gives the first item within
    // 1/10000 of the rounded scale; otherwise, unless exactMatch, the nearest
    // (the earliest on a tie); otherwise none.
    TCustomBitmapItem* ItemByScale(float scale, bool exactMatch, bool includeEmpty) const;

    // Items whose pixels equal their stored ones keep their PNG bytes
    // exactly; changed ones get fresh PNG bytes, and Width and Height
    // where they hold them.
    void storeInto(StyleObject& owner) const override;

private:
    friend class TCustomBitmapItem;
    const StyleObject& image_;  // owns this attachment, so outlives it
    std::vector<std::unique_ptr<TCustomBitmapItem>> items_;
};

// The multi-resolution bitmap of an image object, attached on first use.
TCustomMultiResBitmap& MultiResBitmapOf(StyleObject& image);

// TImage or a class derived from it.
bool IsImageObject(const StyleObject& object);

}  // namespace fmx

#pragma once

// An image object's bitmaps, one per display scale, kept in its MultiResBitmap
// collection as PNG bytes and decoded only when their pixels are wanted.

#include "framework/graphics/Bitmap.h"
#include "framework/style/StyleTree.h"

#include <memory>
#include <vector>

namespace fmx {

class TCustomMultiResBitmap;

// Everything of an item that work can change, to be put back exactly: its
// pixels and whether they differ from the stored PNG bytes (which never
// change). Copies share the pixels until either side writes, so keeping a
// state costs nothing until the item takes other pixels.
struct TBitmapItemState {
    TBitmap bitmap;
    bool decoded = false;
    bool replaced = false;
    quint64 decodedChangeCount = 0;
    QByteArray encoded;
    quint64 encodedChangeCount = 0;
};

class TCustomBitmapItem {
public:
    TCustomBitmapItem(const TCustomBitmapItem&) = delete;
    TCustomBitmapItem& operator=(const TCustomBitmapItem&) = delete;

    // Display scale; 1 when the style gives none.
    float Scale() const { return scale_; }
    // The item's own bitmap, decoded from its PNG bytes on the first call.
    // Raises EReadError when those bytes are no PNG within the pixel budget.
    TBitmap& Bitmap();
    // Takes source's pixels without decoding the stored ones, so an item
    // whose bytes are damaged can still be replaced.
    void SetBitmap(const TBitmap& source);
    // No pixels; answered without decoding.
    bool IsEmpty() const;
    // Whether the pixels were replaced, or decoded and have changed since.
    bool IsChanged() const;

    TBitmapItemState SaveState() const;
    void RestoreState(const TBitmapItemState& state);

private:
    friend class TCustomMultiResBitmap;
    TCustomBitmapItem(const TCustomMultiResBitmap& owner, CollectionItem stored);
    CollectionItem storedItem() const;

    const TCustomMultiResBitmap& owner_;
    CollectionItem stored_;  // as read, including properties no code here knows
    float scale_ = 1;
    TBitmap bitmap_;
    bool decoded_ = false;
    bool replaced_ = false;  // by SetBitmap, whatever the stored bytes held
    quint64 decodedChangeCount_ = 0;
    mutable QByteArray encoded_;  // fresh PNG bytes of the changed pixels
    mutable quint64 encodedChangeCount_ = 0;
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

    // Unchanged items keep their PNG bytes exactly; changed ones get fresh
    // PNG bytes, Width and Height.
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

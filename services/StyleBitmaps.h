#pragma once

// Every bitmap a style holds, wherever it is: the items of image objects at
// any depth and of any name, and PNG data held elsewhere (a shape's
// Fill.Bitmap.Bitmap, an old image's Bitmap, a collection of an image list).
// The catalogue lists only the images directly below the root whose name
// contains ".png"; "Apply all to every bitmap in the style" and the palette
// reach the rest through this walk.

#include "framework/graphics/MultiResBitmap.h"
#include "framework/style/StyleTree.h"

#include <QString>

#include <functional>
#include <vector>

class TStyleBitmap {
public:
    TStyleBitmap(fmx::StyleObject& object, QString where, fmx::TCustomBitmapItem& item);
    // property: the object's own property that holds png, perhaps deep inside.
    TStyleBitmap(fmx::StyleObject& object, QString where, fmx::Value& png, QString property);

    // The object that holds the bitmap.
    fmx::StyleObject& object() const { return *object_; }
    // Where it is, for people: "buttonstyle/glyph: Fill.Bitmap.Bitmap",
    // "icons.png: MultiResBitmap, scale 2".
    const QString& where() const { return where_; }
    // An item of an image object's MultiResBitmap (the catalogue's kind).
    bool isImageItem() const { return item_ != nullptr; }

    // The pixels, decoded on first use; raises EReadError for damaged data.
    const fmx::TBitmap& pixels();
    // Changes the pixels in place; a PNG held elsewhere is encoded afresh
    // only when they changed, so an unchanged one keeps its bytes, and the
    // change is recorded as a change of its property (undo takes it back).
    void edit(const std::function<void(fmx::TBitmap&)>& change);

private:
    fmx::StyleObject* object_;
    QString where_;
    fmx::TCustomBitmapItem* item_ = nullptr;
    fmx::Value* png_ = nullptr;
    QString property_;
    fmx::TBitmap decoded_;
    bool isDecoded_ = false;
};

// Where an object sits, by the style names (class names where none) from
// below the root down to it: "buttonstyle/background".
QString StyleObjectPlace(const fmx::StyleObject& object);
// The same from the place of the object's parent, for a walk down the tree.
QString StyleObjectPlace(const QString& parentPlace, const fmx::StyleObject& object);

// Depth first, each object before its children, its image items before its
// other PNG data in property order. Empty items and empty PNG data are left
// out. Pointers into root's properties: valid while the tree's shape stays.
std::vector<TStyleBitmap> FindStyleBitmaps(fmx::StyleObject& root);

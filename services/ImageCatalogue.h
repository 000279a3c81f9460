#pragma once

// The image catalogue of a style: one entry per bitmap item of every image
// object directly below the root whose style name contains ".png". The window's
// list and the command-line tool both build it here, so they always agree.

#include "framework/core/FormatSettings.h"
#include "framework/graphics/MultiResBitmap.h"
#include "framework/style/StyleTree.h"

#include <QString>

#include <vector>

struct CatalogueEntry {
    QString text;               // style name, "=", scale text
    fmx::StyleObject* image;    // the image object the entry belongs to
};

// A bitmap item's scale as an entry shows it: the single-precision scale
// widened exactly and written with FloatToStr.
QString ScaleText(float scale, const fmx::TFormatSettings& settings);

// Images in child order, items in collection order. A null root gives an
// empty catalogue.
std::vector<CatalogueEntry> BuildImageCatalogue(fmx::StyleObject* root, const fmx::TFormatSettings& settings);

// The bitmap item an entry shows and applies to: for its scale the nearest
// non-empty item of the image. None when every item is empty.
fmx::TCustomBitmapItem* CatalogueBitmapItem(fmx::StyleObject& image, float scale);

// A bitmap item that entries show, and which of them do (indices into the
// catalogue, in order): an entry without an item of its own shows the
// nearest item of its image, which another entry may show as well.
struct CatalogueItem {
    fmx::TCustomBitmapItem* item;
    std::vector<size_t> entries;
};

// Each item the entries show, once, in the order they first show it;
// entries that show no pixels are in none.
std::vector<CatalogueItem> CatalogueItems(const std::vector<CatalogueEntry>& catalogue,
                                          const fmx::TFormatSettings& settings);

// The scale an entry's text names: what follows its first "=", read with the
// settings it was written with; 1 when that is no number.
float CatalogueEntryScale(const QString& entryText, const fmx::TFormatSettings& settings);

/*
 * Builds the style's image catalogue as text entries of the form name=scale, one per bitmap item,
 * reads the scale back out of an entry's text, and groups entries by the bitmap item they resolve
 * to. CatalogueItems goes through CatalogueEntryScale and CatalogueBitmapItem, so an entry's text
 * alone decides which item it shows.
 */
#include "ImageCatalogue.h"

#include "framework/graphics/MultiResBitmap.h"

#include <unordered_map>

QString ScaleText(float scale, const fmx::TFormatSettings& settings)
{
    return fmx::FloatToStr(double(scale), settings);
}

std::vector<CatalogueEntry> BuildImageCatalogue(fmx::StyleObject* root, const fmx::TFormatSettings& settings)
{
    std::vector<CatalogueEntry> entries;
    if (!root)
        return entries;
    for (const auto& child : root->children()) {
        // Only direct children of root are looked at; image objects deeper in the tree never get
        // entries.
        if (!fmx::IsImageObject(*child))
            continue;
        const QString name = child->styleName();
        // Case-sensitive and anywhere in the name, not only at its end.
        if (!name.contains(QLatin1String(".png")))
            continue;
        const fmx::TCustomMultiResBitmap& bitmaps = fmx::MultiResBitmapOf(*child);
        // Every item gets an entry, empty ones included: "arrow.png" with items of scale 1 and 2
        // gives "arrow.png=" followed by ScaleText of 1, and then of 2.
        for (int i = 0; i < bitmaps.Count(); ++i)
            entries.push_back({name + u'=' + ScaleText(bitmaps.Items(i).Scale(), settings), child.get()});
    }
    return entries;
}

float CatalogueEntryScale(const QString& entryText, const fmx::TFormatSettings& settings)
{
    const qsizetype separator = entryText.indexOf(u'=');
    // Without "=" the value read is empty; "arrow.png=1.5" gives "1.5".
    const QString value = separator < 0 ? QString() : entryText.mid(separator + 1);
    return float(fmx::TryStrToFloat(value, settings).value_or(1));
}

fmx::TCustomBitmapItem* CatalogueBitmapItem(fmx::StyleObject& image, float scale)
{
    return fmx::MultiResBitmapOf(image).ItemByScale(scale, false, false);
}

std::vector<CatalogueItem> CatalogueItems(const std::vector<CatalogueEntry>& catalogue,
                                          const fmx::TFormatSettings& settings)
{
    std::vector<CatalogueItem> items;
    std::unordered_map<fmx::TCustomBitmapItem*, size_t> found;
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const CatalogueEntry& entry = catalogue[i];
        fmx::TCustomBitmapItem* item = CatalogueBitmapItem(*entry.image, CatalogueEntryScale(entry.text, settings));
        if (!item)
            continue;
        // found maps an item to its index in items; try_emplace stores items.size() before the
        // push, which is exactly the index the new item takes. Entries 0 and 1 that fall back to
        // one item give a single CatalogueItem with entries {0, 1}.
        if (const auto [at, added] = found.try_emplace(item, items.size()); added)
            items.push_back({item, {i}});
        else
            items[at->second].entries.push_back(i);
    }
    return items;
}

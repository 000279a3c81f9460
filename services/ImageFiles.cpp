#include "ImageFiles.h"

#include "ImageCatalogue.h"

using namespace fmx;

QString ProposedImageFileName(const QString& styleName, float scale, const TFormatSettings& settings)
{
    const qsizetype dot = styleName.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : styleName.mid(dot);
    return styleName.left(styleName.size() - extension.size()) + u'_' + ScaleText(scale, settings) + extension;
}

TCustomBitmapItem& ImageItemForScale(StyleObject& image, float scale)
{
    if (TCustomBitmapItem* shown = CatalogueBitmapItem(image, scale))
        return *shown;
    TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(image);
    if (TCustomBitmapItem* own = bitmaps.ItemByScale(scale, true, true))
        return *own;
    return bitmaps.Add(scale);
}

void LoadImageFileInto(StyleObject& image, float scale, const QString& fileName)
{
    TBitmap loaded;
    loaded.LoadFromFile(fileName);
    ImageItemForScale(image, scale).SetBitmap(loaded);
}

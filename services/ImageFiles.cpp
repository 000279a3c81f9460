/*
 * Names image files after catalogue entries and moves a file's pixels into an image's bitmap
 * items, resolving the target item the way the catalogue does. TransparencyFlattenedOnto learns
 * how a codec treats alpha by round-tripping a transparent image through memory.
 */
#include "ImageFiles.h"

#include "ImageCatalogue.h"

#include "framework/graphics/Bitmap.h"

#include <QBuffer>
#include <QFile>

using namespace fmx;

QString ProposedImageFileName(const QString& styleName, float scale, const TFormatSettings& settings)
{
    const qsizetype dot = styleName.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : styleName.mid(dot);
    // "arrow.png" at scale 2 gives "arrow_2.png", "a.b.png" keeps "a.b" before the underscore, and
    // "arrow" gives "arrow_2" because its extension is empty.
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
    // The file is decoded before the item is looked up, so a load that fails never reaches
    // ImageItemForScale, which could otherwise add an item.
    ImageItemForScale(image, scale).SetBitmap(loaded);
}

QSize ImageFileSize(const QString& fileName)
{
    const TBitmapCodecDescriptor* codec = TBitmapCodecManager::CodecForFileName(fileName);
    QFile file(fileName);
    if (!codec || !file.open(QIODevice::ReadOnly))
        return {};
    return imageSize(file, codec->Format);
}

std::optional<TAlphaColor> TransparencyFlattenedOnto(const TBitmapCodecDescriptor& codec)
{
    QImage transparent(8, 8, QImage::Format_ARGB32_Premultiplied);
    transparent.fill(Qt::transparent);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeImage(transparent, buffer, codec.Format))
        return std::nullopt;
    const DecodedImage written = decodeImage(bytes, codec.Format);
    if (written.image.isNull())
        return std::nullopt;
    const TAlphaColor pixel = *reinterpret_cast<const quint32*>(written.image.constScanLine(0));
    // An opaque decoded pixel means the format dropped alpha and painted the transparent pixels
    // onto that colour; any lower alpha means transparency survived.
    if (alphaOf(pixel) != 0xFF)
        return std::nullopt;
    return pixel;
}

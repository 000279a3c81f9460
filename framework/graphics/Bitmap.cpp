/*
 * Wraps a QImage kept in premultiplied ARGB32, whose pixels are shared between copies until one of
 * them writes. Map hands a TBitmapData the raw bits and row stride. A write mapping detaches
 * first, sets writeMapped_ so that Assign copies rather than shares, and bumps changeCount_ both
 * at Map and at Unmap. replaceImage is where the image is swapped by Assign, SetSize,
 * SetSizeForOverwrite, setImage and LoadFromFile; it counts a change only when the cache key
 * differs. Loading and saving pick a codec by extension and go through decodeImage and writeImage.
 */
#include "framework/graphics/Bitmap.h"

#include "framework/core/Exception.h"
#include "framework/core/Files.h"
#include "framework/graphics/BitmapCodec.h"

#include <algorithm>

namespace fmx {

quint32* TBitmapData::Scanline(int y)
{
    // Only a write mapping may hand out writable rows, because a read mapping points into pixels
    // that other bitmaps may share.
    Q_ASSERT(Access != TMapAccess::Read);
    Q_ASSERT(y >= 0 && y < Height);
    return reinterpret_cast<quint32*>(bits_ + qsizetype(y) * bytesPerLine_);
}

TBitmap::TBitmap(int width, int height)
{
    SetSize(width, height);
}

void TBitmap::Assign(const TBitmap& source)
{
    if (&source == this)
        return;
    // A bitmap mapped for writing may still be changed through its open mapping, so it is
    // deep-copied instead of shared.
    replaceImage(source.writeMapped_ ? source.image_.copy() : source.image_);
}

void TBitmap::replaceImage(QImage image)
{
    // The same cache key means the same pixel data. For example, setImage(image()) on an unchanged
    // bitmap leaves the counter as it was.
    const bool same = image.cacheKey() == image_.cacheKey();
    image_ = std::move(image);
    if (!same)
        ++changeCount_;
}

void TBitmap::SetSize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        replaceImage(QImage());
        return;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    replaceImage(std::move(image));
}

void TBitmap::SetSizeForOverwrite(int width, int height)
{
    if (width <= 0 || height <= 0) {
        replaceImage(QImage());
        return;
    }
    // The pixels are kept only when unshared; overwriting a shared image would change the pixels
    // under another holder.
    if (width == Width() && height == Height() && image_.isDetached())
        return;
    replaceImage(QImage(width, height, QImage::Format_ARGB32_Premultiplied));
}

bool TBitmap::Map(TMapAccess access, TBitmapData& data)
{
    if (IsEmpty())
        return false;
    uchar* bits = nullptr;
    if (access == TMapAccess::Read) {
        // Reading leaves shared pixels shared; the data refuses writes.
        bits = const_cast<uchar*>(image_.constBits());
    } else {
        bits = image_.bits();  // detaches from every other holder
        if (!bits)
            return false;
        writeMapped_ = true;
        ++changeCount_;
    }
    data.Width = image_.width();
    data.Height = image_.height();
    data.Access = access;
    data.bits_ = bits;
    data.bytesPerLine_ = image_.bytesPerLine();
    return true;
}

void TBitmap::Unmap(TBitmapData& data)
{
    if (data.Access != TMapAccess::Read) {
        writeMapped_ = false;
        ++changeCount_;
    }
    // Afterwards the data holds null bits and zero sizes, so rows cannot be reached through it.
    data = TBitmapData();
}

void TBitmap::setImage(const QImage& image)
{
    if (image.isNull() || image.format() == QImage::Format_ARGB32_Premultiplied)
        replaceImage(image);
    else
        replaceImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TBitmap::LoadFromFile(const QString& fileName)
{
    const auto failed = [&] { return EReadError(QStringLiteral("Loading bitmap failed (%1).").arg(fileName)); };
    const TBitmapCodecDescriptor* codec = TBitmapCodecManager::CodecForFileName(fileName);
    if (!codec)
        throw failed();
    DecodedImage decoded = decodeImage(ReadWholeFile(fileName), codec->Format);
    if (decoded.image.isNull())
        throw failed();
    replaceImage(std::move(decoded.image));
}

void TBitmap::SaveToFile(const QString& fileName) const
{
    const auto failed = [] { return Exception(QStringLiteral("Saving bitmap failed.")); };
    const TBitmapCodecDescriptor* codec = TBitmapCodecManager::CodecForFileName(fileName);
    if (!codec || IsEmpty())
        throw failed();
    // Written beside the target and renamed over it, so a failure keeps the old file.
    OutputFile file(fileName);
    if (!file.open())
        throw FileError(FileAction::Create, fileName, file.errorString());
    if (!writeImage(image_, file.device(), codec->Format))
        throw failed();
    if (!file.commit())
        throw FileError(FileAction::Write, fileName, file.errorString());
}

bool IsOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        // alphaOf reads the top byte of each 32-bit pixel. Each row is scanned only up to the
        // width, so stride padding is skipped.
        if (std::any_of(line, line + image.width(), [](quint32 pixel) { return alphaOf(pixel) != 0xFF; }))
            return false;
    }
    return true;
}

}  // namespace fmx

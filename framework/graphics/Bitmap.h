#pragma once

// Bitmaps with 32-bit premultiplied pixels and direct pixel access.

#include "framework/graphics/AlphaColor.h"

#include <QImage>
#include <QString>

namespace fmx {

enum class TMapAccess { Read, Write, ReadWrite };

class TBitmap;

// The pixels of a mapped bitmap. Values are read and stored exactly as held:
// nothing is premultiplied or converted in either direction.
class TBitmapData {
public:
    int Width = 0;
    int Height = 0;
    TMapAccess Access = TMapAccess::Read;

    // X is the column, Y the row, both from 0; the caller keeps them inside.
    TAlphaColor GetPixel(int x, int y) const { return ConstScanline(y)[x]; }
    void SetPixel(int x, int y, TAlphaColor color) { Scanline(y)[x] = color; }

    // One row of Width pixels; writable only under a write mapping.
    quint32* Scanline(int y);
    const quint32* ConstScanline(int y) const
    {
        Q_ASSERT(y >= 0 && y < Height);
        return reinterpret_cast<const quint32*>(bits_ + qsizetype(y) * bytesPerLine_);
    }
    qsizetype BytesPerLine() const { return bytesPerLine_; }

private:
    friend class TBitmap;
    uchar* bits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
};

class TBitmap {
public:
    TBitmap() = default;
    // A bitmap of that size with every pixel 0 (transparent).
    TBitmap(int width, int height);

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool IsEmpty() const { return image_.width() == 0 || image_.height() == 0; }

    // Takes the size and pixels of source, sharing them until either side
    // writes; a bitmap mapped for writing is copied instead, so the shared
    // pixels never change under the new holder.
    void Assign(const TBitmap& source);
    // Reallocates to the new size with every pixel 0.
    void SetSize(int width, int height);
    // For a caller about to write every pixel: pixels of this size that no
    // other bitmap shares are kept as they are, anything else is replaced by
    // new pixels of undefined value. Nothing is copied or filled.
    void SetSizeForOverwrite(int width, int height);

    // Fails for an empty bitmap. A write mapping gives this bitmap pixels of
    // its own first and holds its current pixels.
    bool Map(TMapAccess access, TBitmapData& data);
    void Unmap(TBitmapData& data);

    // Codec chosen by the extension, ignoring case. Raise "Loading bitmap
    // failed (<file>).", "Saving bitmap failed." or a file error; the bitmap
    // is unchanged after a failed load.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

    // Always Format_ARGB32_Premultiplied (or null when empty).
    const QImage& image() const { return image_; }
    // Converts to premultiplied ARGB32 when needed; shares the pixels otherwise.
    void setImage(const QImage& image);

    // Grows whenever the pixels may have changed (a write mapping counts at
    // both ends); taking the very same pixels again does not count.
    quint64 changeCount() const { return changeCount_; }

private:
    void replaceImage(QImage image);

    QImage image_;
    bool writeMapped_ = false;
    quint64 changeCount_ = 0;
};

// Holds a mapping for one scope and unmaps however the scope is left.
class TBitmapMapping {
public:
    TBitmapMapping(TBitmap& bitmap, TMapAccess access) : bitmap_(bitmap), mapped_(bitmap.Map(access, data_)) {}
    ~TBitmapMapping()
    {
        if (mapped_)
            bitmap_.Unmap(data_);
    }
    TBitmapMapping(const TBitmapMapping&) = delete;
    TBitmapMapping& operator=(const TBitmapMapping&) = delete;

    // False for a bitmap that could not be mapped (an empty one).
    explicit operator bool() const { return mapped_; }
    TBitmapData& Data() { return data_; }

private:
    TBitmap& bitmap_;
    TBitmapData data_;
    bool mapped_;
};

// Whether every pixel of a 32-bit image is fully opaque.
bool IsOpaque(const QImage& image);

}  // namespace fmx

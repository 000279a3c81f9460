#pragma once

// Image codecs: which file types can be read and written, and the one decoder
// every image passes through, so the pixel budget holds everywhere.

#include "framework/graphics/PngEncoder.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

class QIODevice;

namespace fmx {

// Largest bitmap any decoder produces: 8192 x 8192 pixels (256 MiB at 4 bytes each).
inline constexpr qint64 MaxBitmapPixels = qint64(8192) * 8192;

struct TBitmapCodecDescriptor {
    QString Extension;    // ".png"
    QString Description;  // "PNG Images"
    QByteArray Format;    // Qt's format name, "png"
};

class TBitmapCodecManager {
public:
    // The codecs of the known table that Qt here can both read and write, in
    // the table's order.
    static const std::vector<TBitmapCodecDescriptor>& Codecs();
    // "All Files (*.a;*.b)|*.a;*.b|Desc (*.a)|*.a|..." for the file dialogs.
    static QString GetFilterString();
    // The codec for a file name's extension (from its last full stop),
    // ignoring case; null when no codec handles it.
    static const TBitmapCodecDescriptor* CodecForFileName(const QString& fileName);
};

struct DecodedImage {
    QImage image;   // premultiplied ARGB32; null on failure
    QString error;  // why it failed
};

// Decodes one image of the given format from device, refusing anything larger
// than MaxBitmapPixels before its pixels are allocated.
DecodedImage decodeImage(QIODevice& device, const QByteArray& format);
DecodedImage decodeImage(const QByteArray& bytes, const QByteArray& format);

// Encodes the image in the given format onto device: false when the codec
// cannot encode it; throws EFileError when the device refuses the bytes.
bool writeImage(const QImage& image, QIODevice& device, const QByteArray& format);

// The size the image's header claims, read without decoding; invalid when
// the header does not tell.
QSize imageSize(QIODevice& device, const QByteArray& format);
QSize imageSize(const QByteArray& bytes, const QByteArray& format);

}  // namespace fmx

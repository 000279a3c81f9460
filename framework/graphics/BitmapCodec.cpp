/*
 * Builds the codec list once, from a fixed table filtered by what Qt can both read and write.
 * Every decode goes through one function that checks the claimed size before decoding and the
 * actual size after, and returns premultiplied ARGB32. PNG writing uses encodePng; other formats
 * use QImageWriter, with device errors raised as EFileError.
 */
#include "framework/graphics/BitmapCodec.h"

#include "framework/core/Exception.h"
#include "framework/core/Files.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QStringList>

namespace fmx {

namespace {

struct CodecRow {
    const char* extension;
    const char* description;
};

// Every codec the file dialogs may offer, in the order they are offered.
constexpr CodecRow codecTable[] = {
    {"bmp", "Bitmaps"},    {"jpg", "JPEG Images"}, {"jpeg", "JPEG Images"},
    {"png", "PNG Images"}, {"gif", "GIF Images"},  {"tif", "TIFF Images"},
    {"tiff", "TIFF Images"}, {"ico", "Icons"},     {"hdp", "WMP Images"},
};

std::vector<TBitmapCodecDescriptor> findCodecs()
{
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    std::vector<TBitmapCodecDescriptor> codecs;
    for (const CodecRow& row : codecTable) {
        const QByteArray format(row.extension);
        // A row is kept only when Qt has both a reader and a writer for it. jpg and jpeg are each
        // looked up under their own name.
        if (readable.contains(format) && writable.contains(format))
            codecs.push_back({QLatin1Char('.') + QLatin1String(row.extension),
                              QLatin1String(row.description), format});
    }
    return codecs;
}

QString checkSize(QSize size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return QStringLiteral("the image has no pixels");
    // The product is taken in 64 bits so large sides cannot overflow int; 8192 x 8193 is refused.
    if (qint64(size.width()) * size.height() > MaxBitmapPixels)
        return QStringLiteral("the image of %1 x %2 pixels is larger than the limit of %3 pixels")
            .arg(size.width())
            .arg(size.height())
            .arg(MaxBitmapPixels);
    return {};
}

// Deflate expands at most about 1032 times and a PNG pixel takes at least one
// bit, so a claimed size needing far more data than is there is refused unread.
QString checkPngData(QSize size, qint64 available)
{
    // The divisor is 8 bits per byte times 1100. A claimed 100000 x 100000 image needs at least
    // 10^10 / 8800, about 1.14 million bytes, so a 1000-byte file is refused before decoding.
    if (qint64(size.width()) * size.height() / (8 * 1100) > available)
        return QStringLiteral("%1 bytes of PNG data cannot hold %2 x %3 pixels")
            .arg(available)
            .arg(size.width())
            .arg(size.height());
    return {};
}

// Qt's own allocation limit backs the size check for readers that cannot
// tell the size before decoding; room for 8 bytes per pixel (16-bit formats).
void setAllocationLimit()
{
    // A function-local static runs the setting once, however many decodes call it, and its
    // initialisation is thread-safe.
    static const bool done = [] {
        // 8192 x 8192 pixels at 8 bytes each is 512 MiB, passed to Qt in megabytes as 512.
        QImageReader::setAllocationLimit(int(MaxBitmapPixels * 8 / (1024 * 1024)));
        return true;
    }();
    Q_UNUSED(done);
}

// The codec is chosen by the caller (the file's extension), never guessed.
void configure(QImageReader& reader)
{
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
}

}  // namespace

const std::vector<TBitmapCodecDescriptor>& TBitmapCodecManager::Codecs()
{
    static const std::vector<TBitmapCodecDescriptor> codecs = findCodecs();
    return codecs;
}

QString TBitmapCodecManager::GetFilterString()
{
    QStringList patterns;
    for (const auto& codec : Codecs())
        patterns << QLatin1Char('*') + codec.Extension;
    // With codecs .bmp and .png the list begins "All Files (*.bmp;*.png)|*.bmp;*.png", followed by
    // one "Description (*.ext)|*.ext" pair per codec.
    const QString all = patterns.join(QLatin1Char(';'));
    QStringList entries{QStringLiteral("All Files (%1)|%1").arg(all)};
    for (const auto& codec : Codecs())
        entries << QStringLiteral("%1 (*%2)|*%2").arg(codec.Description, codec.Extension);
    return entries.join(QLatin1Char('|'));
}

const TBitmapCodecDescriptor* TBitmapCodecManager::CodecForFileName(const QString& fileName)
{
    // Only the file-name part is searched, so a dot in a directory such as "a.d/file" yields no
    // extension. The extension keeps its dot to match Extension.
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return nullptr;
    const QStringView extension = QStringView(name).mid(dot);
    for (const auto& codec : Codecs())
        if (extension.compare(codec.Extension, Qt::CaseInsensitive) == 0)
            return &codec;
    return nullptr;
}

DecodedImage decodeImage(QIODevice& device, const QByteArray& format)
{
    setAllocationLimit();
    QImageReader reader(&device, format);
    configure(reader);
    if (!reader.canRead())
        return {{}, QStringLiteral("the data is not a %1 image").arg(QString::fromLatin1(format))};
    // When the header tells the size, an oversized claim is rejected before any pixel is
    // allocated. Readers that cannot tell fall back on the allocation limit and on the check after
    // reading.
    if (const QSize size = reader.size(); size.isValid()) {
        if (QString error = checkSize(size); !error.isEmpty())
            return {{}, error};
        // device.size() is meaningful only for random-access devices, so sequential ones skip the
        // PNG data check.
        if (format == "png" && !device.isSequential())
            if (QString error = checkPngData(size, device.size()); !error.isEmpty())
                return {{}, error};
    }

    QImage image;
    if (!reader.read(&image))
        return {{}, reader.errorString()};
    // Checked again because the decoded size may differ from what the header claimed.
    if (QString error = checkSize(image.size()); !error.isEmpty())
        return {{}, error};
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        // In place where the depth allows, so a decoded image is never held twice.
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        // A failed conversion leaves a null image or the old format, and both are reported as
        // running out of memory.
        if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied)
            return {{}, QStringLiteral("not enough memory for the image")};
    }
    return {image, {}};
}

DecodedImage decodeImage(const QByteArray& bytes, const QByteArray& format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decodeImage(buffer, format);
}

bool writeImage(const QImage& image, QIODevice& device, const QByteArray& format)
{
    // PNG goes through our own encoder, so the bytes never depend on Qt's code path.
    if (format == "png") {
        const QByteArray png = encodePng(image);
        if (png.isEmpty())
            return false;
        WriteAll(device, png);
        return true;
    }
    QImageWriter writer(&device, format);
    if (writer.write(image))
        return true;
    // Only device failures throw. A codec failure returns false, so the caller raises its own
    // message.
    if (writer.error() == QImageWriter::DeviceError)
        throw EFileError(QStringLiteral("Cannot write %1. %2").arg(DeviceName(device), device.errorString()));
    return false;
}

QSize imageSize(QIODevice& device, const QByteArray& format)
{
    QImageReader reader(&device, format);
    configure(reader);
    return reader.canRead() ? reader.size() : QSize();
}

QSize imageSize(const QByteArray& bytes, const QByteArray& format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return imageSize(buffer, format);
}

}  // namespace fmx

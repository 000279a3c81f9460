#pragma once

// Small images made in code for the graphics tests.

#include <QByteArray>
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

namespace testimages {

inline quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc ^= quint8(ch);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray bigEndian32(quint32 v)
{
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

inline QByteArray pngChunk(const char* type, const QByteArray& data)
{
    const QByteArray typed = QByteArray(type) + data;
    return bigEndian32(quint32(data.size())) + typed + bigEndian32(crc32(typed));
}

// A well-formed PNG header claiming width x height RGBA pixels, followed by
// the compressed rows given (possibly far too few).
inline QByteArray pngClaiming(quint32 width, quint32 height, const QByteArray& rawRows = QByteArray(8, '\0'))
{
    QByteArray ihdr = bigEndian32(width) + bigEndian32(height);
    ihdr += char(8);  // bit depth
    ihdr += char(6);  // RGBA
    ihdr += QByteArray(3, '\0');
    const QByteArray zlib = qCompress(rawRows).mid(4);  // drop Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", zlib)
        + pngChunk("IEND", {});
}

// A premultiplied image with one pixel value per entry, in rows of width.
inline QImage premultiplied(int width, int height, std::initializer_list<quint32> pixels)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    auto it = pixels.begin();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<quint32*>(image.scanLine(y))[x] = it == pixels.end() ? 0 : *it++;
    return image;
}

inline QByteArray pngBytes(const QImage& image, int quality = -1)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(quality);
    writer.write(image);
    return buffer.data();
}

// PNG bytes of width x height straight-alpha pixels of one colour.
inline QByteArray filledPng(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return pngBytes(image);
}

}  // namespace testimages

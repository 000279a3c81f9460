#include "framework/graphics/PngEncoder.h"

#include "framework/graphics/Bitmap.h"

#include <QtEndian>

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace fmx {

namespace {

// Chosen by measurement (bench/PngEncodeBench.cpp): adaptive row filters and
// libdeflate at level 6 beat vips at compression 6 in time and size on both
// flat UI atlases and noisy photographs; higher levels only add time.
constexpr int compressionLevel = 6;

enum Filter : quint8 { None, Sub, Up, Average, Paeth };
constexpr Filter filters[] = {None, Sub, Up, Average, Paeth};

int paethPredictor(int left, int up, int upLeft)
{
    const int toLeft = std::abs(up - upLeft);
    const int toUp = std::abs(left - upLeft);
    const int toUpLeft = std::abs(left + up - 2 * upLeft);
    return toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
}

int magnitude(int difference)
{
    return std::abs(int(qint8(quint8(difference))));
}

// The filter whose output has the smallest sum of magnitudes (as signed
// bytes), the usual guess at what deflate compresses best.
Filter cheapestFilter(const quint8* row, const quint8* prev, int size, int bpp)
{
    quint32 sums[std::size(filters)] = {};
    for (int i = 0; i < size; ++i) {
        const int x = row[i], left = row[i - bpp], up = prev[i], upLeft = prev[i - bpp];
        sums[None] += magnitude(x);
        sums[Sub] += magnitude(x - left);
        sums[Up] += magnitude(x - up);
        sums[Average] += magnitude(x - (left + up) / 2);
        sums[Paeth] += magnitude(x - paethPredictor(left, up, upLeft));
    }
    return filters[std::min_element(std::begin(sums), std::end(sums)) - std::begin(sums)];
}

template <typename Predictor>
void subtractRow(const quint8* row, int size, quint8* out, Predictor predictor)
{
    for (int i = 0; i < size; ++i)
        out[i] = quint8(row[i] - predictor(i));
}

void filterRow(Filter filter, const quint8* row, const quint8* prev, int size, int bpp, quint8* out)
{
    switch (filter) {
    case None: std::memcpy(out, row, size_t(size)); break;
    case Sub: subtractRow(row, size, out, [&](int i) { return row[i - bpp]; }); break;
    case Up: subtractRow(row, size, out, [&](int i) { return prev[i]; }); break;
    case Average: subtractRow(row, size, out, [&](int i) { return (row[i - bpp] + prev[i]) / 2; }); break;
    case Paeth:
        subtractRow(row, size, out, [&](int i) { return paethPredictor(row[i - bpp], prev[i], prev[i - bpp]); });
        break;
    }
}

void straightRow(const QRgb* pixels, int width, int bpp, quint8* out)
{
    for (int x = 0; x < width; ++x, out += bpp) {
        const QRgb p = unpremultipliedPixel(pixels[x]);
        out[0] = quint8(qRed(p));
        out[1] = quint8(qGreen(p));
        out[2] = quint8(qBlue(p));
        if (bpp == 4)
            out[3] = quint8(qAlpha(p));
    }
}

// Filter byte plus filtered bytes for every row. Rows are held with bpp zero
// bytes in front, so the pixel left of the first one reads as zero, as the
// format wants.
QByteArray filteredRows(const QImage& image, int bpp)
{
    const int rowSize = image.width() * bpp;
    QByteArray rows(qsizetype(image.height()) * (rowSize + 1), Qt::Uninitialized);
    std::vector<quint8> above(size_t(bpp + rowSize), 0);
    std::vector<quint8> current(above.size(), 0);
    auto* out = reinterpret_cast<quint8*>(rows.data());
    for (int y = 0; y < image.height(); ++y, out += rowSize + 1) {
        quint8* row = current.data() + bpp;
        const quint8* prev = above.data() + bpp;
        straightRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)), image.width(), bpp, row);
        const Filter filter = cheapestFilter(row, prev, rowSize, bpp);
        out[0] = filter;
        filterRow(filter, row, prev, rowSize, bpp, out + 1);
        current.swap(above);
    }
    return rows;
}

QByteArray compressed(const QByteArray& data)
{
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(compressionLevel), &libdeflate_free_compressor);
    if (!compressor)
        return {};
    QByteArray out(qsizetype(libdeflate_zlib_compress_bound(compressor.get(), size_t(data.size()))), Qt::Uninitialized);
    const size_t size = libdeflate_zlib_compress(compressor.get(), data.constData(), size_t(data.size()), out.data(), size_t(out.size()));
    out.truncate(qsizetype(size));
    return out;
}

void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    char length[4];
    qToBigEndian(quint32(data.size()), length);
    png.append(length, 4);
    const qsizetype typeStart = png.size();
    png.append(type, 4);
    png.append(data);
    char crc[4];
    qToBigEndian(quint32(libdeflate_crc32(0, png.constData() + typeStart, size_t(png.size() - typeStart))), crc);
    png.append(crc, 4);
}

QByteArray header(QSize size, bool opaque)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian(quint32(size.width()), ihdr.data());
    qToBigEndian(quint32(size.height()), ihdr.data() + 4);
    ihdr[8] = 8;                  // bits per channel
    ihdr[9] = opaque ? 2 : 6;     // RGB or RGBA; no compression, filter or interlace variants
    return ihdr;
}

}  // namespace

QRgb unpremultipliedPixel(QRgb p)
{
    const uint alpha = qAlpha(p);
    if (alpha == 255)
        return p;
    if (alpha == 0)
        return 0;
    const uint factor = qt_inv_premul_factor[alpha];
    const auto channel = [factor](uint c) { return std::min((c * factor + 0x8000) >> 16, 255u); };
    return qRgba(int(channel(qRed(p))), int(channel(qGreen(p))), int(channel(qBlue(p))), int(alpha));
}

QByteArray encodePng(const QImage& source)
{
    if (source.isNull())
        return {};
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Opaque images leave out the alpha channel: a quarter less to filter and compress.
    const bool opaque = IsOpaque(image);
    const QByteArray data = compressed(filteredRows(image, opaque ? 3 : 4));
    if (data.isEmpty())
        return {};
    const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    const QByteArray ihdr = header(image.size(), opaque);
    const qsizetype chunkFrame = 12;  // length, type, CRC
    QByteArray png;
    // Grown by appending, the bytes would be held with room to spare for the style's life.
    png.reserve(signature.size() + 3 * chunkFrame + ihdr.size() + data.size());
    png.append(signature);
    appendChunk(png, "IHDR", ihdr);
    appendChunk(png, "IDAT", data);
    appendChunk(png, "IEND", {});
    return png;
}

}  // namespace fmx

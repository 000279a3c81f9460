#pragma once

#include "framework/style/StyleBook.h"
#include "framework/style/StyleManager.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>

// A side x side PNG of a lit sphere fading out towards the corners, with
// grain so that it is as large as a real artwork's; seed varies the grain.
inline QByteArray SoftPng(int side, quint32 seed = 2016)
{
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const double d = std::hypot(x - side / 2.0, y - side / 2.0) / (side / 2.0);
            const int alpha = std::clamp(int(255 * (1.2 - d)), 0, 255);
            const int grain = int(seed >> 28);
            row[x] = qRgba(180 + grain, 90 + grain, 60 + (x >> 4) % 64, alpha);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The built-in style with the most bytes in the indexed encoding.
inline QString LargestBuiltInStyle()
{
    QString largest;
    qint64 largestSize = -1;
    for (const QString& name : fmx::TStyleManager::StyleResourceNames()) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        fmx::TStyleStreaming::SaveToStream(*fmx::TStyleManager::GetStyleResource(name), buffer,
                                           fmx::TStyleFormat::Indexed);
        if (buffer.size() > largestSize) {
            largestSize = buffer.size();
            largest = name;
        }
    }
    return largest;
}

#pragma once

#include <QIcon>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <initializer_list>

namespace resources {

// The program's icon at size x size pixels: a rounded tile whose colours
// run from cool to warm, with a lathe-turned drop recoloured half way.
inline QImage ApplicationIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);

    QLinearGradient tile(0, 0, 64, 64);
    tile.setColorAt(0, QColor(0x2D, 0x6C, 0xDF));
    tile.setColorAt(1, QColor(0x8E, 0x3F, 0xC8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    QPainterPath drop;
    drop.moveTo(32, 10);
    drop.cubicTo(44, 26, 48, 34, 48, 40);
    drop.cubicTo(48, 49, 41, 55, 32, 55);
    drop.cubicTo(23, 55, 16, 49, 16, 40);
    drop.cubicTo(16, 34, 20, 26, 32, 10);
    painter.setBrush(QColor(0xFF, 0xFF, 0xFF));
    painter.drawPath(drop);
    painter.setClipRect(QRectF(32, 0, 32, 64));
    painter.setBrush(QColor(0xFF, 0x8A, 0x3D));
    painter.drawPath(drop);
    return image;
}

// The sizes the desktop's icon theme is given.
inline constexpr std::initializer_list<int> kApplicationIconSizes = {16, 24, 32, 48, 64, 128, 256};

// The window's own icon, at every size a window manager asks for.
inline QIcon ApplicationIcon()
{
    QIcon icon;
    for (int size : kApplicationIconSizes)
        icon.addPixmap(QPixmap::fromImage(ApplicationIconImage(size)));
    return icon;
}

}  // namespace resources

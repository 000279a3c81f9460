/*
 * Draws the picker's eyedropper into a transparent 48 x 48 image. The origin moves to the centre
 * and turns 45 degrees, so shapes laid out along a vertical axis from -21 to 21 end up diagonal.
 * The grey bulb and collar are drawn first, then the pale tube that tapers to the tip.
 */
#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace resources {

// The 48 x 48 picture of the colour picker button: an eyedropper.
inline QImage PickerIcon()
{
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(24, 24);
    painter.rotate(45);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 2.5));
    painter.setBrush(QColor(0x70, 0x70, 0x70));
    painter.drawRoundedRect(QRectF(-5, -21, 10, 12), 3, 3);
    painter.drawRect(QRectF(-8, -9, 16, 4));
    painter.setBrush(QColor(0xE0, 0xF0, 0xFF));
    QPainterPath tube;
    tube.moveTo(-4, -5);
    tube.lineTo(4, -5);
    tube.lineTo(4, 14);
    tube.lineTo(0, 21);
    tube.lineTo(-4, 14);
    tube.closeSubpath();
    painter.drawPath(tube);
    return image;
}

}  // namespace resources

#pragma once

// A widget as it paints itself, over a known background, at a device pixel
// ratio, for comparing drawn pixels.

#include <QColor>
#include <QImage>
#include <QWidget>

inline QImage grab(QWidget* widget, qreal scale = 1, const QColor& background = Qt::white)
{
    QImage image(widget->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(background);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

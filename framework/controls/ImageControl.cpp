#include "ImageControl.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace fmx {

namespace {

struct ImagePart {
    QRectF target;  // in the control's coordinates
    QRect source;   // whole bitmap pixels
};

// The whole pixels of an image drawn over target that show inside visible,
// and where they go; painting costs what is seen, not the whole bitmap.
ImagePart visiblePart(const QRectF& target, QSize imageSize, const QRectF& visible)
{
    const QRectF shown = target & visible;
    if (shown.isEmpty() || target.isEmpty())
        return {};
    const double sx = imageSize.width() / target.width();
    const double sy = imageSize.height() / target.height();
    const int left = int(std::floor((shown.left() - target.left()) * sx));
    const int top = int(std::floor((shown.top() - target.top()) * sy));
    const int right = std::min(imageSize.width(), int(std::ceil((shown.right() - target.left()) * sx)));
    const int bottom = std::min(imageSize.height(), int(std::ceil((shown.bottom() - target.top()) * sy)));
    const QRect source(QPoint(left, top), QPoint(right - 1, bottom - 1));
    const QRectF part(target.left() + left / sx, target.top() + top / sy, source.width() / sx, source.height() / sy);
    return {part, source};
}

// Premultiplied pixels may hold a channel above their alpha. A graphics card
// blends them saturating (source + destination x (1 - alpha), clamped); the
// raster engine's source-over wraps them around instead. Taking the alpha's
// share out of the destination and then adding with saturation gives the
// card's result, without converting a single stored pixel.
void drawSaturating(QPainter& painter, const ImagePart& part, const QImage& image)
{
    if (part.source.isEmpty())
        return;
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.drawImage(part.target, image, part.source);
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.drawImage(part.target, image, part.source);
}

}  // namespace

class TImageWidget : public QWidget {
public:
    TImageWidget(QWidget* host, TImage* owner) : QWidget(host), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const QImage& image = owner_->bitmap_.image();
        if (image.isNull())
            return;
        QPainter painter(this);
        // Whole bitmap pixels at every zoom, so the pixel under the mouse is the one shown there.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.scale(owner_->scaleX_, owner_->scaleY_);
        const QRectF bounds(0, 0, owner_->Width(), owner_->Height());
        if (owner_->wrapMode_ == TImageWrapMode::Tile) {
            painter.fillRect(bounds, QBrush(image));
            return;
        }
        const QRectF target = targetRect(image.size(), bounds);
        const QRectF visible = painter.transform().inverted().mapRect(QRectF(event->rect())) & bounds;
        drawSaturating(painter, visiblePart(target, image.size(), visible), image);
    }

    QRectF targetRect(QSize imageSize, const QRectF& bounds) const
    {
        switch (owner_->wrapMode_) {
        case TImageWrapMode::Original:
            return QRectF(QPointF(0, 0), QSizeF(imageSize));
        case TImageWrapMode::Fit: {
            QRectF target(QPointF(0, 0), QSizeF(imageSize).scaled(bounds.size(), Qt::KeepAspectRatio));
            target.moveCenter(bounds.center());
            return target;
        }
        default:
            return bounds;
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        owner_->mouseDown(buttonOf(event), shiftOf(event), event->position());
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        owner_->mouseDown(buttonOf(event), shiftOf(event) | ssDouble, event->position());
        owner_->doubleClick();
    }

private:
    static TMouseButton buttonOf(const QMouseEvent* event)
    {
        switch (event->button()) {
        case Qt::RightButton: return TMouseButton::mbRight;
        case Qt::MiddleButton: return TMouseButton::mbMiddle;
        default: return TMouseButton::mbLeft;
        }
    }

    static TShiftState shiftOf(const QMouseEvent* event)
    {
        TShiftState shift = ShiftStateOf(event->modifiers());
        const Qt::MouseButtons buttons = event->buttons();
        if (buttons & Qt::LeftButton)
            shift |= ssLeft;
        if (buttons & Qt::RightButton)
            shift |= ssRight;
        if (buttons & Qt::MiddleButton)
            shift |= ssMiddle;
        return shift;
    }

    TImage* owner_;
};

TImage::TImage(TControl* parent) : TControl(parent, new TImageWidget(parent->HostWidget(), this)) {}

TBitmap& TImage::Bitmap()
{
    // Painting happens later, after the caller has changed the bitmap.
    Repaint();
    return bitmap_;
}

void TImage::SetWrapMode(TImageWrapMode mode)
{
    wrapMode_ = mode;
    Repaint();
}

void TImage::SetScale(QPointF scale)
{
    scaleX_ = float(scale.x());
    scaleY_ = float(scale.y());
    if (QWidget* widget = Widget())
        widget->setGeometry(WidgetRect(QRectF(widget->pos(), QSizeF(Width(), Height()))).toRect());
    Repaint();
}

QRectF TImage::WidgetRect(const QRectF& bounds) const
{
    return QRectF(bounds.topLeft(), QSizeF(bounds.width() * scaleX_, bounds.height() * scaleY_));
}

QPointF TImage::LocalFromWidget(QPointF widgetPoint) const
{
    return QPointF(float(widgetPoint.x()) / scaleX_, float(widgetPoint.y()) / scaleY_);
}

void TImage::mouseDown(TMouseButton button, TShiftState shift, QPointF widgetPoint)
{
    if (!OnMouseDown)
        return;
    const QPointF local = LocalFromWidget(widgetPoint);
    UserInput([&] { OnMouseDown(this, button, shift, float(local.x()), float(local.y())); });
}

void TImage::doubleClick()
{
    UserInput([this] { Raise(OnDblClick, this); });
}

}  // namespace fmx

#include "ImageControl.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace fmx {

class TImageWidget : public QWidget {
public:
    TImageWidget(QWidget* host, TImage* owner) : QWidget(host), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QImage& image = owner_->bitmap_.image();
        if (image.isNull())
            return;
        QPainter painter(this);
        // Whole bitmap pixels at every zoom, so the pixel under the mouse is the one shown there.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.scale(owner_->scaleX_, owner_->scaleY_);
        const QRectF bounds(0, 0, owner_->Width(), owner_->Height());
        switch (owner_->wrapMode_) {
        case TImageWrapMode::Original:
            painter.setClipRect(bounds);
            painter.drawImage(QPointF(0, 0), image);
            break;
        case TImageWrapMode::Fit: {
            QSizeF size = QSizeF(image.size()).scaled(bounds.size(), Qt::KeepAspectRatio);
            QRectF target(QPointF(0, 0), size);
            target.moveCenter(bounds.center());
            painter.drawImage(target, image);
            break;
        }
        case TImageWrapMode::Stretch:
            painter.drawImage(bounds, image);
            break;
        case TImageWrapMode::Tile:
            painter.fillRect(bounds, QBrush(image));
            break;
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
        TShiftState shift = 0;
        const Qt::KeyboardModifiers keys = event->modifiers();
        if (keys & Qt::ShiftModifier)
            shift |= ssShift;
        if (keys & Qt::AltModifier)
            shift |= ssAlt;
        if (keys & Qt::ControlModifier)
            shift |= ssCtrl;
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

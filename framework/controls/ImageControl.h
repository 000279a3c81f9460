#pragma once

#include "Controls.h"

#include "framework/graphics/Bitmap.h"

namespace fmx {

enum class TImageWrapMode {
    Original,  // at its pixel size from the top left corner
    Fit,       // as large as fits, keeping its proportions, centred
    Stretch,   // filling the bounds
    Tile,      // repeated from the top left corner
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };


// X and Y in the control's own coordinates.
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, float x, float y)>;

// Shows a bitmap. Scale magnifies the control about its top left corner
// without touching its bounds: its own coordinates stay those of its bounds,
// so with bounds of the bitmap's size a mouse position is a bitmap pixel at
// any scale. The bitmap is never resampled in memory.
class TImage : public TControl {
public:
    explicit TImage(TControl* parent);

    const TBitmap& Bitmap() const { return bitmap_; }
    // Whatever is done to the bitmap shows at the next paint.
    TBitmap& Bitmap();

    TImageWrapMode WrapMode() const { return wrapMode_; }
    void SetWrapMode(TImageWrapMode mode);

    // Single-precision X and Y, 1 for no magnification.
    QPointF Scale() const { return QPointF(scaleX_, scaleY_); }
    void SetScale(QPointF scale);

    // Where a point of the widget lies in the control's own coordinates.
    QPointF LocalFromWidget(QPointF widgetPoint) const;

    TMouseEvent OnMouseDown;

protected:
    QRectF WidgetRect(const QRectF& bounds) const override;

private:
    friend class TImageWidget;
    void mouseDown(TMouseButton button, TShiftState shift, QPointF widgetPoint);
    void doubleClick();

    TBitmap bitmap_;
    TImageWrapMode wrapMode_ = TImageWrapMode::Fit;
    float scaleX_ = 1;
    float scaleY_ = 1;
};

}  // namespace fmx

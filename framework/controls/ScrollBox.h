#pragma once

#include "Controls.h"

#include <QSizeF>

namespace fmx {

// OldViewportPosition and NewViewportPosition in content coordinates.
using TPositionChangeEvent = std::function<void(TObject* sender, const QPointF& oldViewportPosition,
                                                const QPointF& newViewportPosition, bool contentSizeChanged)>;
// WheelDelta in eighths of a degree (120 a notch); Handled set to true keeps
// the box from scrolling.
using TMouseWheelEvent = std::function<void(TObject* sender, TShiftState shift, int wheelDelta, bool& handled)>;

// A scrollable area. Its children are placed in content coordinates; the
// content's extent is the union of the visible children's bounds with the
// origin, and the viewport position is the content point shown at the top
// left of the visible area. Given the focus, it scrolls with the arrow,
// page, Home and End keys and shows a focus mark over its content.
class TScrollBox : public TControl {
public:
    explicit TScrollBox(TControl* parent);
    ~TScrollBox() override;
    QString DefaultStyleLookup() const override { return QStringLiteral("scrollboxstyle"); }

    QWidget* HostWidget() const override;

    QPointF ViewportPosition() const { return viewport_; }
    // Kept inside the scrollable range; the box aligns at once unless it is
    // updating, then at EndUpdate.
    void SetViewportPosition(QPointF position);
    // The visible content area, inside the scroll bars.
    float ClientWidth() const { return clientWidth_; }
    float ClientHeight() const { return clientHeight_; }
    QSizeF ContentSize() const { return measured_; }
    // Forgets the measured content, so the next alignment measures it again
    // and reports it changed.
    void InvalidateContentSize();

    // Raised after an alignment in which the content moved or changed, or the
    // viewport moved by more than 0.001; contentSizeChanged is false only for
    // moves too small to move the content. Moving children from inside the
    // event does not raise it again while that alignment runs.
    TPositionChangeEvent OnViewportPositionChange;
    // The wheel over the box, before it scrolls.
    TMouseWheelEvent OnMouseWheel;

protected:
    void DoEndUpdate() override;

private:
    friend class TScrollBoxWidget;
    class Parts;
    void align();
    // One measuring pass; true when it raised the event.
    bool alignOnce(bool forceReport);
    QSizeF measure() const;
    void layoutClient(QSizeF content);
    void applyToWidgets();
    void userScrolled();
    void wheel(int dx, int dy);
    void showFocusMark(bool shown);

    std::unique_ptr<Parts> parts_;
    QPointF viewport_;
    QPointF reported_;
    QPoint shownOffset_;
    QSizeF measured_;
    float clientWidth_ = 0;
    float clientHeight_ = 0;
    bool horizontalBar_ = false;
    bool verticalBar_ = false;
    bool invalid_ = true;
    bool pending_ = false;
    bool aligning_ = false;
};

}  // namespace fmx

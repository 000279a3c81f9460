/*
 * Runs a scroll box: a frame holds a clipping viewport, a content widget inside it where the
 * children live (HostWidget), two scroll bars and a focus overlay. align measures the children,
 * decides which bars show, clamps the viewport position, moves the content to the negated rounded
 * offset and reports through OnViewportPositionChange. Because that handler may move children,
 * align repeats for a bounded number of passes. Wheel and arrow keys are forwarded to the bars,
 * whose value changes come back through userScrolled to SetViewportPosition. During an update or a
 * running align, align only sets pending_; DoEndUpdate runs it again.
 */
#include "ScrollBox.h"

#include "Accessible.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace fmx {

namespace {

// A bar appears only for content reaching beyond the area by more than this.
constexpr float kSlack = 0.001f;
// Bounds the passes of align so a handler that keeps moving children cannot loop forever.
constexpr int kMaxPasses = 4;

}  // namespace

class TScrollBoxWidget : public QWidget {
public:
    explicit TScrollBoxWidget(QWidget* host) : QWidget(host) {}
    TScrollBox* owner = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (owner)
            GuardedCall([this] {
                // The bars and the client area depend on the box's size, and the focus mark must
                // cover the new rectangle.
                owner->align();
                owner->showFocusMark(hasFocus());
            });
    }

    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

namespace {

// Lies over the content, which covers the box, to show the box's focus.
class TFocusMarkOverlay : public QWidget {
public:
    explicit TFocusMarkOverlay(QWidget* box) : QWidget(box)
    {
        // Clicks pass through the overlay to the content beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintFocusMark(painter, parentWidget()->palette(), rect());
    }
};

}  // namespace

// The Qt side: the clipping viewport, the moving content the children live
// in, and the two bars.
class TScrollBox::Parts {
public:
    explicit Parts(QWidget* frame)
        : viewport(new QWidget(frame)),
          content(new QWidget(viewport)),
          horizontal(new QScrollBar(Qt::Horizontal, frame)),
          vertical(new QScrollBar(Qt::Vertical, frame)),
          focusMark(new TFocusMarkOverlay(frame))
    {
        // A wheel notch moves three steps.
        horizontal->setSingleStep(20);
        vertical->setSingleStep(20);
        horizontal->hide();
        vertical->hide();
    }

    QWidget* viewport;
    QWidget* content;
    QScrollBar* horizontal;
    QScrollBar* vertical;
    QWidget* focusMark;
};

void TScrollBoxWidget::wheelEvent(QWheelEvent* event)
{
    if (!owner)
        return;
    bool handled = false;
    if (owner->OnMouseWheel) {
        // The vertical wheel delta is used unless it is 0, then the horizontal one.
        const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
        GuardedCall([&] { owner->OnMouseWheel(owner, ShiftStateOf(event->modifiers()), delta, handled); });
    }
    if (handled)
        return;
    TScrollBox::Parts& parts = *owner->parts_;
    // Shift turns a vertical wheel into a horizontal scroll.
    const bool sideways = event->angleDelta().x() != 0 || (event->modifiers() & Qt::ShiftModifier);
    QScrollBar* bar = sideways ? parts.horizontal : parts.vertical;
    // Without a visible bar in that direction there is nothing to scroll, and the event is
    // dropped.
    if (bar->isVisible())
        QCoreApplication::sendEvent(bar, event);
}

void TScrollBoxWidget::keyPressEvent(QKeyEvent* event)
{
    if (!owner) {
        QWidget::keyPressEvent(event);
        return;
    }
    TScrollBox::Parts& parts = *owner->parts_;
    const bool sideways = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    const bool along = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_PageUp ||
                       event->key() == Qt::Key_PageDown || event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
    if (sideways || along)
        QCoreApplication::sendEvent(sideways ? parts.horizontal : parts.vertical, event);
    else
        QWidget::keyPressEvent(event);
}

void TScrollBoxWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (owner && event->button() == Qt::LeftButton)
        GuardedCall([this] { Raise(owner->OnDblClick, owner); });
}

void TScrollBoxWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (owner)
        owner->showFocusMark(true);
}

void TScrollBoxWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (owner)
        owner->showFocusMark(false);
}

void TScrollBox::showFocusMark(bool shown)
{
    QWidget* mark = parts_->focusMark;
    mark->setGeometry(Widget()->rect());
    // Raising keeps the mark above the viewport and the bars among the frame's children.
    mark->raise();
    mark->setVisible(shown);
}

TScrollBox::TScrollBox(TControl* parent) : TControl(parent, new TScrollBoxWidget(parent->HostWidget()))
{
    auto* frame = static_cast<TScrollBoxWidget*>(Widget());
    // Until parts_ exists, HostWidget returns the frame itself.
    parts_ = std::make_unique<Parts>(frame);
    frame->owner = this;
    MakeContainer();
    // With no measurement yet, the client area is the whole box.
    clientWidth_ = Width();
    clientHeight_ = Height();
    // Bar moves made by the user go through UserInput; applyToWidgets blocks these signals while
    // it sets the bars itself.
    const auto scrolled = [this](int) { UserInput([this] { userScrolled(); }); };
    QObject::connect(parts_->horizontal, &QScrollBar::valueChanged, frame, scrolled);
    QObject::connect(parts_->vertical, &QScrollBar::valueChanged, frame, scrolled);
}

TScrollBox::~TScrollBox()
{
    // The frame checks owner in each event handler, so clearing it makes later events do nothing.
    if (auto* frame = static_cast<TScrollBoxWidget*>(Widget()))
        frame->owner = nullptr;
}

QWidget* TScrollBox::HostWidget() const
{
    return parts_ ? parts_->content : Widget();
}

void TScrollBox::SetViewportPosition(QPointF position)
{
    viewport_ = position;
    align();
}

void TScrollBox::InvalidateContentSize()
{
    invalid_ = true;
}

void TScrollBox::DoEndUpdate()
{
    align();
}

void TScrollBox::userScrolled()
{
    SetViewportPosition(QPointF(parts_->horizontal->value(), parts_->vertical->value()));
}

QSizeF TScrollBox::measure() const
{
    // The content size is the furthest right and bottom edge of the visible children: one child at
    // (10, 20) sized 100×50 gives 110×70.
    QRectF extent(0, 0, 0, 0);
    for (const auto& child : Controls()) {
        if (child->Visible())
            extent = extent.united(QRectF(child->Position(), QSizeF(child->Width(), child->Height())));
    }
    return QSizeF(float(extent.right()), float(extent.bottom()));
}

void TScrollBox::layoutClient(QSizeF content)
{
    const float width = Width();
    const float height = Height();
    const float bar = float(Widget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    bool horizontal = content.width() > width + kSlack;
    bool vertical = content.height() > height + kSlack;
    // A vertical bar narrows the area: width 200, bar 16 and content 190 wide need no horizontal
    // bar at first, but 190 > 184 does.
    if (vertical && !horizontal)
        horizontal = content.width() > width - bar + kSlack;
    if (horizontal && !vertical)
        vertical = content.height() > height - bar + kSlack;
    horizontalBar_ = horizontal;
    verticalBar_ = vertical;
    clientWidth_ = std::max(0.0f, width - (vertical ? bar : 0));
    clientHeight_ = std::max(0.0f, height - (horizontal ? bar : 0));
}

namespace {

QPointF clamped(QPointF position, QSizeF content, float clientWidth, float clientHeight)
{
    // The position may range from 0 to content minus client, never below 0: content 500 and client
    // 200 give 0..300.
    const double maxX = std::max(0.0, content.width() - clientWidth);
    const double maxY = std::max(0.0, content.height() - clientHeight);
    return QPointF(std::clamp(position.x(), 0.0, maxX), std::clamp(position.y(), 0.0, maxY));
}

QPoint deviceOffset(QPointF position)
{
    return QPoint(int(std::lround(position.x())), int(std::lround(position.y())));
}

}  // namespace

void TScrollBox::applyToWidgets()
{
    Parts& parts = *parts_;
    const QPoint offset = deviceOffset(viewport_);
    const int clientW = int(std::lround(clientWidth_));
    const int clientH = int(std::lround(clientHeight_));
    parts.viewport->setGeometry(0, 0, clientW, clientH);
    // The content widget is at least offset plus client in size, so it always covers the whole
    // viewport.
    const int contentW = int(std::ceil(std::max<double>(measured_.width(), offset.x() + clientWidth_)));
    const int contentH = int(std::ceil(std::max<double>(measured_.height(), offset.y() + clientHeight_)));
    parts.content->setGeometry(-offset.x(), -offset.y(), contentW, contentH);
    shownOffset_ = offset;

    const int bar = Widget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Without blocking, setting ranges and values would fire valueChanged and re-enter align
    // through userScrolled.
    const QSignalBlocker blockH(parts.horizontal);
    const QSignalBlocker blockV(parts.vertical);
    parts.horizontal->setGeometry(0, clientH, clientW, bar);
    // The range ends at content minus client rounded up: 500 wide in a client of 184 gives 0..316.
    parts.horizontal->setRange(0, std::max(0, int(std::ceil(measured_.width() - clientWidth_))));
    parts.horizontal->setPageStep(std::max(1, clientW));
    parts.horizontal->setValue(offset.x());
    parts.horizontal->setVisible(horizontalBar_);
    parts.vertical->setGeometry(clientW, 0, bar, clientH);
    parts.vertical->setRange(0, std::max(0, int(std::ceil(measured_.height() - clientHeight_))));
    parts.vertical->setPageStep(std::max(1, clientH));
    parts.vertical->setValue(offset.y());
    parts.vertical->setVisible(verticalBar_);
}

bool TScrollBox::alignOnce(bool forceReport)
{
    const QSizeF content = measure();
    // Forcing, an invalidation or a new measured size each count as a change worth reporting.
    bool changed = forceReport || invalid_ || content != measured_;
    invalid_ = false;
    measured_ = content;
    const float oldWidth = clientWidth_;
    const float oldHeight = clientHeight_;
    layoutClient(content);
    changed = changed || clientWidth_ != oldWidth || clientHeight_ != oldHeight;
    viewport_ = clamped(viewport_, content, clientWidth_, clientHeight_);
    // Compared with the last shown whole-pixel offset before applyToWidgets overwrites it.
    const bool moved = deviceOffset(viewport_) != shownOffset_;
    applyToWidgets();
    // Also reports moves below a pixel, measured against the last reported position.
    const bool shifted =
        std::abs(viewport_.x() - reported_.x()) > 0.001 || std::abs(viewport_.y() - reported_.y()) > 0.001;
    if (!changed && !moved && !shifted)
        return false;
    const QPointF old = reported_;
    reported_ = viewport_;
    if (OnViewportPositionChange)
        OnViewportPositionChange(this, old, viewport_, changed || moved);
    return true;
}

void TScrollBox::align()
{
    // Deferred work is kept in pending_, picked up by the running loop or by DoEndUpdate.
    if (IsUpdating() || aligning_) {
        pending_ = true;
        return;
    }
    aligning_ = true;
    struct Reset {
        bool& flag;
        // Clears aligning_ on every way out of align, early returns and exceptions alike.
        ~Reset() { flag = false; }
    } reset{aligning_};
    bool force = false;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        // Cleared before each pass, so only requests made by this pass's handler count.
        pending_ = false;
        // Nothing reported and nothing requested means the layout is settled.
        if (!alignOnce(force) && !pending_)
            return;
        // The handler may have moved children: settle the new extent quietly
        // unless it changes the visible area or the position, which needs
        // another report.
        const QSizeF content = measure();
        const float width = clientWidth_;
        const float height = clientHeight_;
        const bool horizontal = horizontalBar_;
        const bool vertical = verticalBar_;
        layoutClient(content);
        const bool areaChanged = clientWidth_ != width || clientHeight_ != height;
        const bool positionChanged = clamped(viewport_, content, clientWidth_, clientHeight_) != viewport_;
        // The handler's moves fit the area already reported: store the extent and update the
        // widgets without another report.
        if (!areaChanged && !positionChanged && !pending_) {
            measured_ = content;
            applyToWidgets();
            return;
        }
        // Restores the reported area and bars so the next pass sees the difference against them;
        // force makes that pass report even if the measured size matches.
        clientWidth_ = width;
        clientHeight_ = height;
        horizontalBar_ = horizontal;
        verticalBar_ = vertical;
        force = areaChanged;
    }
}

}  // namespace fmx

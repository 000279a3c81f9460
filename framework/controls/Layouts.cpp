/*
 * Builds the container controls on plain or panel-framed widgets, a rectangle painted from its
 * owner's colours and radii, and a splitter that turns mouse drags into a size change of one
 * sibling. The splitter widget measures each drag step along global x and hands it to DragBy.
 * DragBy finds the target through Target and clamps the new size between MinSize and what the
 * client-aligned siblings can give up.
 */
#include "Layouts.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace fmx {

TLayout::TLayout(TControl* parent) : TControl(parent, new QWidget(parent->HostWidget()))
{
    MakeContainer();
}

namespace {

QFrame* panelFrame(QWidget* host)
{
    auto* frame = new QFrame(host);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    return frame;
}

}  // namespace

TPanel::TPanel(TControl* parent) : TControl(parent, panelFrame(parent->HostWidget()))
{
    MakeContainer();
}

TToolBar::TToolBar(TControl* parent) : TControl(parent, panelFrame(parent->HostWidget()))
{
    MakeContainer();
}

class TRectangleWidget : public QWidget {
public:
    TRectangleWidget(QWidget* host, TRectangle* owner) : QWidget(host), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(owner_->stroke_, 1));
        painter.setBrush(owner_->fill_);
        // Pulling the rectangle in by half a pixel puts the 1-pixel pen wholly on the widget's
        // pixels instead of half outside its edge, where it would be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), owner_->xRadius_, owner_->yRadius_);
    }

private:
    TRectangle* owner_;
};

TRectangle::TRectangle(TControl* parent) : TControl(parent, new TRectangleWidget(parent->HostWidget(), this))
{
    MakeContainer();
}

void TRectangle::SetFill(const QColor& color)
{
    fill_ = color;
    Repaint();
}

void TRectangle::SetStroke(const QColor& color)
{
    stroke_ = color;
    Repaint();
}

void TRectangle::SetRadii(float xRadius, float yRadius)
{
    xRadius_ = xRadius;
    yRadius_ = yRadius;
    Repaint();
}

class TSplitterWidget : public QWidget {
public:
    TSplitterWidget(QWidget* host, TSplitter* owner) : QWidget(host), owner_(owner) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Positions are kept in global coordinates, which do not shift when the layout moves the
        // splitter itself during the drag.
        if (event->button() == Qt::LeftButton)
            last_ = event->globalPosition().x();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        const double x = event->globalPosition().x();
        const float delta = float(x - last_);
        // last_ advances on every move, so each DragBy gets only the step since the previous move,
        // not the total since the press.
        last_ = x;
        GuardedCall([this, delta] { owner_->DragBy(delta); });
    }

private:
    TSplitter* owner_;
    double last_ = 0;
};

TSplitter::TSplitter(TControl* parent) : TControl(parent, new TSplitterWidget(parent->HostWidget(), this))
{
    SetCursor(crHSplit);
}

TControl* TSplitter::Target() const
{
    // Only side alignments have a control to resize; any other alignment, or no parent, gives
    // nullptr.
    if (!Parent() || (Align() != TAlignLayout::Left && Align() != TAlignLayout::Right &&
                      Align() != TAlignLayout::Top && Align() != TAlignLayout::Bottom))
        return nullptr;
    TControl* target = nullptr;
    // Siblings are walked in order up to the splitter, so the last visible one before it with the
    // same alignment wins: with Left-aligned A, B, splitter, B is the target.
    for (const auto& sibling : Parent()->Controls()) {
        if (sibling.get() == this)
            break;
        if (sibling->Visible() && sibling->Align() == Align())
            target = sibling.get();
    }
    return target;
}

void TSplitter::DragBy(float delta)
{
    TControl* target = Target();
    if (!target || delta == 0)
        return;
    const bool horizontal = Align() == TAlignLayout::Left || Align() == TAlignLayout::Right;
    // Dragging towards the target shrinks it.
    const bool grows = Align() == TAlignLayout::Left || Align() == TAlignLayout::Top;
    const float current = horizontal ? target->Width() : target->Height();
    // With a Left-aligned target 200 wide, a drag of +15 asks for 215; aligned Right, the same
    // drag asks for 185.
    float wanted = current + (grows ? delta : -delta);
    // The client area gives up the space the target takes.
    for (const auto& sibling : Parent()->Controls()) {
        if (sibling->Visible() && sibling->Align() == TAlignLayout::Client) {
            const float room = horizontal ? sibling->Width() : sibling->Height();
            // Each visible client sibling lowers the cap: with room 50 and MinSize 10, the target
            // may grow by at most 40.
            wanted = std::min(wanted, current + room - minSize_);
        }
    }
    // The lower bound is applied last, so the target keeps MinSize even when the client area has
    // less room than that to give.
    wanted = std::max(wanted, minSize_);
    // No change means no SetWidth or SetHeight call and no relayout.
    if (wanted == current)
        return;
    if (horizontal)
        target->SetWidth(wanted);
    else
        target->SetHeight(wanted);
}

}  // namespace fmx

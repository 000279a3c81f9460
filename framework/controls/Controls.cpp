/*
 * Implements the control tree, its alignment engine and the window. Each TControl owns its
 * children and its widget; a container installs a TAlignEngine that reacts to its widget's
 * resizes, while a non-container hosts its children in its container's widget, placed relative to
 * itself. Layout setters walk up to the nearest container and realign from there: visible children
 * are sorted by AlignPass, each docked child is carved out of the remaining area, and free
 * children are positioned by their anchors. Visibility and enablement are pushed down by hand
 * through non-container parents. TForm wraps a top-level TFormWidget that forwards show, close,
 * resize and drop events, and swaps the style of every widget when its style book changes.
 */
#include "Controls.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLayout>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace fmx {

// A QLayout that holds no items: it only hooks Qt's geometry and resize calls so that
// alignChildren runs for its owner.
class TAlignEngine : public QLayout {
public:
    explicit TAlignEngine(TControl* owner) : QLayout(owner->Widget()), owner_(owner)
    {
        setContentsMargins(0, 0, 0, 0);
        // No constraint, so the layout never resizes the owner's widget to its own size hint.
        setSizeConstraint(QLayout::SetNoConstraint);
        // Qt runs a layout only once its window is shown; the framework aligns
        // hidden windows as well, so every resize aligns here too.
        owner->Widget()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only resizes of the owner's own widget are aligned; other events pass through untouched.
        if (event->type() == QEvent::Resize && watched == owner_->Widget())
            alignChildren(owner_, QRectF(owner_->Widget()->rect()));
        return QLayout::eventFilter(watched, event);
    }

    // Children are placed through their controls, not as layout items.
    void addItem(QLayoutItem* item) override { delete item; }
    int count() const override { return 0; }
    QLayoutItem* itemAt(int) const override { return nullptr; }
    QLayoutItem* takeAt(int) override { return nullptr; }
    QSize sizeHint() const override { return QSize(qRound(owner_->width_), qRound(owner_->height_)); }
    QSize minimumSize() const override { return QSize(0, 0); }

    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        alignChildren(owner_, QRectF(rect));
    }

    // Places the children of parent inside parentRect (host widget coordinates).
    static void alignChildren(TControl* parent, const QRectF& parentRect);

private:
    TControl* owner_;
};

namespace {

// Rounds each edge, not the origin and size, so neighbouring rectangles that share an edge still
// share it after rounding. For example, left 10.4 and right 20.6 give 10 and 21, a width of 11. An
// inverted rectangle gets zero size.
QRect snapped(const QRectF& r)
{
    const int left = int(std::lround(r.left()));
    const int top = int(std::lround(r.top()));
    const int right = int(std::lround(r.right()));
    const int bottom = int(std::lround(r.bottom()));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

}  // namespace

TShiftState ShiftStateOf(Qt::KeyboardModifiers keys)
{
    TShiftState shift = 0;
    if (keys & Qt::ShiftModifier)
        shift |= ssShift;
    if (keys & Qt::AltModifier)
        shift |= ssAlt;
    if (keys & Qt::ControlModifier)
        shift |= ssCtrl;
    return shift;
}

// Top and Bottom come before Left and Right, so side-docked children fill the height left between
// the top and bottom bars. Client, Contents and the centre modes share pass 4.
int AlignPass(TAlignLayout align)
{
    switch (align) {
    case TAlignLayout::Top: return 0;
    case TAlignLayout::Bottom: return 1;
    case TAlignLayout::Left: return 2;
    case TAlignLayout::Right: return 3;
    case TAlignLayout::None: return 5;
    default: return 4;
    }
}

QRectF AlignedRect(TAlignLayout align, const TBounds& m, QSizeF size, QRectF& area, const QRectF& parentRect)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QRectF r;
    switch (align) {
    case TAlignLayout::Top:
        // Top docking example: with area (0,0,200,100), margins 5 all round and height 30, r is
        // (5,5,190,30) and area's top moves to 0+5+30+5 = 40 for the next sibling.
        r = QRectF(area.left() + m.Left, area.top() + m.Top, area.width() - m.Left - m.Right, h);
        area.setTop(area.top() + m.Top + h + m.Bottom);
        break;
    case TAlignLayout::Bottom:
        r = QRectF(area.left() + m.Left, area.bottom() - m.Bottom - h, area.width() - m.Left - m.Right, h);
        // The area shrinks by both margins and the height, mirroring Top. Right below does the
        // same for the width.
        area.setBottom(area.bottom() - m.Top - h - m.Bottom);
        break;
    case TAlignLayout::Left:
        r = QRectF(area.left() + m.Left, area.top() + m.Top, w, area.height() - m.Top - m.Bottom);
        area.setLeft(area.left() + m.Left + w + m.Right);
        break;
    case TAlignLayout::Right:
        r = QRectF(area.right() - m.Right - w, area.top() + m.Top, w, area.height() - m.Top - m.Bottom);
        area.setRight(area.right() - m.Left - w - m.Right);
        break;
    case TAlignLayout::Client:
        r = area.adjusted(m.Left, m.Top, -m.Right, -m.Bottom);
        break;
    case TAlignLayout::Contents:
        // Uses the whole parent rectangle, so this child ignores the parent's padding and the
        // space taken by docked siblings.
        r = parentRect.adjusted(m.Left, m.Top, -m.Right, -m.Bottom);
        break;
    case TAlignLayout::Center:
        r = QRectF(area.center().x() - w / 2, area.center().y() - h / 2, w, h);
        break;
    case TAlignLayout::VertCenter:
        r = QRectF(area.left() + m.Left, area.center().y() - h / 2, area.width() - m.Left - m.Right, h);
        break;
    case TAlignLayout::HorzCenter:
        r = QRectF(area.center().x() - w / 2, area.top() + m.Top, w, area.height() - m.Top - m.Bottom);
        break;
    case TAlignLayout::None:
        r = QRectF(parentRect.topLeft(), size);
        break;
    }
    // Margins larger than the area leave a negative size; it is clamped to zero here.
    if (r.width() < 0)
        r.setWidth(0);
    if (r.height() < 0)
        r.setHeight(0);
    return r;
}

void TAlignEngine::alignChildren(TControl* parent, const QRectF& parentRect)
{
    const TBounds pad = parent->padding_;
    // Padding is applied once to the area. parentRect stays unpadded for Contents and anchors.
    QRectF area = parentRect.adjusted(pad.Left, pad.Top, -pad.Right, -pad.Bottom);

    std::vector<TControl*> order;
    // Hidden children take no space, so docked siblings close the gap.
    for (const auto& child : parent->children_) {
        if (child->visible_)
            order.push_back(child.get());
    }
    // A stable sort keeps creation order within each pass: the first Top child created sits
    // highest.
    std::stable_sort(order.begin(), order.end(),
                     [](TControl* a, TControl* b) { return AlignPass(a->align_) < AlignPass(b->align_); });

    for (TControl* child : order) {
        QRectF r = AlignedRect(child->align_, child->margins_, QSizeF(child->width_, child->height_), area, parentRect);
        if (child->align_ == TAlignLayout::None) {
            // How much the parent has grown since Position or size were last given. For example,
            // if the parent was 200 wide and is now 260, dw is 60: a left+right anchored child 100
            // wide becomes 160, a right-only one moves right by 60, and one anchored on neither
            // side moves by 30.
            const float dw = float(parentRect.width()) - child->anchorParentWidth_;
            const float dh = float(parentRect.height()) - child->anchorParentHeight_;
            const TAnchors a = child->anchors_;
            float x = float(child->position_.x());
            float y = float(child->position_.y());
            float cw = child->width_;
            float ch = child->height_;
            if ((a & akLeft) && (a & akRight))
                cw += dw;
            else if (a & akRight)
                x += dw;
            else if (!(a & akLeft))
                x += dw / 2;
            if ((a & akTop) && (a & akBottom))
                ch += dh;
            else if (a & akBottom)
                y += dh;
            else if (!(a & akTop))
                y += dh / 2;
            // position_, width_ and height_ stay untouched for free children, so the shift is
            // computed afresh from the stored values on every pass instead of piling up.
            r = QRectF(parentRect.left() + x, parentRect.top() + y, std::max(0.0f, cw), std::max(0.0f, ch));
        }
        if (child->align_ != TAlignLayout::None) {
            // Docked children take the computed place as their own, so Position, Width and Height
            // report it, and OnResize fires when the size changes.
            child->position_ = r.topLeft() - parentRect.topLeft();
            child->resized(float(r.width()), float(r.height()));
        }
        if (child->widget_)
            child->widget_->setGeometry(snapped(child->WidgetRect(r)));
        // Hidden widgets get no resize events, so containers are aligned here
        // at once; a control that is no container hosts its children beside it.
        if (child->IsContainer() && child->widget_)
            alignChildren(child, QRectF(child->widget_->rect()));
        else if (!child->children_.empty())
            alignChildren(child, r);
    }
}

namespace {

// Where a widget keeps the control that owns it.
const char* const kControlProperty = "fmxControl";

// A function-local static, so the factory exists before its first use, whatever the order of
// static initialisation.
TStyleFactory& styleFactory()
{
    static TStyleFactory factory;
    return factory;
}

}  // namespace

TControl::TControl(TControl* parent, QWidget* widget) : parent_(parent), widget_(widget)
{
    // Stores a back pointer that FromWidget reads.
    widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(this)));
    if (parent_) {
        // The parent's size at creation is the anchor reference until Position, Anchors or Bounds
        // are set again.
        anchorParentWidth_ = parent_->width_;
        anchorParentHeight_ = parent_->height_;
    }
    const QSize size = widget->size();
    width_ = float(size.width());
    height_ = float(size.height());
}

TControl::~TControl()
{
    // Children are destroyed last-created first, and all before this control's widget.
    // QPointer::data() is null if Qt already deleted the widget, and deleting null does nothing.
    while (!children_.empty())
        children_.pop_back();
    delete widget_.data();
}

void TControl::adopt(std::unique_ptr<TControl> child)
{
    children_.push_back(std::move(child));
    // Applied after insertion so the new child takes on the hidden or disabled state of a
    // non-container parent.
    children_.back()->applyEnabled();
    children_.back()->applyVisible();
    requestRealign();
}

QWidget* TControl::HostWidget() const
{
    // Walks up through non-containers to the nearest container, or to the root.
    return IsContainer() || !parent_ ? widget_.data() : parent_->HostWidget();
}

void TControl::MakeContainer()
{
    if (!engine_)
        engine_ = new TAlignEngine(this);
}

TControl* TControl::Root()
{
    TControl* control = this;
    while (control->parent_)
        control = control->parent_;
    return control;
}

// A depth-first search in creation order; with duplicate names the first match found wins.
TControl* TControl::FindControl(const QString& name)
{
    if (Name == name)
        return this;
    for (const auto& child : children_) {
        if (TControl* found = child->FindControl(name))
            return found;
    }
    return nullptr;
}

void TControl::SetAlign(TAlignLayout align)
{
    align_ = align;
    requestRealign();
}

void TControl::SetMargins(TBounds margins)
{
    margins_ = margins;
    requestRealign();
}

void TControl::SetPadding(TBounds padding)
{
    // Padding moves this control's own children, so it realigns itself rather than asking its
    // parent.
    padding_ = padding;
    Realign();
}

void TControl::SetAnchors(TAnchors anchors)
{
    anchors_ = anchors;
    if (parent_) {
        anchorParentWidth_ = parent_->width_;
        anchorParentHeight_ = parent_->height_;
    }
    requestRealign();
}

void TControl::SetPosition(QPointF position)
{
    position_ = position;
    if (parent_) {
        anchorParentWidth_ = parent_->width_;
        anchorParentHeight_ = parent_->height_;
    }
    requestRealign();
}

void TControl::SetWidth(float width)
{
    SetSize(width, height_);
}

void TControl::SetHeight(float height)
{
    SetSize(width_, height);
}

void TControl::SetSize(float width, float height)
{
    // Negative sizes clamp to zero. Only the root or a free child resizes its widget here; a
    // docked child gets its size from the parent's next alignment, which requestRealign runs.
    width_ = std::max(0.0f, width);
    height_ = std::max(0.0f, height);
    if (widget_ && (!parent_ || align_ == TAlignLayout::None))
        widget_->resize(qRound(width_), qRound(height_));
    requestRealign();
    // Lays out this control's own children for the new size.
    Realign();
}

void TControl::SetBounds(float x, float y, float width, float height)
{
    position_ = QPointF(x, y);
    if (parent_) {
        anchorParentWidth_ = parent_->width_;
        anchorParentHeight_ = parent_->height_;
    }
    SetSize(width, height);
}

void TControl::resized(float width, float height)
{
    // Equal sizes are skipped, so repeated alignment passes do not raise OnResize again.
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    if (OnResize)
        UserInput([this] { OnResize(this); });
}

void TControl::Realign()
{
    if (!widget_)
        return;
    // A container places children in its local widget rectangle, while a non-container uses its
    // geometry within the host widget, where its children also live.
    if (IsContainer())
        TAlignEngine::alignChildren(this, QRectF(widget_->rect()));
    else if (!children_.empty())
        TAlignEngine::alignChildren(this, QRectF(widget_->geometry()));
}

void TControl::requestRealign()
{
    // The root has no parent to place it; its own children are aligned by Realign or its engine.
    if (!parent_)
        return;
    TControl* host = parent_;
    // Non-container parents have no engine of their own, so alignment restarts at the nearest
    // container.
    while (host->parent_ && !host->IsContainer())
        host = host->parent_;
    host->Realign();
}

bool TControl::shownWithinHost() const
{
    // Qt hides children only along widget parentage, so the chain of non-container parents is
    // checked until a container or the root is reached.
    return visible_ && (!parent_ || parent_->IsContainer() || parent_->shownWithinHost());
}

void TControl::applyVisible()
{
    // The root's widget is left alone here; SetVisible shows or hides it directly.
    if (widget_ && parent_)
        widget_->setVisible(shownWithinHost());
    // A container's children are widget children and follow Qt's own visibility; only
    // non-containers push it down.
    if (!IsContainer()) {
        for (const auto& child : children_)
            child->applyVisible();
    }
}

void TControl::SetVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    if (!parent_) {
        if (widget_)
            widget_->setVisible(visible);
        return;
    }
    applyVisible();
    requestRealign();
}

bool TControl::IsVisibleOnScreen() const
{
    // Checks the visible flags of the whole chain, not whether Qt actually shows the widget.
    for (const TControl* control = this; control; control = control->parent_) {
        if (!control->visible_)
            return false;
    }
    return true;
}

void TControl::applyEnabled()
{
    // Qt disables a widget's children itself; children hosted beside a
    // control follow that control here.
    bool effective = enabled_;
    if (parent_ && !parent_->IsContainer() && parent_->widget_)
        effective = effective && parent_->widget_->isEnabled();
    if (widget_)
        widget_->setEnabled(effective);
    if (!IsContainer()) {
        for (const auto& child : children_)
            child->applyEnabled();
    }
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    applyEnabled();
}

void TControl::SetHint(const QString& hint)
{
    hint_ = hint;
    if (widget_)
        widget_->setToolTip(showHint_ ? hint_ : QString());
}

void TControl::SetShowHint(bool show)
{
    showHint_ = show;
    SetHint(hint_);
}

void TControl::SetCursor(TCursor cursor)
{
    cursor_ = cursor;
    if (!widget_)
        return;
    if (cursor == crDefault)
        widget_->unsetCursor();
    else
        widget_->setCursor(QtCursorShape(cursor));
}

void TControl::SetHitTest(bool hitTest)
{
    hitTest_ = hitTest;
    if (widget_)
        widget_->setAttribute(Qt::WA_TransparentForMouseEvents, !hitTest);
}

void TControl::SetStyleLookup(const QString& lookup)
{
    styleLookup_ = lookup;
    Repaint();
}

TControl* TControl::FromWidget(const QWidget* widget)
{
    // A widget not created for a TControl has no such property and yields nullptr.
    return widget ? static_cast<TControl*>(widget->property(kControlProperty).value<void*>()) : nullptr;
}

void TControl::SetTabOrder(const std::vector<TControl*>& controls)
{
    const TControl* previous = nullptr;
    for (const TControl* control : controls) {
        // Links each control to the next in the list, so a list of n controls makes n-1 links; one
        // control alone changes nothing.
        if (previous)
            QWidget::setTabOrder(previous->Widget(), control->Widget());
        previous = control;
    }
}

bool TControl::CanFocus() const
{
    // StrongFocus includes the Tab bit; ClickFocus alone does not count.
    return widget_ && (widget_->focusPolicy() & Qt::TabFocus);
}

void TControl::SetCanFocus(bool canFocus)
{
    widget_->setFocusPolicy(canFocus ? Qt::StrongFocus : Qt::NoFocus);
}

void TControl::SetAccessibleName(const QString& name)
{
    widget_->setAccessibleName(name);
}

void TControl::SetAccessibleDescription(const QString& description)
{
    widget_->setAccessibleDescription(description);
}

void TControl::BeginUpdate()
{
    // Nested calls only count; DoBeginUpdate runs on the outermost one.
    if (updateCount_++ == 0)
        DoBeginUpdate();
}

void TControl::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, so the counter never goes negative.
    if (updateCount_ == 0)
        return;
    if (--updateCount_ == 0) {
        DoEndUpdate();
        // Layout changes made during the update take effect once, at the outermost EndUpdate.
        Realign();
    }
}

void TControl::Repaint()
{
    if (widget_)
        widget_->update();
}

// The window's own widget: hands show and drop events to the form.
class TFormWidget : public QWidget {
public:
    explicit TFormWidget(TForm* form) : form_(form) { setAcceptDrops(true); }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        // Spontaneous show events come from the window system, such as restoring a minimised
        // window; only shows the program triggers raise OnShow.
        if (!event->spontaneous())
            GuardedCall([this] { form_->DoShow(); });
    }
    void closeEvent(QCloseEvent* event) override
    {
        // Ignoring the event keeps the window open.
        if (form_->CloseQuery())
            QWidget::closeEvent(event);
        else
            event->ignore();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Keeps the form's Width and Height in step with the window, and raises OnResize. The
        // form's TAlignEngine aligns the children on the same resize.
        GuardedCall([this] { form_->resized(float(width()), float(height())); });
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // A drag is accepted only when a handler is assigned and it carries at least one local
        // file.
        if (form_->OnDropFiles && !localFiles(event->mimeData()).isEmpty())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        const QStringList files = localFiles(event->mimeData());
        if (files.isEmpty())
            return;
        event->acceptProposedAction();
        GuardedCall([this, files] { form_->DoDropFiles(files); });
    }

private:
    static QStringList localFiles(const QMimeData* data)
    {
        QStringList files;
        if (!data)
            return files;
        for (const QUrl& url : data->urls()) {
            // URLs that are not local files are dropped from the list.
            if (url.isLocalFile())
                files << url.toLocalFile();
        }
        return files;
    }

    TForm* form_;
};

TForm::TForm() : TControl(nullptr, new TFormWidget(this))
{
    // The form is always a container: its children live in its own widget.
    MakeContainer();
    keyboardSubscription_ = TMessageManager::DefaultManager().SubscribeToMessage<TVKStateChangeMessage>(
        [this](const void*, const TMessageBase& message) {
            VirtualKeyboardChanged(static_cast<const TVKStateChangeMessage&>(message));
        });
}

TForm::~TForm()
{
    // The subscription is removed first, so no keyboard message reaches a form being destroyed.
    TMessageManager::DefaultManager().Unsubscribe<TVKStateChangeMessage>(keyboardSubscription_);
    // Widgets must not outlive the look they use.
    styleBook_ = nullptr;
    RefreshStyle();
}

QString TForm::Caption() const
{
    return Widget()->windowTitle();
}

void TForm::SetCaption(const QString& caption)
{
    Widget()->setWindowTitle(caption);
}

void TForm::SetClientSize(int width, int height)
{
    SetSize(float(width), float(height));
}

void TForm::SetStyleBook(TStyleBook* styleBook)
{
    // The change is worked out before the field is overwritten; the restyle runs either way, but
    // OnStyleBookChanged only fires for a new book.
    const bool changed = styleBook_ != styleBook;
    styleBook_ = styleBook;
    RefreshStyle();
    if (changed)
        Raise(OnStyleBookChanged, this);
}

void TForm::RefreshStyle()
{
    std::unique_ptr<QStyle> look;
    if (styleBook_ && styleFactory())
        look = styleFactory()(*styleBook_);
    // Qt hands a style to no child, so every widget takes it; the old look
    // is deleted only once no widget uses it.
    const QList<QWidget*> widgets = Widget()->findChildren<QWidget*>();
    // A null style returns the widget to the application's style.
    Widget()->setStyle(look.get());
    for (QWidget* widget : widgets)
        widget->setStyle(look.get());
    // Replacing look_ deletes the old style only now, after every widget has moved off it.
    look_ = std::move(look);
}

void TForm::SetStyleFactory(TStyleFactory factory)
{
    styleFactory() = std::move(factory);
}

void TForm::Show()
{
    Widget()->show();
}

void TForm::Close()
{
    Widget()->close();
}

void TForm::DoCreate()
{
    // A failing OnCreate is reported and the window still comes up.
    GuardedCall([this] { Raise(OnCreate, this); });
}

void TForm::DoShow()
{
    Raise(OnShow, this);
}

std::optional<TWindowHandle> TForm::FormHandle() const
{
    // Asking Qt for winId creates the native window if it does not exist yet.
    return TWindowHandle(Widget()->winId());
}

void TForm::VirtualKeyboardChanged(const TVKStateChangeMessage& message)
{
    // The visibility flag chooses which of the two handlers runs; an unassigned one means nothing
    // happens.
    const TVirtualKeyboardEvent& event = message.KeyboardVisible() ? OnVirtualKeyboardShown : OnVirtualKeyboardHidden;
    if (event)
        event(this, message.KeyboardVisible(), message.KeyboardBounds());
}

bool TForm::CloseQuery()
{
    if (!OnCloseQuery)
        return true;
    // Stays false unless the handler returns normally. If it throws, GuardedCall catches the error
    // before canClose is set.
    bool canClose = false;
    GuardedCall([this, &canClose] {
        // The handler starts from true, so a handler that leaves CanClose alone lets the window
        // close.
        bool answer = true;
        OnCloseQuery(this, answer);
        canClose = answer;
    });
    return canClose;
}

void TForm::DoDropFiles(const QStringList& files)
{
    if (OnDropFiles)
        OnDropFiles(files);
}

}  // namespace fmx

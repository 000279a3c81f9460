#pragma once

// Controls with the framework's event rules: a control owns its value, and
// setting a new value from code raises its change event at once, inside the
// setting call; Qt signals only bring user input in, through GuardedCall.

#include "framework/platform/Application.h"
#include "framework/platform/PlatformServices.h"
#include "framework/platform/VirtualKeyboard.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStyle>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace fmx {

class TStyleBook;

// Base of every object handed to an event handler as its sender.
class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

// Raises an event if a handler is assigned.
inline void Raise(const TNotifyEvent& event, TObject* sender)
{
    if (event)
        event(sender);
}

enum class TAlignLayout { None, Top, Left, Right, Bottom, Client, Contents, Center, VertCenter, HorzCenter };

enum TShiftKind : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;
// The keys of a shift state: Shift, Alt and Ctrl.
TShiftState ShiftStateOf(Qt::KeyboardModifiers keys);

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

// Margins and padding, in window units.
struct TBounds {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    static TBounds all(float v) { return {v, v, v, v}; }
};

class TControl;

// The order in which a parent aligns its children: top, bottom, left, right,
// then the client area and the rest, finally free-standing children.
int AlignPass(TAlignLayout align);

// Where a child aligned by align, with these margins and size, goes inside
// area (what its earlier siblings left of the parent's client rectangle);
// area shrinks by what a docked child takes. parentRect is the parent's whole
// rectangle, used by Contents. None keeps the child where it is: its anchors
// are the control's business.
QRectF AlignedRect(TAlignLayout align, const TBounds& margins, QSizeF size, QRectF& area, const QRectF& parentRect);

// The Qt layout of a container widget: places the container's children by
// their Align, Margins, Anchors and the container's Padding, in the order the
// framework aligns them (top, bottom, left, right, then the client area).
class TAlignEngine;

class TControl : public TObject, public TFmxObject {
public:
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    ~TControl() override;

    QString Name;

    QWidget* Widget() const { return widget_; }
    TControl* Parent() const { return parent_; }
    TFmxObject* ParentObject() const override { return parent_; }
    // The widget this control's children live in: its own for a container,
    // otherwise its container's.
    virtual QWidget* HostWidget() const;
    const std::vector<std::unique_ptr<TControl>>& Controls() const { return children_; }
    TControl* Root();
    // The control of this tree with that name, or nullptr.
    TControl* FindControl(const QString& name);

    // Creates a child control owned by this one.
    template <typename T, typename... Args>
    T* Create(const QString& name, Args&&... args)
    {
        auto child = std::make_unique<T>(this, std::forward<Args>(args)...);
        T* raw = child.get();
        raw->Name = name;
        raw->widget_->setObjectName(name);
        adopt(std::move(child));
        return raw;
    }

    // Layout.
    TAlignLayout Align() const { return align_; }
    void SetAlign(TAlignLayout align);
    TBounds Margins() const { return margins_; }
    void SetMargins(TBounds margins);
    TBounds Padding() const { return padding_; }
    void SetPadding(TBounds padding);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors);
    QPointF Position() const { return position_; }
    void SetPosition(QPointF position);
    float Width() const { return width_; }
    float Height() const { return height_; }
    void SetWidth(float width);
    void SetHeight(float height);
    void SetSize(float width, float height);
    void SetBounds(float x, float y, float width, float height);
    // Lays the children out again now.
    void Realign();

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Visible here and in every parent.
    bool IsVisibleOnScreen() const;

    QString Hint() const { return hint_; }
    void SetHint(const QString& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    bool HitTest() const { return hitTest_; }
    void SetHitTest(bool hitTest);

    // The style object the control is drawn from while its window has a
    // style book: StyleLookup when set, else the class's default lookup.
    QString StyleLookup() const { return styleLookup_; }
    virtual void SetStyleLookup(const QString& lookup);
    virtual QString DefaultStyleLookup() const { return {}; }
    QString ResolvedStyleLookup() const { return styleLookup_.isEmpty() ? DefaultStyleLookup() : styleLookup_; }
    // The control whose own widget this is, or nullptr.
    static TControl* FromWidget(const QWidget* widget);

    // Keyboard focus moves through the controls in this order.
    static void SetTabOrder(const std::vector<TControl*>& controls);
    // Whether the keyboard focus can rest on the control, so Tab reaches it.
    bool CanFocus() const;
    void SetCanFocus(bool canFocus);
    // What a screen reader calls the control and, where it helps, tells
    // more of it; a caption stands for the name unless one is given.
    void SetAccessibleName(const QString& name);
    void SetAccessibleDescription(const QString& description);

    // The update counter, used by handlers as a re-entry guard.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return updateCount_ > 0; }
    void Repaint();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;

    // Raises OnClick as a user's click would.
    virtual void Click() { Raise(OnClick, this); }

protected:
    TControl(TControl* parent, QWidget* widget);
    // A container lays its children out inside its own widget; any other
    // control hosts its children in its container's widget, placed relative
    // to itself, so they may reach outside it as the framework allows.
    void MakeContainer();
    bool IsContainer() const { return engine_ != nullptr; }
    // Where the widget goes for these bounds; a scaled control covers more.
    virtual QRectF WidgetRect(const QRectF& bounds) const { return bounds; }
    virtual void DoBeginUpdate() {}
    virtual void DoEndUpdate() {}
    // Runs user input from Qt through the default error handling.
    template <typename Work> static void UserInput(Work&& work) { GuardedCall(std::forward<Work>(work)); }

private:
    friend class TAlignEngine;
    friend class TSplitter;
    friend class TFormWidget;
    void adopt(std::unique_ptr<TControl> child);
    // Visible, and so is every control this one is hosted beside.
    bool shownWithinHost() const;
    void applyVisible();
    void applyEnabled();
    void requestRealign();
    void placeGuests(const QRectF& ownRect);
    void resized(float width, float height);

    TControl* parent_ = nullptr;
    QPointer<QWidget> widget_;
    TAlignEngine* engine_ = nullptr;
    std::vector<std::unique_ptr<TControl>> children_;
    TAlignLayout align_ = TAlignLayout::None;
    TBounds margins_;
    TBounds padding_;
    TAnchors anchors_ = akLeft | akTop;
    QPointF position_;
    float width_ = 0;
    float height_ = 0;
    // The parent's size when Position and size were given, for the anchors.
    float anchorParentWidth_ = 0;
    float anchorParentHeight_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    QString hint_;
    bool showHint_ = false;
    TCursor cursor_ = crDefault;
    bool hitTest_ = true;
    QString styleLookup_;
    int updateCount_ = 0;
};

// Makes the widget look of a style book (a QStyle drawing from the book's
// style), or nullptr when the book holds nothing to draw from. A drawing
// library installs one with TForm::SetStyleFactory; without it windows keep
// the platform look.
using TStyleFactory = std::function<std::unique_ptr<QStyle>(TStyleBook& book)>;

// The on-screen keyboard was shown or hidden; Bounds is where it is on the screen.
using TVirtualKeyboardEvent = std::function<void(TObject* sender, bool KeyboardVisible, const TRect& Bounds)>;

// Holds a control's update counter for one scope, so a failing handler
// cannot leave its re-entry guard up for the rest of the run.
class TUpdateBlock {
public:
    explicit TUpdateBlock(TControl* control) : control_(control) { control_->BeginUpdate(); }
    ~TUpdateBlock() { control_->EndUpdate(); }
    TUpdateBlock(const TUpdateBlock&) = delete;
    TUpdateBlock& operator=(const TUpdateBlock&) = delete;

private:
    TControl* control_;
};

// The window. Its widget is a top-level QWidget; OnCreate is run by the
// derived window once its controls exist, OnShow each time it is shown.
class TForm : public TControl {
public:
    TForm();
    ~TForm() override;

    QString Caption() const;
    void SetCaption(const QString& caption);
    void SetClientSize(int width, int height);

    TStyleBook* StyleBook() const { return styleBook_; }
    // Restyles the window even when the book is the one it already has.
    void SetStyleBook(TStyleBook* styleBook);
    // The style-book refresh: every widget of the window, inner ones and
    // pop-ups included, takes a fresh look of the current book, or the
    // platform look without one. Run it after the book's style changed.
    void RefreshStyle();
    static void SetStyleFactory(TStyleFactory factory);
    QString DefaultStyleLookup() const override { return QStringLiteral("backgroundstyle"); }

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    // Asked before the window closes; CanClose set to false keeps it open.
    std::function<void(TObject* Sender, bool& CanClose)> OnCloseQuery;
    // Files dropped on the window, as local paths.
    std::function<void(const QStringList& files)> OnDropFiles;
    // Raised after the window's style book changed.
    TNotifyEvent OnStyleBookChanged;
    // The keyboard service announced the on-screen keyboard.
    TVirtualKeyboardEvent OnVirtualKeyboardShown;
    TVirtualKeyboardEvent OnVirtualKeyboardHidden;

    std::optional<TWindowHandle> FormHandle() const override;

    void Show();
    void Close();

protected:
    // Runs OnCreate once; its errors go to the default error handling.
    void DoCreate();

private:
    friend class TFormWidget;
    void DoShow();
    // OnCloseQuery's answer; a failing handler keeps the window open.
    bool CloseQuery();
    void DoDropFiles(const QStringList& files);
    void VirtualKeyboardChanged(const TVKStateChangeMessage& message);

    TStyleBook* styleBook_ = nullptr;
    std::unique_ptr<QStyle> look_;
    TMessageManager::TSubscriptionId keyboardSubscription_ = 0;
};

}  // namespace fmx

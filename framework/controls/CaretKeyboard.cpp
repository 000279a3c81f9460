/*
 * Shows and hides the platform's on-screen keyboard as a text control's widget gains and loses
 * focus. The event filter turns FocusIn into CaretShown and, for real caret changes, FocusOut into
 * CaretHidden. It works out whether focus is moving straight to another editable widget before it
 * calls. caretShown_ pairs each hide with an earlier show, so repeated events make no extra calls
 * to the service.
 */
#include "CaretKeyboard.h"

#include "Controls.h"

#include <QApplication>
#include <QFocusEvent>

namespace fmx {

namespace {

std::shared_ptr<IFMXVirtualKeyboardService> KeyboardService()
{
    // Gives null when the platform offers no such service or the object it returns is not a
    // keyboard service; both callers check for that.
    return std::dynamic_pointer_cast<IFMXVirtualKeyboardService>(
        TPlatformServices::Current().GetPlatformService(IFMXVirtualKeyboardService::IID));
}

bool KeyboardWanted(const TVirtualKeyboardStates& states)
{
    return states.Contains(TVirtualKeyboardState::AutoShow) && !states.Contains(TVirtualKeyboardState::Error);
}

bool ChangesCaret(const QFocusEvent& event)
{
    // Focus lost or gained only because the window was activated or a pop-up opened does not count
    // as a move of the caret.
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

}  // namespace

// Making the widget its parent means Qt deletes this object together with the widget.
TCaretKeyboard::TCaretKeyboard(TControl* control) : QObject(control->Widget()), control_(control)
{
    control->Widget()->installEventFilter(this);
}

bool TCaretKeyboard::IsEditableText(const QWidget* widget)
{
    // A widget counts as text only if a TCaretKeyboard was made for it, so one is its direct
    // child. A missing readOnly property reads as false, which makes the widget editable.
    const auto* keyboard = widget ? widget->findChild<TCaretKeyboard*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return keyboard && !widget->property("readOnly").toBool();
}

bool TCaretKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        GuardedCall([this] { CaretShown(); });
    } else if (event->type() == QEvent::FocusOut && ChangesCaret(static_cast<const QFocusEvent&>(*event))) {
        // The hide is transient when focus has already moved to a different widget that is itself
        // editable text.
        const bool transient = QApplication::focusWidget() != watched && IsEditableText(QApplication::focusWidget());
        GuardedCall([this, transient] { CaretHidden(transient); });
    }
    // Returns false so the widget still receives every focus event.
    return false;
}

void TCaretKeyboard::CaretShown()
{
    // A second FocusIn without a hide in between does nothing, and so does focus on a read-only
    // widget.
    if (caretShown_ || !IsEditableText(control_->Widget()))
        return;
    caretShown_ = true;
    const std::shared_ptr<IFMXVirtualKeyboardService> service = KeyboardService();
    if (service && KeyboardWanted(service->GetVirtualKeyboardState()))
        service->ShowVirtualKeyboard(control_);
}

void TCaretKeyboard::CaretHidden(bool transient)
{
    if (!caretShown_)
        return;
    // Cleared before the service lookup, so the next FocusIn shows the keyboard again even when no
    // service was found this time.
    caretShown_ = false;
    const std::shared_ptr<IFMXVirtualKeyboardService> service = KeyboardService();
    if (!service)
        return;
    // The transient flag is set only around the hide request and then reset to false, so later
    // requests are not treated as transient.
    service->SetTransientState(transient);
    if (KeyboardWanted(service->GetVirtualKeyboardState()))
        service->HideVirtualKeyboard();
    service->SetTransientState(false);
}

}  // namespace fmx

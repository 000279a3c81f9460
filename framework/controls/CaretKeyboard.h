#pragma once

#include <QObject>

namespace fmx {

class TControl;

// Asks the on-screen keyboard service for a text control: when the control
// gains the caret and when it loses it, unless its widget is read-only.
// Focus that only follows the window's activation or a pop-up is no change
// of caret, so the keyboard program taking the activation for a moment does
// not close its own window.
class TCaretKeyboard : public QObject {
    Q_OBJECT
public:
    // Watches the control's widget and lives as long as it does.
    explicit TCaretKeyboard(TControl* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A widget of a text control that is not read-only.
    static bool IsEditableText(const QWidget* widget);
    void CaretShown();
    // transient: the caret moves straight on to another editable text control.
    void CaretHidden(bool transient);

    TControl* control_;
    bool caretShown_ = false;
};

}  // namespace fmx

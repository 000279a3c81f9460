/*
 * Checks when text controls ask a virtual keyboard service to show or hide the keyboard as focus
 * moves. TRecordingKeyboardService stands in for the platform service: it answers with a scripted
 * state and logs every call in order. The fixture's Focus clears that log, moves focus with the
 * Tab reason and returns the log joined by commas, so each expectation is one exact call sequence.
 * The last test instead installs TVirtualKeyboardService on a scripted port and checks the shown
 * and hidden events that reach the form.
 */
#include "framework/controls/StdCtrls.h"
#include "framework/platform/ScriptedKeyboardPort.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace fmx;

namespace {

using S = TVirtualKeyboardState;

// Answers with a scripted state and records what the framework asks.
class TRecordingKeyboardService : public IFMXVirtualKeyboardService {
public:
    TVirtualKeyboardStates state;
    QStringList calls;

    bool ShowVirtualKeyboard(TFmxObject* control) override
    {
        // The control's name is logged so the sequences show which field the keyboard was asked
        // for.
        calls << QStringLiteral("show ") + dynamic_cast<TControl*>(control)->Name;
        return true;
    }
    bool HideVirtualKeyboard() override
    {
        calls << QStringLiteral("hide");
        return true;
    }
    void SetTransientState(bool value) override { calls << (value ? "transient true" : "transient false"); }
    TVirtualKeyboardStates GetVirtualKeyboardState() override
    {
        calls << QStringLiteral("state");
        return state;
    }
};

std::string Text(const QStringList& lines)
{
    return lines.join(", ").toStdString();
}

class TAutoShowModeGuard {
public:
    // Saves the global VKAutoShowMode and restores it in the destructor, so a mode set by one test
    // cannot leak into others.
    explicit TAutoShowModeGuard(TVKAutoShowMode mode) : previous_(VKAutoShowMode) { VKAutoShowMode = mode; }
    ~TAutoShowModeGuard() { VKAutoShowMode = previous_; }

private:
    TVKAutoShowMode previous_;
};

// A shown, active window with two edits, a read-only edit, a memo and a button.
class CaretKeyboard : public ::testing::Test {
protected:
    CaretKeyboard()
    {
        first = form.Create<TEdit>("First");
        second = form.Create<TEdit>("Second");
        locked = form.Create<TEdit>("Locked");
        locked->SetReadOnly(true);
        notes = form.Create<TMemo>("Notes");
        button = form.Create<TButton>("Button");
        form.SetClientSize(400, 300);
        form.Show();
        Activate(form.Widget());
        // Showing put the caret in the first edit; tests start without one.
        button->Widget()->setFocus(Qt::TabFocusReason);
    }

    static void Activate(QWidget* window)
    {
        window->activateWindow();
        // Activation arrives through the event loop, so events are processed before the call
        // returns.
        QApplication::processEvents();
    }
    // Moves the focus as the Tab key would and returns what the service was asked.
    std::string Focus(TControl* control, TRecordingKeyboardService& service)
    {
        service.calls.clear();
        control->Widget()->setFocus(Qt::TabFocusReason);
        return Text(service.calls);
    }

    TForm form;
    TEdit* first;
    TEdit* second;
    TEdit* locked;
    TMemo* notes;
    TButton* button;
};

TEST_F(CaretKeyboard, EditableTextAsksForTheKeyboardOnlyWhenAutoShowWithoutError)
{
    struct Case {
        const char* name;
        TVirtualKeyboardStates state;
        bool asks;
    };
    // The keyboard is asked for only when the state has AutoShow without Error. Visible alone does
    // not stop the request.
    const Case cases[] = {
        {"auto show", {S::AutoShow}, true},
        {"auto show, shown", {S::AutoShow, S::Visible}, true},
        {"not a tablet", {}, false},
        {"error", {S::AutoShow, S::Error}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto service = std::make_shared<TRecordingKeyboardService>();
        service->state = c.state;
        const TScopedPlatformService scope(IFMXVirtualKeyboardService::IID, service);
        const QStringList show = c.asks ? QStringList{"state", "show First"} : QStringList{"state"};
        // Leaving one edit for another is wrapped in transient true/false, and between the hide
        // and the next show the state is asked again. Without AutoShow the hide and the show drop
        // out, but the state queries remain.
        const QStringList moveOn = c.asks ? QStringList{"transient true", "state", "hide", "transient false", "state",
                                                        "show Second"}
                                          : QStringList{"transient true", "state", "transient false", "state"};
        // Leaving for the button hides the keyboard, with transient set false on both sides.
        const QStringList leave = c.asks ? QStringList{"transient false", "state", "hide", "transient false"}
                                         : QStringList{"transient false", "state", "transient false"};

        EXPECT_EQ(Focus(first, *service), Text(show));
        EXPECT_EQ(Focus(second, *service), Text(moveOn)) << "straight on to another text field is transient";
        EXPECT_EQ(Focus(button, *service), Text(leave));
        // The read-only edit and the button after it ask the service nothing, not even its state.
        EXPECT_EQ(Focus(locked, *service), "") << "a read-only edit never asks";
        EXPECT_EQ(Focus(button, *service), "");
        service->calls.clear();
        // The memo asks for the state first; when the keyboard is wanted it makes one more call,
        // giving 2 calls instead of 1.
        notes->Widget()->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(service->calls.value(0), "state");
        EXPECT_EQ(service->calls.size(), c.asks ? 2 : 1);
        // Focus returns to the button so the next case starts without a caret.
        Focus(button, *service);
    }
}

TEST_F(CaretKeyboard, LosingTheWindowsActivationKeepsTheKeyboard)
{
    auto service = std::make_shared<TRecordingKeyboardService>();
    service->state = {S::AutoShow};
    const TScopedPlatformService scope(IFMXVirtualKeyboardService::IID, service);
    Focus(first, *service);
    service->calls.clear();

    QWidget other;
    other.show();
    // Another window takes activation and hands it back; the edit keeps focus and the service
    // hears nothing.
    Activate(&other);
    Activate(form.Widget());
    ASSERT_TRUE(first->Widget()->hasFocus());
    EXPECT_EQ(Text(service->calls), "");
}

TEST_F(CaretKeyboard, FormsHearTheServicesAnnouncements)
{
    // The real service runs in Always mode for this test only, and the guard restores the previous
    // mode.
    const TAutoShowModeGuard mode(TVKAutoShowMode::Always);
    auto port = std::make_shared<TScriptedKeyboardPort>();
    const TScopedPlatformService scope(IFMXVirtualKeyboardService::IID, std::make_shared<TVirtualKeyboardService>(port));
    QStringList heard;
    const auto listen = [&](const char* what) {
        // Each listener captures its own label, and every event must name this form as its sender.
        return [&heard, what, this](TObject* sender, bool visible, const TRect& bounds) {
            EXPECT_EQ(sender, &form);
            heard << QStringLiteral("%1 %2 %3,%4,%5,%6")
                         .arg(what)
                         .arg(visible ? "true" : "false")
                         .arg(bounds.Left)
                         .arg(bounds.Top)
                         .arg(bounds.Right)
                         .arg(bounds.Bottom);
        };
    };
    form.OnVirtualKeyboardShown = listen("shown");
    form.OnVirtualKeyboardHidden = listen("hidden");
    auto gone = std::make_unique<TForm>();
    gone->OnVirtualKeyboardShown = [&](TObject*, bool, const TRect&) { heard << "a freed form"; };
    // This form is destroyed before any focus change, so "a freed form" must never appear in
    // heard.
    gone.reset();

    first->Widget()->setFocus(Qt::TabFocusReason);
    // One shown event arrives, carrying the bounds that the scripted port reports.
    EXPECT_EQ(Text(heard), "shown true 100,500,900,800");
    // The port must have been told to give focus back to the form's native window.
    const QString backToForm = QStringLiteral("focus %1").arg(form.Widget()->winId());
    EXPECT_TRUE(port->calls.contains(backToForm)) << Text(port->calls);

    heard.clear();
    button->Widget()->setFocus(Qt::TabFocusReason);
    // Leaving for the button gives one hidden event with empty bounds.
    EXPECT_EQ(Text(heard), "hidden false 0,0,0,0");
}

}  // namespace

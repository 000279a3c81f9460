/*
 * Tests the X11 keyboard port in two ways: a plain check of which input devices count as a
 * multi-touch screen, and a fixture test against a real on-screen keyboard. The fixture starts a
 * private Xvfb server and maps a bare test window that acts as the form. It wires a
 * TX11KeyboardPort into a TVirtualKeyboardService and records every TVKStateChangeMessage
 * published. The real test shows the keyboard and polls until it is visible, shows it again to
 * check its bounds and the focus, then hides it. TearDown ends the keyboard process through its
 * window's _NET_WM_PID, and without Xvfb every fixture test is skipped.
 */
#include "framework/platform/x11/X11KeyboardPort.h"

#include <QDeadlineTimer>
#include <QPointingDevice>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace fmx;

namespace {

using S = TVirtualKeyboardState;
using namespace std::chrono_literals;

TEST(X11KeyboardPort, TabletIsATouchScreenTakingSeveralPoints)
{
    using Type = QInputDevice::DeviceType;
    // Builds devices that differ only in their type and their maximum touch point count; the 1 is
    // the system id and the trailing 0 the button count.
    const auto device = [](Type type, int points) {
        return std::make_unique<QPointingDevice>("device", 1, type, QPointingDevice::PointerType::Finger,
                                                 QInputDevice::Capability::Position, points, 0);
    };
    const auto multiTouch = device(Type::TouchScreen, 10);
    const auto singleTouch = device(Type::TouchScreen, 1);
    const auto touchPad = device(Type::TouchPad, 5);
    const auto mouse = device(Type::Mouse, 1);
    const QInputDevice keyboard("keyboard", 2, Type::Keyboard);

    // Only the ten-point touch screen makes the answer true; a one-point touch screen, a
    // five-point touch pad, a mouse and a keyboard don't, and the multi-touch screen is found even
    // when it comes last.
    EXPECT_FALSE(HasMultiTouchScreen({}));
    EXPECT_FALSE(HasMultiTouchScreen({singleTouch.get(), touchPad.get(), mouse.get(), &keyboard}));
    EXPECT_TRUE(HasMultiTouchScreen({mouse.get(), &keyboard, multiTouch.get()}));
}

// Keeps polling until the condition holds or a generous minute has passed.
template <typename Condition>
bool Eventually(Condition condition)
{
    // The condition is checked before the deadline, so one that already holds returns true at once
    // without sleeping.
    const QDeadlineTimer deadline(60s);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // This blocks the thread without running an event loop, so the condition must fetch fresh
        // state itself each time it is called.
        QThread::msleep(100);
    }
    return true;
}

// An X server of the test's own, on a display it picks itself.
class TXvfb {
public:
    // On any failure display_ stays empty: no Xvfb on the path, no start within 10 s, or no
    // display line within 30 s. The fixture reads that emptiness as its reason to skip.
    TXvfb()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return;
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.setStandardErrorFile(QProcess::nullDevice());
        // -displayfd 1 makes the server pick a free display and write its number to standard
        // output, which is why only stdout is kept and stderr goes to the null device.
        process_.start(program, {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        if (!process_.waitForStarted(10000))
            return;
        // Xvfb writes its display number to the descriptor once it accepts clients.
        const QDeadlineTimer deadline(30s);
        // Stops waiting once a whole line is ready, the server has exited, or 30 s have passed.
        while (!process_.canReadLine() && process_.state() == QProcess::Running && !deadline.hasExpired())
            process_.waitForReadyRead(500);
        // A line such as "99\n" becomes the display name ":99".
        const QByteArray number = process_.readLine().trimmed();
        if (!number.isEmpty())
            display_ = ":" + number;
    }
    ~TXvfb()
    {
        // Asks politely first and only kills the server if it hasn't exited within 5 s.
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }
    QByteArray Display() const { return display_; }

private:
    QProcess process_;
    QByteArray display_;
};

// A plain mapped window of the test's own, standing in for the program's form.
class TTestWindow : public TFmxObject {
public:
    // Creates a 300x200 window at the root's origin with no border and no attributes, then flushes
    // so the map request reaches the server before the port goes looking for windows.
    explicit TTestWindow(const QByteArray& display) : c_(xcb_connect(display.constData(), nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(c_, window_);
        xcb_flush(c_);
    }
    ~TTestWindow() override { xcb_disconnect(c_); }

    TFmxObject* ParentObject() const override { return nullptr; }
    std::optional<TWindowHandle> FormHandle() const override { return window_; }

    xcb_window_t InputFocus() const
    {
        // The reply is released with free; a failed request gives XCB_NONE instead of a focus
        // window.
        std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
            xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr), &std::free);
        return reply ? reply->focus : xcb_window_t(XCB_NONE);
    }
    // The process that owns a window, as it announces itself (_NET_WM_PID).
    qint64 ProcessOf(xcb_window_t window) const
    {
        // 11 is the length of "_NET_WM_PID".
        const auto atom = std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)>(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, 11, "_NET_WM_PID"), nullptr), &std::free);
        if (!atom)
            return 0;
        const auto property = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr),
            &std::free);
        // Asks for one 32-bit CARDINAL, so a usable value is exactly 4 bytes; a missing atom or
        // property, or any other length, gives 0.
        if (!property || xcb_get_property_value_length(property.get()) != 4)
            return 0;
        return *static_cast<const uint32_t*>(xcb_get_property_value(property.get()));
    }

private:
    xcb_connection_t* c_;
    xcb_window_t window_ = 0;
};

struct Announcement {
    bool visible;
    TRect bounds;
};

class RealOnboard : public ::testing::Test {
protected:
    // xvfb_ is the first member, so the server is already running, or has already failed, before
    // SetUp starts.
    void SetUp() override
    {
        if (xvfb_.Display().isEmpty())
            GTEST_SKIP() << "No X server could be started (Xvfb is missing or did not come up); "
                            "the X11 port is not tried against a real keyboard";
        form_ = std::make_unique<TTestWindow>(xvfb_.Display());
        port_ = std::make_shared<TX11KeyboardPort>(xvfb_.Display());
        service_ = std::make_unique<TVirtualKeyboardService>(port_);
        // The auto-show mode is global, so it is saved here and put back in TearDown.
        previousMode_ = VKAutoShowMode;
        VKAutoShowMode = TVKAutoShowMode::Always;
        // Each announcement is stored as a visibility and bounds pair; tests clear the list before
        // an action to count exactly what that action published.
        subscription_ = TMessageManager::DefaultManager().SubscribeToMessage<TVKStateChangeMessage>(
            [this](const void*, const TMessageBase& message) {
                const auto& change = static_cast<const TVKStateChangeMessage&>(message);
                announcements_.push_back({change.KeyboardVisible(), change.KeyboardBounds()});
            });
    }
    void TearDown() override
    {
        // A skipped SetUp left form_ null, so there is no subscription to drop and no mode to
        // restore.
        if (!form_)
            return;
        TMessageManager::DefaultManager().Unsubscribe<TVKStateChangeMessage>(subscription_);
        VKAutoShowMode = previousMode_;
        // Onboard was started detached; end it by the process its window names.
        if (const TWindowHandle keyboard = port_->FindTopLevelWindow("Onboard")) {
            if (const qint64 pid = form_->ProcessOf(xcb_window_t(keyboard)))
                ::kill(pid_t(pid), SIGTERM);
        }
    }
    bool KeyboardVisible() { return service_->GetVirtualKeyboardState().Contains(S::Visible); }

    // Members are destroyed in reverse order, so the X server outlives the window, the port and
    // the service that still hold connections to it.
    TXvfb xvfb_;
    std::unique_ptr<TTestWindow> form_;
    std::shared_ptr<TX11KeyboardPort> port_;
    std::unique_ptr<TVirtualKeyboardService> service_;
    std::vector<Announcement> announcements_;

private:
    TVKAutoShowMode previousMode_ = TVKAutoShowMode::DefinedBySystem;
    TMessageManager::TSubscriptionId subscription_ = 0;
};

TEST_F(RealOnboard, ShowFindsTheWindowAndItsRectangleHideClosesIt)
{
    // Before any show, the state holds only AutoShow and not Visible.
    ASSERT_EQ(service_->GetVirtualKeyboardState().Bits(), TVirtualKeyboardStates{S::AutoShow}.Bits())
        << "no keyboard window before the first start";
    // Hiding when nothing was ever shown reports false.
    ASSERT_FALSE(service_->HideVirtualKeyboard());

    // The first show only starts the keyboard; its window appears later, so visibility is polled.
    ASSERT_TRUE(service_->ShowVirtualKeyboard(form_.get()));
    ASSERT_TRUE(Eventually([this] { return KeyboardVisible(); })) << "Onboard never showed its window";
    EXPECT_EQ(service_->GetVirtualKeyboardState().Bits(), (TVirtualKeyboardStates{S::AutoShow, S::Visible}.Bits()));

    // Shown again now that its window exists: found at once, with its place on the screen.
    announcements_.clear();
    // With the window already present, the show answers synchronously: exactly one announcement,
    // whose bounds must match the rectangle of the window found by title.
    ASSERT_TRUE(service_->ShowVirtualKeyboard(form_.get()));
    ASSERT_EQ(announcements_.size(), 1u);
    const TRect bounds = announcements_[0].bounds;
    EXPECT_TRUE(announcements_[0].visible);
    EXPECT_FALSE(bounds.IsEmpty());
    const TWindowHandle keyboard = port_->FindTopLevelWindow("Onboard");
    EXPECT_EQ(port_->WindowRect(keyboard), bounds);
    // The focus must end on the form's window, not on the keyboard.
    EXPECT_EQ(form_->InputFocus(), xcb_window_t(*form_->FormHandle())) << "the focus goes back to the form last";

    announcements_.clear();
    // Hiding announces once, with visible false and an empty rectangle; the window itself
    // disappears asynchronously, so that part is polled.
    ASSERT_TRUE(service_->HideVirtualKeyboard());
    ASSERT_EQ(announcements_.size(), 1u);
    EXPECT_FALSE(announcements_[0].visible);
    EXPECT_EQ(announcements_[0].bounds, TRect{});
    EXPECT_TRUE(Eventually([this] { return !KeyboardVisible(); })) << "Onboard's window stayed up";
}

}  // namespace

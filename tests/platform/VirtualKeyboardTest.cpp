/*
 * Exercises TVirtualKeyboardService against TScriptedKeyboardPort, a port that plays a scripted
 * keyboard window and records each call it receives as text in port->calls. The fixture builds an
 * edit inside a panel inside a form with window handle 42. It subscribes to TVKStateChangeMessage
 * on the default manager, so every visibility announcement the service sends is collected. Tests
 * compare the port's call order and the announcements for state queries, the keyboard rectangle,
 * showing and hiding. Free tests cover the start-up auto-show decision, the tablet check, the
 * TabTip path and TMessageManager's delivery rules.
 */
#include "framework/platform/ScriptedKeyboardPort.h"

#include <gtest/gtest.h>

#include <vector>

using namespace fmx;

namespace {

using S = TVirtualKeyboardState;

// An object tree without widgets: a form holds a handle, other nodes do not.
struct TNode : TFmxObject {
    // The service walks ParentObject links upward until FormHandle returns a value; only the form
    // node is given one.
    TNode* parent = nullptr;
    std::optional<TWindowHandle> handle;
    TFmxObject* ParentObject() const override { return parent; }
    std::optional<TWindowHandle> FormHandle() const override { return handle; }
};

// Joining calls into one string makes a failed comparison print the whole sequence.
std::string Text(const QStringList& calls)
{
    return calls.join(", ").toStdString();
}

struct Announcement {
    const void* sender;
    bool visible;
    TRect bounds;
};

// Keeps the start-up mode and the environment variable as they were.
class TAutoShowModeGuard {
public:
    // Whether the variable is set is kept apart from its value, because qgetenv returns an empty
    // array both when it is unset and when it is set to empty.
    TAutoShowModeGuard() : mode_(VKAutoShowMode), forced_(qgetenv(kVariable)), wasSet_(qEnvironmentVariableIsSet(kVariable)) {}
    ~TAutoShowModeGuard()
    {
        VKAutoShowMode = mode_;
        if (wasSet_)
            qputenv(kVariable, forced_);
        else
            qunsetenv(kVariable);
    }
    // Read by DecideAutoShowMode, and so set and cleared by the start-up tests.
    static constexpr const char* kVariable = "TINTLATHE_VIRTUAL_KEYBOARD";

private:
    TVKAutoShowMode mode_;
    QByteArray forced_;
    bool wasSet_;
};

class VirtualKeyboardService : public ::testing::Test {
protected:
    // The subscription lives as long as the fixture, and the destructor removes it so the callback
    // cannot reach this fixture after it is destroyed.
    VirtualKeyboardService()
    {
        form.handle = kFormWindow;
        edit.parent = &panel;
        panel.parent = &form;
        subscription_ = TMessageManager::DefaultManager().SubscribeToMessage<TVKStateChangeMessage>(
            [this](const void* sender, const TMessageBase& message) {
                const auto& change = static_cast<const TVKStateChangeMessage&>(message);
                announcements.push_back({sender, change.KeyboardVisible(), change.KeyboardBounds()});
            });
    }
    ~VirtualKeyboardService() override
    {
        TMessageManager::DefaultManager().Unsubscribe<TVKStateChangeMessage>(subscription_);
    }

    static constexpr TWindowHandle kFormWindow = 42;
    // Members are built in declaration order: the guard records the mode first and restores it
    // last, and port exists before service is constructed with it.
    TAutoShowModeGuard modeGuard;
    std::shared_ptr<TScriptedKeyboardPort> port = std::make_shared<TScriptedKeyboardPort>();
    TVirtualKeyboardService service{port};
    TNode form, panel, edit;
    std::vector<Announcement> announcements;

private:
    TMessageManager::TSubscriptionId subscription_;
};

struct StateCase {
    const char* name;
    TVKAutoShowMode mode;
    TScriptedKeyboardPort::KeyboardWindow window;
    TVirtualKeyboardStates expected;
};

// AutoShow appears only when the mode is Always. Visible appears only for a window that exists, is
// visible, is not minimised and is not disabled. W{} gives Visible, so its defaults describe a
// shown window. Both transient settings must give the same bits from both getters.
TEST_F(VirtualKeyboardService, StateHoldsAutoShowOnlyWhenForcedAndVisibleOnlyForAShownWindow)
{
    using W = TScriptedKeyboardPort::KeyboardWindow;
    const StateCase cases[] = {
        {"not a tablet, shown", TVKAutoShowMode::DefinedBySystem, W{}, {S::Visible}},
        {"not a tablet, absent", TVKAutoShowMode::DefinedBySystem, W{.exists = false}, {}},
        {"never, shown", TVKAutoShowMode::Never, W{}, {S::Visible}},
        {"tablet, shown", TVKAutoShowMode::Always, W{}, {S::AutoShow, S::Visible}},
        {"tablet, minimised", TVKAutoShowMode::Always, W{.minimised = true}, {S::AutoShow}},
        {"tablet, absent", TVKAutoShowMode::Always, W{.exists = false}, {S::AutoShow}},
        {"tablet, not visible", TVKAutoShowMode::Always, W{.visible = false}, {S::AutoShow}},
        {"tablet, disabled", TVKAutoShowMode::Always, W{.disabled = true}, {S::AutoShow}},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        VKAutoShowMode = c.mode;
        port->window = c.window;
        for (const bool transient : {true, false}) {
            service.SetTransientState(transient);
            EXPECT_EQ(service.GetVirtualKeyboardState().Bits(), c.expected.Bits());
            EXPECT_EQ(service.VirtualKeyboardState().Bits(), c.expected.Bits());
        }
    }
}

TEST_F(VirtualKeyboardService, SetTransientStateTouchesNothing)
{
    service.SetTransientState(true);
    service.SetTransientState(false);
    // Changing the transient state neither calls the port nor sends an announcement.
    EXPECT_TRUE(port->calls.isEmpty());
    EXPECT_TRUE(announcements.empty());
}

TEST_F(VirtualKeyboardService, RectangleIsTheRememberedWindowsUnlessNoneOrDisabled)
{
    // Before any state check the service remembers no window, so the rectangle is empty without
    // asking the port.
    EXPECT_EQ(service.ObtainKeyboardRect(), TRect{});
    EXPECT_TRUE(port->calls.isEmpty()) << "the rectangle never looks for the window itself";

    // The state check finds and remembers the window; the rectangle is then read from the scripted
    // window's default {100, 500, 900, 800}.
    service.GetVirtualKeyboardState();
    EXPECT_EQ(service.ObtainKeyboardRect(), (TRect{100, 500, 900, 800}));

    port->window.rect = std::nullopt;
    EXPECT_EQ(service.ObtainKeyboardRect(), TRect{}) << "an unreadable rectangle is empty";

    port->window.rect = TRect{1, 2, 3, 4};
    port->window.disabled = true;
    EXPECT_EQ(service.ObtainKeyboardRect(), TRect{});

    // A state check that finds no window clears the remembered one. Its own calls are then
    // cleared, so only calls made by ObtainKeyboardRect are checked.
    port->window.exists = false;
    service.GetVirtualKeyboardState();
    port->calls.clear();
    EXPECT_EQ(service.ObtainKeyboardRect(), TRect{});
    EXPECT_TRUE(port->calls.isEmpty()) << "a state check that found no window forgets the old one";
}

// Show starts the keyboard program and, if that fails, hands it to the shell with the form's
// handle. It then finds the window by class, activates and focuses the keyboard window (7),
// returns activation and focus to form 42, and finally reads disabled and rect for the announced
// bounds. With no window found, handle 0 is activated and focused, nothing is read, and the bounds
// stay empty.
TEST_F(VirtualKeyboardService, ShowStartsActivatesRefocusesAndAnnouncesInOrder)
{
    struct ShowCase {
        const char* name;
        bool startSucceeds;
        bool windowExists;
        QStringList expected;
        TRect bounds;
    };
    const ShowCase cases[] = {
        {"started, window up",
         true,
         true,
         {"start /opt/keyboard/kbd", "find KbdWindow", "activate 7", "focus 7", "activate 42", "focus 42",
          "disabled 7", "rect 7"},
         {100, 500, 900, 800}},
        {"start fails, the shell takes over",
         false,
         true,
         {"start /opt/keyboard/kbd", "shell /opt/keyboard/kbd 42", "find KbdWindow", "activate 7", "focus 7",
          "activate 42", "focus 42", "disabled 7", "rect 7"},
         {100, 500, 900, 800}},
        {"no window yet", true, false,
         {"start /opt/keyboard/kbd", "find KbdWindow", "activate 0", "focus 0", "activate 42", "focus 42"},
         {}},
    };
    VKAutoShowMode = TVKAutoShowMode::Always;
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        port->startSucceeds = c.startSucceeds;
        port->window.exists = c.windowExists;
        // Calls made by this state check are cleared next, so only those made by Show are
        // compared.
        service.GetVirtualKeyboardState();  // the framework asks first
        port->calls.clear();
        announcements.clear();

        EXPECT_TRUE(service.ShowVirtualKeyboard(&edit));

        EXPECT_EQ(Text(port->calls), Text(c.expected));
        ASSERT_EQ(announcements.size(), 1u);
        // The service announces with itself as sender, compared as an untyped pointer.
        EXPECT_EQ(announcements[0].sender, static_cast<const void*>(&service));
        EXPECT_TRUE(announcements[0].visible);
        EXPECT_EQ(announcements[0].bounds, c.bounds);
    }
}

TEST_F(VirtualKeyboardService, ShowWithoutAFormToReturnToDoesNothing)
{
    // loose has no parent and no handle; unhandledForm has handle 0, which counts as no handle.
    // Null, loose and handle 0 all return false with no port calls and no announcement.
    TNode loose, unhandledForm;
    unhandledForm.handle = 0;
    EXPECT_FALSE(service.ShowVirtualKeyboard(nullptr));
    EXPECT_FALSE(service.ShowVirtualKeyboard(&loose));
    EXPECT_FALSE(service.ShowVirtualKeyboard(&unhandledForm)) << "a form whose window has no handle";
    EXPECT_TRUE(port->calls.isEmpty());
    EXPECT_TRUE(announcements.empty());
}

TEST_F(VirtualKeyboardService, ShowOutsideAFormReturnsToTheFormThatAskedLast)
{
    // This show remembers form 42, so a later show from a node outside any form still returns
    // focus there. A null object is refused even after that.
    ASSERT_TRUE(service.ShowVirtualKeyboard(&edit));
    port->calls.clear();
    TNode loose;
    EXPECT_TRUE(service.ShowVirtualKeyboard(&loose));
    EXPECT_TRUE(port->calls.contains("focus 42")) << Text(port->calls);
    EXPECT_FALSE(service.ShowVirtualKeyboard(nullptr));
}

// Hide looks the window up afresh by class and closes it, announcing invisible with an empty
// rectangle. The window remembered from the state check stays, so the rectangle is still readable.
// When no window is found, Hide returns false without closing or announcing.
TEST_F(VirtualKeyboardService, HideClosesTheWindowItFindsAndAnnouncesAnEmptyRectangle)
{
    service.GetVirtualKeyboardState();
    port->calls.clear();
    EXPECT_TRUE(service.HideVirtualKeyboard());
    EXPECT_EQ(Text(port->calls), "find KbdWindow, close 7");
    ASSERT_EQ(announcements.size(), 1u);
    EXPECT_EQ(announcements[0].sender, static_cast<const void*>(&service));
    EXPECT_FALSE(announcements[0].visible);
    EXPECT_EQ(announcements[0].bounds, TRect{});
    EXPECT_EQ(service.ObtainKeyboardRect(), (TRect{100, 500, 900, 800})) << "hiding keeps the remembered window";

    port->window.exists = false;
    port->calls.clear();
    announcements.clear();
    EXPECT_FALSE(service.HideVirtualKeyboard());
    EXPECT_EQ(Text(port->calls), "find KbdWindow");
    EXPECT_TRUE(announcements.empty());
}

TEST_F(VirtualKeyboardService, WindowClassCanBeRenamed)
{
    // After renaming, the lookup uses the new class name; the scripted window is not found under
    // it, so Hide returns false.
    EXPECT_EQ(service.WndClassName(), "KbdWindow");
    service.SetWndClassName("Other");
    EXPECT_FALSE(service.HideVirtualKeyboard());
    EXPECT_EQ(Text(port->calls), "find Other");
}

// "always" and "Always" both force Always, and "never" forces Never. When the variable is unset,
// empty or unknown, the tablet check decides: a tablet gives Always, anything else
// DefinedBySystem.
TEST(VirtualKeyboardStartUp, EnvironmentForcesTheModeElseTheTabletTestDecides)
{
    struct ModeCase {
        const char* forced;  // nullptr: unset
        bool tablet;
        TVKAutoShowMode expected;
    };
    const ModeCase cases[] = {
        {nullptr, false, TVKAutoShowMode::DefinedBySystem},
        {nullptr, true, TVKAutoShowMode::Always},
        {"always", false, TVKAutoShowMode::Always},
        {"Always", false, TVKAutoShowMode::Always},
        {"never", true, TVKAutoShowMode::Never},
        {"", true, TVKAutoShowMode::Always},
        {"sometimes", false, TVKAutoShowMode::DefinedBySystem},
    };
    // Restores the mode and the variable once the loop has changed them.
    TAutoShowModeGuard guard;
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.forced ? c.forced : "(unset)");
        // Resetting before each case makes the result depend only on DecideAutoShowMode.
        VKAutoShowMode = TVKAutoShowMode::DefinedBySystem;
        if (c.forced)
            qputenv(TAutoShowModeGuard::kVariable, c.forced);
        else
            qunsetenv(TAutoShowModeGuard::kVariable);
        TScriptedKeyboardPort port;
        port.tablet = c.tablet;
        DecideAutoShowMode(port);
        EXPECT_EQ(VKAutoShowMode, c.expected);
    }
}

TEST(VirtualKeyboardStartUp, WindowsTabletNeedsVersion61ATabletAndMultiTouch)
{
    struct TabletCase {
        int major, minor, tabletPc, digitizer;
        bool expected;
    };
    // Versions 6.1 and 10.0 pass while 6.0 and 5.2 fail, so major and minor are compared together;
    // tabletPc 0 fails, and digitizer 0x01 fails where 0x40 and 0xC1 pass.
    const TabletCase cases[] = {
        {6, 1, 1, 0x40, true},      {10, 0, 1, 0xC1, true},   {6, 0, 1, 0x40, false}, {5, 2, 1, 0x40, false},
        {10, 0, 0, 0x40, false},    {10, 0, 1, 0x01, false},  // pen digitizer, one touch
    };
    for (const TabletCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.major << "." << c.minor << " " << c.tabletPc << " " << c.digitizer);
        EXPECT_EQ(IsMultiTouchTablet(c.major, c.minor, c.tabletPc, c.digitizer), c.expected);
    }
}

TEST(VirtualKeyboardStartUp, TabTipPathStartsAtTheSystemDrive)
{
    // The drive is prefixed unchanged, so an empty drive leaves a path starting at the backslash.
    EXPECT_EQ(TabTipPath("C:"), "C:\\Program Files\\Common Files\\Microsoft Shared\\ink\\TabTip.exe");
    EXPECT_EQ(TabTipPath(""), "\\Program Files\\Common Files\\Microsoft Shared\\ink\\TabTip.exe");
}

TEST(MessageManager, DeliversByTypeToListenersStillSubscribed)
{
    // Listeners are kept per message type, so the OtherMessage listener never hears a
    // TVKStateChangeMessage.
    struct OtherMessage : TMessageBase {};
    TMessageManager manager;
    QStringList heard;
    // Starts at 0 and is captured by reference, because the first callback is created before the
    // second subscription has an id; it is assigned before any send.
    TMessageManager::TSubscriptionId second = 0;
    const auto first = manager.SubscribeToMessage<TVKStateChangeMessage>([&](const void*, const TMessageBase&) {
        heard << "first";
        manager.Unsubscribe<TVKStateChangeMessage>(second);
    });
    second = manager.SubscribeToMessage<TVKStateChangeMessage>([&](const void*, const TMessageBase&) { heard << "second"; });
    TMessageManager::TSubscriptionId self = 0;
    self = manager.SubscribeToMessage<TVKStateChangeMessage>([&](const void*, const TMessageBase&) {
        heard << "self";
        manager.Unsubscribe<TVKStateChangeMessage>(self);
    });
    manager.SubscribeToMessage<OtherMessage>([&](const void*, const TMessageBase&) { heard << "other"; });

    // Listeners run in subscription order. first removes second before second's turn, so second is
    // skipped in this very send; self runs and then removes itself.
    manager.SendMessage(nullptr, TVKStateChangeMessage(true, {}));
    EXPECT_EQ(Text(heard), "first, self") << "one unsubscribed before its turn is skipped";
    heard.clear();
    manager.SendMessage(nullptr, TVKStateChangeMessage(false, {}));
    EXPECT_EQ(Text(heard), "first");
    // After the last listener for this type is removed, the send adds nothing, so heard keeps its
    // earlier "first".
    manager.Unsubscribe<TVKStateChangeMessage>(first);
    manager.SendMessage(nullptr, TVKStateChangeMessage(false, {}));
    EXPECT_EQ(Text(heard), "first");
}

}  // namespace

/*
 * Declares a scripted keyboard port whose public fields stand for the window system. A test edits
 * them before or between service calls and then reads calls. The window's flags and rectangle feed
 * the state queries, and startSucceeds and tablet decide the start and tablet answers.
 */
#pragma once

#include "VirtualKeyboardService.h"

#include <QStringList>

namespace fmx {

// A keyboard port that plays a scripted window system and records every
// window-system call, so tests follow the keyboard service call by call.
class TScriptedKeyboardPort : public IVirtualKeyboardPort {
public:
    // The handle the scripted window has; FindTopLevelWindow returns it and isKeyboard compares
    // against it.
    static constexpr TWindowHandle kKeyboardWindow = 7;

    // The defaults make a window that exists, is viewable and has a readable rectangle, so the
    // service sees it as Shown.
    struct KeyboardWindow {
        bool exists = true;
        bool visible = true;
        bool minimised = false;
        bool disabled = false;
        // An 800 by 300 window with its top-left corner at (100, 500); std::nullopt stands for a
        // rectangle that cannot be read.
        std::optional<TRect> rect = TRect{100, 500, 900, 800};
    };

    QString programPath = QStringLiteral("/opt/keyboard/kbd");
    // FindTopLevelWindow finds the window only when asked for exactly this class.
    QString windowClass = QStringLiteral("KbdWindow");
    KeyboardWindow window;
    // When false, StartProgram fails.
    bool startSucceeds = true;
    // The answer IsMultiTouchTablet gives; DecideAutoShowMode sets Always when it is true.
    bool tablet = false;
    // Calls as "start /opt/keyboard/kbd", "find KbdWindow", "activate 7", ...
    QStringList calls;

    QString KeyboardProgramPath() const override { return programPath; }
    QString KeyboardWindowClass() const override { return windowClass; }
    TWindowHandle FindTopLevelWindow(const QString& className) override;
    bool IsWindowVisible(TWindowHandle handle) override;
    bool IsWindowMinimised(TWindowHandle handle) override;
    bool IsWindowDisabled(TWindowHandle handle) override;
    std::optional<TRect> WindowRect(TWindowHandle handle) override;
    bool StartProgram(const QString& path) override;
    void StartProgramThroughShell(const QString& path, TWindowHandle owner) override;
    void ActivateWindow(TWindowHandle handle) override;
    void FocusWindow(TWindowHandle handle) override;
    void CloseWindow(TWindowHandle handle) override;
    bool IsMultiTouchTablet() override;

private:
    // Both conditions are needed: after window.exists is cleared, even handle 7 is not the
    // keyboard.
    bool isKeyboard(TWindowHandle handle) const { return window.exists && handle == kKeyboardWindow; }
    void record(const QString& call, TWindowHandle handle);
};

}  // namespace fmx

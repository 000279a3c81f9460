#pragma once

#include "framework/platform/VirtualKeyboardService.h"

namespace fmx {

// The keyboard service's port on Windows: the touch keyboard TabTip, one
// Win32 call for each thing the service asks.
class TOstrelVirtualKeyboardWin : public IVirtualKeyboardPort {
public:
    QString KeyboardProgramPath() const override;
    QString KeyboardWindowClass() const override;
    TWindowHandle FindTopLevelWindow(const QString& className) override;
    bool IsWindowVisible(TWindowHandle window) override;
    bool IsWindowMinimised(TWindowHandle window) override;
    bool IsWindowDisabled(TWindowHandle window) override;
    std::optional<TRect> WindowRect(TWindowHandle window) override;
    bool StartProgram(const QString& path) override;
    void StartProgramThroughShell(const QString& path, TWindowHandle owner) override;
    void ActivateWindow(TWindowHandle window) override;
    void FocusWindow(TWindowHandle window) override;
    void CloseWindow(TWindowHandle window) override;
    bool IsMultiTouchTablet() override;
};

}  // namespace fmx

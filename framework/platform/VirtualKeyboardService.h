#pragma once

#include "VirtualKeyboard.h"

#include <QString>

#include <memory>

namespace fmx {

// Everything the keyboard service asks of the window system. Each platform
// has one (X11, Windows); they only translate, the service decides.
class IVirtualKeyboardPort {
public:
    virtual ~IVirtualKeyboardPort() = default;
    // The keyboard program, read afresh for every start.
    virtual QString KeyboardProgramPath() const = 0;
    // The class of the keyboard program's main window.
    virtual QString KeyboardWindowClass() const = 0;

    // A top-level window of that class, or 0.
    virtual TWindowHandle FindTopLevelWindow(const QString& className) = 0;
    virtual bool IsWindowVisible(TWindowHandle window) = 0;
    virtual bool IsWindowMinimised(TWindowHandle window) = 0;
    virtual bool IsWindowDisabled(TWindowHandle window) = 0;
    // The window's rectangle in screen coordinates, or nothing when it cannot be read.
    virtual std::optional<TRect> WindowRect(TWindowHandle window) = 0;

    // Starts exactly that file, no shell between, without waiting; false when it could not.
    virtual bool StartProgram(const QString& path) = 0;
    // Hands the file to the desktop's shell; whether that worked is not known.
    virtual void StartProgramThroughShell(const QString& path, TWindowHandle owner) = 0;
    virtual void ActivateWindow(TWindowHandle window) = 0;
    virtual void FocusWindow(TWindowHandle window) = 0;
    // Asks the window to close and returns at once.
    virtual void CloseWindow(TWindowHandle window) = 0;

    virtual bool IsMultiTouchTablet() = 0;
};

enum class TKeyboardWindowState { Absent, Hidden, Shown };

// Starts the system's touch keyboard for a text control, finds its window
// and closes it again; reports AutoShow and Visible, never Error or Transient.
class TVirtualKeyboardService : public IFMXVirtualKeyboardService {
public:
    explicit TVirtualKeyboardService(std::shared_ptr<IVirtualKeyboardPort> port);

    QString WndClassName() const { return FWndClassName; }
    void SetWndClassName(const QString& name) { FWndClassName = name; }
    TVirtualKeyboardStates VirtualKeyboardState() { return GetVirtualKeyboardState(); }

    bool ShowVirtualKeyboard(TFmxObject* AControl) override;
    bool HideVirtualKeyboard() override;
    void SetTransientState(bool Value) override;
    TVirtualKeyboardStates GetVirtualKeyboardState() override;
    // The rectangle of the keyboard window the last state check found; empty
    // when there was none or it is disabled.
    TRect ObtainKeyboardRect();

private:
    TWindowHandle FindKeyboardWindow();
    bool IsAutoShow() const;
    TKeyboardWindowState GetKeyboardWindowState();
    void AnnounceState(bool shown, const TRect& bounds);

    std::shared_ptr<IVirtualKeyboardPort> port_;
    TWindowHandle FFormHandle = 0;
    TWindowHandle FLastHandle = 0;
    bool FKBPresent = true;
    QString FWndClassName;
};

// Windows' touch keyboard: systemDrive (may be empty) followed by its fixed path.
QString TabTipPath(const QString& systemDrive);
// Windows 7 (6.1) or later, a tablet, and a digitizer that takes several touches.
bool IsMultiTouchTablet(int majorVersion, int minorVersion, int tabletPcMetric, int digitizerMetric);

// The start-up decision: TINTLATHE_VIRTUAL_KEYBOARD=always or never sets
// VKAutoShowMode outright; otherwise a multi-touch tablet sets Always and
// anything else leaves the mode as it is.
void DecideAutoShowMode(IVirtualKeyboardPort& port);
// This platform's port: X11 or Windows.
std::shared_ptr<IVirtualKeyboardPort> MakePlatformKeyboardPort();
// Decides the mode, then registers the one keyboard service over this platform's port.
void StartVirtualKeyboardService();

}  // namespace fmx

#pragma once

#include "framework/platform/VirtualKeyboardService.h"

#include <QByteArray>
#include <QList>

#include <memory>

class QInputDevice;

namespace fmx {

// The keyboard service's port on X11: the keyboard program is Onboard, found
// on PATH; windows are read from the X server directly (not through Qt's
// platform plugin), so the port works whatever platform Qt itself runs on.
class TX11KeyboardPort : public IVirtualKeyboardPort {
public:
    // An empty display name means the DISPLAY variable.
    explicit TX11KeyboardPort(QByteArray displayName = {});
    ~TX11KeyboardPort() override;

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

private:
    class Connection;
    // The X server, connected on first use and again after it was lost;
    // nullptr while none can be reached.
    Connection* connection();

    QByteArray displayName_;
    std::unique_ptr<Connection> connection_;
};

// A touch screen that takes more than one touch point.
bool HasMultiTouchScreen(const QList<const QInputDevice*>& devices);

}  // namespace fmx

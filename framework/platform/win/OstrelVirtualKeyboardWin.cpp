/*
 * Answers the keyboard service's window-system questions on Windows with one Win32 call each,
 * treating a TWindowHandle as an HWND. The program path is built from the SystemDrive environment
 * variable, and the window is looked up by class name alone. A start tries CreateProcessW, and the
 * service falls back to ShellExecuteW when that fails. A close is posted as a close command and is
 * not waited for.
 */
#include "OstrelVirtualKeyboardWin.h"

#include <QOperatingSystemVersion>

#include <string>

#include <windows.h>
#include <shellapi.h>

namespace fmx {

namespace {

// GetSystemMetrics indexes, named here as older SDK headers lack SM_DIGITIZER.
constexpr int kTabletPcMetric = 86;
constexpr int kDigitizerMetric = 94;

HWND Hwnd(TWindowHandle window)
{
    // TWindowHandle is pointer-sized, so an HWND passes through it unchanged.
    return reinterpret_cast<HWND>(window);
}

}  // namespace

QString TOstrelVirtualKeyboardWin::KeyboardProgramPath() const
{
    // SystemDrive is read on every call, so a change takes effect at the next start.
    return TabTipPath(qEnvironmentVariable("SystemDrive"));
}

QString TOstrelVirtualKeyboardWin::KeyboardWindowClass() const
{
    return QStringLiteral("IPTip_Main_Window");
}

TWindowHandle TOstrelVirtualKeyboardWin::FindTopLevelWindow(const QString& className)
{
    const std::wstring name = className.toStdWString();
    // Matches the class with any title. No such window gives a null HWND, which converts to 0.
    return reinterpret_cast<TWindowHandle>(::FindWindowW(name.c_str(), nullptr));
}

bool TOstrelVirtualKeyboardWin::IsWindowVisible(TWindowHandle window)
{
    return ::IsWindowVisible(Hwnd(window)) != FALSE;
}

bool TOstrelVirtualKeyboardWin::IsWindowMinimised(TWindowHandle window)
{
    return ::IsIconic(Hwnd(window)) != FALSE;
}

bool TOstrelVirtualKeyboardWin::IsWindowDisabled(TWindowHandle window)
{
    // GetWindowLongW returns 0 when it fails, so an unreadable window counts as enabled.
    return (::GetWindowLongW(Hwnd(window), GWL_STYLE) & WS_DISABLED) != 0;
}

std::optional<TRect> TOstrelVirtualKeyboardWin::WindowRect(TWindowHandle window)
{
    RECT rect{};
    if (!::GetWindowRect(Hwnd(window), &rect))
        return std::nullopt;
    // GetWindowRect gives screen coordinates, frame included.
    return TRect{int(rect.left), int(rect.top), int(rect.right), int(rect.bottom)};
}

bool TOstrelVirtualKeyboardWin::StartProgram(const QString& path)
{
    const std::wstring program = path.toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The path is the application name and there is no command line, so no search or quoting
    // applies. Both returned handles are closed at once, and the program runs on without being
    // waited for.
    if (!::CreateProcessW(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

void TOstrelVirtualKeyboardWin::StartProgramThroughShell(const QString& path, TWindowHandle owner)
{
    // A null verb runs the file's default action. The owner is the parent of any message the shell
    // shows, and the result is ignored.
    const std::wstring file = path.toStdWString();
    ::ShellExecuteW(Hwnd(owner), nullptr, file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TOstrelVirtualKeyboardWin::ActivateWindow(TWindowHandle window)
{
    ::SetActiveWindow(Hwnd(window));
}

void TOstrelVirtualKeyboardWin::FocusWindow(TWindowHandle window)
{
    ::SetFocus(Hwnd(window));
}

// Posted rather than sent, so this returns before the window handles it; SC_CLOSE acts like the
// window's close button.
void TOstrelVirtualKeyboardWin::CloseWindow(TWindowHandle window)
{
    ::PostMessageW(Hwnd(window), WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool TOstrelVirtualKeyboardWin::IsMultiTouchTablet()
{
    const QOperatingSystemVersion version = QOperatingSystemVersion::current();
    // The version and both metrics are read on every call.
    return fmx::IsMultiTouchTablet(version.majorVersion(), version.minorVersion(), ::GetSystemMetrics(kTabletPcMetric),
                                   ::GetSystemMetrics(kDigitizerMetric));
}

std::shared_ptr<IVirtualKeyboardPort> MakePlatformKeyboardPort()
{
    return std::make_shared<TOstrelVirtualKeyboardWin>();
}

}  // namespace fmx

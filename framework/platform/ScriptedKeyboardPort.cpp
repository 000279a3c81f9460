/*
 * Plays one scripted keyboard window, handle kKeyboardWindow, and appends a text line to calls for
 * every port request, so tests can check the order of calls. State queries answer from the public
 * window fields, and only for the scripted handle while that window exists.
 */
#include "ScriptedKeyboardPort.h"

namespace fmx {

void TScriptedKeyboardPort::record(const QString& call, TWindowHandle handle)
{
    // Produces "verb handle", e.g. "activate 7" or "close 0".
    calls << call + QLatin1Char(' ') + QString::number(handle);
}

TWindowHandle TScriptedKeyboardPort::FindTopLevelWindow(const QString& className)
{
    calls << QStringLiteral("find ") + className;
    // Returns 7 only while window.exists and the class asked for equals windowClass; any other
    // case gives 0.
    return window.exists && className == windowClass ? kKeyboardWindow : 0;
}

bool TScriptedKeyboardPort::IsWindowVisible(TWindowHandle handle)
{
    record(QStringLiteral("visible"), handle);
    // A handle other than 7, or a window marked absent, answers false here and in the next two
    // queries.
    return isKeyboard(handle) && window.visible;
}

bool TScriptedKeyboardPort::IsWindowMinimised(TWindowHandle handle)
{
    record(QStringLiteral("minimised"), handle);
    return isKeyboard(handle) && window.minimised;
}

bool TScriptedKeyboardPort::IsWindowDisabled(TWindowHandle handle)
{
    record(QStringLiteral("disabled"), handle);
    return isKeyboard(handle) && window.disabled;
}

std::optional<TRect> TScriptedKeyboardPort::WindowRect(TWindowHandle handle)
{
    record(QStringLiteral("rect"), handle);
    // Gives nothing under the same conditions that make the state queries false.
    return isKeyboard(handle) ? window.rect : std::nullopt;
}

bool TScriptedKeyboardPort::StartProgram(const QString& path)
{
    calls << QStringLiteral("start ") + path;
    // Setting startSucceeds to false makes the service fall back to StartProgramThroughShell.
    return startSucceeds;
}

void TScriptedKeyboardPort::StartProgramThroughShell(const QString& path, TWindowHandle owner)
{
    // Records the path and the owner, e.g. "shell /opt/keyboard/kbd 42".
    record(QStringLiteral("shell ") + path, owner);
}

void TScriptedKeyboardPort::ActivateWindow(TWindowHandle handle)
{
    record(QStringLiteral("activate"), handle);
}

void TScriptedKeyboardPort::FocusWindow(TWindowHandle handle)
{
    record(QStringLiteral("focus"), handle);
}

void TScriptedKeyboardPort::CloseWindow(TWindowHandle handle)
{
    record(QStringLiteral("close"), handle);
}

bool TScriptedKeyboardPort::IsMultiTouchTablet()
{
    calls << QStringLiteral("tablet");
    return tablet;
}

}  // namespace fmx

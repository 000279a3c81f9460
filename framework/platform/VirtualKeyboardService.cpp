/*
 * Implements the on-screen keyboard service over an IVirtualKeyboardPort and makes the start-up
 * decision on whether text controls bring the keyboard up by themselves. The service looks for the
 * keyboard window by class and derives its state from visibility, minimisation and disablement.
 * After a show or a hide it announces the result as a TVKStateChangeMessage.
 * GetKeyboardWindowState stores the window it found in FLastHandle, and ObtainKeyboardRect reads
 * that value, so the rectangle is only as current as the last state check.
 */
#include "VirtualKeyboardService.h"

namespace fmx {

TVKAutoShowMode VKAutoShowMode = TVKAutoShowMode::DefinedBySystem;

TFmxObject* TFmxObject::RootObject()
{
    // Climbs ParentObject links until one returns null; an object without a parent is its own
    // root.
    TFmxObject* object = this;
    while (TFmxObject* parent = object->ParentObject())
        object = parent;
    return object;
}

// FWndClassName is read once here from port_. This works because port_ is declared first and is
// therefore initialised first.
TVirtualKeyboardService::TVirtualKeyboardService(std::shared_ptr<IVirtualKeyboardPort> port)
    : port_(std::move(port)), FWndClassName(port_->KeyboardWindowClass())
{
}

TWindowHandle TVirtualKeyboardService::FindKeyboardWindow()
{
    return port_->FindTopLevelWindow(FWndClassName);
}

bool TVirtualKeyboardService::IsAutoShow() const
{
    // Never always gives false. DefinedBySystem gives true only when FKBPresent is false.
    return VKAutoShowMode == TVKAutoShowMode::Always
        || (VKAutoShowMode == TVKAutoShowMode::DefinedBySystem && !FKBPresent);
}

TKeyboardWindowState TVirtualKeyboardService::GetKeyboardWindowState()
{
    FLastHandle = FindKeyboardWindow();
    if (FLastHandle == 0)
        return TKeyboardWindowState::Absent;
    // The checks stop at the first one that marks the window hidden, so a window that is not
    // visible is never asked whether it is minimised or disabled.
    const bool hidden = !port_->IsWindowVisible(FLastHandle) || port_->IsWindowMinimised(FLastHandle)
        || port_->IsWindowDisabled(FLastHandle);
    return hidden ? TKeyboardWindowState::Hidden : TKeyboardWindowState::Shown;
}

TVirtualKeyboardStates TVirtualKeyboardService::GetVirtualKeyboardState()
{
    TVirtualKeyboardStates states;
    if (IsAutoShow())
        states.Include(TVirtualKeyboardState::AutoShow);
    if (GetKeyboardWindowState() == TKeyboardWindowState::Shown)
        states.Include(TVirtualKeyboardState::Visible);
    return states;
}

TRect TVirtualKeyboardService::ObtainKeyboardRect()
{
    if (FLastHandle == 0 || port_->IsWindowDisabled(FLastHandle))
        return {};
    return port_->WindowRect(FLastHandle).value_or(TRect{});
}

bool TVirtualKeyboardService::ShowVirtualKeyboard(TFmxObject* AControl)
{
    const QString path = port_->KeyboardProgramPath();
    if (!AControl)
        return false;
    // A root without a native window leaves FFormHandle as an earlier call set it. If no form has
    // been seen yet, the call fails.
    if (const std::optional<TWindowHandle> form = AControl->RootObject()->FormHandle())
        FFormHandle = *form;
    if (FFormHandle == 0)
        return false;
    // Started every time: a running keyboard program brings its window up again.
    if (!port_->StartProgram(path))
        port_->StartProgramThroughShell(path, FFormHandle);
    // Looked for at once: a program just started may not have its window yet.
    const TWindowHandle keyboard = FindKeyboardWindow();
    // The keyboard is activated first and the form last, so the form ends up active and focused.
    port_->ActivateWindow(keyboard);
    port_->FocusWindow(keyboard);
    port_->ActivateWindow(FFormHandle);
    port_->FocusWindow(FFormHandle);
    // The rectangle comes from FLastHandle, the window the last state check found, not from
    // keyboard above. It is empty if no check has found one.
    AnnounceState(true, ObtainKeyboardRect());
    return true;
}

bool TVirtualKeyboardService::HideVirtualKeyboard()
{
    const TWindowHandle keyboard = FindKeyboardWindow();
    // Nothing to close gives false and sends no message.
    if (keyboard == 0)
        return false;
    port_->CloseWindow(keyboard);
    AnnounceState(false, TRect{});
    return true;
}

void TVirtualKeyboardService::SetTransientState(bool)
{
}

void TVirtualKeyboardService::AnnounceState(bool shown, const TRect& bounds)
{
    TMessageManager::DefaultManager().SendMessage(this, TVKStateChangeMessage(shown, bounds));
}

QString TabTipPath(const QString& systemDrive)
{
    // An empty drive gives a path that starts with the backslash, which is rooted on the current
    // drive.
    return systemDrive + QStringLiteral("\\Program Files\\Common Files\\Microsoft Shared\\ink\\TabTip.exe");
}

bool IsMultiTouchTablet(int majorVersion, int minorVersion, int tabletPcMetric, int digitizerMetric)
{
    constexpr int multiInput = 0x40;
    // Version 6.1 or later, e.g. 6.2 and 10.0 pass and 6.0 fails.
    const bool windows7OrLater = majorVersion > 6 || (majorVersion == 6 && minorVersion >= 1);
    // Also needs a nonzero tablet metric and the multi-input bit: a digitizer value of 0xC1 has
    // the bit, 0x81 does not.
    return windows7OrLater && tabletPcMetric != 0 && (digitizerMetric & multiInput) != 0;
}

void DecideAutoShowMode(IVirtualKeyboardPort& port)
{
    // The value is lower-cased, so Always or NEVER also work. An unset variable or any other text
    // falls through to the tablet check.
    const QString forced = qEnvironmentVariable("TINTLATHE_VIRTUAL_KEYBOARD").toLower();
    if (forced == QLatin1String("always"))
        VKAutoShowMode = TVKAutoShowMode::Always;
    else if (forced == QLatin1String("never"))
        VKAutoShowMode = TVKAutoShowMode::Never;
    else if (port.IsMultiTouchTablet())
        VKAutoShowMode = TVKAutoShowMode::Always;
}

void StartVirtualKeyboardService()
{
    const std::shared_ptr<IVirtualKeyboardPort> port = MakePlatformKeyboardPort();
    // The mode is settled before the service exists, and the service then uses this same port.
    DecideAutoShowMode(*port);
    TPlatformServices::Current().AddPlatformService(IFMXVirtualKeyboardService::IID,
                                                    std::make_shared<TVirtualKeyboardService>(port));
}

}  // namespace fmx

/*
 * Sets the mouse cursor through the platform's cursor service when one is offered; the form
 * argument is ignored.
 */
#include "SetBusyCursor.h"

void SetBusyCursor(fmx::TForm* /*form*/, fmx::TCursor cursor)
{
    auto& services = fmx::TPlatformServices::Current();
    if (!services.SupportsPlatformService(fmx::IFMXCursorService::IID))
        return;
    const auto service = std::dynamic_pointer_cast<fmx::IFMXCursorService>(
        services.GetPlatformService(fmx::IFMXCursorService::IID));
    if (service)
        service->SetCursor(cursor);
}

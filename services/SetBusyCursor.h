#pragma once

#include "framework/platform/PlatformServices.h"

namespace fmx {
class TForm;
}

// Switches the application's mouse cursor through the platform's cursor
// service, looked up anew on every call; without one it does nothing. The
// window that asks is not used.
void SetBusyCursor(fmx::TForm* form, fmx::TCursor cursor);

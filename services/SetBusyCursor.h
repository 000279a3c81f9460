#pragma once

#include "framework/platform/PlatformServices.h"

namespace fmx {
class TForm;
}

// Switches the application's mouse cursor through the platform's cursor
// service, looked up anew on every call; without one it does nothing. The
// window that asks is not used.
void SetBusyCursor(fmx::TForm* form, fmx::TCursor cursor);

// The hourglass for one scope; the default cursor returns however the
// scope is left.
class TBusyCursor {
public:
    explicit TBusyCursor(fmx::TForm* form) : form_(form) { SetBusyCursor(form_, fmx::crHourGlass); }
    ~TBusyCursor() { SetBusyCursor(form_, fmx::crDefault); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    fmx::TForm* form_;
};

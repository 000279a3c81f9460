#pragma once

#include <QString>

#include <exception>
#include <utility>

namespace fmx {

// The text an error shows the user.
QString ExceptionMessage(const std::exception_ptr& error);

// The application's default error handling: a message box with the error's
// text, after which the program carries on; nothing for work the user
// cancelled (fmx::ECancelled). Never throws.
void HandleException(const std::exception_ptr& error) noexcept;

// Runs work that Qt has called into (user input, window events) so that no
// exception ever crosses Qt's own code.
template <typename Work>
void GuardedCall(Work&& work) noexcept
{
    try {
        std::forward<Work>(work)();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

}  // namespace fmx

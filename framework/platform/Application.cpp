#include "Application.h"

#include "Dialogs.h"

#include "framework/core/Exception.h"
#include "framework/core/Progress.h"

#include <QtGlobal>

namespace fmx {

QString ExceptionMessage(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void HandleException(const std::exception_ptr& error) noexcept
{
    // Work its user cancelled is no error to tell them of.
    if (IsCancellation(error))
        return;
    try {
        DialogProvider().MessageDialog(ExceptionMessage(error), TMsgDlgType::mtError,
                                       {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
    } catch (...) {
        // The message box itself failed; nothing is left to tell the user with.
        qWarning("Tintlathe: %s", qUtf8Printable(ExceptionMessage(error)));
    }
}

}  // namespace fmx

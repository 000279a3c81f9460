/*
 * Confirms overwriting before a save: OverwriteFile asks only about an existing file, and
 * ChooseFileToWrite reruns the save dialog after each refusal.
 */
#include "OverwriteFile.h"

#include "framework/platform/Dialogs.h"

#include <QFileInfo>

using namespace fmx;

bool OverwriteFile(const QString& FileName)
{
    bool result = true;
    // A file that does not exist needs no question.
    if (QFileInfo::exists(FileName)) {
        TDialogService::MessageDialog(
            QStringLiteral("The '%1' file already exists. Do you want to overwrite it?").arg(FileName),
            TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo, 0,
            [&result](TModalResult modalResult) {
                // Only an explicit No clears result; any other answer leaves it true.
                if (modalResult == mrNo)
                    result = false;
            });
    }
    return result;
}

bool ChooseFileToWrite(TSaveDialog& dialog)
{
    while (dialog.Execute()) {
        if (OverwriteFile(dialog.FileName))
            return true;
        const QFileInfo refused(dialog.FileName);
        dialog.InitialDir = refused.absolutePath();
        dialog.FileName = refused.fileName();
    }
    return false;
}

/*
 * Records every dialog request in order and answers file dialogs and message boxes from their
 * queued answers, front first, using up one answer per call.
 */
#include "ScriptedDialogs.h"

namespace fmx {

QStringList TScriptedDialogs::errors() const
{
    QStringList result;
    // Only mtError boxes count, so a warning box is in messageDialogs() but not here.
    for (const MessageDialogCall& call : messageDialogs_) {
        if (call.type == TMsgDlgType::mtError)
            result << call.message;
    }
    return result;
}

void TScriptedDialogs::clearRecords()
{
    // Only the records are cleared; scripted answers not yet used stay queued.
    fileDialogs_.clear();
    messageDialogs_.clear();
    shownMessages_.clear();
}

bool TScriptedDialogs::ExecuteFileDialog(TOpenDialog& dialog)
{
    // Recorded before the script is consulted, so cancelled dialogs also appear.
    fileDialogs_.push_back({dialog.Kind(), dialog.Filter, dialog.FilterIndex, dialog.DefaultExt, dialog.FileName,
                            dialog.InitialDir});
    if (fileAnswers_.empty())
        return false;
    std::optional<QString> answer = std::move(fileAnswers_.front());
    fileAnswers_.pop_front();
    // A queued std::nullopt is used up and cancels; FileName is then left as the caller set it.
    if (!answer)
        return false;
    dialog.FileName = *answer;
    return true;
}

TModalResult TScriptedDialogs::MessageDialog(const QString& message, TMsgDlgType type,
                                             const TMsgDlgButtons& buttons, TMsgDlgBtn defaultButton)
{
    messageDialogs_.push_back({message, type, buttons, defaultButton});
    // Nothing scripted: the default button's result, e.g. mrYes when mbYes is the default.
    if (messageAnswers_.empty())
        return ModalResultOf(defaultButton);
    const TModalResult answer = messageAnswers_.front();
    messageAnswers_.pop_front();
    return answer;
}

void TScriptedDialogs::ShowMessage(const QString& message)
{
    shownMessages_ << message;
}

}  // namespace fmx

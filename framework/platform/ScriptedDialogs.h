#pragma once

#include "Dialogs.h"

#include <deque>
#include <optional>

namespace fmx {

// A dialog provider that answers from a script and records every call, so
// that tests drive file dialogs and message boxes without a window.
class TScriptedDialogs : public IDialogProvider {
public:
    struct FileDialogCall {
        TFileDialogKind kind;
        QString filter;
        int filterIndex;
        QString defaultExt;
        QString fileName;
        QString initialDir;
    };
    struct MessageDialogCall {
        QString message;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        TMsgDlgBtn defaultButton;
    };

    // The next file dialog returns this path; std::nullopt cancels it.
    void answerFile(std::optional<QString> fileName) { fileAnswers_.push_back(std::move(fileName)); }
    void answerMessage(TModalResult result) { messageAnswers_.push_back(result); }

    const std::vector<FileDialogCall>& fileDialogs() const { return fileDialogs_; }
    const std::vector<MessageDialogCall>& messageDialogs() const { return messageDialogs_; }
    const QStringList& shownMessages() const { return shownMessages_; }
    // Texts of the error boxes raised by the default error handling.
    QStringList errors() const;
    void clearRecords();

    // Unscripted file dialogs are cancelled; unscripted message boxes end
    // with their default button.
    bool ExecuteFileDialog(TOpenDialog& dialog) override;
    TModalResult MessageDialog(const QString& message, TMsgDlgType type,
                               const TMsgDlgButtons& buttons, TMsgDlgBtn defaultButton) override;
    void ShowMessage(const QString& message) override;

private:
    std::deque<std::optional<QString>> fileAnswers_;
    std::deque<TModalResult> messageAnswers_;
    std::vector<FileDialogCall> fileDialogs_;
    std::vector<MessageDialogCall> messageDialogs_;
    QStringList shownMessages_;
};

// Installs a provider for one scope and brings back the previous one.
class TScopedDialogProvider {
public:
    explicit TScopedDialogProvider(std::shared_ptr<IDialogProvider> provider)
        : previous_(SetDialogProvider(std::move(provider))) {}
    ~TScopedDialogProvider() { SetDialogProvider(std::move(previous_)); }
    TScopedDialogProvider(const TScopedDialogProvider&) = delete;
    TScopedDialogProvider& operator=(const TScopedDialogProvider&) = delete;

private:
    std::shared_ptr<IDialogProvider> previous_;
};

}  // namespace fmx

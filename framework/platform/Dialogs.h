#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace fmx {

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;
// Beyond the framework's results: the answers to a question about unsaved work.
constexpr TModalResult mrSave = 20;
constexpr TModalResult mrDiscard = 21;

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbClose, mbSave, mbDiscard };
using TMsgDlgButtons = std::vector<TMsgDlgBtn>;

// The modal result a button ends its dialog with.
TModalResult ModalResultOf(TMsgDlgBtn button);

// One choice of a "Text|*.a;*.b|Text|*.c" filter.
struct TFileFilter {
    QString description;
    QStringList patterns;
};
// Splits the framework's filter text into its choices; a dangling
// description without patterns is dropped.
std::vector<TFileFilter> ParseFileFilter(const QString& filter);
// The same filter in Qt's "Text (*.a *.b);;Text (*.c)" form; "*.*" becomes "*"
// so that files without an extension are listed too.
QStringList QtNameFilters(const QString& filter);

enum class TFileDialogKind { Open, Save };

// Open and save file dialogs; Execute goes through the dialog provider.
class TOpenDialog {
public:
    explicit TOpenDialog(TFileDialogKind kind = TFileDialogKind::Open) : kind_(kind) {}
    virtual ~TOpenDialog() = default;

    QString Filter;
    int FilterIndex = 1;  // counted from 1, as in the framework
    QString DefaultExt;
    QString FileName;
    QString InitialDir;
    QString Title;

    TFileDialogKind Kind() const { return kind_; }
    // True when the user chose a file; FileName then holds its full path.
    bool Execute();

private:
    TFileDialogKind kind_;
};

class TSaveDialog : public TOpenDialog {
public:
    TSaveDialog() : TOpenDialog(TFileDialogKind::Save) {}
};

// Every modal interaction of the program; tests install scripted answers.
class IDialogProvider {
public:
    virtual ~IDialogProvider() = default;
    // Fills dialog.FileName (and FilterIndex) and returns true, or returns false on cancel.
    virtual bool ExecuteFileDialog(TOpenDialog& dialog) = 0;
    virtual TModalResult MessageDialog(const QString& message, TMsgDlgType type,
                                       const TMsgDlgButtons& buttons, TMsgDlgBtn defaultButton) = 0;
    virtual void ShowMessage(const QString& message) = 0;
};

IDialogProvider& DialogProvider();
// Installs a provider (nullptr restores Qt's) and returns the one it replaced.
std::shared_ptr<IDialogProvider> SetDialogProvider(std::shared_ptr<IDialogProvider> provider);

// The real dialogs: QFileDialog and QMessageBox.
class TQtDialogProvider : public IDialogProvider {
public:
    bool ExecuteFileDialog(TOpenDialog& dialog) override;
    TModalResult MessageDialog(const QString& message, TMsgDlgType type,
                               const TMsgDlgButtons& buttons, TMsgDlgBtn defaultButton) override;
    void ShowMessage(const QString& message) override;
};

using TInputCloseDialogProc = std::function<void(TModalResult)>;

struct TDialogService {
    // Synchronous on the desktop: the close procedure runs before this returns.
    static void MessageDialog(const QString& message, TMsgDlgType type, const TMsgDlgButtons& buttons,
                              TMsgDlgBtn defaultButton, int helpContext,
                              const TInputCloseDialogProc& closeDialogProc);
};

struct TDialogServiceSync {
    static void ShowMessage(const QString& message);
};

// The plain procedure that forwards to TDialogServiceSync.
void ShowMessage(const QString& message);

}  // namespace fmx

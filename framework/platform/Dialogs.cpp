/*
 * Routes the framework's dialog calls through one replaceable provider. TOpenDialog::Execute,
 * TDialogService and ShowMessage all ask DialogProvider(), which starts out as a TQtDialogProvider
 * until SetDialogProvider installs another. The Qt provider turns the framework's "Text|*.a;*.b"
 * filter text into Qt name filters and shows QFileDialog or QMessageBox modally over the active
 * window. It then maps what the user chose back to a file name, a 1-based FilterIndex or a modal
 * result.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace fmx {

TModalResult ModalResultOf(TMsgDlgBtn button)
{
    switch (button) {
    case TMsgDlgBtn::mbYes: return mrYes;
    case TMsgDlgBtn::mbNo: return mrNo;
    case TMsgDlgBtn::mbOK: return mrOk;
    case TMsgDlgBtn::mbCancel: return mrCancel;
    case TMsgDlgBtn::mbAbort: return mrAbort;
    case TMsgDlgBtn::mbRetry: return mrRetry;
    case TMsgDlgBtn::mbIgnore: return mrIgnore;
    case TMsgDlgBtn::mbClose: return mrClose;
    case TMsgDlgBtn::mbSave: return mrSave;
    case TMsgDlgBtn::mbDiscard: return mrDiscard;
    }
    // Reached only for a value outside the enumerators, such as an integer cast to TMsgDlgBtn.
    return mrNone;
}

std::vector<TFileFilter> ParseFileFilter(const QString& filter)
{
    std::vector<TFileFilter> result;
    if (filter.isEmpty())
        return result;
    const QStringList parts = filter.split(u'|');
    // Parts are taken in pairs, so an odd count leaves the last description alone and the loop
    // ends before it. For example, "Text|*.a;*.b|All" splits into three parts: i=0 gives Text with
    // *.a and *.b, and i=2 fails 3 < 3, so "All" is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        TFileFilter choice{parts[i], {}};
        // SkipEmptyParts drops the gaps left by ";;" or a trailing ';'. A pattern of only spaces
        // is not empty, though, so after trimming it is kept as an empty string.
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            choice.patterns << pattern.trimmed();
        result.push_back(std::move(choice));
    }
    return result;
}

QStringList QtNameFilters(const QString& filter)
{
    QStringList result;
    for (const TFileFilter& choice : ParseFileFilter(filter)) {
        QStringList patterns;
        for (const QString& pattern : choice.patterns)
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        // Qt reads the patterns from the last parentheses, so they go at the end
        // even when the description already names them (apart by ';' or ' ').
        QString description = choice.description;
        for (const QLatin1Char separator : {QLatin1Char(';'), QLatin1Char(' ')}) {
            // The match uses the patterns as written, before "*.*" became "*". For example,
            // "Images (*.png;*.jpg)" matches with ';', is chopped to "Images" and comes out as
            // "Images (*.png *.jpg)". Likewise, "All (*.*)" comes out as "All (*)".
            const QString named = QLatin1Char('(') + choice.patterns.join(separator) + QLatin1Char(')');
            if (description.endsWith(named)) {
                description.chop(named.size());
                break;
            }
        }
        result << description.trimmed() + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}

bool TOpenDialog::Execute()
{
    return DialogProvider().ExecuteFileDialog(*this);
}

namespace {

std::shared_ptr<IDialogProvider>& currentProvider()
{
    // Built on first use. The provider is held by shared_ptr so SetDialogProvider can hand the
    // replaced one back to its caller alive.
    static std::shared_ptr<IDialogProvider> provider = std::make_shared<TQtDialogProvider>();
    return provider;
}

}  // namespace

IDialogProvider& DialogProvider()
{
    return *currentProvider();
}

std::shared_ptr<IDialogProvider> SetDialogProvider(std::shared_ptr<IDialogProvider> provider)
{
    // Null stands for Qt's dialogs, so DialogProvider() never dereferences an empty pointer.
    if (!provider)
        provider = std::make_shared<TQtDialogProvider>();
    // After the swap, provider holds the one that was installed, which is what the caller gets
    // back.
    std::swap(provider, currentProvider());
    return provider;
}

bool TQtDialogProvider::ExecuteFileDialog(TOpenDialog& dialog)
{
    QFileDialog fileDialog(QApplication::activeWindow(), dialog.Title);
    const bool save = dialog.Kind() == TFileDialogKind::Save;
    fileDialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The framework's dialogs let any name through; callers check the file themselves.
    fileDialog.setFileMode(QFileDialog::AnyFile);
    if (save)
        fileDialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = QtNameFilters(dialog.Filter);
    if (!filters.isEmpty()) {
        fileDialog.setNameFilters(filters);
        // An index outside 1..count leaves Qt's own choice of filter in place.
        if (dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size())
            fileDialog.selectNameFilter(filters[dialog.FilterIndex - 1]);
    }
    fileDialog.setDefaultSuffix(dialog.DefaultExt);
    if (!dialog.InitialDir.isEmpty())
        fileDialog.setDirectory(dialog.InitialDir);
    if (!dialog.FileName.isEmpty())
        fileDialog.selectFile(dialog.FileName);
    // On cancel, FileName and FilterIndex keep the values the caller set.
    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
        return false;
    dialog.FileName = fileDialog.selectedFiles().constFirst();
    // indexOf gives -1 when there are no filters or the chosen text is not among them, so the
    // index becomes 0 and is clamped to 1 below.
    dialog.FilterIndex = int(filters.indexOf(fileDialog.selectedNameFilter())) + 1;
    if (dialog.FilterIndex < 1)
        dialog.FilterIndex = 1;
    return true;
}

namespace {

QMessageBox::StandardButton qtButton(TMsgDlgBtn button)
{
    switch (button) {
    case TMsgDlgBtn::mbYes: return QMessageBox::Yes;
    case TMsgDlgBtn::mbNo: return QMessageBox::No;
    case TMsgDlgBtn::mbOK: return QMessageBox::Ok;
    case TMsgDlgBtn::mbCancel: return QMessageBox::Cancel;
    case TMsgDlgBtn::mbAbort: return QMessageBox::Abort;
    case TMsgDlgBtn::mbRetry: return QMessageBox::Retry;
    case TMsgDlgBtn::mbIgnore: return QMessageBox::Ignore;
    case TMsgDlgBtn::mbClose: return QMessageBox::Close;
    case TMsgDlgBtn::mbSave: return QMessageBox::Save;
    case TMsgDlgBtn::mbDiscard: return QMessageBox::Discard;
    }
    // Reached only for a value outside the enumerators; no standard button is chosen.
    return QMessageBox::NoButton;
}

}  // namespace

TModalResult TQtDialogProvider::MessageDialog(const QString& message, TMsgDlgType type,
                                              const TMsgDlgButtons& buttons, TMsgDlgBtn defaultButton)
{
    QMessageBox box(QApplication::activeWindow());
    box.setText(message);
    switch (type) {
    case TMsgDlgType::mtWarning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(QObject::tr("Warning"));
        break;
    case TMsgDlgType::mtError:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(QObject::tr("Error"));
        break;
    case TMsgDlgType::mtInformation:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(QObject::tr("Information"));
        break;
    case TMsgDlgType::mtConfirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(QObject::tr("Confirmation"));
        break;
    case TMsgDlgType::mtCustom:
        box.setWindowTitle(QApplication::applicationDisplayName());
        break;
    }
    QMessageBox::StandardButtons standard;
    for (TMsgDlgBtn button : buttons)
        standard |= qtButton(button);
    // An empty button list, or one whose buttons all map to NoButton, still shows OK so the box
    // can be closed by a button.
    if (standard == QMessageBox::NoButton)
        standard = QMessageBox::Ok;
    box.setStandardButtons(standard);
    box.setDefaultButton(qtButton(defaultButton));
    box.exec();
    // A box closed without a standard button gives NoButton here.
    const auto clicked = box.standardButton(box.clickedButton());
    // The first requested button that maps to the clicked one decides the result. Otherwise, the
    // fallback OK gives mrOk and anything else, such as closing the window, gives mrCancel.
    for (TMsgDlgBtn button : buttons) {
        if (qtButton(button) == clicked)
            return ModalResultOf(button);
    }
    return clicked == QMessageBox::Ok ? mrOk : mrCancel;
}

void TQtDialogProvider::ShowMessage(const QString& message)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), message,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void TDialogService::MessageDialog(const QString& message, TMsgDlgType type, const TMsgDlgButtons& buttons,
                                   TMsgDlgBtn defaultButton, int /*helpContext*/,
                                   const TInputCloseDialogProc& closeDialogProc)
{
    // helpContext is not used. When closeDialogProc is empty, the result is simply dropped.
    const TModalResult result = DialogProvider().MessageDialog(message, type, buttons, defaultButton);
    if (closeDialogProc)
        closeDialogProc(result);
}

void TDialogServiceSync::ShowMessage(const QString& message)
{
    DialogProvider().ShowMessage(message);
}

void ShowMessage(const QString& message)
{
    TDialogServiceSync::ShowMessage(message);
}

}  // namespace fmx

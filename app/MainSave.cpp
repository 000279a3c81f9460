// TMainForm: saving the style, the question before unsaved changes are
// dropped, exporting the built-in platform styles, and trying the style on
// the window.

#include "Main.h"

#include "framework/core/Exception.h"
#include "framework/style/StyleManager.h"
#include "services/shell/OverwriteFile.h"
#include "services/shell/SetBusyCursor.h"
#include "services/StyleFile.h"

#include <QDir>
#include <QFileInfo>

using namespace fmx;

void TMainForm::SaveStyleButtonClick(TObject* /*Sender*/)
{
    SaveStyle();
}

bool TMainForm::SaveStyle()
{
    // Saved whenever a style is loaded, also one that lists no images; the
    // dialog starts at the opened file.
    StyleObject* style = Document.Style();
    if (style == nullptr) {
        if (StyleSaveDialog->Execute())
            SaveStyleToFile(nullptr, StyleSaveDialog->FileName);
        return false;
    }
    const QFileInfo opened(Document.FileName());
    StyleSaveDialog->InitialDir = opened.absolutePath();
    StyleSaveDialog->FileName = opened.fileName();
    if (!ChooseFileToWrite(*StyleSaveDialog))
        return false;
    const QString fileName = StyleSaveDialog->FileName;
    ReportFailure(QStringLiteral("Save"), [&] { WriteStyleFile(*style, fileName); });
    settings_.SetStyleFolder(QFileInfo(fileName).absolutePath());
    Document.MarkSaved();
    ShowStatus(QStringLiteral("Saved %1").arg(QFileInfo(fileName).fileName()));
    return true;
}

bool TMainForm::SaveStyleToFile(StyleObject* Style, const QString& FileName)
{
    if (Style == nullptr) {
        TDialogServiceSync::ShowMessage(QStringLiteral("Style not't found."));
        return false;
    }
    if (!OverwriteFile(FileName))
        return false;
    WriteStyleFile(*Style, FileName);
    return true;
}

void TMainForm::WriteStyleFile(StyleObject& Style, const QString& FileName)
{
    const TBusyCursor busy(this);
    RunWithProgress([&](TProgress& progress) { SaveStyleFile(Style, FileName, &progress); });
}

bool TMainForm::MayDropStyle(const QString& before)
{
    if (!Document.IsModified())
        return true;
    const QString question = QStringLiteral("Save changes to \"%1\" before %2?")
                                 .arg(QFileInfo(Document.FileName()).fileName(), before);
    // Closing the question without an answer leaves everything as it was.
    TModalResult answer = mrCancel;
    TDialogService::MessageDialog(question, TMsgDlgType::mtConfirmation,
                                  {TMsgDlgBtn::mbSave, TMsgDlgBtn::mbDiscard, TMsgDlgBtn::mbCancel},
                                  TMsgDlgBtn::mbSave, 0, [&answer](TModalResult result) { answer = result; });
    if (answer == mrSave)
        return SaveStyle();
    return answer == mrDiscard;
}

void TMainForm::FormCloseQuery(TObject* /*Sender*/, bool& CanClose)
{
    CanClose = MayDropStyle(QStringLiteral("closing"));
    if (CanClose)
        RememberWindowPlace();
}

QString TMainForm::ExportFolder() const
{
    // An installed copy lives where its user cannot write.
    if (QFileInfo(state_.SysPath).isWritable() || environment_.ExportFallbackFolder.isEmpty())
        return state_.SysPath;
    const QString folder = QDir(environment_.ExportFallbackFolder).absolutePath() + u'/';
    if (!QDir().mkpath(folder))
        throw EFileError(QStringLiteral("Cannot create the folder \"%1\".").arg(folder));
    return folder;
}

void TMainForm::WinStyleCBChange(TObject* /*Sender*/)
{
    const int index = WinStyleCB->ItemIndex();
    if (index < 0 || WinStyleCB->IsUpdating())
        return;
    const QString name = WinStyleCB->Items()[index];
    StyleObject* style = TStyleManager::GetStyleResource(name);
    if (style == nullptr)
        return;
    // An export that does not happen leaves no entry shown, so choosing it again tries again.
    const auto showNoEntry = [this] {
        TUpdateBlock update(WinStyleCB);
        WinStyleCB->SetItemIndex(-1);
    };
    if (!MayDropStyle(QStringLiteral("exporting %1").arg(name))) {
        showNoEntry();
        return;
    }
    try {
        ReportFailure(QStringLiteral("Export"), [&] {
            const QString fileName = ExportFolder() + name + QStringLiteral(".style");
            SaveStyleToFile(style, fileName);
            // Also after No to overwriting: the file already there is opened.
            OpenStyle(fileName);
            ShowStatus(QStringLiteral("Exported %1 to %2").arg(name, fileName));
        });
    } catch (...) {
        showNoEntry();
        throw;
    }
}

void TMainForm::StyleTestChkChange(TObject* /*Sender*/)
{
    const bool styled = StyleTestChk->IsChecked();
    SetStyleBook(styled ? StyleBook1 : nullptr);
    // The style's fonts may need more room for the captions, and the window
    // a larger minimum; without them the window and its controls are as
    // they were before.
    if (styled) {
        platformWidths_.emplace_back(this, Width());
        const auto widened = FitCaptions();
        platformWidths_.insert(platformWidths_.end(), widened.begin(), widened.end());
    } else {
        // The styled minimum would hold the window wide.
        Widget()->setMinimumSize(0, 0);
        for (auto it = platformWidths_.rbegin(); it != platformWidths_.rend(); ++it)
            it->first->SetWidth(it->second);
        platformWidths_.clear();
    }
    SetMinimumToContent();
}

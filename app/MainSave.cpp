// TMainForm: saving the style, exporting the built-in platform styles, and
// trying the style on the window.

#include "Main.h"

#include "framework/style/StyleManager.h"
#include "services/shell/OverwriteFile.h"
#include "services/shell/SetBusyCursor.h"
#include "services/StyleFile.h"

using namespace fmx;

void TMainForm::SaveStyleButtonClick(TObject* /*Sender*/)
{
    // Nothing selected since a style was read: nothing to save. A failed
    // open leaves no style, which SaveStyleToFile reports.
    if (state_.NowImage == nullptr && StyleBook1->Style() != nullptr)
        return;
    if (!StyleSaveDialog->Execute())
        return;
    SaveStyleToFile(StyleBook1->Style(), StyleSaveDialog->FileName);
}

void TMainForm::SaveStyleToFile(StyleObject* Style, const QString& FileName)
{
    if (Style == nullptr) {
        TDialogServiceSync::ShowMessage(QStringLiteral("Style not't found."));
        return;
    }
    if (!OverwriteFile(FileName))
        return;
    const TBusyCursor busy(this);
    SaveStyleFile(*Style, FileName);
}

void TMainForm::WinStyleCBChange(TObject* /*Sender*/)
{
    const int index = WinStyleCB->ItemIndex();
    if (index < 0)
        return;
    const QString name = WinStyleCB->Items()[index];
    StyleObject* style = TStyleManager::GetStyleResource(name);
    if (style == nullptr)
        return;
    state_.StyleFileName = state_.SysPath + name + QStringLiteral(".style");
    SaveStyleToFile(style, state_.StyleFileName);
    // Also after No to overwriting: the file already there is opened.
    OpenStyle(state_.StyleFileName);
}

void TMainForm::StyleTestChkChange(TObject* /*Sender*/)
{
    const bool styled = StyleTestChk->IsChecked();
    SetStyleBook(styled ? StyleBook1.get() : nullptr);
    // The style's fonts may need more room for the captions; without them
    // the window is laid out as before.
    if (styled) {
        const auto widened = FitCaptions();
        platformWidths_.insert(platformWidths_.end(), widened.begin(), widened.end());
    } else {
        for (auto it = platformWidths_.rbegin(); it != platformWidths_.rend(); ++it)
            it->first->SetWidth(it->second);
        platformWidths_.clear();
    }
}

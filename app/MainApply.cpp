// TMainForm: Apply and Apply All, which carry previews, colours and fonts
// into the style.

#include "Main.h"

#include "services/RecolourStyle.h"
#include "services/StyleCommands.h"
#include "services/shell/SetBusyCursor.h"

using namespace fmx;

namespace {

// Sets a flag for one scope and clears it however the scope is left.
class TScopedFlag {
public:
    explicit TScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~TScopedFlag() { flag_ = false; }
    TScopedFlag(const TScopedFlag&) = delete;
    TScopedFlag& operator=(const TScopedFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace

void TMainForm::ApplyCurrentImage()
{
    if (state_.NowImage)
        ApplyImage(*state_.NowImage, state_.NowScale, ViewImage->Bitmap());
}

void TMainForm::ApplyButtonClick(TObject* /*Sender*/)
{
    const TBusyCursor busy(this);
    // The document shows the entry again once the step is made.
    if (state_.NowImage)
        Document.Execute(
            ApplyImageCommand(ListBox1->ItemIndex(), *state_.NowImage, state_.NowScale, ViewImage->Bitmap()));
    RefreshStyle();
    NoneRB->SetIsChecked(true);
}

void TMainForm::ApplyAllButtonClick(TObject* /*Sender*/)
{
    const TBusyCursor busy(this);
    // All of it is one step, which selects the remembered entry again when done.
    const int remembered = ListBox1->ItemIndex();
    try {
        RunWithProgress([&](TProgress& progress) {
            Document.Execute({QStringLiteral("Apply All"), remembered,
                              [&](StyleObject& root) { ApplyToAllEntries(root, progress); }});
        });
    } catch (const ECancelled&) {
        // The style is as it was before: the remembered entry shows it so.
        ListBox1->SetItemIndex(remembered);
        ListBox1Change(nullptr);
        ShowStatus(QStringLiteral("Apply All cancelled"));
        throw;
    }
    // Nothing changed makes no step: the selection still comes back.
    ListBox1->SetItemIndex(remembered);
    RefreshStyle();
    NoneRB->SetIsChecked(true);
    StyleTestChk->SetIsChecked(true);
}

void TMainForm::ApplyToAllEntries(StyleObject& root, TProgress& progress)
{
    const TScopedFlag applyingAll(state_.NowApplyAll);
    const int count = ListBox1->Count();
    const bool properties = ColorAdjRB->IsChecked() || ColorShiftRB->IsChecked();
    const std::optional<TBitmapEdit> edit = CurrentBitmapEdit();
    const bool otherBitmaps = edit && AllBitmapsChk->IsChecked();
    progress.Start(count + (otherBitmaps ? 1 : 0) + (properties ? root.childCount() : 0));
    for (int i = 0; i < count; ++i) {
        ListBox1->SetItemIndex(i);
        ApplyCurrentImage();
        ProgressStep(&progress);
    }
    if (otherBitmaps) {
        RecolourBitmapsBeyondCatalogue(root, *edit);
        ProgressStep(&progress);
    }
    if (properties)
        ApplyStyleProperties(root, progress);
}

void TMainForm::ApplyStyleProperties(StyleObject& root, TProgress& progress)
{
    // Nothing writes to the log; it is only emptied.
    TStringList& log = LogMemo->Lines();
    log.BeginUpdate();
    log.Clear();
    log.EndUpdate();
    TStylePropertyEdit edit;
    edit.offsets = {RTrackBar->Value(), GTrackBar->Value(), BTrackBar->Value()};
    if (ColorShiftRB->IsChecked())
        edit.shift = CurrentShift();
    edit.adjustColors = ColorPropertyChk->IsChecked();
    if (FontPropertyChk->IsChecked() && FontCB->ItemIndex() >= 0)
        edit.fontFamily = FontCB->Items()[FontCB->ItemIndex()];
    RecolourStyleProperties(root, edit, &progress);
}

// TMainForm: Apply and Apply All, which carry previews, colours and fonts
// into the style.

#include "Main.h"

#include "services/ImageCatalogue.h"
#include "services/RecolourStyle.h"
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
    if (state_.NowImage == nullptr)
        return;
    if (TCustomBitmapItem* target = CatalogueBitmapItem(*state_.NowImage, state_.NowScale))
        target->Bitmap().Assign(ViewImage->Bitmap());
}

void TMainForm::ApplyButtonClick(TObject* /*Sender*/)
{
    const TBusyCursor busy(this);
    ApplyCurrentImage();
    RefreshStyle();
    NoneRB->SetIsChecked(true);
}

void TMainForm::ApplyAllButtonClick(TObject* /*Sender*/)
{
    const TBusyCursor busy(this);
    const int remembered = ListBox1->ItemIndex();
    {
        const TScopedFlag applyingAll(state_.NowApplyAll);
        const int count = ListBox1->Count();
        for (int i = 0; i < count; ++i) {
            ListBox1->SetItemIndex(i);
            ApplyCurrentImage();
        }
        if (ColorAdjRB->IsChecked())
            ApplyStyleProperties();
    }
    ListBox1->SetItemIndex(remembered);
    RefreshStyle();
    NoneRB->SetIsChecked(true);
    StyleTestChk->SetIsChecked(true);
}

void TMainForm::ApplyStyleProperties()
{
    // Nothing writes to the log; it is only emptied.
    TStringList& log = LogMemo->Lines();
    log.BeginUpdate();
    log.Clear();
    log.EndUpdate();
    TStylePropertyEdit edit;
    edit.offsets = {RTrackBar->Value(), GTrackBar->Value(), BTrackBar->Value()};
    edit.adjustColors = ColorPropertyChk->IsChecked();
    if (FontPropertyChk->IsChecked() && FontCB->ItemIndex() >= 0)
        edit.fontFamily = FontCB->Items()[FontCB->ItemIndex()];
    if (StyleObject* root = StyleBook1->Style())
        RecolourStyleProperties(*root, edit);
}

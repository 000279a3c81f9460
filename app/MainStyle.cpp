// TMainForm: opening a style, the image catalogue and the selection.

#include "Main.h"

#include "framework/graphics/MultiResBitmap.h"
#include "services/ImageCatalogue.h"
#include "services/SetBusyCursor.h"
#include "services/StyleFile.h"

#include <QFileInfo>

using namespace fmx;

void TMainForm::OpenStyleButtonClick(TObject* /*Sender*/)
{
    if (StyleOpenDialog->Execute())
        OpenStyle(StyleOpenDialog->FileName);
}

void TMainForm::RestoreStyleButtonClick(TObject* /*Sender*/)
{
    OpenStyle(state_.StyleFileName);
}

void TMainForm::OpenStyle(const QString& FileName)
{
    const TBusyCursor busy(this);
    SetStyleBook(nullptr);
    StyleTestChk->SetIsChecked(false);
    LoadStyleFile(FileName);
    RebuildCatalogue();
    SelectDefaultEntry();
    if (ListBox1->ItemIndex() < 0)
        ForgetSelection();
    ColorAdjRB->SetIsChecked(true);
}

void TMainForm::LoadStyleFile(const QString& FileName)
{
    FileNameLabel->SetText(FileName);
    state_.StyleFileName = FileName;
    RestoreStyleButton->SetVisible(true);
    LoadStyleFileInto(*StyleBook1, FileName);
}

void TMainForm::RebuildCatalogue()
{
    TUpdateBlock update(ListBox1);
    ListBox1->Clear();
    for (const CatalogueEntry& entry : BuildImageCatalogue(StyleBook1->Style(), environment_.FormatSettings))
        ListBox1->Items().AddObject(entry.text, entry.image);
}

void TMainForm::SelectDefaultEntry()
{
    for (int i = 0; i < ListBox1->Count(); ++i) {
        const QString& entry = ListBox1->Items()[i];
        if (entry.indexOf(QLatin1String("=1")) >= 1 && !entry.contains(QLatin1String("=1."))) {
            ListBox1->SetItemIndex(i);
            return;
        }
    }
}

void TMainForm::StyleReplaced()
{
    ListBox1->Clear();
    ForgetSelection();
}

void TMainForm::ForgetSelection()
{
    state_.ForgetSelection();
    // The preview may still share pixels of the discarded tree.
    ShowSelection(nullptr);
}

void TMainForm::ShowSelection(TObject* Sender)
{
    ColorAdjRBChange(Sender);
    ScaleTrackBarChange(Sender);
    ImageScrollBoxResize(Sender);
}

void TMainForm::ListBox1Change(TObject* Sender)
{
    const int index = ListBox1->ItemIndex();
    if (index < 0)
        return;
    state_.ForgetSelection();
    state_.NowImage = ListBox1->Items().ObjectAs<StyleObject*>(index);
    state_.NowScale =
        float(TryStrToFloat(ListBox1->Items().ValueFromIndex(index), environment_.FormatSettings).value_or(1));
    state_.NowImageName = ListBox1->Items().Names(index);
    if (state_.NowImage) {
        // An image whose items are all empty has nothing to show.
        if (TCustomBitmapItem* item = MultiResBitmapOf(*state_.NowImage).ItemByScale(state_.NowScale, false, false)) {
            try {
                state_.NowBitmap = &item->Bitmap();
            } catch (...) {
                // Damaged pixels: the preview must not go on showing another image.
                ShowSelection(Sender);
                throw;
            }
            state_.NowSize = QSize(state_.NowBitmap->Width(), state_.NowBitmap->Height());
        }
    }
    if (!state_.NowApplyAll) {
        PalettePanel->BeginUpdate();
        PalettePanel->EndUpdate();
        PalettePanel->Repaint();
    }
    ShowSelection(Sender);
}

void TMainForm::OpenDroppedFiles(const QStringList& files)
{
    // Only style files: a stray image dropped here would discard the open style.
    const auto isStyleFile = [](const QString& file) {
        const QString suffix = QFileInfo(file).suffix();
        return suffix.compare(QLatin1String("style"), Qt::CaseInsensitive) == 0
            || suffix.compare(QLatin1String("fsf"), Qt::CaseInsensitive) == 0;
    };
    if (!files.isEmpty() && isStyleFile(files.first()))
        OpenStyle(files.first());
}

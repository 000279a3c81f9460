// TMainForm: opening a style, the image catalogue and the selection.

#include "Main.h"

#include "framework/graphics/BitmapCodec.h"
#include "framework/graphics/MultiResBitmap.h"
#include "services/ImageCatalogue.h"
#include "services/shell/SetBusyCursor.h"

#include <QFileInfo>

using namespace fmx;

void TMainForm::OpenStyleButtonClick(TObject* /*Sender*/)
{
    if (!MayDropStyle(QStringLiteral("opening another style")))
        return;
    StyleOpenDialog->InitialDir = settings_.StyleFolder();
    if (StyleOpenDialog->Execute())
        OpenStyle(StyleOpenDialog->FileName);
}

void TMainForm::RestoreStyleButtonClick(TObject* /*Sender*/)
{
    if (MayDropStyle(QStringLiteral("restoring it from the file")))
        OpenStyle(Document.FileName());
}

void TMainForm::OpenStyle(const QString& FileName)
{
    const TBusyCursor busy(this);
    // The document reads the whole file before it lets go of the old style.
    ReportFailure(QStringLiteral("Open"),
                  [&] { RunWithProgress([&](TProgress& progress) { Document.Open(FileName, &progress); }); });
}

void TMainForm::StyleReplacing()
{
    // Nothing may draw from or point into the tree about to go.
    SetStyleBook(nullptr);
    StyleTestChk->SetIsChecked(false);
    ListBox1->Clear();
    ForgetSelection();
}

void TMainForm::StyleReplaced()
{
    FileNameLabel->SetText(Document.FileName());
    RestoreStyleButton->SetVisible(true);
    RememberOpenedStyle();
    ShowStatus(QString());
    RebuildCatalogue();
    SelectDefaultEntry();
    ColorAdjRB->SetIsChecked(true);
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
    state_.NowScale = CatalogueEntryScale(ListBox1->Items()[index], environment_.FormatSettings);
    state_.NowImageName = ListBox1->Items().Names(index);
    if (state_.NowImage) {
        // An image whose items are all empty has nothing to show.
        if (TCustomBitmapItem* item = CatalogueBitmapItem(*state_.NowImage, state_.NowScale)) {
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
    // Only style files open: a stray file of another kind must not discard the open style.
    const auto isStyleFile = [](const QString& file) {
        const QString suffix = QFileInfo(file).suffix();
        return suffix.compare(QLatin1String("style"), Qt::CaseInsensitive) == 0
            || suffix.compare(QLatin1String("fsf"), Qt::CaseInsensitive) == 0;
    };
    if (files.isEmpty())
        return;
    if (isStyleFile(files.first())) {
        if (MayDropStyle(QStringLiteral("opening \"%1\"").arg(QFileInfo(files.first()).fileName())))
            OpenStyle(files.first());
    }
    // An image replaces the selected bitmap, as Load Image with that file.
    else if (state_.NowImage && TBitmapCodecManager::CodecForFileName(files.first()))
        LoadImageFile(files.first(), QStringLiteral("Drop Image"));
}

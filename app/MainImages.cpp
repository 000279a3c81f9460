// TMainForm: exchanging the selected bitmap with an image file.

#include "Main.h"

#include "framework/graphics/AlphaColor.h"
#include "framework/graphics/Bitmap.h"
#include "services/ImageFiles.h"
#include "services/StyleCommands.h"
#include "services/shell/OverwriteFile.h"

#include <QFileInfo>

using namespace fmx;

namespace {

// Asks the question with two buttons; true when the first was chosen.
bool Confirm(const QString& question, TMsgDlgType type, TMsgDlgBtn yes, TMsgDlgBtn no, TMsgDlgBtn defaultButton)
{
    // Starts false, so any result other than the first button's modal result, or no callback run
    // before the return, counts as the second answer.
    bool yesAnswered = false;
    TDialogService::MessageDialog(question, type, {yes, no}, defaultButton, 0,
                                  [&](TModalResult result) { yesAnswered = result == ModalResultOf(yes); });
    return yesAnswered;
}

}  // namespace

void TMainForm::LoadImageButtonClick(TObject* /*Sender*/)
{
    // With no image selected there is nothing to load into, so the button does nothing.
    if (state_.NowImage == nullptr)
        return;
    // The dialog opens on the current image's name, in the folder last used for images.
    ImageOpenDialog->FileName = state_.NowImageName;
    ImageOpenDialog->InitialDir = settings_.ImageFolder();
    if (!ImageOpenDialog->Execute())
        return;
    // The folder is remembered only once a file has been chosen; cancelling the dialog leaves the
    // stored folder as it was.
    settings_.SetImageFolder(QFileInfo(ImageOpenDialog->FileName).absolutePath());
    LoadImageFile(ImageOpenDialog->FileName, QStringLiteral("Load Image"));
}

void TMainForm::LoadImageFile(const QString& FileName, const QString& stepName)
{
    // The size check comes first; declining it leaves the document untouched, with no step made.
    if (!MayReplaceBitmapBy(FileName))
        return;
    // The command is built for the selected list entry at the current scale, and named with
    // stepName so undo, redo and the status line can show it. ReportFailure writes a "cancelled"
    // or "failed" status and rethrows.
    TStyleCommand command = LoadImageCommand(ListBox1->ItemIndex(), *state_.NowImage, state_.NowScale, FileName);
    command.Name = stepName;
    // The document shows the entry with its new bitmap once the step is made.
    ReportFailure(stepName, [&] { Document.Execute(std::move(command)); });
}

bool TMainForm::MayReplaceBitmapBy(const QString& FileName)
{
    // The style's parts cut the bitmap by position: another size breaks them.
    const QSize size = ImageFileSize(FileName);
    // An unreadable size (invalid QSize), no current bitmap, or an equal size lets the load go
    // ahead without a question. For example, a 64 x 32 file over a 64 x 32 bitmap goes straight
    // through; a 128 x 64 one asks, with No as the default.
    if (!size.isValid() || state_.NowBitmap == nullptr || size == state_.NowSize)
        return true;
    return Confirm(QStringLiteral("The image is %1 x %2; the bitmap it replaces is %3 x %4, and the style's parts "
                                  "cut it by position. Replace it?")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(state_.NowSize.width())
                       .arg(state_.NowSize.height()),
                   TMsgDlgType::mtConfirmation, TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbNo);
}

void TMainForm::SaveImageButtonClick(TObject* /*Sender*/)
{
    if (state_.NowImage == nullptr)
        return;
    // The proposed name is built from the image's name and its scale.
    ImageSaveDialog->FileName =
        ProposedImageFileName(state_.NowImageName, state_.NowScale, environment_.FormatSettings);
    ImageSaveDialog->InitialDir = settings_.ImageFolder();
    if (!ChooseFileToWrite(*ImageSaveDialog))
        return;
    const QString fileName = ImageSaveDialog->FileName;
    settings_.SetImageFolder(QFileInfo(fileName).absolutePath());
    // The preview, so what is saved is what the current mode shows.
    const TBitmap& preview = ViewImage->Bitmap();
    // Nothing is written until the transparency question, if one is asked, has been answered yes.
    if (!MayFlattenTransparency(preview, fileName))
        return;
    preview.SaveToFile(fileName);
}

bool TMainForm::MayFlattenTransparency(const TBitmap& Bitmap, const QString& FileName)
{
    const TBitmapCodecDescriptor* codec = TBitmapCodecManager::CodecForFileName(FileName);
    // No question when no codec matches the file name or the image is fully opaque.
    if (codec == nullptr || IsOpaque(Bitmap.image()))
        return true;
    const std::optional<TAlphaColor> background = TransparencyFlattenedOnto(*codec);
    // A codec that names no background colour keeps transparency, so saving goes ahead.
    if (!background)
        return true;
    return Confirm(QStringLiteral("%1 keep no transparency: the image's transparent pixels will be flattened onto "
                                  "%2. Save it anyway?")
                       .arg(codec->Description, colorText(*background)),
                   TMsgDlgType::mtWarning, TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbOK);
}

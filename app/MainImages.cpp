// TMainForm: exchanging the selected bitmap with an image file.

#include "Main.h"

#include "framework/graphics/Bitmap.h"
#include "services/ImageFiles.h"
#include "services/StyleCommands.h"
#include "services/shell/OverwriteFile.h"

using namespace fmx;

void TMainForm::LoadImageButtonClick(TObject* /*Sender*/)
{
    if (state_.NowImage == nullptr)
        return;
    ImageOpenDialog->FileName = state_.NowImageName;
    if (!ImageOpenDialog->Execute())
        return;
    LoadImageFile(ImageOpenDialog->FileName, QStringLiteral("Load Image"));
}

void TMainForm::LoadImageFile(const QString& FileName, const QString& stepName)
{
    TStyleCommand command = LoadImageCommand(ListBox1->ItemIndex(), *state_.NowImage, state_.NowScale, FileName);
    command.Name = stepName;
    // The document shows the entry with its new bitmap once the step is made.
    ReportFailure(stepName, [&] { Document.Execute(std::move(command)); });
}

void TMainForm::SaveImageButtonClick(TObject* /*Sender*/)
{
    if (state_.NowImage == nullptr)
        return;
    ImageSaveDialog->FileName =
        ProposedImageFileName(state_.NowImageName, state_.NowScale, environment_.FormatSettings);
    if (!ImageSaveDialog->Execute())
        return;
    if (!OverwriteFile(ImageSaveDialog->FileName))
        return;
    // The preview, so what is saved is what the current mode shows.
    ViewImage->Bitmap().SaveToFile(ImageSaveDialog->FileName);
}

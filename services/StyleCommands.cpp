/*
 * Builds the named commands for Apply, Load Image and Apply All; each command wraps its work in a
 * closure that runs on the style later.
 */
#include "StyleCommands.h"

#include "ImageCatalogue.h"
#include "ImageFiles.h"

using namespace fmx;

void ApplyImage(StyleObject& image, float scale, const TBitmap& pixels)
{
    if (TCustomBitmapItem* target = CatalogueBitmapItem(image, scale))
        target->Bitmap().Assign(pixels);
}

TStyleCommand ApplyImageCommand(int entry, StyleObject& image, float scale, const TBitmap& pixels)
{
    // The pixels are copied into the closure, so the caller's bitmap may go. The image is held by
    // reference and must outlive the command.
    return {QStringLiteral("Apply"), entry,
            [&image, scale, pixels](StyleObject&) { ApplyImage(image, scale, pixels); }};
}

TStyleCommand LoadImageCommand(int entry, StyleObject& image, float scale, const QString& fileName)
{
    return {QStringLiteral("Load Image"), entry,
            [&image, scale, fileName](StyleObject&) { LoadImageFileInto(image, scale, fileName); }};
}

TStyleCommand RecolourCommand(const TStyleRecolour& recolour, TProgress* progress)
{
    // The recolour settings are copied, but progress is only a pointer and must stay valid while
    // the work runs.
    return {QStringLiteral("Apply All"), -1,
            [recolour, progress](StyleObject& root) { RecolourStyle(root, recolour, progress); }};
}

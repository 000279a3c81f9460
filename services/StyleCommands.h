#pragma once

// The changes the program makes to a style, each a command: what it is
// called, the catalogue entry it is about, and the work. The window hands
// them to its TStyleDocument, which records what the work changes so it
// can be undone; tintlathe-cli runs the same work on its own tree.

#include "RecolourStyle.h"

#include "framework/graphics/Bitmap.h"
#include "framework/style/StyleTree.h"

#include <QString>

#include <functional>

struct TStyleCommand {
    // What the user did ("Apply All"), as the history names it.
    QString Name;
    // The catalogue entry shown after the change is undone or made again;
    // -1 for none.
    int Entry = -1;
    std::function<void(fmx::StyleObject& root)> Work;
};

// Apply's work: the pixels into the bitmap item the entry of that image and
// scale shows (nothing when every item is empty).
void ApplyImage(fmx::StyleObject& image, float scale, const fmx::TBitmap& pixels);

// "Apply": the preview of one entry into the style.
TStyleCommand ApplyImageCommand(int entry, fmx::StyleObject& image, float scale, const fmx::TBitmap& pixels);
// "Load Image": an image file into the item the entry shows (LoadImageFileInto).
TStyleCommand LoadImageCommand(int entry, fmx::StyleObject& image, float scale, const QString& fileName);
// "Apply All" without a window: RecolourStyle, reporting to progress when given.
TStyleCommand RecolourCommand(const TStyleRecolour& recolour, fmx::TProgress* progress = nullptr);

#pragma once

// Builds one platform's complete style tree: description, atlases with one
// PNG item per scale, the busy indicator strip and every control style.

#include "Palettes.h"
#include "framework/style/StyleTree.h"

#include <QByteArray>
#include <QImage>

#include <memory>

namespace stylegen {

// PNG bytes that depend only on the pixels: no time, no text chunks, fixed density.
QByteArray encodePng(const QImage& image);

// A TStyleContainer root whose children are the style's top-level objects.
std::unique_ptr<fmx::StyleObject> buildStyle(const Palette& palette);

// The style in the indexed encoding, as embedded in the executables.
QByteArray buildStyleFile(const Palette& palette);

}  // namespace stylegen

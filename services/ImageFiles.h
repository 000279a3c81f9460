#pragma once

// Single image files: the name a bitmap is proposed to be saved under, and
// putting a file's pixels into an image's bitmap. The window and the
// command-line tool share them, so both name and fill the same items.
// Writing goes through TBitmap::SaveToFile, which renames a complete
// temporary file over the target.

#include "framework/graphics/AlphaColor.h"
#include "framework/graphics/BitmapCodec.h"
#include "framework/graphics/MultiResBitmap.h"
#include "framework/core/FormatSettings.h"

#include <QSize>
#include <QString>

#include <optional>

// The style name without its extension, "_", the scale as the catalogue
// shows it, and the extension: the part from the name's last full stop on
// (none without one).
QString ProposedImageFileName(const QString& styleName, float scale, const fmx::TFormatSettings& settings);

// The item a file for that scale goes into: the one the catalogue entry
// shows (nearest non-empty item); when no item holds pixels, the item of
// that very scale, added when the image has none.
fmx::TCustomBitmapItem& ImageItemForScale(fmx::StyleObject& image, float scale);

// Reads the file (codec chosen by its extension) into that item, which takes
// the file's size. The old pixels are neither kept nor decoded; on failure
// ("Loading bitmap failed (<file>)." or a file error) nothing changes.
void LoadImageFileInto(fmx::StyleObject& image, float scale, const QString& fileName);

// The pixel size an image file's header claims, read without decoding;
// invalid when no codec reads the file, it cannot be opened, or the header
// does not tell.
QSize ImageFileSize(const QString& fileName);

// What the codec makes of transparency, learnt by writing a transparent
// image through it: nothing when it keeps it, else the colour its
// transparent pixels are flattened onto.
std::optional<fmx::TAlphaColor> TransparencyFlattenedOnto(const fmx::TBitmapCodecDescriptor& codec);

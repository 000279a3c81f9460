#pragma once

#include "framework/graphics/Bitmap.h"

#include <QtGlobal>

// Stored pixel values equal to find (all 32 bits, alpha included) become
// replace; everything else is left as stored. One pass: a pixel that received
// the replace colour is not tested again.
void ReplaceColorInRow(quint32* pixels, qsizetype count, fmx::TAlphaColor find, fmx::TAlphaColor replace);
// The same from a source run into target, which may be source itself.
void ReplaceColorInRow(const quint32* source, quint32* target, qsizetype count, fmx::TAlphaColor find,
                       fmx::TAlphaColor replace);

// The same over a whole bitmap, in place. An absent, empty or unmappable
// bitmap is left as it is.
void ReplaceBitmapColor(fmx::TBitmap* bitmap, fmx::TAlphaColor find, fmx::TAlphaColor replace);

// The same, read from source and written to target in one pass; target takes
// source's size, and source is left alone.
void ReplaceBitmapColor(const fmx::TBitmap& source, fmx::TBitmap& target, fmx::TAlphaColor find,
                        fmx::TAlphaColor replace);

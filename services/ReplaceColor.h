#pragma once

#include "framework/graphics/Bitmap.h"

#include <QtGlobal>

#include <vector>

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

// Replace with a tolerance (0 to 100, in OKLab distance with black to white
// 100): 0 is the exact replace above. Above 0 every pixel whose straight
// colour lies within the tolerance of find moves by (replace - find), fully
// at find and falling off smoothly to nothing at the tolerance, so an
// anti-aliased edge of find over a background becomes the same edge of
// replace. Both colours are taken un-premultiplied; alpha is kept, pixels
// outside the tolerance and of alpha 0 keep their stored values.
struct TToleranceReplacement {
    fmx::TAlphaColor find = 0;
    fmx::TAlphaColor replace = 0;
    float tolerance = 0;
    bool operator==(const TToleranceReplacement&) const = default;
};

// The weight of the move at distance / tolerance x, falling from 1 at 0 to
// 0 at 1 with a continuous slope (docs/colour-shift.md).
float ToleranceWeight(float x);

// The pixel loop over raw rows; keeps a small cache of the colours it has
// met, so it is made per bitmap and used by one thread.
class TToleranceReplacer {
public:
    explicit TToleranceReplacer(const TToleranceReplacement& replacement);

    void applyToRow(const quint32* source, quint32* target, qsizetype count);
    fmx::TAlphaColor replacePixel(fmx::TAlphaColor stored) const;

private:
    struct CacheEntry {
        quint32 stored = 0;  // alpha 0 never reaches the cache, so 0 marks an empty entry
        quint32 replaced = 0;
    };

    TToleranceReplacement replacement_;
    struct {
        float r, g, b;
    } find_, move_;
    float findL_, findA_, findB_;
    std::vector<CacheEntry> cache_;
};

void ReplaceBitmapColor(fmx::TBitmap* bitmap, const TToleranceReplacement& replacement);
// threads: bands of rows on up to that many threads, for a live preview.
void ReplaceBitmapColor(const fmx::TBitmap& source, fmx::TBitmap& target, const TToleranceReplacement& replacement,
                        unsigned threads = 1);

#pragma once

#include "framework/graphics/Bitmap.h"

#include <array>

// Adds each offset to its own channel and takes half of it from the other two,
// one single-precision rounding per step, red's terms first, then green's,
// then blue's; clamps to 0..255 and truncates. Alpha passes through.
fmx::TAlphaColor AdjustColor(fmx::TAlphaColor color, float dR, float dG, float dB);

// Recolours every pixel of the bitmap in place with AdjustColor, except the
// pixels of value 0. Absent, empty or unmappable bitmaps are left alone.
void AdjustBitmap(fmx::TBitmap* bitmap, float dR, float dG, float dB);

// The same, read from source and written to target in one pass; target takes
// source's size, and source is left alone.
void AdjustBitmap(const fmx::TBitmap& source, fmx::TBitmap& target, float dR, float dG, float dB);

// The two ways a row can be recoloured; both give AdjustColor's bits.
enum class TAdjustKernel {
    // Every channel's result depends on that channel's byte alone, so for
    // fixed offsets the formula is three 256-entry tables.
    Lookup,
    // Eight pixels per step in single-precision lanes, the same IEEE
    // operations in the same order as AdjustColor.
    Avx2,
};

// AdjustBitmap's pixel loop over raw rows, for fixed offsets.
class TPixelAdjuster {
public:
    // A processor without AVX2 gets the lookup instead.
    TPixelAdjuster(float dR, float dG, float dB, TAdjustKernel kernel = BestKernel());

    // The fastest kernel this processor runs.
    static TAdjustKernel BestKernel();

    TAdjustKernel kernel() const { return kernel_; }

    // Recolours a run of stored pixels in place; pixels of value 0 stay 0.
    void applyToRow(quint32* pixels, qsizetype count) const { applyToRow(pixels, pixels, count); }
    // Writes the recoloured source run to target, which may be source itself.
    void applyToRow(const quint32* source, quint32* target, qsizetype count) const;

private:
    fmx::TAlphaColor lookup(fmx::TAlphaColor color) const
    {
        return (color & 0xFF000000u) | red_[(color >> 16) & 0xFFu] | green_[(color >> 8) & 0xFFu]
            | blue_[color & 0xFFu];
    }
    void applyLookup(const quint32* source, quint32* target, qsizetype count) const;

    float dR_, dG_, dB_;
    TAdjustKernel kernel_;
    // Filled from AdjustColor itself, pre-shifted into their channel positions.
    std::array<quint32, 256> red_{};
    std::array<quint32, 256> green_{};
    std::array<quint32, 256> blue_{};
};

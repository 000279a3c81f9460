#pragma once

#include "framework/core/Parallel.h"
#include "framework/graphics/Bitmap.h"

#include <QtGlobal>

// Gives target source's size and runs a pass(sourceRow, targetRow, width)
// over every row, so a recolouring reads the one bitmap and writes the other
// in a single pass, with no copy first. An empty source empties target;
// target's pixels are reused when nothing else shares them. The rows go in
// bands to up to threads threads, for a preview that must be ready while a
// slider moves: makePass() gives each band a pass of its own, so a pass may
// keep state (a cache) without locks.
template <typename MakePass>
void PassRowBandsInto(const fmx::TBitmap& source, fmx::TBitmap& target, unsigned threads, MakePass&& makePass)
{
    target.SetSizeForOverwrite(source.Width(), source.Height());
    fmx::TBitmapMapping mapping(target, fmx::TMapAccess::Write);
    if (!mapping)
        return;
    fmx::TBitmapData& data = mapping.Data();
    const QImage& pixels = source.image();
    const int height = data.Height;
    const auto runBand = [&](std::size_t band, std::size_t bands) {
        auto&& pass = makePass();
        const int first = int(qint64(height) * qint64(band) / qint64(bands));
        const int last = int(qint64(height) * qint64(band + 1) / qint64(bands));
        for (int y = first; y < last; ++y)
            pass(reinterpret_cast<const quint32*>(pixels.constScanLine(y)), data.Scanline(y), qsizetype(data.Width));
    };
    // One band runs here, where the compiler sees the whole row loop.
    if (threads <= 1) {
        runBand(0, 1);
        return;
    }
    fmx::ParallelFor(threads, threads, [&](std::size_t band) { runBand(band, threads); });
}

// PassRowBandsInto in one band, with pass itself.
template <typename RowPass>
void PassRowsInto(const fmx::TBitmap& source, fmx::TBitmap& target, RowPass&& pass)
{
    PassRowBandsInto(source, target, 1, [&pass]() -> RowPass& { return pass; });
}

// Runs pass(row, row, width) over every row of bitmap, mapped for writing,
// so a recolouring changes the pixels where they are. Absent, empty or
// unmappable bitmaps are left alone.
template <typename RowPass> void PassRowsInPlace(fmx::TBitmap* bitmap, RowPass&& pass)
{
    if (bitmap == nullptr || bitmap->IsEmpty())
        return;
    fmx::TBitmapMapping mapping(*bitmap, fmx::TMapAccess::Write);
    if (!mapping)
        return;
    fmx::TBitmapData& data = mapping.Data();
    for (int y = 0; y < data.Height; ++y)
        pass(data.Scanline(y), data.Scanline(y), qsizetype(data.Width));
}

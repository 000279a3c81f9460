/*
 * Times replacing one colour across a 2048 x 2048 bitmap in which about one pixel in eight has it,
 * once through ReplaceBitmapColor and once by reading and writing pixel by pixel in column order.
 * Both start each iteration from an Assign of the same source, so both include that copy; items
 * processed count pixels.
 */
#include "services/ReplaceColor.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSide = 2048;  // 4 megapixels
constexpr fmx::TAlphaColor kFind = 0xFF336699;

// About one pixel in eight has the find colour.
fmx::TBitmap MakeSource()
{
    fmx::TBitmap bitmap(kSide, kSide);
    fmx::TBitmapData data;
    bitmap.Map(fmx::TMapAccess::Write, data);
    quint32 seed = 777;
    for (int y = 0; y < kSide; ++y) {
        quint32* row = data.Scanline(y);
        for (int x = 0; x < kSide; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top three bits of the seed are zero one time in eight; every other pixel is
            // opaque, with 24 seed bits as its colour.
            row[x] = (seed >> 29) == 0 ? kFind : (0xFF000000u | (seed >> 8));
        }
    }
    bitmap.Unmap(data);
    return bitmap;
}

void Processed(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * qint64(kSide) * kSide);
}

// One recomputation as the window does it: share, detach on mapping, swap.
void BM_ReplaceBitmapColor(benchmark::State& state)
{
    const fmx::TBitmap source = MakeSource();
    for (auto _ : state) {
        fmx::TBitmap work;
        work.Assign(source);
        ReplaceBitmapColor(&work, kFind, 0xFFFFFFFF);
        // DoNotOptimize keeps the written pixels from being discarded.
        benchmark::DoNotOptimize(work.image().constBits());
    }
    Processed(state);
}
BENCHMARK(BM_ReplaceBitmapColor)->Unit(benchmark::kMillisecond);

// The same work pixel by pixel, column by column, through GetPixel and SetPixel.
void BM_ReplacePerPixelColumns(benchmark::State& state)
{
    const fmx::TBitmap source = MakeSource();
    for (auto _ : state) {
        fmx::TBitmap work;
        work.Assign(source);
        fmx::TBitmapData data;
        work.Map(fmx::TMapAccess::Write, data);
        // x outside y walks down columns, moving one row stride per step.
        for (int x = 0; x < data.Width; ++x) {
            for (int y = 0; y < data.Height; ++y) {
                if (data.GetPixel(x, y) == kFind)
                    data.SetPixel(x, y, 0xFFFFFFFF);
            }
        }
        work.Unmap(data);
        benchmark::DoNotOptimize(work.image().constBits());
    }
    Processed(state);
}
BENCHMARK(BM_ReplacePerPixelColumns)->Unit(benchmark::kMillisecond);

}  // namespace

#include "framework/controls/ImageControl.h"
#include "services/AdjustColor.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 2048;  // 4 megapixels

// Premultiplied-looking pixels with a run of transparent ones in every row.
fmx::TBitmap MakeBitmap()
{
    fmx::TBitmap bitmap(kSide, kSide);
    fmx::TBitmapData data;
    bitmap.Map(fmx::TMapAccess::Write, data);
    quint32 seed = 12345;
    for (int y = 0; y < kSide; ++y) {
        quint32* row = data.Scanline(y);
        for (int x = 0; x < kSide; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const quint32 a = x % 256 < 32 ? 0 : (seed >> 24) | 0x80;
            const quint32 c = (seed >> 8) % (a + 1);
            row[x] = a == 0 ? 0 : (a << 24) | (c << 16) | (((c * 3) % (a + 1)) << 8) | ((c * 7) % (a + 1));
        }
    }
    bitmap.Unmap(data);
    return bitmap;
}

void SetPixelsProcessed(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * qint64(kSide) * kSide);
    state.SetBytesProcessed(state.iterations() * qint64(kSide) * kSide * 4);
}

// The yardstick for both ratios: the same pixels copied with memcpy.
void BM_PlainCopy(benchmark::State& state)
{
    const fmx::TBitmap source = MakeBitmap();
    std::vector<quint32> target(size_t(kSide) * kSide);
    for (auto _ : state) {
        std::memcpy(target.data(), source.image().constBits(), target.size() * 4);
        benchmark::ClobberMemory();
    }
    SetPixelsProcessed(state);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

void BM_AdjustBitmap(benchmark::State& state)
{
    fmx::TBitmap bitmap = MakeBitmap();
    for (auto _ : state) {
        AdjustBitmap(&bitmap, 10.5f, -3.25f, 7.0f);
        benchmark::ClobberMemory();
    }
    SetPixelsProcessed(state);
}
BENCHMARK(BM_AdjustBitmap)->Unit(benchmark::kMillisecond);

// The fallback for processors without AVX2.
void BM_AdjustBitmapLookup(benchmark::State& state)
{
    fmx::TBitmap bitmap = MakeBitmap();
    const TPixelAdjuster adjuster(10.5f, -3.25f, 7.0f, TAdjustKernel::Lookup);
    for (auto _ : state) {
        fmx::TBitmapData data;
        bitmap.Map(fmx::TMapAccess::Write, data);
        for (int y = 0; y < data.Height; ++y)
            adjuster.applyToRow(data.Scanline(y), data.Width);
        bitmap.Unmap(data);
        benchmark::ClobberMemory();
    }
    SetPixelsProcessed(state);
}
BENCHMARK(BM_AdjustBitmapLookup)->Unit(benchmark::kMillisecond);

// What one move of an offset slider costs, as the window does it: a working
// copy sharing the selected bitmap, adjusted (its write mapping copies the
// pixels), assigned to the preview image, freed.
void BM_SliderStep(benchmark::State& state)
{
    Application();
    fmx::TForm form;
    auto* viewImage = form.Create<fmx::TImage>("ViewImage");
    const fmx::TBitmap nowBitmap = MakeBitmap();
    float offset = 0;
    for (auto _ : state) {
        auto work = std::make_unique<fmx::TBitmap>();
        work->Assign(nowBitmap);
        viewImage->BeginUpdate();
        AdjustBitmap(work.get(), offset, -3.25f, 7.0f);
        viewImage->Bitmap().Assign(*work);
        viewImage->EndUpdate();
        viewImage->Repaint();
        work.reset();
        offset = offset < 100 ? offset + 0.5f : 0;
        benchmark::ClobberMemory();
    }
    SetPixelsProcessed(state);
}
BENCHMARK(BM_SliderStep)->Unit(benchmark::kMillisecond);

}  // namespace

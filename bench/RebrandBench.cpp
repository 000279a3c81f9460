// The rebranding kernels on 2048 x 2048 pixels against memcpy of the same
// bytes, as the preview runs them (read one bitmap, write another): the hue,
// saturation and lightness shift (goal: at most 3x the copy) and replace with
// a tolerance (goal: at most 2x). Two pictures: a real UI atlas tiled over
// the area, and noise, where every pixel is a new colour (the worst case).

#include "framework/style/StyleManager.h"
#include "services/ColorShift.h"
#include "services/ImageCatalogue.h"
#include "services/ReplaceColor.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 2048;  // 4 megapixels

// win10style's atlas repeated: runs, a few hundred colours, anti-aliased edges.
fmx::TBitmap TiledAtlas()
{
    fmx::StyleObject* style = fmx::TStyleManager::GetStyleResource(QStringLiteral("win10style"));
    const fmx::TFormatSettings settings;
    const CatalogueEntry entry = BuildImageCatalogue(style, settings).front();
    const QImage atlas = CatalogueBitmapItem(*entry.image, 1)->Bitmap().image();
    fmx::TBitmap bitmap(kSide, kSide);
    fmx::TBitmapData data;
    bitmap.Map(fmx::TMapAccess::Write, data);
    for (int y = 0; y < kSide; ++y) {
        const auto* from = reinterpret_cast<const quint32*>(atlas.constScanLine(y % atlas.height()));
        quint32* row = data.Scanline(y);
        for (int x = 0; x < kSide; ++x)
            row[x] = from[x % atlas.width()];
    }
    bitmap.Unmap(data);
    return bitmap;
}

// Valid premultiplied pixels, every one a colour of its own.
fmx::TBitmap Noise()
{
    fmx::TBitmap bitmap(kSide, kSide);
    fmx::TBitmapData data;
    bitmap.Map(fmx::TMapAccess::Write, data);
    quint32 seed = 4242;
    for (int y = 0; y < kSide; ++y) {
        quint32* row = data.Scanline(y);
        for (int x = 0; x < kSide; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const quint32 a = (seed >> 24) | 0x80;
            const auto channel = [&](int shift) { return ((seed >> shift) & 0xFFu) * a / 255; };
            row[x] = a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
        }
    }
    bitmap.Unmap(data);
    return bitmap;
}

const fmx::TBitmap& Picture(int which)
{
    static const fmx::TBitmap atlas = TiledAtlas();
    static const fmx::TBitmap noise = Noise();
    return which == 0 ? atlas : noise;
}

void Label(benchmark::State& state)
{
    state.SetLabel(state.range(0) == 0 ? "tiled atlas" : "noise");
    state.SetBytesProcessed(state.iterations() * qint64(kSide) * kSide * 4);
}

void BM_Memcpy(benchmark::State& state)
{
    const fmx::TBitmap& source = Picture(int(state.range(0)));
    std::vector<quint32> target(size_t(kSide) * kSide);
    for (auto _ : state) {
        std::memcpy(target.data(), source.image().constBits(), target.size() * 4);
        benchmark::ClobberMemory();
    }
    Label(state);
}
BENCHMARK(BM_Memcpy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ShiftBitmap(benchmark::State& state)
{
    const fmx::TBitmap& source = Picture(int(state.range(0)));
    fmx::TBitmap target;
    for (auto _ : state) {
        ShiftBitmap(source, target, TColorShift{-83, 20, -10});
        benchmark::ClobberMemory();
    }
    Label(state);
}
BENCHMARK(BM_ShiftBitmap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ToleranceReplace(benchmark::State& state)
{
    const fmx::TBitmap& source = Picture(int(state.range(0)));
    fmx::TBitmap target;
    for (auto _ : state) {
        ReplaceBitmapColor(source, target, TToleranceReplacement{0xFF0078D7, 0xFF43A047, 30});
        benchmark::ClobberMemory();
    }
    Label(state);
}
BENCHMARK(BM_ToleranceReplace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

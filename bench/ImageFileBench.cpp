#include "services/ImageFiles.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace fmx;

// An atlas of the size the built-in styles carry at scale 2, with noise so
// the codec has real work.
constexpr int kSide = 1024;

QImage Atlas()
{
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    QRandomGenerator random(2016);
    for (int y = 0; y < kSide; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < kSide; ++x)
            line[x] = (x / 64 % 2 ? 0xFF000000u : 0x80000000u) | (random.generate() & 0x000F0F0Fu) | 0x406080u;
    }
    return image;
}

std::unique_ptr<StyleObject> ImageObject()
{
    auto image = std::make_unique<StyleObject>(QStringLiteral("TImage"));
    image->setProperty(QStringLiteral("StyleName"), QStringLiteral("atlas.png"));
    CollectionItem item;
    item.set(QStringLiteral("Scale"), FloatValue{2.0L});
    image->setProperty(QStringLiteral("MultiResBitmap"), CollectionValue{{item}});
    return image;
}

// Load Image once the file is chosen: read, decode, into the item.
void BM_LoadImageFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("atlas.png"));
    Atlas().save(file);
    const auto image = ImageObject();
    for (auto _ : state)
        LoadImageFileInto(*image, 2, file);
}
BENCHMARK(BM_LoadImageFile)->Unit(benchmark::kMillisecond);

// Save Image once the name is chosen: encode and write through a temporary file.
void BM_SaveImageFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("atlas_2.png"));
    TBitmap bitmap;
    bitmap.setImage(Atlas());
    for (auto _ : state)
        bitmap.SaveToFile(file);
}
BENCHMARK(BM_SaveImageFile)->Unit(benchmark::kMillisecond);

}  // namespace

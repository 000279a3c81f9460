/*
 * Builds one large style tree in memory and times how long the framework's text style reader and
 * writer take on it. MakeStyle makes 400 TImage objects, each with three 20 KiB random PNG
 * payloads in a MultiResBitmap collection and one TText child. StyleText turns that tree into text
 * once, and both benchmarks reuse the result. Throughput is reported against the size of that
 * text.
 */
#include "framework/style/TextStyle.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

using namespace fmx;

// Random bytes do not compress, so each item carries its full size as text.
constexpr int kImages = 400;
constexpr int kItemsPerImage = 3;
constexpr qsizetype kPngBytes = 20 * 1024;

std::unique_ptr<StyleObject> MakeStyle()
{
    // A fixed seed gives the same bytes, and so the same text, on every run, which keeps results
    // comparable between runs.
    QRandomGenerator random(2016);
    auto root = std::make_unique<StyleObject>(QStringLiteral("TStyleContainer"));
    for (int i = 0; i < kImages; ++i) {
        auto image = std::make_unique<StyleObject>(QStringLiteral("TImage"));
        image->setProperty(QStringLiteral("StyleName"), QStringLiteral("image%1.png").arg(i));
        image->setProperty(QStringLiteral("Align"), Ident{QStringLiteral("Client")});
        CollectionValue items;
        for (int k = 0; k < kItemsPerImage; ++k) {
            QByteArray png(kPngBytes, Qt::Uninitialized);
            // Fills png.size() / 4 = 5120 words of 32 bits, which covers all 20480 bytes exactly
            // because kPngBytes is a multiple of four.
            random.fillRange(reinterpret_cast<quint32*>(png.data()), png.size() / 4);
            CollectionItem item;
            // For k = 0, 1 and 2 the scales come out as 1.0, 1.5 and 2.0.
            item.set(QStringLiteral("Scale"), FloatValue{1.0L + k * 0.5L});
            item.set(QStringLiteral("PNG"), BinaryValue{png});
            items.items.push_back(std::move(item));
        }
        image->setProperty(QStringLiteral("MultiResBitmap"), std::move(items));
        auto& text = image->addChild(std::make_unique<StyleObject>(QStringLiteral("TText")));
        text.setProperty(QStringLiteral("Text"), QStringLiteral("Caption of image %1").arg(i));
        text.setProperty(QStringLiteral("Color"), Ident{QStringLiteral("xFF1E1E1E")});
        root->addChild(std::move(image));
    }
    return root;
}

const QByteArray& StyleText()
{
    // The function-local static builds the tree and writes it only on the first call, so setup
    // time stays out of both timed loops.
    static const QByteArray text = writeTextStyle(*MakeStyle());
    return text;
}

void BM_ReadTextStyle(benchmark::State& state)
{
    const QByteArray& text = StyleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(readTextStyle(text, QStringLiteral("bench.style")));
    // Counts the text's size for each iteration, so bytes per second are measured against the text
    // that was parsed.
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadTextStyle)->Unit(benchmark::kMillisecond);

void BM_WriteTextStyle(benchmark::State& state)
{
    const QByteArray& text = StyleText();
    // Parsing once before the loop means only the writer is timed. Both benchmarks also report
    // throughput in units of the same text size.
    const auto style = readTextStyle(text, QStringLiteral("bench.style"));
    for (auto _ : state)
        benchmark::DoNotOptimize(writeTextStyle(*style));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_WriteTextStyle)->Unit(benchmark::kMillisecond);

}  // namespace

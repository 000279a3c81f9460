/*
 * Times PNG encoding of two fixed 2048 x 2048 pictures, a drawn UI atlas and an opaque photo-like
 * noise, through encodePng, Qt's QImageWriter, a vips process, and a whole style save of three
 * changed bitmaps in text and indexed form. pixelsOf builds each picture once in a function-local
 * static and every benchmark reads it from there, with range(0) choosing the picture and label
 * naming it. Each benchmark records its output size as a bytes counter, so speed and compression
 * can be read side by side.
 */
#include "framework/graphics/MultiResBitmap.h"
#include "framework/graphics/PngEncoder.h"
#include "framework/style/StyleBook.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>

namespace {

using namespace fmx;

constexpr int kSide = 2048;

// Flat fills, rounded rectangles and gradients on a transparent sheet, as UI skins are drawn.
QImage uiAtlas()
{
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(7);
    // 16 x 16 cells of 128 pixels make 256 boxes; each box is inset 8 and shrunk by up to 39 more,
    // so its width runs from 73 to 112.
    constexpr int cell = 128;
    for (int y = 0; y < kSide; y += cell)
        for (int x = 0; x < kSide; x += cell) {
            const QRectF box(x + 8, y + 8, cell - 16 - random.bounded(40), cell - 16 - random.bounded(40));
            const QColor base = QColor::fromHsv(random.bounded(360), 40 + random.bounded(200), 120 + random.bounded(130));
            // About half the boxes get a vertical gradient from lighter to darker, the rest a flat
            // fill.
            if (random.bounded(2)) {
                QLinearGradient gradient(box.topLeft(), box.bottomLeft());
                gradient.setColorAt(0, base.lighter(130));
                gradient.setColorAt(1, base.darker(130));
                painter.setBrush(gradient);
            } else {
                painter.setBrush(base);
            }
            painter.setPen(QPen(base.darker(160), 1));
            // About one box in three is drawn at opacity 0.6, which gives partly transparent
            // pixels.
            painter.setOpacity(random.bounded(3) ? 1.0 : 0.6);
            painter.drawRoundedRect(box, 6, 6);
        }
    return image;
}

// Smooth value noise in three octaves plus per-pixel grain, opaque, like a photograph.
QImage noisyPhoto()
{
    QRandomGenerator random(11);
    constexpr int grid = 65;
    // A 65 x 65 lattice of random values in [0, 1) for each of the three channels.
    std::vector<float> lattice(size_t(grid * grid * 3));
    for (float& v : lattice)
        v = float(random.generateDouble());
    // Bilinear interpolation between the four lattice points around (u, v): u = 1.25 gives x0 = 1
    // and fx = 0.25, so 0.75 of column 1 plus 0.25 of column 2.
    const auto smooth = [&](float u, float v, int channel) {
        const int x0 = int(u), y0 = int(v);
        const float fx = u - float(x0), fy = v - float(y0);
        // Indices wrap modulo the grid, so x0 + 1 = 65 reads column 0 and large u stays inside the
        // lattice.
        const auto at = [&](int x, int y) { return lattice[size_t(((y % grid) * grid + x % grid) * 3 + channel)]; };
        const float top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
        const float bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
        return top * (1 - fy) + bottom * fy;
    };
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kSide; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kSide; ++x) {
            int rgb[3];
            for (int c = 0; c < 3; ++c) {
                float value = 0, weight = 0.5f;
                // Octaves 1, 2 and 4 with weights 0.5, 0.25 and 0.125; u reaches about 128 at x =
                // 2047 and octave 4, which the wrap keeps in range.
                for (int octave = 1; octave <= 4; octave *= 2, weight /= 2)
                    value += weight * smooth(float(x * octave) / 64, float(y * octave) / 64, c);
                // The weighted sum stays below 0.875, so value x 290 stays under 254; grain adds
                // -8 to 8 and the clamp keeps the result in 0 to 255.
                rgb[c] = std::clamp(int(value * 290) + int(random.bounded(17)) - 8, 0, 255);
            }
            // qRgb sets alpha 255, so premultiplied and straight values agree.
            line[x] = qRgb(rgb[0], rgb[1], rgb[2]);
        }
    }
    return image;
}

const QImage& pixelsOf(int kind)
{
    static const QImage atlas = uiAtlas();
    static const QImage photo = noisyPhoto();
    // Any kind other than 0 selects the photo.
    return kind == 0 ? atlas : photo;
}

void label(benchmark::State& state, int kind)
{
    state.SetLabel(kind == 0 ? "UI atlas" : "noisy photo");
}

void BM_EncodePng(benchmark::State& state)
{
    const QImage& image = pixelsOf(int(state.range(0)));
    qsizetype size = 0;
    for (auto _ : state)
        size = encodePng(image).size();
    // Only the last iteration's output size is kept.
    state.counters["bytes"] = double(size);
    label(state, int(state.range(0)));
}
BENCHMARK(BM_EncodePng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Qt's PNG writer, which saves used before, at its default and at a lower zlib level.
void BM_QtPngWriter(benchmark::State& state)
{
    const QImage& image = pixelsOf(int(state.range(0)));
    qsizetype size = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        // range(1) goes to setQuality; -1 leaves Qt's default.
        writer.setQuality(int(state.range(1)));
        writer.write(image);
        size = buffer.size();
    }
    state.counters["bytes"] = double(size);
    label(state, int(state.range(0)));
}
// Atlas and photo at the default, and the photo alone at 70.
BENCHMARK(BM_QtPngWriter)->Args({0, -1})->Args({1, -1})->Args({1, 70})->Unit(benchmark::kMillisecond);

// User and system time of the finished child processes.
double childCpuSeconds()
{
    rusage usage{};
    // RUSAGE_CHILDREN sums only children already waited for, over the whole process's life, so
    // callers take a difference.
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The same pixels through vips as a whole process, as a user would run it; its
// time includes reading in.png. cpu_ms is its processor time, steadier than
// the wall clock on a busy machine.
void BM_VipsCopyPng(benchmark::State& state)
{
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
    if (vips.isEmpty()) {
        state.SkipWithError("vips is not on PATH (apt-get install libvips-tools); comparison skipped");
        return;
    }
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.png")), out = dir.filePath(QStringLiteral("out.png"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(encodePng(pixelsOf(int(state.range(0))))) <= 0) {
        state.SkipWithError("cannot write the input PNG");
        return;
    }
    file.close();
    // The bracketed suffix on the output name passes a save option to vips.
    const QStringList arguments{QStringLiteral("copy"), in, out + QStringLiteral("[compression=6]")};
    const double cpuBefore = childCpuSeconds();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // execute blocks until vips exits; any nonzero code, a failure to start included, skips
        // the benchmark.
        if (QProcess::execute(vips, arguments) != 0) {
            state.SkipWithError("vips failed");
            return;
        }
        // Manual time is the wall clock around each process.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["bytes"] = double(QFile(out).size());
    // Child CPU time over the loop divided by iterations: 900 ms over 3 runs gives 300.
    state.counters["cpu_ms"] = (childCpuSeconds() - cpuBefore) * 1000 / double(state.iterations());
    label(state, int(state.range(0)));
}
BENCHMARK(BM_VipsCopyPng)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One image object with three 2048 x 2048 bitmaps, every one changed before each save.
void BM_SaveStyleWithChangedBitmaps(benchmark::State& state)
{
    // range(0) carries a TStyleFormat value cast to int at registration.
    const auto format = TStyleFormat(state.range(0));
    StyleObject root(QStringLiteral("TStyleContainer"));
    auto& image = root.addChild(std::make_unique<StyleObject>(QStringLiteral("TImage")));
    image.setProperty(QStringLiteral("StyleName"), QStringLiteral("atlas.png"));
    TCustomMultiResBitmap& bitmaps = MultiResBitmapOf(image);
    for (float scale : {1.0f, 1.5f, 2.0f})
        bitmaps.Add(scale);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("saved.style")));
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed: the three items get deep copies of atlas, photo and atlas in turn, so each save
        // meets newly set pixels.
        for (int i = 0; i < bitmaps.Count(); ++i)
            bitmaps.Items(i).Bitmap().setImage(pixelsOf(i % 2).copy());
        state.ResumeTiming();
        // Truncate empties the file for each save; closing it afterwards flushes before the next
        // open.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            state.SkipWithError("cannot create the file");
            return;
        }
        TStyleStreaming::SaveToStream(root, file, format);
        file.close();
    }
    // Size of the file the last save wrote.
    state.counters["bytes"] = double(file.size());
    state.SetLabel(format == TStyleFormat::Text ? "text" : ".fsf");
}
BENCHMARK(BM_SaveStyleWithChangedBitmaps)
    ->Arg(int(TStyleFormat::Text))
    ->Arg(int(TStyleFormat::Indexed))
    ->Unit(benchmark::kMillisecond);

}  // namespace


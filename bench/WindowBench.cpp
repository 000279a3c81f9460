// The window as a user drives it, on a style holding one 2048 x 2048 bitmap
// with soft transparency: each case runs the real handlers and then lets
// the event loop paint what changed, with the offscreen platform.

#include "BenchApplication.h"
#include "BenchData.h"
#include "app/Main.h"
#include "framework/graphics/BitmapCodec.h"
#include "framework/platform/ScriptedDialogs.h"
#include "framework/style/TextStyle.h"
#include "services/ImageCatalogue.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include <sys/resource.h>

namespace {

using namespace fmx;

constexpr int kSide = 2048;

const QByteArray& BigPng()
{
    static const QByteArray png = SoftPng(kSide);
    return png;
}

// The text style, written by the framework's own writer.
const QString& BigStylePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        auto root = std::make_unique<StyleObject>(QStringLiteral("TStyleContainer"));
        auto image = std::make_unique<StyleObject>(QStringLiteral("TImage"));
        image->setProperty(QStringLiteral("StyleName"), QStringLiteral("Windows 10 Desktopstyle.png"));
        CollectionValue items;
        CollectionItem item;
        item.set(QStringLiteral("PNG"), BinaryValue{BigPng()});
        items.items.push_back(std::move(item));
        image->setProperty(QStringLiteral("MultiResBitmap"), std::move(items));
        root->addChild(std::move(image));
        const QString file = dir.filePath(QStringLiteral("big.style"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(writeTextStyle(*root));
        return file;
    }();
    return path;
}

// The shown window with the big style open, shared by every case.
TMainForm& Window()
{
    Application();
    static TScopedDialogProvider dialogs{std::make_shared<TScriptedDialogs>()};
    static TMainForm* form = [] {
        auto* window = new TMainForm();
        window->SetClientSize(1280, 800);
        window->Show();
        window->OpenStyle(BigStylePath());
        QApplication::processEvents();
        return window;
    }();
    return *form;
}

// Paints what the handlers made dirty, as the event loop does after input.
void PaintPending()
{
    QApplication::processEvents();
}

// Counts the preview's paint events, to show every step was painted.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void SetPixels(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * qint64(kSide) * kSide);
}

// One step of the red offset, typed or by the slider, at a zoom in percent.
void BM_OffsetStepToPaintedPreview(benchmark::State& state)
{
    TMainForm& form = Window();
    form.ScaleTrackBar->SetValue(float(state.range(0)) / 100);
    PaintPending();
    PaintCounter counter(form.ViewImage->Widget());
    float red = 0;
    for (auto _ : state) {
        red = red < 60 ? red + 1 : -60;
        form.RTrackBar->SetValue(red);
        PaintPending();
    }
    state.counters["paints_per_step"] = double(counter.paints) / double(state.iterations());
    form.RTrackBar->SetValue(0);
    form.ScaleTrackBar->SetValue(1);
    PaintPending();
    SetPixels(state);
}
BENCHMARK(BM_OffsetStepToPaintedPreview)->Arg(100)->Arg(400)->ArgName("zoom")->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One step of a slider of another editing mode, to the painted preview:
// the hue shift (-60 to 60 degrees) and the tolerance of Color Replace (0 to
// 60, replacing the bitmap's most common colour, so the shades around it move).
void ModeStepToPaintedPreview(benchmark::State& state, TRadioButton* TMainForm::*mode, TTrackBar* TMainForm::*bar)
{
    TMainForm& form = Window();
    form.FindColorCB->SetColor(form.WorkingState().NowBitmap->image().pixel(kSide / 2, kSide / 2));
    form.ReplaceColorCB->SetColor(0xFF20A040);
    (form.*mode)->SetIsChecked(true);
    PaintPending();
    PaintCounter counter(form.ViewImage->Widget());
    TTrackBar& slider = *(form.*bar);
    const float low = std::max(slider.Min(), -60.0f);
    float value = low;
    for (auto _ : state) {
        value = value < 60 ? value + 1 : low;
        slider.SetValue(value);
        PaintPending();
    }
    state.counters["paints_per_step"] = double(counter.paints) / double(state.iterations());
    slider.SetValue(0);
    form.ColorAdjRB->SetIsChecked(true);
    PaintPending();
    SetPixels(state);
}

void BM_ShiftStepToPaintedPreview(benchmark::State& state)
{
    ModeStepToPaintedPreview(state, &TMainForm::ColorShiftRB, &TMainForm::HueTrackBar);
}
BENCHMARK(BM_ShiftStepToPaintedPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToleranceStepToPaintedPreview(benchmark::State& state)
{
    ModeStepToPaintedPreview(state, &TMainForm::ColorReplaceRB, &TMainForm::ToleranceTrackBar);
}
BENCHMARK(BM_ToleranceStepToPaintedPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

// A mouse drag along the red slider: every move is one iteration, from the
// mouse event to the painted window.
void BM_SliderDragStep(benchmark::State& state)
{
    TMainForm& form = Window();
    QWidget* slider = form.RTrackBar->Widget();
    const int y = slider->height() / 2;
    const auto send = [slider, y](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        const QPointF local(x, y);
        QMouseEvent event(type, local, slider->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(slider, &event);
    };
    const int thumb = slider->width() / 2;
    send(QEvent::MouseButtonPress, thumb, Qt::LeftButton);
    PaintCounter counter(form.ViewImage->Widget());
    int x = thumb;
    int direction = 1;
    for (auto _ : state) {
        if (x + direction < 2 || x + direction > slider->width() - 2)
            direction = -direction;
        x += direction;
        send(QEvent::MouseMove, x, Qt::LeftButton);
        PaintPending();
    }
    send(QEvent::MouseButtonRelease, x, Qt::NoButton);
    state.counters["paints_per_step"] = double(counter.paints) / double(state.iterations());
    form.RTrackBar->SetValue(0);
    PaintPending();
    SetPixels(state);
}
BENCHMARK(BM_SliderDragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// Open Style on the big text style, to the painted catalogue and preview.
void BM_OpenBigTextStyle(benchmark::State& state)
{
    TMainForm& form = Window();
    for (auto _ : state) {
        form.OpenStyle(BigStylePath());
        PaintPending();
    }
    state.counters["MB"] = double(QFile(BigStylePath()).size()) / 1e6;
}
BENCHMARK(BM_OpenBigTextStyle)->Unit(benchmark::kMillisecond)->UseRealTime();

// What `tintlathe-cli catalogue` does with it, in process.
void BM_CliCatalogueInProcess(benchmark::State& state)
{
    const QString& path = BigStylePath();
    for (auto _ : state) {
        TStyleBook book;
        book.LoadFromFile(path);
        benchmark::DoNotOptimize(BuildImageCatalogue(book.Style(), TFormatSettings{u'.'}));
    }
}
BENCHMARK(BM_CliCatalogueInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The whole `tintlathe-cli catalogue` process; cli_cpu_ms is its own CPU
// time (user and system) per run.
void BM_CliCatalogueProcess(benchmark::State& state)
{
    const QString& path = BigStylePath();
    const double before = ChildrenCpuSeconds();
    for (auto _ : state) {
        QProcess cli;
        cli.start(QStringLiteral(TINTLATHE_CLI), {QStringLiteral("catalogue"), path});
        cli.waitForFinished(-1);
        if (cli.exitCode() != 0)
            state.SkipWithError("tintlathe-cli failed");
    }
    state.counters["cli_cpu_ms"] = (ChildrenCpuSeconds() - before) * 1000 / double(state.iterations());
}
BENCHMARK(BM_CliCatalogueProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// Decoding the one selected bitmap: the open's share that the CLI skips.
void BM_DecodeSelectedBitmap(benchmark::State& state)
{
    const QByteArray& png = BigPng();
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeImage(png, "png"));
}
BENCHMARK(BM_DecodeSelectedBitmap)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

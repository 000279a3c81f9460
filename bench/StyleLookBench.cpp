#include "BenchApplication.h"
#include "app/Main.h"
#include "app/Snapshot.h"
#include "framework/render/StyleBookStyle.h"
#include "framework/style/StyleBook.h"
#include "framework/style/StyleManager.h"
#include "framework/style/TextStyle.h"
#include "services/StylePalette.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A shape style's control look: a state-coloured frame with a focus glow, a
// mark shown when checked, a part drawn from another lookup, a caption. A
// fifth of real styles' rectangles fill with a gradient, the others solid.
QString controlLook(const QString& name, bool gradient)
{
    const QString fill = gradient ? QStringLiteral("      Fill.Kind = Gradient\n      Fill.Gradient.StartPosition.X = 0\n"
                                                   "      Fill.Gradient.StopPosition.X = 1\n")
                                  : QStringLiteral("      Fill.Color = xFFF0F4F8\n");
    return QStringLiteral(
               "  object TLayout\n    StyleName = '%1'\n"
               "    object TRectangle\n      StyleName = 'background'\n      Align = Client\n%2"
               "      Stroke.Color = xFF506070\n      XRadius = 3\n      YRadius = 3\n"
               "      object TColorAnimation\n        Trigger = 'IsMouseOver=true;IsPressed=false'\n"
               "        StartValue = xFF506070\n        StopValue = xFF2060C0\n        PropertyName = 'Stroke.Color'\n      end\n"
               "      object TGlowEffect\n        Trigger = 'IsFocused=true'\n        GlowColor = xFF2060C0\n      end\n"
               "      object TPath\n        StyleName = 'checkmark'\n        Align = Left\n        Size.Width = 14\n"
               "        Size.PlatformDefault = False\n        Opacity = 0\n        Data.Data = 'M0,5 L4,9 L10,0 L10,3 L4,12 L0,8 Z'\n"
               "        object TFloatAnimation\n          Trigger = 'IsChecked=true'\n          StopValue = 1\n"
               "          PropertyName = 'Opacity'\n        end\n      end\n"
               "      object TLayout\n        Align = Right\n        Size.Width = 12\n        StyleLookup = 'partstyle'\n      end\n"
               "    end\n"
               "    object TText\n      StyleName = 'text'\n      Align = Client\n      TextSettings.FontColor = xFF202830\n"
               "    end\n"
               "  end\n")
        .arg(name, fill);
}

// A large complete style: the window's lookups and enough others to hold
// about objects style objects, as the largest real styles do.
QByteArray largeStyle(int objects)
{
    QString text = QStringLiteral(
        "object TStyleContainer\n"
        "  object TRectangle\n    StyleName = 'backgroundstyle'\n    Fill.Color = xFFE4EEF8\n    Stroke.Kind = None\n  end\n"
        "  object TRoundRect\n    StyleName = 'partstyle'\n    Fill.Color = xFFFF8000\n  end\n");
    const char* const used[] = {"panelstyle", "toolbarstyle", "buttonstyle", "checkboxstyle", "radiobuttonstyle",
                                "labelstyle", "editstyle", "memostyle", "listboxstyle", "listboxitemstyle",
                                "comboboxstyle", "trackbarstyle", "scrollbarstyle", "speedbuttonstyle", "scrollboxstyle"};
    int count = 2;
    constexpr int kPerLook = 8;
    for (const char* name : used) {
        text += controlLook(QLatin1String(name), count % 5 == 2);
        count += kPerLook;
    }
    for (int i = 0; count < objects; ++i, count += kPerLook)
        text += controlLook(QStringLiteral("toolbutton%1").arg(i), i % 5 == 0);
    return (text + QStringLiteral("end\n")).toUtf8();
}

// The style-book refresh after Apply with Style Test on, up to the whole
// window painted: the largest built-in style, and a large shape style.
void restyle(benchmark::State& state, std::unique_ptr<fmx::StyleObject> style)
{
    Application();
    fmx::InstallStyleBookLook();
    // At its start size, whatever a run of the program remembered.
    TMainFormEnvironment environment = TMainFormEnvironment::FromSystem();
    environment.Settings = nullptr;
    TMainForm form(environment);
    form.StyleBook1->setStyle(std::move(style));
    form.SetStyleBook(form.StyleBook1);
    QImage image(form.Widget()->size(), QImage::Format_ARGB32_Premultiplied);
    form.Widget()->render(&image);
    for (auto _ : state) {
        form.RefreshStyle();
        form.Widget()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_RestyleWindow(benchmark::State& state)
{
    restyle(state, fmx::TStyleManager::GetStyleResource(QStringLiteral("iosstyle"))->clone());
}
BENCHMARK(BM_RestyleWindow)->Unit(benchmark::kMillisecond);

void BM_RestyleWindowLargeShapeStyle(benchmark::State& state)
{
    restyle(state, fmx::readTextStyle(largeStyle(3000), QStringLiteral("large.style")));
}
BENCHMARK(BM_RestyleWindowLargeShapeStyle)->Unit(benchmark::kMillisecond);

// The palette strip is computed again after every change to the style.
void BM_PaletteLargeShapeStyle(benchmark::State& state)
{
    const std::unique_ptr<fmx::StyleObject> style = fmx::readTextStyle(largeStyle(3000), QStringLiteral("large.style"));
    for (auto _ : state)
        benchmark::DoNotOptimize(StylePalette(*style));
}
BENCHMARK(BM_PaletteLargeShapeStyle)->Unit(benchmark::kMillisecond);

// A style file of that many objects (none: an empty style) in dir.
QString writeStyle(const QTemporaryDir& dir, int objects)
{
    const QString style = dir.filePath(QStringLiteral("in.style"));
    QFile file(style);
    file.open(QIODevice::WriteOnly);
    file.write(objects == 0 ? QByteArray("object TStyleContainer\nend\n") : largeStyle(objects));
    return style;
}

// The snapshot inside a running program, for a style of no objects and for
// the large one: what the style's size adds.
void BM_Snapshot(benchmark::State& state)
{
    Application();
    QTemporaryDir dir;
    const QString style = writeStyle(dir, int(state.range(0)));
    for (auto _ : state) {
        if (RunSnapshot({style, dir.filePath(QStringLiteral("out.png"))}) != 0)
            state.SkipWithError("snapshot failed");
    }
}
BENCHMARK(BM_Snapshot)->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond);

// tintlathe --snapshot as a user runs it: the whole program, start to exit.
void BM_SnapshotProgram(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString style = writeStyle(dir, int(state.range(0)));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto _ : state) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TINTLATHE_APP), {QStringLiteral("--snapshot"), style, dir.filePath(QStringLiteral("out.png"))});
        if (!program.waitForFinished() || program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
            state.SkipWithError("snapshot failed");
    }
}
BENCHMARK(BM_SnapshotProgram)->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Apply All in the window, from the click to the repainted window, on the
// largest built-in style: every catalogue entry's preview rederived and
// applied, then the walk over every object's colours and fonts.

#include "app/Main.h"
#include "framework/style/StyleManager.h"
#include "services/StyleFile.h"

#include "BenchApplication.h"
#include "BenchData.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_ApplyAllLargestBuiltInStyle(benchmark::State& state)
{
    Application();
    QTemporaryDir dir;
    const QString name = LargestBuiltInStyle();
    const QString file = dir.filePath(name + QStringLiteral(".style"));
    SaveStyleFile(*fmx::TStyleManager::GetStyleResource(name), file);

    TMainFormEnvironment environment;
    environment.ExecutablePath = dir.filePath(QStringLiteral("tintlathe"));
    environment.FontFamilies = [](const std::function<int(const QString&)>& callback) { callback("DejaVu Sans"); };
    TMainForm form(environment);
    form.Show();
    form.FontPropertyChk->SetIsChecked(true);
    form.FontCB->SetItemIndex(0);
    for (auto _ : state) {
        state.PauseTiming();
        form.OpenStyle(file);
        form.RTrackBar->SetValue(20);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        form.ApplyAllButtonClick(form.ApplyAllButton);
        form.Widget()->repaint();
    }
    state.SetLabel(name.toStdString());
    state.counters["entries"] = form.ListBox1->Count();
}
BENCHMARK(BM_ApplyAllLargestBuiltInStyle)->Unit(benchmark::kMillisecond);

}  // namespace

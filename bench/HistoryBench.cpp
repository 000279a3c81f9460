// Undo and redo of Apply All in the window, from the key press to the
// repainted preview, on the largest built-in style and on a style of four
// 2048 x 2048 bitmaps; and what the history holds after ten Apply All steps.

#include "app/Main.h"
#include "framework/platform/ScriptedDialogs.h"
#include "framework/style/StyleManager.h"
#include "framework/style/TextStyle.h"
#include "services/StyleFile.h"

#include "BenchApplication.h"
#include "BenchData.h"

#include <QFile>
#include <QShortcut>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace fmx;

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

const QString& LargestBuiltInStylePath()
{
    static const QString path = [] {
        const QString name = LargestBuiltInStyle();
        const QString file = Folder().filePath(name + QStringLiteral(".style"));
        SaveStyleFile(*TStyleManager::GetStyleResource(name), file);
        return file;
    }();
    return path;
}

// Four images of one 2048 x 2048 bitmap each, with different grain.
const QString& FourBigBitmapsPath()
{
    static const QString path = [] {
        auto root = std::make_unique<StyleObject>(QStringLiteral("TStyleContainer"));
        for (quint32 i = 0; i < 4; ++i) {
            auto image = std::make_unique<StyleObject>(QStringLiteral("TImage"));
            image->setProperty(QStringLiteral("StyleName"), QStringLiteral("big%1.png").arg(i));
            CollectionItem item;
            item.set(QStringLiteral("PNG"), BinaryValue{SoftPng(2048, 2016 + i)});
            image->setProperty(QStringLiteral("MultiResBitmap"), CollectionValue({std::move(item)}));
            root->addChild(std::move(image));
        }
        const QString file = Folder().filePath(QStringLiteral("four-big.style"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(writeTextStyle(*root));
        return file;
    }();
    return path;
}

const QString& StylePath(int which)
{
    return which == 0 ? LargestBuiltInStylePath() : FourBigBitmapsPath();
}

// A shown window with the style open and adjusted by Apply All that many times.
std::unique_ptr<TMainForm> WindowAfterApplyAll(const QString& style, int steps)
{
    Application();
    static TScopedDialogProvider dialogs{std::make_shared<TScriptedDialogs>()};
    TMainFormEnvironment environment;
    environment.ExecutablePath = Folder().filePath(QStringLiteral("tintlathe"));
    environment.FontFamilies = [](const std::function<int(const QString&)>&) {};
    auto form = std::make_unique<TMainForm>(environment);
    form->SetClientSize(1280, 800);
    form->Show();
    form->OpenStyle(style);
    for (int i = 0; i < steps; ++i) {
        form->ColorAdjRB->SetIsChecked(true);
        form->RTrackBar->SetValue(float(10 + i));
        form->ApplyAllButtonClick(form->ApplyAllButton);
    }
    QApplication::processEvents();
    return form;
}

// Presses the shortcut as the keyboard does, then lets the window paint.
void Press(TMainForm& form, const QKeySequence& keys)
{
    for (QShortcut* shortcut : form.Widget()->findChildren<QShortcut*>())
        if (shortcut->key() == keys)
            emit shortcut->activated();
    QApplication::processEvents();
}

// Made once the application exists: the platform theme names the keys.
QKeySequence UndoKeys() { return QKeySequence(QKeySequence::Undo); }
QKeySequence RedoKeys() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z); }

// range(0): the style (0 largest built-in, 1 four 2048 x 2048 bitmaps);
// range(1): 0 times the undo, 1 the redo after it.
void BM_UndoRedoApplyAllToPaintedPreview(benchmark::State& state)
{
    const std::unique_ptr<TMainForm> form = WindowAfterApplyAll(StylePath(int(state.range(0))), 1);
    const bool timeRedo = state.range(1) == 1;
    for (auto _ : state) {
        if (timeRedo)
            state.PauseTiming();
        Press(*form, UndoKeys());
        if (timeRedo)
            state.ResumeTiming();
        else
            state.PauseTiming();
        Press(*form, RedoKeys());
        if (!timeRedo)
            state.ResumeTiming();
    }
    state.SetLabel(std::string(state.range(0) == 0 ? "largest built-in" : "4 x 2048^2")
                   + (timeRedo ? ", redo" : ", undo"));
}
BENCHMARK(BM_UndoRedoApplyAllToPaintedPreview)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The memory the history holds after ten Apply All steps on the four big
// bitmaps, within the default budget.
void BM_HistoryAfterTenApplyAll(benchmark::State& state)
{
    std::unique_ptr<TMainForm> form;
    for (auto _ : state)
        form = WindowAfterApplyAll(FourBigBitmapsPath(), 10);
    state.counters["history_MB"] = double(form->Document.HistoryBytes()) / double(1 << 20);
    state.counters["steps_kept"] = form->Document.UndoCount();
    state.counters["budget_MB"] = double(TStyleDocument::kDefaultHistoryBudget >> 20);
}
BENCHMARK(BM_HistoryAfterTenApplyAll)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

#include "BenchApplication.h"
#include "app/Main.h"
#include "framework/render/StyleBookStyle.h"
#include "framework/style/StyleBook.h"
#include "framework/style/StyleManager.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// The style-book refresh after Apply with Style Test on, up to the whole
// window painted, for the largest built-in style.
void BM_RestyleWindow(benchmark::State& state)
{
    Application();
    fmx::InstallStyleBookLook();
    TMainForm form;
    form.StyleBook1->setStyle(fmx::TStyleManager::GetStyleResource(QStringLiteral("iosstyle"))->clone());
    form.SetStyleBook(form.StyleBook1);
    QImage image(form.Widget()->size(), QImage::Format_ARGB32_Premultiplied);
    form.Widget()->render(&image);
    for (auto _ : state) {
        form.RefreshStyle();
        form.Widget()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RestyleWindow)->Unit(benchmark::kMillisecond);

}  // namespace

// Real styles are object-heavy: tens of thousands of small objects, a million
// short properties. These measure what a user of tintlathe-cli feels: the
// whole process converting such a file, each way, and its peak memory
// against the file's size.

#include "framework/style/IndexedStyle.h"
#include "framework/style/TextStyle.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace {

using namespace fmx;

// Per control: 3 properties on the TLayout, 11 on the rectangle, 9 on the text, 5 and 4 on the two
// animations; 31250 x 32 = 1,000,000, held in 6 objects per control, 187,500 in all.
constexpr int kControls = 31250;  // 32 properties each: a million

// Adds a TRectangle named back followed by i, with properties mixing identifiers, an integer,
// Single and Extended floats and a set; Size.Width cycles through 120 to 126 by i % 7.
void addShape(StyleObject& parent, int i)
{
    auto& shape = parent.addChild(std::make_unique<StyleObject>(QStringLiteral("TRectangle"), QStringLiteral("back%1").arg(i)));
    shape.setProperty(QStringLiteral("Align"), Ident{QStringLiteral("Contents")});
    shape.setProperty(QStringLiteral("Fill.Color"), Ident{QStringLiteral("xFF2B2B2B")});
    shape.setProperty(QStringLiteral("Fill.Kind"), Ident{QStringLiteral("Solid")});
    shape.setProperty(QStringLiteral("Stroke.Color"), qint64{-7434610});
    // The only float here tagged Single explicitly; the others are built from long double literals
    // with no type given.
    shape.setProperty(QStringLiteral("Stroke.Thickness"), FloatValue{0.5f, FloatType::Single});
    shape.setProperty(QStringLiteral("XRadius"), FloatValue{3.0L});
    shape.setProperty(QStringLiteral("YRadius"), FloatValue{3.0L});
    shape.setProperty(QStringLiteral("Sides"), SetValue{{QStringLiteral("Top"), QStringLiteral("Left")}});
    shape.setProperty(QStringLiteral("Size.Width"), FloatValue{120.0L + i % 7});
    shape.setProperty(QStringLiteral("Size.Height"), FloatValue{22.0L});
    shape.setProperty(QStringLiteral("Size.PlatformDefault"), Ident{QStringLiteral("False")});
}

void addAnimations(StyleObject& parent)
{
    // Both animations are appended as unnamed children after whatever parent already holds.
    auto& colour = parent.addChild(std::make_unique<StyleObject>(QStringLiteral("TColorAnimation")));
    // Binary files carry animation times as Singles widened to Extended.
    colour.setProperty(QStringLiteral("Duration"), FloatValue{0.2f});
    colour.setProperty(QStringLiteral("Trigger"), QStringLiteral("IsMouseOver=true"));
    colour.setProperty(QStringLiteral("TriggerInverse"), QStringLiteral("IsMouseOver=false"));
    colour.setProperty(QStringLiteral("StartValue"), Ident{QStringLiteral("claNull")});
    colour.setProperty(QStringLiteral("StopValue"), Ident{QStringLiteral("x401E90FF")});
    auto& fade = parent.addChild(std::make_unique<StyleObject>(QStringLiteral("TFloatAnimation")));
    fade.setProperty(QStringLiteral("Duration"), FloatValue{0.001f});
    fade.setProperty(QStringLiteral("PropertyName"), QStringLiteral("Opacity"));
    fade.setProperty(QStringLiteral("StartValue"), FloatValue{0.0L});
    fade.setProperty(QStringLiteral("StopValue"), FloatValue{1.0L});
}

void addText(StyleObject& parent, int i)
{
    auto& text = parent.addChild(std::make_unique<StyleObject>(QStringLiteral("TText"), QStringLiteral("text")));
    text.setProperty(QStringLiteral("Align"), Ident{QStringLiteral("Client")});
    text.setProperty(QStringLiteral("Text"), QStringLiteral("Caption %1").arg(i));
    text.setProperty(QStringLiteral("TextSettings.Font.Family"), QStringLiteral("Segoe UI"));
    text.setProperty(QStringLiteral("TextSettings.Font.Size"), FloatValue{12.0L});
    text.setProperty(QStringLiteral("TextSettings.FontColor"), Ident{QStringLiteral("claWhite")});
    text.setProperty(QStringLiteral("TextSettings.HorzAlign"), Ident{QStringLiteral("Leading")});
    text.setProperty(QStringLiteral("Images"), Ident{QStringLiteral("FormMain.ImageList24")});
    text.setProperty(QStringLiteral("Margins.Left"), FloatValue{4.0L});
    text.setProperty(QStringLiteral("Margins.Right"), FloatValue{4.0L});
}

// Builds kControls TLayout controls under one TStyleContainer; each holds the rectangle, and the
// rectangle holds an inner TLayout with the text, then the two animations.
std::unique_ptr<StyleObject> MakeObjectHeavyStyle()
{
    auto root = std::make_unique<StyleObject>(QStringLiteral("TStyleContainer"));
    for (int i = 0; i < kControls; ++i) {
        auto control = std::make_unique<StyleObject>(QStringLiteral("TLayout"));
        control->setProperty(QStringLiteral("StyleName"), QStringLiteral("control%1style").arg(i));
        control->setProperty(QStringLiteral("Visible"), Ident{QStringLiteral("False")});
        control->setProperty(QStringLiteral("TabOrder"), qint64{i % 40});
        // addShape must run first: child(0) below is the rectangle it adds.
        addShape(*control, i);
        // addChild returns a reference to the new inner layout, which receives the text.
        addText(control->child(0)->addChild(std::make_unique<StyleObject>(QStringLiteral("TLayout"))), i);
        addAnimations(*control->child(0));
        root->addChild(std::move(control));
    }
    return root;
}

// Both encodings of the generated style in files, made once, in a child
// process: a spawned process's peak memory as wait4 reports it includes the
// peak of the process that spawned it, which the generated tree would raise.
struct Files {
    QTemporaryDir dir;
    // Initialised after dir because declared after it; moving dir below these would call filePath
    // on a QTemporaryDir not yet constructed.
    QString text = dir.filePath(QStringLiteral("heavy.style"));
    QString indexed = dir.filePath(QStringLiteral("heavy.fsf"));
    qint64 textSize = 0;
    qint64 indexedSize = 0;

    Files()
    {
        // The child builds the tree and writes both files while the parent only waits, so the
        // parent's peak memory never includes the tree.
        const pid_t pid = fork();
        if (pid == 0) {
            const auto style = MakeObjectHeavyStyle();
            write(text, writeTextStyle(*style));
            write(indexed, writeIndexedStyle(*style));
            // _exit leaves the child without running destructors or atexit handlers it inherited
            // from the parent.
            _exit(0);
        }
        int status = 0;
        // A failed fork, a failed wait, or a child that crashed or exited nonzero aborts the whole
        // run rather than timing against missing files.
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::abort();
        textSize = QFileInfo(text).size();
        indexedSize = QFileInfo(indexed).size();
    }

    // Aborts when the file will not open or the write comes up short.
    static void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
};

const Files& files()
{
    // Built by whichever benchmark asks first and shared by both, so the fork happens once per
    // run.
    static const Files made;
    return made;
}

// Runs the command-line tool once; its peak resident memory in bytes, or -1
// when it failed.
long RunCli(const QString& in, const QString& out)
{
    // TINTLATHE_CLI is a path string given at build time; these QByteArrays own the argument bytes
    // and outlive the spawn, and argv points at them through casts because posix_spawn takes
    // mutable char pointers.
    const QByteArray cli(TINTLATHE_CLI), command("convert"), inPath = in.toLocal8Bit(), outPath = out.toLocal8Bit();
    char* argv[] = {const_cast<char*>(cli.data()), const_cast<char*>(command.data()),
                    const_cast<char*>(inPath.data()), const_cast<char*>(outPath.data()), nullptr};
    pid_t pid = 0;
    // environ hands the tool this process's environment; a nonzero result means no process
    // started.
    if (posix_spawn(&pid, cli.data(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    // wait4 fills usage for this child alone; a crash or nonzero exit counts as failure.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    // ru_maxrss is read as kilobytes, so 512,000 becomes 524,288,000 bytes.
    return usage.ru_maxrss * 1024;
}

// Keeps the highest peak over all iterations; a failed run returns -1, which never raises peak,
// and marks the benchmark skipped.
void RunConvert(benchmark::State& state, const QString& in, qint64 inSize, const QString& out)
{
    long peak = 0;
    for (auto _ : state) {
        const long used = RunCli(in, out);
        if (used < 0)
            state.SkipWithError("tintlathe-cli convert failed");
        peak = std::max(peak, used);
    }
    // Throughput counts input bytes: 3 iterations of a 50,000,000-byte file report 150,000,000.
    state.SetBytesProcessed(state.iterations() * inSize);
    state.counters["MB"] = double(inSize) / 1e6;
    // Peak resident bytes per input byte: a 150 MB peak converting a 50 MB file gives 3.
    state.counters["peak_per_file_size"] = double(peak) / double(inSize);
}

void BM_CliConvertObjectHeavyTextToIndexed(benchmark::State& state)
{
    const Files& f = files();
    RunConvert(state, f.text, f.textSize, f.dir.filePath(QStringLiteral("out.fsf")));
}
// Real time, because the work happens in the child process, which this thread's CPU time would
// miss.
BENCHMARK(BM_CliConvertObjectHeavyTextToIndexed)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CliConvertObjectHeavyIndexedToText(benchmark::State& state)
{
    const Files& f = files();
    RunConvert(state, f.indexed, f.indexedSize, f.dir.filePath(QStringLiteral("out.style")));
}
BENCHMARK(BM_CliConvertObjectHeavyIndexedToText)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

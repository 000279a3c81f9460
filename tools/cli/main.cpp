// tintlathe-cli: converts styles between encodings and exports the built-in
// platform styles, for people who process many styles. The commands that
// work on images run in tintlathe-cli-images, which loads the image
// libraries this one starts without.

#include "CliCommon.h"
#include "CliHelp.h"
#include "Worker.h"

#include "framework/core/Files.h"
#include "framework/style/StyleConversion.h"
#include "framework/style/StyleManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace cli;

namespace {

// Converts as it reads, without the tree a load builds: a conversion costs
// about the time and memory of its output alone.
void convert(const Arguments& args)
{
    expectPositional(args, {QStringLiteral("IN"), QStringLiteral("OUT")}, true);
    const QString& in = args.positional[0];
    const QString& out = args.positional[1];
    refuseEmptyFile(in);
    const fmx::FileBytes bytes(in);
    writeFile(out, [&](QIODevice& file) {
        const fmx::ConversionReport report = withProgress(QStringLiteral("converting"), [&](fmx::TProgress* progress) {
            return fmx::convertStyle(bytes.bytes(), in, file, formatFor(out, args.format), progress);
        });
        printWarnings(report.readWarnings);
        warnDroppedRootProperties(out, report.droppedRootProperties);
    });
}

void exportStyle(const Arguments& args)
{
    expectPositional(args, {QStringLiteral("NAME"), QStringLiteral("OUT")}, true);
    const QString& name = args.positional[0];
    fmx::StyleObject* style = fmx::TStyleManager::GetStyleResource(name);
    if (!style) {
        const QStringList names = fmx::TStyleManager::StyleResourceNames();
        throw CliError{names.isEmpty()
                           ? QStringLiteral("export: this build holds no built-in styles")
                           : QStringLiteral("export: no built-in style named \"%1\"; the styles are: %2")
                                 .arg(name, names.join(QLatin1String(", ")))};
    }
    save(*style, args.positional[1], formatFor(args.positional[1], args.format));
}

const QStringList kImageCommands{QStringLiteral("catalogue"), QStringLiteral("images"),
                                 QStringLiteral("image-import"), QStringLiteral("recolour"),
                                 QStringLiteral("palette")};

#ifdef Q_OS_WIN
const QString kImageCommandsProgram = QStringLiteral("tintlathe-cli-images.exe");
#else
const QString kImageCommandsProgram = QStringLiteral("tintlathe-cli-images");
#endif

// Beside this program in the build, in ../libexec once installed.
QString imageCommandsProgram()
{
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {here.filePath(kImageCommandsProgram),
                                     here.filePath(QStringLiteral("../libexec/") + kImageCommandsProgram)})
        if (QFile::exists(candidate))
            return candidate;
    throw CliError{QStringLiteral("the image commands need tintlathe-cli-images, which is not installed beside %1")
                       .arg(QCoreApplication::applicationFilePath())};
}

int run(const QStringList& argv)
{
    if (argv.contains(QLatin1String("--help")) || argv.contains(QLatin1String("-h"))) {
        print(stdout, fmx::HelpText(CliHelp()));
        return 0;
    }
    if (argv == QStringList{QStringLiteral("--version")}) {
        print(stdout, fmx::VersionText(CliHelp()));
        return 0;
    }
    if (!argv.isEmpty() && kImageCommands.contains(argv.first())) {
        // Its output and exit status are this program's.
        return runWorker(imageCommandsProgram(), argv);
    }
    const Arguments args = parse(argv);
    if (args.command == QLatin1String("convert"))
        convert(args);
    else if (args.command == QLatin1String("export"))
        exportStyle(args);
    else
        throw UsageError{QStringLiteral("unknown command \"%1\"").arg(args.command)};
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return runMain(argc, argv, run); }

/*
 * Turns the program's arguments into a TCommandLine and acts on it. AnswerHelpOrVersion scans the
 * raw argv before any application object exists and exits on --help, -h or --version.
 * ParseCommandLine then checks the Qt argument list, exiting with status 1 and the usage text on a
 * parse error or on more than one file. ApplyCommandLine opens the single named style through the
 * form, inside GuardedCall.
 */
#include "CommandLine.h"

#include "Main.h"
#include "WindowHelp.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void exitPrinting(FILE* stream, const QString& text, int status)
{
    // The text goes out as UTF-8 bytes, and exit ends the process without returning, so the
    // callers need no path for going on.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::exit(status);
}

[[noreturn]] void exitWithUsage(const QString& error)
{
    exitPrinting(stderr, QStringLiteral("tintlathe: %1\n\n%2").arg(error, fmx::UsageText(WindowHelp())), 1);
}

}  // namespace

void AnswerHelpOrVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            exitPrinting(stdout, fmx::HelpText(WindowHelp()), 0);
        if (std::strcmp(argv[i], "--version") == 0)
            exitPrinting(stdout, fmx::VersionText(WindowHelp()), 0);
    }
}

TCommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    if (!parser.parse(arguments))
        exitWithUsage(parser.errorText());
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        exitWithUsage(QStringLiteral("one FILE at most"));
    TCommandLine commandLine;
    if (!files.isEmpty())
        // Restore Style rereads it later, whatever the working folder is then.
        commandLine.StyleFile = QFileInfo(files.first()).absoluteFilePath();
    return commandLine;
}

void ApplyCommandLine(TMainForm& form, const TCommandLine& commandLine)
{
    if (!commandLine.StyleFile.isEmpty())
        fmx::GuardedCall([&] { form.OpenStyle(commandLine.StyleFile); });
}

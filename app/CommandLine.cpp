#include "CommandLine.h"

#include "Main.h"

#include <QCommandLineParser>
#include <QFileInfo>

TCommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Recolours the bitmaps of FireMonkey styles.\n\n"
                       "tintlathe --snapshot STYLE OUT.png [--scale S] draws the window in STYLE\n"
                       "(Style Test on, no display needed) to a PNG, at device pixel ratio S."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A style (.style or .fsf) to open at start."),
                                 QStringLiteral("[FILE]"));
    parser.process(arguments);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        parser.showHelp(1);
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

#pragma once

// The window's command line: `tintlathe [FILE]`.

#include <QString>
#include <QStringList>

class TMainForm;

struct TCommandLine {
    // Absolute; empty when no file was named.
    QString StyleFile;
};

// Prints the help or the version and exits when the command line asks for
// either; needs no application object, so it answers without a display.
void AnswerHelpOrVersion(int argc, char** argv);

// Reads the arguments as QCoreApplication::arguments() gives them, the
// program first. Answers usage errors itself and exits with 1.
TCommandLine ParseCommandLine(const QStringList& arguments);

// Opens the named style as Open Style would; a failure shows its error box
// and leaves the window empty.
void ApplyCommandLine(TMainForm& form, const TCommandLine& commandLine);

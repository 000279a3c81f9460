#pragma once

// The window's command line: `tintlathe [FILE]`.

#include <QString>
#include <QStringList>

class TMainForm;

struct TCommandLine {
    // Absolute; empty when no file was named.
    QString StyleFile;
};

// Reads the arguments as QCoreApplication::arguments() gives them, the
// program first. Answers --help and usage errors itself and exits.
TCommandLine ParseCommandLine(const QStringList& arguments);

// Opens the named style as Open Style would; a failure shows its error box
// and leaves the window empty.
void ApplyCommandLine(TMainForm& form, const TCommandLine& commandLine);

#pragma once

#include <QString>

namespace fmx {
class TSaveDialog;
}

// Asks before an existing file (or a link to one) is overwritten. False
// exactly when it exists and the user answers No, which is also the default
// button, so Enter keeps the file.
bool OverwriteFile(const QString& FileName);

// Runs the save dialog until the user cancels (false) or chooses a file
// that OverwriteFile lets be written (true). No to the question brings the
// dialog back in the refused file's folder, with its name filled in, so
// another name can be chosen.
bool ChooseFileToWrite(fmx::TSaveDialog& dialog);

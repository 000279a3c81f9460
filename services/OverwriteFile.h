#pragma once

#include <QString>

// Asks before an existing file (or a link to one) is overwritten. False
// exactly when it exists and the user answers No, which is also the default
// button, so Enter keeps the file.
bool OverwriteFile(const QString& FileName);

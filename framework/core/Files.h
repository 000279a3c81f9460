#pragma once

#include <QByteArray>
#include <QString>

namespace fmx {

// The whole file's bytes; throws EFileError when it cannot be opened or read.
QByteArray ReadWholeFile(const QString& fileName);

}  // namespace fmx

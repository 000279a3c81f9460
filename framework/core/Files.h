#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace fmx {

// The whole file's bytes; throws EFileError when it cannot be opened or read.
QByteArray ReadWholeFile(const QString& fileName);

// What to call a device in a message: its file's name, else its object name
// (an in-memory stream may carry the name of the file its bytes came from),
// else "stream".
QString DeviceName(const QIODevice& device);

}  // namespace fmx

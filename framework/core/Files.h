#pragma once

#include "framework/core/Exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

class QIODevice;

namespace fmx {

enum class FileAction { Open, Create, Write };

// A file that could not be opened, created or written, for the reason the
// system gave: "Cannot open file "x". reason" in the window, and
// "cannot open the file: reason" after the name on a command line.
EFileError FileError(FileAction action, const QString& fileName, const QString& reason);

// The whole file's bytes; throws EFileError when it cannot be opened or read.
QByteArray ReadWholeFile(const QString& fileName);

// A whole file's bytes for reading once through: mapped where the system
// allows it, which spares copying them and clearing fresh memory for them,
// read otherwise. Throws EFileError as ReadWholeFile does.
class FileBytes {
public:
    explicit FileBytes(const QString& fileName);
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    QByteArrayView bytes() const { return bytes_; }

private:
    QFile file_;
    QByteArray read_;
    QByteArrayView bytes_;
};

// Writes all of bytes to device; throws EFileError naming it otherwise.
void WriteAll(QIODevice& device, QByteArrayView bytes);

// Starts writing the bytes just written to device (from offset on) out to
// disk without waiting, where the device is a file on a system that can: a
// save that ends in a sync then finds most of its bytes already there,
// written while the rest was being made.
void StartWritingOut(QIODevice& device, qint64 offset, qint64 size);

// What to call a device in a message: its file's name, else its object name
// (an in-memory stream may carry the name of the file its bytes came from),
// else "stream".
QString DeviceName(const QIODevice& device);

}  // namespace fmx

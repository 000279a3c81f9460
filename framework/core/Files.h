#pragma once

#include "framework/core/Exception.h"

#include <QBuffer>
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <memory>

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

// Writes all of bytes to device, again after a short write, so that a
// failure carries the system's reason; throws EFileError naming it otherwise.
void WriteAll(QIODevice& device, QByteArrayView bytes);

// A file a program writes, which is never left half written. A new or
// regular file is written beside its name and renamed over it by commit, so
// a failure keeps the old file. An existing file that is no regular file (a
// pipe, a terminal, a device) is written into directly, as cp does, since a
// rename would put a file in its place; "-" is standard output. Those get
// what was written at commit, all of it at once, so a failure before leaves
// them as they were. A symbolic link is followed.
class OutputFile {
public:
    explicit OutputFile(const QString& fileName);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False when the file cannot be created; errorString() says why.
    bool open();
    // Where to write, once open.
    QIODevice& device();
    // False when what was written could not all reach the file.
    bool commit();
    QString errorString() const { return error_; }

private:
    bool writeOut(QFileDevice& file);
    bool fail(const QFileDevice& file);

    QString fileName_;
    std::unique_ptr<QSaveFile> replacement_;
    // A file written directly, and what it gets at commit.
    std::unique_ptr<QFile> direct_;
    QByteArray held_;
    QBuffer holder_;
    QString error_;
};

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

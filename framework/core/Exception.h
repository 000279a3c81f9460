#pragma once

#include <QString>

#include <stdexcept>

namespace fmx {

// What every framework operation throws; the application's default error
// handling shows message() in a message box.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A file that cannot be opened, created, read or written.
class EFileError : public Exception {
public:
    using Exception::Exception;
    // message is the window's text; fileName and problem give it again with
    // the file first, as a command line reports it.
    EFileError(const QString& message, const QString& fileName, const QString& problem)
        : Exception(message), fileName_(fileName), problem_(problem) {}
    // Empty when the error names no one file.
    const QString& fileName() const { return fileName_; }
    // What went wrong with the file, without its name.
    const QString& problem() const { return problem_; }

private:
    QString fileName_;
    QString problem_;
};

// Bytes that do not form what the reader expects.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace fmx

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
};

// Bytes that do not form what the reader expects.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace fmx

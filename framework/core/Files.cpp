#include "Files.h"

#include "Exception.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/mman.h>
#endif
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace fmx {

EFileError FileError(FileAction action, const QString& fileName, const QString& reason)
{
    static const char* const verbs[] = {"open", "create", "write"};
    const QLatin1String verb(verbs[int(action)]);
    return EFileError(QStringLiteral("Cannot %1 file \"%2\". %3").arg(verb, fileName, reason), fileName,
                      QStringLiteral("cannot %1 the file: %2").arg(verb, reason));
}

namespace {

void open(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(FileAction::Open, file.fileName(), file.errorString());
}

QByteArray readAll(QFile& file)
{
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(file.fileName(), file.errorString()));
    return bytes;
}

// A short write is tried again with the rest, which then fails with the reason.
bool writeAll(QIODevice& device, QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = device.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// A pipe, a terminal or a device: a rename would replace it rather than write to it.
bool isSpecialFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.exists() && !info.isFile() && !info.isDir();
}

}  // namespace

QByteArray ReadWholeFile(const QString& fileName)
{
    QFile file(fileName);
    open(file);
    return readAll(file);
}

FileBytes::FileBytes(const QString& fileName) : file_(fileName)
{
    open(file_);
    // Pipes and other files without a size cannot be mapped.
    const qint64 size = file_.size();
    if (uchar* mapped = size > 0 && !file_.isSequential() ? file_.map(0, size) : nullptr) {
        bytes_ = QByteArrayView(mapped, size);
#ifdef MADV_POPULATE_READ
        // Every page will be read: map them all in one call rather than one
        // fault at a time. Only advice; older kernels refuse it.
        madvise(mapped, size_t(size), MADV_POPULATE_READ);
#endif
    }
    if (bytes_.isNull()) {
        read_ = readAll(file_);
        bytes_ = read_;
    }
}

void WriteAll(QIODevice& device, QByteArrayView bytes)
{
    if (!writeAll(device, bytes))
        throw EFileError(QStringLiteral("Cannot write %1. %2").arg(DeviceName(device), device.errorString()));
}

void StartWritingOut(QIODevice& device, qint64 offset, qint64 size)
{
#ifdef Q_OS_LINUX
    if (auto* file = qobject_cast<QFileDevice*>(&device); file && file->handle() >= 0 && file->flush())
        sync_file_range(file->handle(), offset, size, SYNC_FILE_RANGE_WRITE);  // only advice: failure changes nothing
#else
    Q_UNUSED(device);
    Q_UNUSED(offset);
    Q_UNUSED(size);
#endif
}

OutputFile::OutputFile(const QString& fileName) : fileName_(fileName), holder_(&held_) {}

// An uncommitted QSaveFile removes what it wrote.
OutputFile::~OutputFile() = default;

// Every write goes to the system at once, so a short one is seen and tried
// again (WriteAll), and the next one fails with the system's reason.
constexpr QIODevice::OpenMode kWriteThrough = QIODevice::WriteOnly | QIODevice::Unbuffered;

bool OutputFile::open()
{
    if (fileName_ == QLatin1String("-")) {
        direct_ = std::make_unique<QFile>();
        if (!direct_->open(stdout, kWriteThrough, QFileDevice::DontCloseHandle))
            return fail(*direct_);
    } else if (isSpecialFile(fileName_)) {
        direct_ = std::make_unique<QFile>(fileName_);
        if (!direct_->open(kWriteThrough))
            return fail(*direct_);
    } else {
        replacement_ = std::make_unique<QSaveFile>(fileName_);
        return replacement_->open(kWriteThrough) || fail(*replacement_);
    }
    holder_.open(QIODevice::WriteOnly);
    return true;
}

QIODevice& OutputFile::device()
{
    if (replacement_)
        return *replacement_;
    return holder_;
}

bool OutputFile::commit()
{
    if (replacement_) {
        if (!writeOut(*replacement_)) {
            replacement_->cancelWriting();
            return false;
        }
        return replacement_->commit() || fail(*replacement_);
    }
    return (writeAll(*direct_, held_) || fail(*direct_)) && writeOut(*direct_);
}

// What the file still buffers goes out, then to the disk: a full disk or a
// quota may show only there. Pipes and terminals cannot sync, and say so.
bool OutputFile::writeOut(QFileDevice& file)
{
    if (!file.flush())
        return fail(file);
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
        error_ = qt_error_string(errno);
        return false;
    }
#endif
    return true;
}

bool OutputFile::fail(const QFileDevice& file)
{
    error_ = file.errorString();
    return false;
}

QString DeviceName(const QIODevice& device)
{
    if (const auto* file = qobject_cast<const QFileDevice*>(&device); file && !file->fileName().isEmpty())
        return file->fileName();
    return device.objectName().isEmpty() ? QStringLiteral("stream") : device.objectName();
}

}  // namespace fmx

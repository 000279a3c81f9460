#include "Files.h"

#include "Exception.h"

#include <QFile>
#include <QFileDevice>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/mman.h>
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
    if (device.write(bytes.data(), bytes.size()) != bytes.size())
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

QString DeviceName(const QIODevice& device)
{
    if (const auto* file = qobject_cast<const QFileDevice*>(&device); file && !file->fileName().isEmpty())
        return file->fileName();
    return device.objectName().isEmpty() ? QStringLiteral("stream") : device.objectName();
}

}  // namespace fmx

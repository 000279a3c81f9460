#include "Files.h"

#include "Exception.h"

#include <QFile>
#include <QFileDevice>

namespace fmx {

QByteArray ReadWholeFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
    return bytes;
}

QString DeviceName(const QIODevice& device)
{
    if (const auto* file = qobject_cast<const QFileDevice*>(&device); file && !file->fileName().isEmpty())
        return file->fileName();
    return device.objectName().isEmpty() ? QStringLiteral("stream") : device.objectName();
}

}  // namespace fmx

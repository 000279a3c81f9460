#pragma once

// Running the real tintlathe-cli and a scratch folder for its files.

#include "tests/graphics/TestImages.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

namespace clitest {

using testimages::pngBytes;

struct Result {
    int exitCode = -1;  // -1: ended by a signal
    QString out;
    QString err;
    QByteArray outBytes;
};

// inChild runs in the child before the program starts (limits, signals).
inline Result runCli(const QStringList& args, const QString& locale = QStringLiteral("C.UTF-8"),
                     const std::function<void()>& inChild = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("LANG"), locale);
    process.setProcessEnvironment(env);
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(QStringLiteral(TINTLATHE_CLI), args);
    EXPECT_TRUE(process.waitForFinished(60000));
    const QByteArray out = process.readAllStandardOutput();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(out),
            QString::fromUtf8(process.readAllStandardError()), out};
}

// width x height pixels of one colour, half-transparent green by default.
inline QByteArray samplePng(int width = 3, int height = 2, QRgb color = qRgba(10, 200, 30, 128))
{
    return testimages::filledPng(width, height, color);
}

// A text style whose image name (between quotes as written) holds png at
// scale 1.5, beside an image "empty.png" without pixels.
inline QByteArray styleWithImage(const QString& name, const QByteArray& png)
{
    return QStringLiteral("object TStyleContainer\r\n"
                          "  object TImage\r\n    StyleName = '%1'\r\n    MultiResBitmap = <\r\n"
                          "      item\r\n        Scale = 1.5\r\n        PNG = {%2}\r\n      end>\r\n  end\r\n"
                          "  object TImage\r\n    StyleName = 'empty.png'\r\n    MultiResBitmap = <\r\n"
                          "      item\r\n      end>\r\n  end\r\n"
                          "end\r\n")
        .arg(name, QString::fromLatin1(png.toHex().toUpper()))
        .toUtf8();
}

class Cli : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        return testfiles::WriteFile(dir, name, bytes);
    }

    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

}  // namespace clitest

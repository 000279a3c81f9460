#include "Snapshot.h"

#include "Main.h"
#include "WindowHelp.h"

#include "framework/core/Files.h"
#include "framework/render/StyleBookStyle.h"

#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <cstring>

namespace {

struct SnapshotError {
    QString message;
    bool aboutArguments = true;
};

struct SnapshotRequest {
    QString style;
    QString output;
    qreal scale = 1;
};

SnapshotRequest parse(const QStringList& arguments)
{
    SnapshotRequest request;
    QStringList files;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--snapshot"))
            continue;
        if (argument == QLatin1String("--scale")) {
            if (++i >= arguments.size())
                throw SnapshotError{QStringLiteral("--scale needs a value")};
            const QString text = arguments[i];
            bool ok = false;
            request.scale = text.toDouble(&ok);
            if (!ok || !(request.scale == 1 || request.scale == 1.5 || request.scale == 2 || request.scale == 3))
                throw SnapshotError{QStringLiteral("unsupported scale '%1' (1, 1.5, 2 or 3)").arg(text)};
        } else {
            files << argument;
        }
    }
    if (files.size() != 2)
        throw SnapshotError{QStringLiteral("expected a style file and an output file")};
    request.style = files[0];
    request.output = files[1];
    return request;
}

// The window at its start size with Style Test on, as it shows itself.
QImage snapshotOf(const SnapshotRequest& request)
{
    fmx::InstallStyleBookLook();
    TMainForm form;
    MainForm = &form;
    const struct Forget {
        ~Forget() { MainForm = nullptr; }
    } forget;
    form.OpenStyle(request.style);
    form.StyleTestChk->SetIsChecked(true);
    QImage image(form.Widget()->size() * request.scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(request.scale);
    image.fill(Qt::transparent);
    form.Widget()->render(&image);
    return image;
}

// Complete, then renamed over the old file, as style saves are written.
void writePng(const QImage& image, const QString& fileName)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    fmx::OutputFile file(fileName);
    if (!file.open())
        throw SnapshotError{QStringLiteral("cannot create '%1': %2").arg(fileName, file.errorString()), false};
    fmx::WriteAll(file.device(), png);
    if (!file.commit())
        throw SnapshotError{QStringLiteral("cannot write '%1': %2").arg(fileName, file.errorString()), false};
}

void print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

}  // namespace

bool IsSnapshotCommand(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--snapshot") == 0)
            return true;
    }
    return false;
}

int RunSnapshot(const QStringList& arguments)
{
    try {
        const SnapshotRequest request = parse(arguments);
        writePng(snapshotOf(request), request.output);
        return 0;
    } catch (const SnapshotError& error) {
        print(QStringLiteral("tintlathe: %1\n").arg(error.message)
              + (error.aboutArguments ? u'\n' + fmx::UsageText(WindowHelp()) : QString()));
    } catch (const std::exception& error) {
        print(QStringLiteral("tintlathe: %1\n").arg(QString::fromUtf8(error.what())));
    }
    return 1;
}

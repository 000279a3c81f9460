/*
 * Runs the snapshot command end to end. parse turns the arguments into a SnapshotRequest;
 * snapshotOf builds a main form that uses no stored settings, opens the style, sets Style Test,
 * optionally writes the control sheet and renders the form's widget at the requested scale;
 * writePng encodes the image and commits it to the output file. Every failure is thrown as
 * SnapshotError or std::exception and caught only in RunSnapshot, which prints it to standard
 * error and returns 1. The global MainForm points at the local form only while the snapshot is
 * being drawn.
 */
#include "Snapshot.h"

#include "Main.h"
#include "WindowHelp.h"

#include "framework/core/Files.h"
#include "framework/render/StyleBookStyle.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstring>

namespace {

// When aboutArguments is true the usage text is printed after the message; file errors set it to
// false, since the command line itself was understood.
struct SnapshotError {
    QString message;
    bool aboutArguments = true;
};

struct SnapshotRequest {
    QString style;
    QString output;
    qreal scale = 1;
    bool styleTest = true;
    // Where the list of the window's controls goes; none when empty.
    QString controls;
};

// Moves i onto the option's value and returns it. When the option is the last argument, it throws
// naming that option: for {"--scale"} at i = 0, i becomes 1, which is not below the size 1.
QString valueOf(const QStringList& arguments, qsizetype& i)
{
    if (++i >= arguments.size())
        throw SnapshotError{QStringLiteral("%1 needs a value").arg(arguments[i - 1])};
    return arguments[i];
}

// Options may come in any order and at any place. A repeated --scale or --controls keeps its last
// value. Every argument that is not a known option counts as a file, so an unknown option such as
// "--foo" ends up in the file count check below.
SnapshotRequest parse(const QStringList& arguments)
{
    SnapshotRequest request;
    QStringList files;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--snapshot"))
            continue;
        if (argument == QLatin1String("--scale")) {
            const QString text = valueOf(arguments, i);
            bool ok = false;
            request.scale = text.toDouble(&ok);
            if (!ok || !(request.scale == 1 || request.scale == 1.5 || request.scale == 2 || request.scale == 3))
                throw SnapshotError{QStringLiteral("unsupported scale '%1' (1, 1.5, 2 or 3)").arg(text)};
        } else if (argument == QLatin1String("--platform-look")) {
            request.styleTest = false;
        } else if (argument == QLatin1String("--controls")) {
            request.controls = valueOf(arguments, i);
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

// One line per named control shown: name, x, y, width and height in the
// snapshot's pixels, the lookup it draws from ("-" for none), whether it is
// checked where it can be.
QString controlSheet(const fmx::TControl& control, const QWidget* window, qreal scale)
{
    // Recursive: the control's own line comes first, then the lines of each child in order.
    QString lines;
    const QWidget* widget = control.Widget();
    // The form's own widget gets no line, and neither does an unnamed or hidden control, but the
    // children of all of these are still visited.
    if (!control.Name.isEmpty() && widget && widget != window && widget->isVisibleTo(window)) {
        // The position is relative to the window and scaled to snapshot pixels. A control at 10,20
        // of size 100x30 gives "15 30 150 45" at scale 1.5.
        const QRectF r(QRectF(widget->mapTo(window, QPoint()), widget->size()));
        const QString lookup = control.ResolvedStyleLookup();
        lines += QStringLiteral("%1 %2 %3 %4 %5 %6").arg(control.Name).arg(r.x() * scale).arg(r.y() * scale)
                     .arg(r.width() * scale).arg(r.height() * scale).arg(lookup.isEmpty() ? QStringLiteral("-") : lookup);
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && button->isCheckable())
            lines += QLatin1String(button->isChecked() ? " checked" : " unchecked");
        lines += u'\n';
    }
    for (const auto& child : control.Controls())
        lines += controlSheet(*child, window, scale);
    return lines;
}

void writeControlSheet(const fmx::TControl& form, const SnapshotRequest& request)
{
    QFile file(request.controls);
    // Coordinates are measured against the form's widget, the same window that gets rendered.
    const QByteArray text = controlSheet(form, form.Widget(), request.scale).toUtf8();
    // A failed open, a short write or a failed flush all throw without usage text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() || !file.flush())
        throw SnapshotError{QStringLiteral("cannot write '%1'").arg(request.controls), false};
}

// The window at its start size, with Style Test on unless asked otherwise,
// as it shows itself.
QImage snapshotOf(const SnapshotRequest& request)
{
    fmx::InstallStyleBookLook();
    // At its start size, whatever a run of the program remembered.
    TMainFormEnvironment environment = TMainFormEnvironment::FromSystem();
    environment.Settings = nullptr;
    TMainForm form(environment);
    // Forget is declared after form, so its destructor runs first and clears MainForm on every
    // exit, including when OpenStyle or writeControlSheet throws.
    MainForm = &form;
    const struct Forget {
        ~Forget() { MainForm = nullptr; }
    } forget;
    form.OpenStyle(request.style);
    form.StyleTestChk->SetIsChecked(request.styleTest);
    if (!request.controls.isEmpty())
        writeControlSheet(form, request);
    // The pixel size is the widget's size times the scale, rounded: 100x50 at 1.5 gives 150x75.
    // The device pixel ratio lets render draw in the widget's own coordinates. The fill is needed
    // because a new image's pixels start undefined.
    QImage image(form.Widget()->size() * request.scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(request.scale);
    image.fill(Qt::transparent);
    form.Widget()->render(&image);
    return image;
}

// Complete, then renamed over the old file, as style saves are written.
void writePng(const QImage& image, const QString& fileName)
{
    // The PNG is encoded in memory before the output file is opened, so a failure in drawing or
    // encoding never creates the file.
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

// Scans the raw argv, skipping the program name, so it works before any QApplication exists. The
// option is found at any position.
bool IsSnapshotCommand(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--snapshot") == 0)
            return true;
    }
    return false;
}

// Exactly 0 on success and 1 on any caught failure.
int RunSnapshot(const QStringList& arguments)
{
    try {
        const SnapshotRequest request = parse(arguments);
        writePng(snapshotOf(request), request.output);
        return 0;
    } catch (const SnapshotError& error) {
        // On a failure the message comes first; the usage text follows after a blank line only for
        // argument errors.
        print(QStringLiteral("tintlathe: %1\n").arg(error.message)
              + (error.aboutArguments ? u'\n' + fmx::UsageText(WindowHelp()) : QString()));
    } catch (const std::exception& error) {
        print(QStringLiteral("tintlathe: %1\n").arg(QString::fromUtf8(error.what())));
    }
    return 1;
}

// Draws the seven built-in platform styles and writes each as <name>.fsf;
// run by the build. --contact-sheet FILE draws their atlases into one PNG.

#include "ContactSheet.h"
#include "Palettes.h"
#include "StyleBuilder.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>
#include <exception>

namespace {

int usage()
{
    std::fputs("usage: tintlathe-stylegen OUTDIR\n"
               "       tintlathe-stylegen --contact-sheet FILE.png\n",
               stderr);
    return 2;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

int writeStyles(const QString& dir)
{
    QDir().mkpath(dir);
    for (const stylegen::Palette& p : stylegen::palettes())
        writeFile(QDir(dir).filePath(p.name + QStringLiteral(".fsf")), stylegen::buildStyleFile(p));
    return 0;
}

int writeContactSheet(int argc, char** argv, const QString& path)
{
    // Captions need fonts, so a GUI application, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QByteArray png = stylegen::encodePng(stylegen::drawContactSheet());
    writeFile(path, png);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 2 && argv[1][0] != '-')
            return writeStyles(QString::fromLocal8Bit(argv[1]));
        if (argc == 3 && QByteArray(argv[1]) == "--contact-sheet")
            return writeContactSheet(argc, argv, QString::fromLocal8Bit(argv[2]));
        return usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tintlathe-stylegen: %s\n", e.what());
        return 1;
    }
}

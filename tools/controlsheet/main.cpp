// tintlathe-controlsheet STYLE OUT.png [SCALE]: every lookup of a built-in
// style drawn by the window's drawing code, resting and checked side by side.

#include "ControlSheet.h"

#include "framework/style/StyleManager.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fputs("usage: tintlathe-controlsheet STYLE OUT.png [SCALE]\n", stderr);
        return 2;
    }
    // Text needs fonts, so a GUI application, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const fmx::StyleObject* style = fmx::TStyleManager::GetStyleResource(QString::fromLocal8Bit(argv[1]));
    if (!style) {
        std::fprintf(stderr, "tintlathe-controlsheet: no built-in style %s\n", argv[1]);
        return 1;
    }
    const double scale = argc == 4 ? QByteArray(argv[3]).toDouble() : 1;
    if (!(scale > 0 && scale <= 4)) {
        std::fputs("tintlathe-controlsheet: SCALE is a number from above 0 to 4\n", stderr);
        return 2;
    }
    if (!fmx::DrawControlSheet(*style, scale).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "tintlathe-controlsheet: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

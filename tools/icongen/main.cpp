// Writes the application icon as tintlathe.png into one folder per size
// (<out>/<n>x<n>/apps/tintlathe.png), as an icon theme lays them out.

#include "resources/AppIcon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tintlathe-icongen OUTDIR\n");
        return 2;
    }
    for (int size : resources::kApplicationIconSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        if (!QDir().mkpath(folder) || !resources::ApplicationIconImage(size).save(folder + "/tintlathe.png")) {
            std::fprintf(stderr, "tintlathe-icongen: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}

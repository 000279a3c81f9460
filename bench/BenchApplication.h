#pragma once

#include <QApplication>

// Controls and windows need an application object; no display is used.
inline QApplication& Application()
{
    static int argc = 1;
    static char name[] = "tintlathe_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *application;
}

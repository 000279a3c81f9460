#include "Main.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tintlathe"));
    // Regional settings are read once, before the window exists.
    fmx::FormatSettings();
    TMainForm form;
    MainForm = &form;
    form.Show();
    return application.exec();
}

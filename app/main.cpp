#include "CommandLine.h"
#include "Main.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tintlathe"));
    const TCommandLine commandLine = ParseCommandLine(QApplication::arguments());
    // Regional settings are read once, before the window exists.
    fmx::FormatSettings();
    TMainForm form;
    MainForm = &form;
    form.Show();
    ApplyCommandLine(form, commandLine);
    return application.exec();
}

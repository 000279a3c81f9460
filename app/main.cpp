/*
 * Starts the program. Help and version are answered before any Qt object exists. A snapshot is
 * detected early enough to choose the offscreen platform before QApplication reads it, and then
 * runs without the keyboard service or a shown window. Otherwise the main window is shown, the
 * command line is applied to it and the event loop runs.
 */
#include "CommandLine.h"
#include "Main.h"
#include "Snapshot.h"
#include "WindowSettings.h"

#include "framework/core/Heap.h"
#include "framework/platform/VirtualKeyboardService.h"
#include "framework/render/StyleBookStyle.h"

#include <QApplication>

int main(int argc, char** argv)
{
    fmx::UseHugePagesForHeap();
    AnswerHelpOrVersion(argc, argv);
    // This must come before QApplication is constructed, because the platform plugin is chosen
    // during construction.
    const bool snapshot = IsSnapshotCommand(argc, argv);
    // A snapshot draws offscreen and needs no display.
    if (snapshot)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // These names match the ones that PlatformSettingsStore uses for its settings location.
    QApplication::setOrganizationName(QLatin1String(kSettingsOrganization));
    QApplication::setApplicationName(QLatin1String(kSettingsApplication));
    // Regional settings are read once, before the window exists.
    fmx::FormatSettings();
    fmx::InstallStyleBookLook();
    if (snapshot)
        return RunSnapshot(QApplication::arguments().mid(1));
    fmx::StartVirtualKeyboardService();
    const TCommandLine commandLine = ParseCommandLine(QApplication::arguments());
    TMainForm form;
    MainForm = &form;
    form.Show();
    ApplyCommandLine(form, commandLine);
    return application.exec();
}

/*
 * Builds the program's help text once and hands the same object out on every call. describe fills
 * a ProgramHelp with the name, summary, description paragraphs, usage forms, options, exit
 * statuses, environment variables, files, examples and see-also list. WindowHelp keeps the result
 * in a function-local static. RunSnapshot appends the usage text rendered from it to argument
 * errors.
 */
#include "WindowHelp.h"

namespace {

fmx::ProgramHelp describe()
{
    fmx::ProgramHelp help;
    help.name = QStringLiteral("tintlathe");
    help.summary = QStringLiteral("recolour the bitmaps of FireMonkey styles");
    // Each string is one paragraph of the description.
    help.description = {
        QStringLiteral("tintlathe opens a FireMonkey user-interface style (a text \".style\" or binary \".fsf\" "
                       "file), lists its bitmaps by name and scale, recolours the selected one in a zoomable "
                       "preview (red, green and blue offsets, or one exact colour swapped for another) and writes "
                       "the result back into the style. Apply All recolours every bitmap and colour of the style "
                       "at once; Style Test shows the window itself in the edited style."),
        QStringLiteral("The window also takes the options every Qt program takes, such as -platform and -style. "
                       "tintlathe-cli(1) does the same work without a window."),
    };
    // Each usage pair gives a command form followed by what that form does. The snapshot form
    // lists the same options that parse in the snapshot code accepts.
    help.usage = {
        {QStringLiteral("[FILE]"), QStringLiteral("Opens the window and, when FILE is given, the style FILE in it as "
                                                  "Open Style would.")},
        {QStringLiteral("--snapshot STYLE OUT.png [--scale 1|1.5|2|3] [--platform-look] [--controls FILE]"),
         QStringLiteral("Draws the window with STYLE opened and Style Test on, offscreen (no display needed), and "
                        "writes it to OUT.png, 887 by 641 pixels times the scale.")},
        {QStringLiteral("--help"), QStringLiteral("Shows the help.")},
        {QStringLiteral("--version"), QStringLiteral("Shows the version.")},
    };
    // The scale values listed here match the exact set that the snapshot parser accepts.
    help.options = {
        {QStringLiteral("--scale 1|1.5|2|3"),
         QStringLiteral("With --snapshot, the device pixel ratio the window is drawn at; 1 when not given.")},
        {QStringLiteral("--platform-look"),
         QStringLiteral("With --snapshot, draws the window with the style opened and Style Test off.")},
        {QStringLiteral("--controls FILE"),
         QStringLiteral("With --snapshot, also writes one line per control to FILE: its object name, then x, y, "
                        "width and height in the snapshot's pixels.")},
        {QStringLiteral("-h, --help"), QStringLiteral("Shows the help and exits.")},
        {QStringLiteral("--version"), QStringLiteral("Shows the program's name and version and exits.")},
    };
    // These are the only two statuses: main returns either RunSnapshot's 0 or 1, or the window's
    // exit code.
    help.exitStatus = {
        {QStringLiteral("0"), QStringLiteral("The window was closed, or the snapshot written.")},
        {QStringLiteral("1"), QStringLiteral("The command line was not understood, or the snapshot could not be drawn "
                                             "or written.")},
    };
    // These entries are descriptive text only; nothing in this function reads the variables.
    help.environment = {
        {QStringLiteral("TINTLATHE_VIRTUAL_KEYBOARD"),
         QStringLiteral("\"always\" brings the on-screen keyboard Onboard up for every text field, \"never\" never; "
                        "unset, it comes up on a touch screen that takes several touch points.")},
        {QStringLiteral("DISPLAY, WAYLAND_DISPLAY"), QStringLiteral("The display the window opens on.")},
        {QStringLiteral("TINTLATHE_PROGRESS_DELAY_MS"),
         QStringLiteral("How long opening, saving or Apply All work before the status line shows their progress "
                        "and Cancel, in milliseconds; 500 when unset.")},
        {QStringLiteral("QT_QPA_PLATFORM"),
         QStringLiteral("The Qt platform plugin; --snapshot sets \"offscreen\" itself.")},
        {QStringLiteral("LC_ALL, LC_NUMERIC, LANG"),
         QStringLiteral("The regional settings: the decimal separator of the scales in the image list and in the "
                        "names Save Image proposes.")},
    };
    // Each pair gives a path followed by what that path holds.
    help.files = {
        {QStringLiteral("/usr/bin/NAME.style"),
         QStringLiteral("Where Export style writes the built-in style NAME: beside the program, as text.")},
        {QStringLiteral("/usr/share/applications/tintlathe.desktop"),
         QStringLiteral("The desktop entry that lists the program and offers it for both kinds of style file.")},
        {QStringLiteral("/usr/share/mime/packages/tintlathe.xml"),
         QStringLiteral("The file types \"FireMonkey style\" (*.style) and \"FireMonkey binary style\" (*.fsf).")},
    };
    // Each pair gives a command line followed by its effect.
    help.examples = {
        {QStringLiteral("tintlathe Dark.style"), QStringLiteral("Opens the window with Dark.style loaded.")},
        {QStringLiteral("tintlathe --snapshot Dark.style dark.png --scale 2"),
         QStringLiteral("Draws the window in the style Dark.style at twice the size, without a display.")},
        {QStringLiteral("TINTLATHE_VIRTUAL_KEYBOARD=never tintlathe"),
         QStringLiteral("Starts without the on-screen keyboard on a touch screen.")},
    };
    // Names the companion manual page to refer to.
    help.seeAlso = {QStringLiteral("tintlathe-cli(1)")};
    return help;
}

}  // namespace

const fmx::ProgramHelp& WindowHelp()
{
    // describe runs only on the first call. C++ makes that initialization thread-safe, and the
    // reference stays valid until the program exits.
    static const fmx::ProgramHelp help = describe();
    return help;
}

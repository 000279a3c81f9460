/*
 * Builds the one help description of the command-line program and hands out a single shared copy
 * of it. describe fills a ProgramHelp field by field: name, summary, description paragraphs, the
 * usage of each command, options, exit statuses, environment, files, examples and see-also.
 * CliHelp builds that description on its first call and returns the same object afterwards. The
 * texts are what users read, so the ranges, option names and combinations they state must stay in
 * step with what the command parsers accept. Changing a parser without changing its text here
 * leaves the help describing a command line that the program no longer takes.
 */
#include "CliHelp.h"

namespace cli {

namespace {

// Appended to the synopsis of each command that writes a style: convert, export and image-import.
// The three lines therefore name the encodings in the same words, and a new encoding needs to be
// added only here.
const QString kFormats = QStringLiteral("[--format text|indexed|binary]");

// Fills every field in one pass and returns the description by value. Within this file only
// CliHelp calls it, and only once.
fmx::ProgramHelp describe()
{
    fmx::ProgramHelp help;
    help.name = QStringLiteral("tintlathe-cli");
    help.summary = QStringLiteral("convert, list, export and recolour FireMonkey styles");
    // Two paragraphs. The first says what the program works on. The second says how output files,
    // standard output and messages behave, matching the all-or-nothing write that writeFile
    // provides and the message forms printError uses.
    help.description = {
        QStringLiteral("tintlathe-cli does the work of the window tintlathe(1) on many styles at once: it converts "
                       "FireMonkey styles between their encodings, lists their images, exports the built-in platform "
                       "styles, recolours styles and exchanges their images with image files. A style is a text "
                       "\".style\" file or a binary \".fsf\" file (indexed, FMX_STYLE 2.0 or object stream)."),
        QStringLiteral("Every output file is written to a temporary file beside it and renamed only when complete, "
                       "so a failed command leaves the file as it was; an OUT that is a pipe or a device gets the whole "
                       "output at the end, and \"-\" is standard output. Errors go to standard error as "
                       "\"tintlathe-cli: FILE: what went wrong\", warnings as \"tintlathe-cli: warning: ...\"."),
    };
    // Each pair is a synopsis and its explanation. The ranges and combinations stated for recolour
    // must match parseRecolour and parseNumbers in the image commands: offsets -127 to 128, hue
    // -180 to 180, saturation and lightness -100 to 100, and tolerance only after a replace.
    help.usage = {
        {QStringLiteral("convert IN OUT ") + kFormats,
         QStringLiteral("Reads the style IN and writes it to OUT. Without --format the encoding follows OUT's "
                        "extension as the window's save does: exactly \".fsf\" gives indexed, anything else text. "
                        "Writes as it reads, each property as the file has it.")},
        {QStringLiteral("catalogue IN [--json]"),
         QStringLiteral("Prints the image catalogue of IN, one \"style name=scale\" entry per line, in the window's "
                        "order, scales in the regional settings of the environment. With --json it prints one JSON "
                        "document instead.")},
        {QStringLiteral("export NAME OUT ") + kFormats,
         QStringLiteral("Writes the built-in platform style NAME (win7style, win8style, win10style, osxstyle, "
                        "lionstyle, iosstyle or androidstyle) to OUT, encoded as for convert.")},
        {QStringLiteral("images STYLE DIR"),
         QStringLiteral("Writes the bitmap of every catalogue entry of STYLE to DIR as PNG, under the name the "
                        "window's Save Image proposes (\".png\" added when it does not end so), and prints one line "
                        "per file written.")},
        {QStringLiteral("image-import STYLE ENTRY FILE OUT ") + kFormats,
         QStringLiteral("Puts the image FILE into the catalogue entry ENTRY (\"style name=scale\", as catalogue "
                        "prints it) of STYLE and writes the style to OUT, encoded as for convert.")},
        {QStringLiteral("recolour IN OUT (--adjust R,G,B | --replace FIND:WITH [--tolerance T] | --shift H,S,L | "
                        "--match FROM:TO) [--all-bitmaps] [--no-color-properties] [--font FAMILY]"),
         QStringLiteral("Recolours IN as the window's Apply All does and saves it to OUT, encoded by OUT's "
                        "extension; the result equals Apply All then Save Style to the byte.")},
        {QStringLiteral("palette STYLE [--json]"),
         QStringLiteral("Prints the colours STYLE is made of, one \"colour<TAB>kind<TAB>count\" line each: the colour "
                        "property values (kind property, count of properties), then the main colours of all its "
                        "bitmaps (kind bitmap, count of pixels), each most used first.")},
        {QStringLiteral("--help"), QStringLiteral("Shows the help.")},
        {QStringLiteral("--version"), QStringLiteral("Shows the version.")},
    };
    // One pair per option. The --json text spells out the keys of the catalogue and palette
    // documents, so a renamed key in entryJson or palette must be renamed here too. The same holds
    // for the numeric ranges given for --adjust, --tolerance and --shift.
    help.options = {
        {QStringLiteral("--format text|indexed|binary"),
         QStringLiteral("The encoding OUT is written in: text, indexed (FMX_STYLE 2.5, what \".fsf\" files hold) or "
                        "binary (an object stream).")},
        {QStringLiteral("--json"),
         QStringLiteral("catalogue and palette print one JSON document. catalogue's is an object: \"file\" and "
                        "\"entries\", each entry with \"entry\" (the text catalogue prints), \"name\", \"scale\" "
                        "(a number), \"width\" and \"height\" in pixels (null when the stored bytes give none) and "
                        "\"storedBytes\", the size of its PNG as the style stores it (0 for an empty entry). "
                        "palette's has \"palette\", each colour with \"color\", \"kind\", \"count\" and \"where\" "
                        "it is used.")},
        {QStringLiteral("--adjust R,G,B"),
         QStringLiteral("Mixes the offsets (each -127 to 128) into every catalogue bitmap and, unless "
                        "--no-color-properties, every colour property.")},
        {QStringLiteral("--replace FIND:WITH"),
         QStringLiteral("Swaps one exact colour for another in the bitmaps only; colours are #AARRGGBB or #RRGGBB.")},
        {QStringLiteral("--tolerance T"),
         QStringLiteral("With --replace, also moves the colours near FIND (0 to 100, 100 the distance of black to "
                        "white), less the farther they are; 0 is the exact replace.")},
        {QStringLiteral("--shift H,S,L"),
         QStringLiteral("Turns the hue (-180 to 180 degrees) and moves saturation and lightness (-100 to 100 "
                        "percent) of every catalogue bitmap and, unless --no-color-properties, every colour "
                        "property; greys stay grey.")},
        {QStringLiteral("--match FROM:TO"),
         QStringLiteral("Shifts as --shift does, by the hue, saturation and lightness that take FROM to TO.")},
        {QStringLiteral("--all-bitmaps"),
         QStringLiteral("Recolours every bitmap the style holds, not only the catalogue's.")},
        {QStringLiteral("--no-color-properties"), QStringLiteral("With --adjust, leaves the colour properties as they are.")},
        {QStringLiteral("--font FAMILY"), QStringLiteral("With --adjust, gives every font the family FAMILY.")},
        {QStringLiteral("-h, --help"), QStringLiteral("Shows the help and exits.")},
        {QStringLiteral("--version"), QStringLiteral("Shows the program's name and version and exits.")},
    };
    // The statuses runMain returns: 0 when run finishes, 1 for a CliError, 2 for a UsageError,
    // whose message is followed by the usage.
    help.exitStatus = {
        {QStringLiteral("0"), QStringLiteral("Done.")},
        {QStringLiteral("1"), QStringLiteral("Failed on input or output: a file missing, empty, damaged or not "
                                             "writable, or a style the chosen encoding cannot hold. Nothing was "
                                             "written.")},
        {QStringLiteral("2"), QStringLiteral("Bad usage: the command line does not say what to do. The usage "
                                             "follows the message.")},
    };
    // The regional settings matter because catalogue scales are both printed and parsed with the
    // system's decimal separator. The same entry is therefore written "icons.png=1.5" under one
    // locale and "icons.png=1,5" under another. The progress delay applies only when standard
    // error is a terminal.
    help.environment = {
        {QStringLiteral("LC_ALL, LC_NUMERIC, LANG"),
         QStringLiteral("The regional settings: the decimal separator of the scales catalogue prints and "
                        "image-import reads (\"icons.png=1.5\" or \"icons.png=1,5\"), and in the names images "
                        "gives its files.")},
        {QStringLiteral("TINTLATHE_PROGRESS_DELAY_MS"),
         QStringLiteral("How long convert, images and recolour work before they show their progress on a "
                        "terminal, in milliseconds; 500 when unset.")},
    };
    // Names the helper program that runs the commands touching images. The main program starts it
    // relative to its own installation folder.
    help.files = {
        {QStringLiteral("/usr/libexec/tintlathe-cli-images"),
         QStringLiteral("Runs catalogue, images, image-import and recolour, the commands that read or write "
                        "images; tintlathe-cli starts it from the libexec folder beside its own bin folder.")},
    };
    // Whole command lines a user can paste. The last one shows a shell loop that converts every
    // text style in a folder beside itself.
    help.examples = {
        {QStringLiteral("tintlathe-cli convert Dark.style Dark.fsf"),
         QStringLiteral("Writes the text style Dark.style as the indexed binary style Dark.fsf.")},
        {QStringLiteral("tintlathe-cli export win10style win10.style"),
         QStringLiteral("Writes the built-in Windows 10 style as text.")},
        {QStringLiteral("tintlathe-cli recolour win10.style warm.style --adjust 30,0,-20"),
         QStringLiteral("Warms every bitmap and colour of a style.")},
        {QStringLiteral("tintlathe-cli catalogue --json win10.style"),
         QStringLiteral("Lists the style's images for another program to read.")},
        {QStringLiteral("for f in *.style; do tintlathe-cli convert \"$f\" \"${f%.style}.fsf\"; done"),
         QStringLiteral("Converts every text style in the folder to an indexed one beside it.")},
    };
    // Points to the manual page of the windowed program, whose commands these mirror.
    help.seeAlso = {QStringLiteral("tintlathe(1)")};
    return help;
}

}  // namespace

// The function-local static is built by describe on the first call; C++ guarantees its
// initialisation runs once, even across threads. Every later caller gets the same object: --help,
// a usage error or the manual page.
const fmx::ProgramHelp& CliHelp()
{
    static const fmx::ProgramHelp help = describe();
    return help;
}

}  // namespace cli

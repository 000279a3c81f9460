#pragma once

// A program's help, written once: its --help text and its manual page are
// both formatted from it, so the two cannot drift apart.

#include <QString>
#include <QStringList>

#include <vector>

namespace fmx {

struct HelpItem {
    // A command line after the program's name, an option, a status, a
    // variable or a file. In command lines and options, words in capitals
    // (IN, OUT.png, R,G,B) stand for what the user gives.
    QString term;
    // One paragraph.
    QString text;
};

struct ProgramHelp {
    QString name;
    QString summary;              // the manual's NAME line, after the dash
    QStringList description;      // paragraphs
    std::vector<HelpItem> usage;  // each way to run the program
    std::vector<HelpItem> options;
    std::vector<HelpItem> exitStatus;
    std::vector<HelpItem> environment;
    std::vector<HelpItem> files;
    std::vector<HelpItem> examples;  // a whole command line and what it does
    QStringList seeAlso;             // "tintlathe-cli(1)"
};

// The version of both programs, set in the project's CMakeLists.txt.
QString ProgramVersion();
// What --version prints: the program's name and the version, one line.
QString VersionText(const ProgramHelp& help);

// What follows a usage error: the usage forms alone, and where to read more.
QString UsageText(const ProgramHelp& help);

// What --help prints: usage, description, options, exit status, environment
// and examples, wrapped to 80 columns.
QString HelpText(const ProgramHelp& help);

// The manual page, section 1, in the man(7) macros.
QString ManualPage(const ProgramHelp& help);

}  // namespace fmx

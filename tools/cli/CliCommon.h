#pragma once

// What both command-line programs share: the usage text, argument parsing,
// messages, and loading and saving styles as the window does.

#include "framework/core/Files.h"
#include "framework/style/StyleBook.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <optional>

namespace cli {

using fmx::TStyleFormat;

extern const char* const kUsage;

// A failure the user can act on; the program prints it and exits with 1.
struct CliError {
    QString message;
};
// A command line that does not say what to do; the usage text follows it.
struct UsageError : CliError {};

void print(FILE* stream, const QString& text);
void printWarnings(const QStringList& warnings);

struct Arguments {
    QString command;
    QStringList positional;
    std::optional<TStyleFormat> format;
};

Arguments parse(QStringList args);
void expectPositional(const Arguments& args, const QStringList& names, bool formatAllowed);
TStyleFormat formatFor(const QString& fileName, const std::optional<TStyleFormat>& forced);

// A book ignores an empty file and keeps its empty style; here that is an error.
void refuseEmptyFile(const QString& fileName);
std::unique_ptr<fmx::TStyleBook> load(const QString& fileName);
void warnDroppedRootProperties(const QString& fileName, const QStringList& dropped);

// Never leaves a half-written file (see OutputFile); write gets the QIODevice.
template <typename Write> void writeFile(const QString& fileName, Write write)
{
    fmx::OutputFile file(fileName);
    if (!file.open())
        throw CliError{QStringLiteral("%1: cannot create the file: %2").arg(fileName, file.errorString())};
    write(file.device());
    if (!file.commit())
        throw CliError{QStringLiteral("%1: cannot write the file: %2").arg(fileName, file.errorString())};
}

void save(fmx::StyleObject& root, const QString& fileName, TStyleFormat format);

// Runs run on the arguments after the program's name and turns what it
// throws into a message on standard error and the exit status.
int runMain(int argc, char** argv, int (*run)(const QStringList& args));

}  // namespace cli

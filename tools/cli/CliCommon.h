#pragma once

// What both command-line programs share: the usage text, argument parsing,
// messages, and loading and saving styles as the window does.

#include "framework/core/Files.h"
#include "framework/core/Progress.h"
#include "framework/style/StyleBook.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <optional>

namespace cli {

using fmx::TStyleFormat;

// A failure the user can act on; the program prints it and exits with 1.
// Its message names the file first ("x.style: the file is empty").
struct CliError {
    QString message;
};
// A command line that does not say what to do; the usage text follows it.
struct UsageError : CliError {};

void print(FILE* stream, const QString& text);
// "tintlathe-cli: " and message on standard error: every error and warning.
void printError(const QString& message);
void printWarnings(const QStringList& warnings);

struct Arguments {
    QString command;
    QStringList positional;
    std::optional<TStyleFormat> format;
    bool json = false;  // --json: the command's answer as one JSON document
};

Arguments parse(QStringList args);
void expectPositional(const Arguments& args, const QStringList& names, bool formatAllowed, bool jsonAllowed = false);
// What --json prints, for every command that takes it: one document on standard output.
void printJson(const QJsonObject& document);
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

// Long work's progress on standard error, only while that is a terminal:
// one line ("tintlathe-cli: recolouring 42%") rewritten in place and
// cleared when the work ends, shown once the work has run for the delay.
class TerminalProgress final : public fmx::TDelayedProgress {
public:
    explicit TerminalProgress(const QString& what);
    ~TerminalProgress() override;

private:
    void Show(int percent) override;

    const QString what_;
    const bool terminal_;
};

// work(progress) with a TerminalProgress about what, cleared before it returns.
template <typename Work> auto withProgress(const QString& what, Work work)
{
    TerminalProgress progress(what);
    return work(&progress);
}

// Runs run on the arguments after the program's name and turns what it
// throws into a message on standard error and the exit status: 2 with the
// usage for a UsageError, 1 for anything else.
int runMain(int argc, char** argv, int (*run)(const QStringList& args));

}  // namespace cli

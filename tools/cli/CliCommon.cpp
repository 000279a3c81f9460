/*
 * Provides the shared plumbing of the command-line tool: parsing arguments into Arguments,
 * checking what each command accepts, writing UTF-8 to stdout and stderr, loading and saving style
 * books with their warnings, and a progress line for terminals. runMain builds the
 * QCoreApplication and passes the arguments after the program name to the command's run function.
 * It turns each caught exception into a message on stderr plus an exit code: 2 for usage errors
 * followed by the help text, 1 for other errors, otherwise run's own result.
 */
#include "CliCommon.h"

#include "CliHelp.h"

#include "framework/core/Exception.h"
#include "framework/core/Heap.h"
#include "framework/style/IndexedStyle.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace cli {

namespace {

// Off Unix, stderr never counts as a terminal, so progress is never drawn.
bool standardErrorIsTerminal()
{
#ifdef Q_OS_UNIX
    return isatty(STDERR_FILENO) == 1;
#else
    return false;
#endif
}

}  // namespace

// The terminal check is made once, here; the delay before showing comes from the environment.
TerminalProgress::TerminalProgress(const QString& what)
    : TDelayedProgress(DelayFromEnvironment()), what_(what), terminal_(standardErrorIsTerminal())
{
}

TerminalProgress::~TerminalProgress()
{
    // Erases only a line that was actually drawn, leaving the cursor where later messages can
    // start cleanly.
    if (terminal_ && IsShown()) {
        // Back to the line's start, and the line erased.
        print(stderr, QStringLiteral("\r\x1b[K"));
        std::fflush(stderr);
    }
}

void TerminalProgress::Show(int percent)
{
    if (!terminal_)
        return;
    // The leading carriage return lets each value overwrite the last; with what_ "loading" and 40
    // the line reads "loading 40%" after the tool-name prefix. It is flushed because no newline
    // ends it.
    print(stderr, QStringLiteral("\rtintlathe-cli: %1 %2%").arg(what_).arg(percent));
    std::fflush(stderr);
}


void print(FILE* stream, const QString& text)
{
    // Writes the raw UTF-8 bytes and adds no newline.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

TStyleFormat formatFor(const QString& fileName, const std::optional<TStyleFormat>& forced)
{
    // An explicit format always wins over the guess from the file name.
    return forced ? *forced : fmx::StyleFormatForFileName(fileName);
}

// The first argument is the command; options may sit anywhere among the positionals. For example,
// ["convert", "a", "--format=binary", "b"] gives command convert, positional [a, b] and format
// Binary.
Arguments parse(QStringList args)
{
    Arguments parsed;
    if (args.isEmpty())
        throw UsageError{QStringLiteral("no command given")};
    parsed.command = args.takeFirst();
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        QString formatName;
        if (arg == QLatin1String("--format")) {
            // A trailing --format has no value to take.
            if (i + 1 == args.size())
                throw UsageError{QStringLiteral("--format needs a value: text, indexed or binary")};
            formatName = args[++i];
        } else if (arg.startsWith(QLatin1String("--format="))) {
            // 9 is the length of "--format=", so "--format=" alone yields an empty name, which is
            // then rejected as unknown.
            formatName = arg.mid(9);
        } else if (arg == QLatin1String("--json")) {
            parsed.json = true;
            continue;
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            throw UsageError{QStringLiteral("unknown option \"%1\"").arg(arg)};
        } else {
            parsed.positional << arg;
            continue;
        }
        // The duplicate check runs before the name is validated, so a second --format is refused
        // even when both values agree.
        if (parsed.format)
            throw UsageError{QStringLiteral("--format given twice")};
        if (formatName == QLatin1String("text"))
            parsed.format = TStyleFormat::Text;
        else if (formatName == QLatin1String("indexed"))
            parsed.format = TStyleFormat::Indexed;
        else if (formatName == QLatin1String("binary"))
            parsed.format = TStyleFormat::Binary;
        else
            throw UsageError{QStringLiteral("unknown format \"%1\"; use text, indexed or binary").arg(formatName)};
    }
    return parsed;
}

// The count must match exactly; a command whose names are "input output" reports "convert needs
// input output" otherwise.
void expectPositional(const Arguments& args, const QStringList& names, bool formatAllowed, bool jsonAllowed)
{
    if (args.format && !formatAllowed)
        throw UsageError{QStringLiteral("%1 takes no --format").arg(args.command)};
    if (args.json && !jsonAllowed)
        throw UsageError{QStringLiteral("%1 takes no --json").arg(args.command)};
    if (args.positional.size() != names.size())
        throw UsageError{QStringLiteral("%1 needs %2").arg(args.command, names.join(u' '))};
}

void refuseEmptyFile(const QString& fileName)
{
    // A pipe's size says nothing of what it holds.
    if (const QFileInfo file(fileName); file.isFile() && file.size() == 0)
        throw CliError{QStringLiteral("%1: the file is empty, no style to read").arg(fileName)};
}

void printJson(const QJsonObject& document)
{
    const QByteArray bytes = QJsonDocument(document).toJson(QJsonDocument::Indented);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void printError(const QString& message)
{
    print(stderr, QStringLiteral("tintlathe-cli: %1\n").arg(message));
}

void printWarnings(const QStringList& warnings)
{
    for (const QString& warning : warnings)
        printError(QStringLiteral("warning: ") + warning);
}

std::unique_ptr<fmx::TStyleBook> load(const QString& fileName)
{
    refuseEmptyFile(fileName);
    auto book = std::make_unique<fmx::TStyleBook>();
    book->LoadFromFile(fileName);
    // Read warnings go to stderr, but the book is still returned.
    printWarnings(book->ReadWarnings());
    return book;
}

void warnDroppedRootProperties(const QString& fileName, const QStringList& dropped)
{
    if (!dropped.isEmpty())
        printWarnings({QStringLiteral("%1: the indexed encoding keeps no properties of the root object; dropped %2")
                           .arg(fileName, dropped.join(QLatin1String(", ")))});
}

void save(fmx::StyleObject& root, const QString& fileName, TStyleFormat format)
{
    // The indexed encoding can't hold the root object's properties, so the ones it would lose are
    // warned about before writing.
    if (format == TStyleFormat::Indexed)
        warnDroppedRootProperties(fileName, fmx::propertiesNotStoredInIndexed(root));
    writeFile(fileName, [&](QIODevice& file) { fmx::TStyleStreaming::SaveToStream(root, file, format); });
}

int runMain(int argc, char** argv, int (*run)(const QStringList& args))
{
    // Set up before the application object is built.
    fmx::UseHugePagesForHeap();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // Drops the program name so run sees only the command and its arguments.
    args.removeFirst();
    try {
        return run(args);
    } catch (const UsageError& e) {
        printError(e.message);
        print(stderr, u'\n' + fmx::UsageText(CliHelp()));
        return 2;
    } catch (const CliError& e) {
        printError(e.message);
    } catch (const fmx::EFileError& e) {
        // A file error that names its file prints as "name: problem"; otherwise its full message
        // is used.
        printError(e.fileName().isEmpty() ? e.message() : e.fileName() + QStringLiteral(": ") + e.problem());
    } catch (const fmx::Exception& e) {
        printError(e.message());
    } catch (const std::exception& e) {
        printError(QString::fromLocal8Bit(e.what()));
    }
    // Every error other than a usage error ends here with exit code 1.
    return 1;
}

}  // namespace cli

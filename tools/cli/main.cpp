// tintlathe-cli: converts styles between encodings, prints image catalogues
// and exports the built-in platform styles, for people who process many styles.

#include "framework/core/FormatSettings.h"
#include "framework/core/Exception.h"
#include "framework/style/IndexedStyle.h"
#include "framework/style/StyleBook.h"
#include "framework/style/StyleManager.h"
#include "services/ImageCatalogue.h"
#include "services/StyleFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <optional>

using fmx::TStyleFormat;

namespace {

const char* const kUsage =
    "Usage:\n"
    "  tintlathe-cli convert IN OUT [--format text|indexed|binary]\n"
    "      Reads the style IN (text, indexed, FMX_STYLE 2.0 or object stream) and\n"
    "      writes it to OUT. Without --format the encoding follows OUT's extension\n"
    "      as the window's save does: exactly \".fsf\" gives indexed, anything else text.\n"
    "  tintlathe-cli catalogue IN\n"
    "      Prints the image catalogue of IN, one \"style name=scale\" entry per line,\n"
    "      in the window's order, scales in the regional settings of the environment.\n"
    "  tintlathe-cli export NAME OUT [--format text|indexed|binary]\n"
    "      Writes the built-in platform style NAME to OUT (encoding as for convert).\n"
    "  tintlathe-cli --help\n"
    "      Shows this text.\n"
    "\n"
    "OUT is written to a temporary file beside it and renamed only when complete.\n"
    "Errors go to standard error; the exit status is then 1.\n";

// A failure the user can act on; main prints it and exits with 1.
struct CliError {
    QString message;
};
// A command line that does not say what to do; main adds a pointer to --help.
struct UsageError : CliError {};

void print(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

TStyleFormat formatFor(const QString& fileName, const std::optional<TStyleFormat>& forced)
{
    return forced ? *forced : StyleFormatForFileName(fileName);
}

struct Arguments {
    QString command;
    QStringList positional;
    std::optional<TStyleFormat> format;
};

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
            if (i + 1 == args.size())
                throw UsageError{QStringLiteral("--format needs a value: text, indexed or binary")};
            formatName = args[++i];
        } else if (arg.startsWith(QLatin1String("--format="))) {
            formatName = arg.mid(9);
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            throw UsageError{QStringLiteral("unknown option \"%1\"").arg(arg)};
        } else {
            parsed.positional << arg;
            continue;
        }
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

void expectPositional(const Arguments& args, const QStringList& names, bool formatAllowed)
{
    if (args.format && !formatAllowed)
        throw UsageError{QStringLiteral("%1 takes no --format").arg(args.command)};
    if (args.positional.size() != names.size())
        throw UsageError{QStringLiteral("%1 needs %2").arg(args.command, names.join(u' '))};
}

std::unique_ptr<fmx::TStyleBook> load(const QString& fileName)
{
    if (QFile file(fileName); file.exists() && file.size() == 0)
        throw CliError{QStringLiteral("%1: the file is empty, no style to read").arg(fileName)};
    auto book = std::make_unique<fmx::TStyleBook>();
    book->LoadFromFile(fileName);
    for (const QString& warning : book->ReadWarnings())
        print(stderr, QStringLiteral("tintlathe-cli: warning: %1\n").arg(warning));
    return book;
}

// Never leaves a half-written OUT: QSaveFile writes beside it and renames on commit.
void save(fmx::StyleObject& root, const QString& fileName, TStyleFormat format)
{
    if (const QStringList dropped = fmx::propertiesNotStoredInIndexed(root); format == TStyleFormat::Indexed && !dropped.isEmpty())
        print(stderr, QStringLiteral("tintlathe-cli: warning: %1: the indexed encoding keeps no properties of the root object; "
                                     "dropped %2\n").arg(fileName, dropped.join(QLatin1String(", "))));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw CliError{QStringLiteral("%1: cannot create the file: %2").arg(fileName, file.errorString())};
    fmx::TStyleStreaming::SaveToStream(root, file, format);
    if (!file.commit())
        throw CliError{QStringLiteral("%1: cannot write the file: %2").arg(fileName, file.errorString())};
}

void convert(const Arguments& args)
{
    expectPositional(args, {QStringLiteral("IN"), QStringLiteral("OUT")}, true);
    const auto book = load(args.positional[0]);
    save(*book->Style(), args.positional[1], formatFor(args.positional[1], args.format));
}

void catalogue(const Arguments& args)
{
    expectPositional(args, {QStringLiteral("IN")}, false);
    const auto book = load(args.positional[0]);
    QString out;
    for (const CatalogueEntry& entry : BuildImageCatalogue(book->Style(), fmx::TFormatSettings::fromSystem()))
        out += entry.text + u'\n';
    print(stdout, out);
}

void exportStyle(const Arguments& args)
{
    expectPositional(args, {QStringLiteral("NAME"), QStringLiteral("OUT")}, true);
    const QString& name = args.positional[0];
    fmx::StyleObject* style = fmx::TStyleManager::GetStyleResource(name);
    if (!style) {
        const QStringList names = fmx::TStyleManager::StyleResourceNames();
        throw CliError{names.isEmpty()
                           ? QStringLiteral("export: this build holds no built-in styles")
                           : QStringLiteral("export: no built-in style named \"%1\"; the styles are: %2")
                                 .arg(name, names.join(QLatin1String(", ")))};
    }
    save(*style, args.positional[1], formatFor(args.positional[1], args.format));
}

int run(const QStringList& argv)
{
    if (argv.contains(QLatin1String("--help")) || argv.contains(QLatin1String("-h"))) {
        print(stdout, QString::fromLatin1(kUsage));
        return 0;
    }
    const Arguments args = parse(argv);
    if (args.command == QLatin1String("convert"))
        convert(args);
    else if (args.command == QLatin1String("catalogue"))
        catalogue(args);
    else if (args.command == QLatin1String("export"))
        exportStyle(args);
    else
        throw UsageError{QStringLiteral("unknown command \"%1\"").arg(args.command)};
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    try {
        return run(args);
    } catch (const UsageError& e) {
        print(stderr, QStringLiteral("tintlathe-cli: %1\nTry \"tintlathe-cli --help\".\n").arg(e.message));
    } catch (const CliError& e) {
        print(stderr, QStringLiteral("tintlathe-cli: %1\n").arg(e.message));
    } catch (const fmx::Exception& e) {
        print(stderr, QStringLiteral("tintlathe-cli: %1\n").arg(e.message()));
    } catch (const std::exception& e) {
        print(stderr, QStringLiteral("tintlathe-cli: %1\n").arg(QString::fromLocal8Bit(e.what())));
    }
    return 1;
}

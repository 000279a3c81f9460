#include "CliCommon.h"

#include "framework/core/Exception.h"
#include "framework/core/Heap.h"
#include "framework/style/IndexedStyle.h"

#include <QCoreApplication>
#include <QFile>

namespace cli {

const char* const kUsage =
    "Usage:\n"
    "  tintlathe-cli convert IN OUT [--format text|indexed|binary]\n"
    "      Reads the style IN (text, indexed, FMX_STYLE 2.0 or object stream) and\n"
    "      writes it to OUT. Without --format the encoding follows OUT's extension\n"
    "      as the window's save does: exactly \".fsf\" gives indexed, anything else text.\n"
    "      Writes as it reads, each property as the file has it.\n"
    "  tintlathe-cli catalogue IN\n"
    "      Prints the image catalogue of IN, one \"style name=scale\" entry per line,\n"
    "      in the window's order, scales in the regional settings of the environment.\n"
    "  tintlathe-cli export NAME OUT [--format text|indexed|binary]\n"
    "      Writes the built-in platform style NAME to OUT (encoding as for convert).\n"
    "  tintlathe-cli images STYLE DIR\n"
    "      Writes the bitmap of every catalogue entry of STYLE to DIR as PNG, under\n"
    "      the name the window's Save Image proposes (\".png\" added when it does not\n"
    "      end so), and prints one line per file written.\n"
    "  tintlathe-cli image-import STYLE ENTRY FILE OUT [--format text|indexed|binary]\n"
    "      Puts the image FILE into the catalogue entry ENTRY (\"style name=scale\", as\n"
    "      catalogue prints it) of STYLE and writes the style to OUT (as for convert).\n"
    "  tintlathe-cli recolour IN OUT (--adjust R,G,B | --replace FIND:WITH [--tolerance T]\n"
    "                | --shift H,S,L | --match FROM:TO)\n"
    "                [--all-bitmaps] [--no-color-properties] [--font FAMILY]\n"
    "      Recolours IN as the window's Apply All does and saves it to OUT (encoding\n"
    "      by OUT's extension). --adjust mixes the offsets (each -127 to 128) into\n"
    "      every catalogue bitmap and every colour property (not with\n"
    "      --no-color-properties); --font gives every font that family. --shift\n"
    "      turns hue (-180 to 180 degrees) and moves saturation and lightness (-100\n"
    "      to 100 percent) of the same; --match shifts so that FROM becomes TO.\n"
    "      --replace swaps one exact colour for another in the bitmaps only; with\n"
    "      --tolerance (0 to 100, 100 the distance of black to white) it also moves\n"
    "      the colours near FIND, less the farther they are. --all-bitmaps recolours\n"
    "      every bitmap in the style, not only the catalogue's. Colours are\n"
    "      #AARRGGBB or #RRGGBB.\n"
    "  tintlathe-cli palette STYLE [--json]\n"
    "      Prints the colours STYLE is made of, one \"colour<TAB>kind<TAB>count\" line\n"
    "      each: the colour property values (kind property, count of properties),\n"
    "      then the main colours of all its bitmaps (kind bitmap, count of pixels),\n"
    "      each most used first. --json prints one JSON document that also says\n"
    "      where each colour is used.\n"
    "  tintlathe-cli --help\n"
    "      Shows this text.\n"
    "\n"
    "OUT is written to a temporary file beside it and renamed only when complete.\n"
    "Errors go to standard error; the exit status is then 2 for a command line\n"
    "that does not say what to do, 1 for anything else.\n";

void print(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

TStyleFormat formatFor(const QString& fileName, const std::optional<TStyleFormat>& forced)
{
    return forced ? *forced : fmx::StyleFormatForFileName(fileName);
}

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

void refuseEmptyFile(const QString& fileName)
{
    if (QFile file(fileName); file.exists() && file.size() == 0)
        throw CliError{QStringLiteral("%1: the file is empty, no style to read").arg(fileName)};
}

void printWarnings(const QStringList& warnings)
{
    for (const QString& warning : warnings)
        print(stderr, QStringLiteral("tintlathe-cli: warning: %1\n").arg(warning));
}

std::unique_ptr<fmx::TStyleBook> load(const QString& fileName)
{
    refuseEmptyFile(fileName);
    auto book = std::make_unique<fmx::TStyleBook>();
    book->LoadFromFile(fileName);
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
    if (format == TStyleFormat::Indexed)
        warnDroppedRootProperties(fileName, fmx::propertiesNotStoredInIndexed(root));
    writeFile(fileName, [&](QSaveFile& file) { fmx::TStyleStreaming::SaveToStream(root, file, format); });
}

int runMain(int argc, char** argv, int (*run)(const QStringList& args))
{
    fmx::UseHugePagesForHeap();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    try {
        return run(args);
    } catch (const UsageError& e) {
        print(stderr, QStringLiteral("tintlathe-cli: %1\n\n%2").arg(e.message, QString::fromLatin1(kUsage)));
        return 2;
    } catch (const CliError& e) {
        print(stderr, QStringLiteral("tintlathe-cli: %1\n").arg(e.message));
    } catch (const fmx::Exception& e) {
        print(stderr, QStringLiteral("tintlathe-cli: %1\n").arg(e.message()));
    } catch (const std::exception& e) {
        print(stderr, QStringLiteral("tintlathe-cli: %1\n").arg(QString::fromLocal8Bit(e.what())));
    }
    return 1;
}

}  // namespace cli

// tintlathe-cli: converts styles between encodings, prints image catalogues,
// exports the built-in platform styles, recolours styles and exchanges a
// style's images with image files, for people who process many styles.

#include "framework/core/FormatSettings.h"
#include "framework/core/Exception.h"
#include "framework/core/Files.h"
#include "framework/core/Heap.h"
#include "framework/style/IndexedStyle.h"
#include "framework/style/StyleBook.h"
#include "framework/style/StyleConversion.h"
#include "framework/style/StyleManager.h"
#include "framework/graphics/AlphaColor.h"
#include "services/ImageCatalogue.h"
#include "services/ImageFiles.h"
#include "services/RecolourStyle.h"
#include "services/StyleFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <cmath>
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
    "  tintlathe-cli recolour IN OUT (--adjust R,G,B | --replace FIND:WITH)\n"
    "                [--no-color-properties] [--font FAMILY]\n"
    "      Recolours IN as the window's Apply All does and saves it to OUT (encoding\n"
    "      by OUT's extension). --adjust mixes the offsets (each -127 to 128) into\n"
    "      every catalogue bitmap and every colour property (not with\n"
    "      --no-color-properties); --font gives every font that family. --replace\n"
    "      swaps one exact colour for another in the bitmaps only; colours are\n"
    "      #AARRGGBB or #RRGGBB.\n"
    "  tintlathe-cli --help\n"
    "      Shows this text.\n"
    "\n"
    "OUT is written to a temporary file beside it and renamed only when complete.\n"
    "Errors go to standard error; the exit status is then 2 for a command line\n"
    "that does not say what to do, 1 for anything else.\n";

// A failure the user can act on; main prints it and exits with 1.
struct CliError {
    QString message;
};
// A command line that does not say what to do; main adds the usage text.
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

// A book ignores an empty file and keeps its empty style; here that is an error.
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

// Never leaves a half-written file: QSaveFile writes beside it and renames on commit.
template <typename Write> void writeFile(const QString& fileName, Write write)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw CliError{QStringLiteral("%1: cannot create the file: %2").arg(fileName, file.errorString())};
    write(file);
    if (!file.commit())
        throw CliError{QStringLiteral("%1: cannot write the file: %2").arg(fileName, file.errorString())};
}

void save(fmx::StyleObject& root, const QString& fileName, TStyleFormat format)
{
    if (format == TStyleFormat::Indexed)
        warnDroppedRootProperties(fileName, fmx::propertiesNotStoredInIndexed(root));
    writeFile(fileName, [&](QSaveFile& file) { fmx::TStyleStreaming::SaveToStream(root, file, format); });
}

// Converts as it reads, without the tree a load builds: a conversion costs
// about the time and memory of its output alone.
void convert(const Arguments& args)
{
    expectPositional(args, {QStringLiteral("IN"), QStringLiteral("OUT")}, true);
    const QString& in = args.positional[0];
    const QString& out = args.positional[1];
    refuseEmptyFile(in);
    const fmx::FileBytes bytes(in);
    writeFile(out, [&](QSaveFile& file) {
        const fmx::ConversionReport report = fmx::convertStyle(bytes.bytes(), in, file, formatFor(out, args.format));
        printWarnings(report.readWarnings);
        warnDroppedRootProperties(out, report.droppedRootProperties);
    });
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

QString entryName(const CatalogueEntry& entry)
{
    return entry.text.left(entry.text.indexOf(u'='));
}

struct ImageFile {
    QString path;
    const fmx::TBitmap* bitmap;
};

// Every entry's file under dir, all named and decoded before any is written,
// so a bad name or damaged bitmap writes nothing.
std::vector<ImageFile> imageFiles(fmx::StyleObject* root, const QDir& dir)
{
    const fmx::TFormatSettings settings = fmx::TFormatSettings::fromSystem();
    std::vector<ImageFile> files;
    QSet<QString> taken;
    for (const CatalogueEntry& entry : BuildImageCatalogue(root, settings)) {
        const float scale = CatalogueEntryScale(entry.text, settings);
        fmx::TCustomBitmapItem* item = CatalogueBitmapItem(*entry.image, scale);
        if (!item) {
            print(stderr, QStringLiteral("tintlathe-cli: %1 holds no pixels; no file written\n").arg(entry.text));
            continue;
        }
        QString name = ProposedImageFileName(entryName(entry), scale, settings);
        if (!name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
            name += QLatin1String(".png");
        // A style name is data: it must not lead out of DIR.
        if (name.contains(u'/') || name.contains(u'\\'))
            throw CliError{QStringLiteral("images: the entry \"%1\" would name a file outside the folder").arg(entry.text)};
        if (taken.contains(name.toLower()))
            throw CliError{QStringLiteral("images: two entries would write \"%1\"").arg(name)};
        taken.insert(name.toLower());
        files.push_back({dir.filePath(name), &item->Bitmap()});
    }
    return files;
}

void exportImages(const Arguments& args)
{
    expectPositional(args, {QStringLiteral("STYLE"), QStringLiteral("DIR")}, false);
    const auto book = load(args.positional[0]);
    const QDir dir(args.positional[1]);
    if (!dir.mkpath(QStringLiteral(".")))
        throw CliError{QStringLiteral("%1: cannot create the folder").arg(args.positional[1])};
    for (const ImageFile& file : imageFiles(book->Style(), dir)) {
        file.bitmap->SaveToFile(file.path);
        print(stdout, file.path + u'\n');
    }
}

void importImage(const Arguments& args)
{
    expectPositional(args, {QStringLiteral("STYLE"), QStringLiteral("ENTRY"), QStringLiteral("FILE"), QStringLiteral("OUT")},
                     true);
    const QString& styleFile = args.positional[0];
    const QString& wanted = args.positional[1];
    const auto book = load(styleFile);
    const fmx::TFormatSettings settings = fmx::TFormatSettings::fromSystem();
    for (const CatalogueEntry& entry : BuildImageCatalogue(book->Style(), settings)) {
        if (entry.text != wanted)
            continue;
        LoadImageFileInto(*entry.image, CatalogueEntryScale(entry.text, settings), args.positional[2]);
        save(*book->Style(), args.positional[3], formatFor(args.positional[3], args.format));
        return;
    }
    throw CliError{QStringLiteral("image-import: %1 has no entry \"%2\"; \"tintlathe-cli catalogue %1\" lists them")
                       .arg(styleFile, wanted)};
}

// "--name value" or "--name=value" at args[i] (i then points at the value);
// empty when args[i] is another argument.
std::optional<QString> optionValue(const QString& name, const QStringList& args, qsizetype& i)
{
    const QString& arg = args[i];
    if (arg == name) {
        if (i + 1 == args.size())
            throw UsageError{QStringLiteral("%1 needs a value").arg(name)};
        return args[++i];
    }
    if (arg.startsWith(name + u'='))
        return arg.mid(name.size() + 1);
    return std::nullopt;
}

TColorAdjustment parseOffsets(const QString& text)
{
    const QStringList parts = text.split(u',');
    float offsets[3] = {};
    bool valid = parts.size() == 3;
    for (qsizetype i = 0; valid && i < 3; ++i) {
        offsets[i] = parts[i].trimmed().toFloat(&valid);
        valid = valid && std::isfinite(offsets[i]) && offsets[i] >= -127.0f && offsets[i] <= 128.0f;
    }
    if (!valid)
        throw UsageError{QStringLiteral("--adjust needs three offsets R,G,B from -127 to 128, not \"%1\"").arg(text)};
    return {offsets[0], offsets[1], offsets[2]};
}

// The window's colour text "#AARRGGBB", or "#RRGGBB" for an opaque colour.
std::optional<fmx::TAlphaColor> parseColor(const QString& text)
{
    if (text.size() == 7 && text.startsWith(u'#'))
        return fmx::colorFromHexText(QStringLiteral("#FF") + text.mid(1));
    return text.startsWith(u'#') ? fmx::colorFromHexText(text) : std::nullopt;
}

TColorReplacement parseReplacement(const QString& text)
{
    const QStringList parts = text.split(u':');
    const std::optional<fmx::TAlphaColor> find = parts.size() == 2 ? parseColor(parts[0]) : std::nullopt;
    const std::optional<fmx::TAlphaColor> with = parts.size() == 2 ? parseColor(parts[1]) : std::nullopt;
    if (!find || !with)
        throw UsageError{
            QStringLiteral("--replace needs FIND:WITH, each #AARRGGBB or #RRGGBB, not \"%1\"").arg(text)};
    return {*find, *with};
}

struct RecolourArguments {
    QStringList positional;
    TStyleRecolour recolour;
};

RecolourArguments parseRecolour(const QStringList& args)
{
    RecolourArguments parsed;
    bool bitmapsGiven = false, propertyOptionGiven = false;
    const auto setBitmaps = [&](auto edit) {
        if (bitmapsGiven)
            throw UsageError{QStringLiteral("recolour takes one of --adjust and --replace, once")};
        bitmapsGiven = true;
        parsed.recolour.bitmaps = edit;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (const auto offsets = optionValue(QStringLiteral("--adjust"), args, i)) {
            setBitmaps(parseOffsets(*offsets));
        } else if (const auto replacement = optionValue(QStringLiteral("--replace"), args, i)) {
            setBitmaps(parseReplacement(*replacement));
        } else if (const auto family = optionValue(QStringLiteral("--font"), args, i)) {
            if (family->trimmed().isEmpty())
                throw UsageError{QStringLiteral("--font needs a family name")};
            parsed.recolour.fontFamily = *family;
            propertyOptionGiven = true;
        } else if (args[i] == QLatin1String("--no-color-properties")) {
            parsed.recolour.adjustColors = false;
            propertyOptionGiven = true;
        } else if (args[i].startsWith(u'-') && args[i].size() > 1) {
            throw UsageError{QStringLiteral("unknown option \"%1\"").arg(args[i])};
        } else {
            parsed.positional << args[i];
        }
    }
    if (parsed.positional.size() != 2)
        throw UsageError{QStringLiteral("recolour needs IN OUT")};
    if (!bitmapsGiven)
        throw UsageError{QStringLiteral("recolour needs --adjust or --replace")};
    if (propertyOptionGiven && std::holds_alternative<TColorReplacement>(parsed.recolour.bitmaps))
        throw UsageError{QStringLiteral("--no-color-properties and --font go with --adjust only")};
    return parsed;
}

// Opened and saved as the window does, so the result equals Apply All then Save.
void recolour(const QStringList& args)
{
    const RecolourArguments parsed = parseRecolour(args);
    const QString& in = parsed.positional[0];
    refuseEmptyFile(in);
    fmx::TStyleBook book;
    LoadStyleFileInto(book, in);
    RecolourStyle(*book.Style(), parsed.recolour);
    SaveStyleFile(*book.Style(), parsed.positional[1]);
}

int run(const QStringList& argv)
{
    if (argv.contains(QLatin1String("--help")) || argv.contains(QLatin1String("-h"))) {
        print(stdout, QString::fromLatin1(kUsage));
        return 0;
    }
    if (!argv.isEmpty() && argv.first() == QLatin1String("recolour")) {
        recolour(argv.mid(1));
        return 0;
    }
    const Arguments args = parse(argv);
    if (args.command == QLatin1String("convert"))
        convert(args);
    else if (args.command == QLatin1String("catalogue"))
        catalogue(args);
    else if (args.command == QLatin1String("export"))
        exportStyle(args);
    else if (args.command == QLatin1String("images"))
        exportImages(args);
    else if (args.command == QLatin1String("image-import"))
        importImage(args);
    else
        throw UsageError{QStringLiteral("unknown command \"%1\"").arg(args.command)};
    return 0;
}

}  // namespace

int main(int argc, char** argv)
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

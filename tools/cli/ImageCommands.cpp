// tintlathe-cli-images: the commands of tintlathe-cli that read or write
// images (catalogue, images, image-import, recolour); tintlathe-cli hands
// them here, so that converting styles never loads the image libraries.

#include "CliCommon.h"
#include "Worker.h"

#include "framework/core/Files.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/Parallel.h"
#include "framework/graphics/AlphaColor.h"
#include "framework/style/TextNames.h"
#include "services/ImageCatalogue.h"
#include "services/ImageFiles.h"
#include "services/RecolourStyle.h"
#include "services/StyleCommands.h"
#include "services/StyleFile.h"
#include "services/StylePalette.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using namespace cli;

namespace {

// Entry text has the form "name=scale", and this keeps everything before the first '='. For
// example, "icons.png=1.5" gives "icons.png". If the text has no '=', indexOf returns -1 and
// QString::left with a negative count returns the whole text.
QString entryName(const CatalogueEntry& entry)
{
    return entry.text.left(entry.text.indexOf(u'='));
}

// An entry's own item as stored: its size read from the PNG header, nothing
// decoded; null for a size the bytes do not give.
QJsonObject entryJson(const CatalogueEntry& entry, const fmx::TFormatSettings& settings)
{
    // Reads the scale back from the entry text with the same settings the catalogue was built
    // with. It then asks the entry's multi-resolution bitmap for the item of that scale. When no
    // item comes back, png stays empty.
    const float scale = CatalogueEntryScale(entry.text, settings);
    const fmx::TCustomBitmapItem* item = fmx::MultiResBitmapOf(*entry.image).ItemByScale(scale, true, true);
    QByteArray png = item ? item->StoredPng() : QByteArray();
    QBuffer buffer(&png);
    // QImageReader::size reads only the PNG header through the buffer. An empty PNG gives a valid
    // 0 by 0 size, so width and height are 0 and storedBytes is 0. Bytes whose header the reader
    // cannot read give an invalid size, so width and height become JSON null.
    const QSize size = png.isEmpty() ? QSize(0, 0) : QImageReader(&buffer, "png").size();
    return {{QStringLiteral("entry"), entry.text},
            {QStringLiteral("name"), entryName(entry)},
            {QStringLiteral("scale"), double(scale)},
            {QStringLiteral("width"), size.isValid() ? QJsonValue(size.width()) : QJsonValue()},
            {QStringLiteral("height"), size.isValid() ? QJsonValue(size.height()) : QJsonValue()},
            {QStringLiteral("storedBytes"), png.size()}};
}

// Takes IN and optionally --json, but no --format. The catalogue is built with the system's
// regional settings, so each entry's scale shows the local decimal separator. The output is either
// the entry texts, one per line, or one JSON document naming the file with an object per entry.
void catalogue(const Arguments& args)
{
    expectPositional(args, {QStringLiteral("IN")}, false, true);
    const auto book = load(args.positional[0]);
    const fmx::TFormatSettings settings = fmx::TFormatSettings::fromSystem();
    const std::vector<CatalogueEntry> entries = BuildImageCatalogue(book->Style(), settings);
    if (args.json) {
        QJsonArray list;
        for (const CatalogueEntry& entry : entries)
            list.append(entryJson(entry, settings));
        printJson({{QStringLiteral("file"), args.positional[0]}, {QStringLiteral("entries"), list}});
        return;
    }
    // The whole listing is gathered into one string and printed in a single call.
    QString out;
    for (const CatalogueEntry& entry : entries)
        out += entry.text + u'\n';
    print(stdout, out);
}

// One file to write: its path inside DIR and the index of the catalogue item whose PNG it
// receives. Several entries can belong to one item, so several files may share one encoded PNG.
struct ImageFile {
    QString path;
    size_t item;  // into the catalogue's items
};

// A style name is data: it must not lead out of DIR, name another file than
// the one printed (a NUL ends a name for the system), nor write through a
// link someone put there.
void refuseUnsafeName(const CatalogueEntry& entry, const QString& name, const QDir& dir)
{
    // Messages show the entry text through printableName rather than raw.
    const QString shown = fmx::printableName(entry.text);
    if (name.contains(u'/') || name.contains(u'\\'))
        throw CliError{QStringLiteral("images: the entry \"%1\" would name a file outside the folder").arg(shown)};
    // Refuses any character in Unicode category Other_Control, such as NUL, tab or newline.
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        throw CliError{QStringLiteral("images: the entry \"%1\" would name a file with a control character").arg(shown)};
    // isSymLink looks at the link itself without following it, so a link is refused whether or not
    // its target exists. An ordinary existing file is not refused and is replaced by the write.
    if (QFileInfo(dir.filePath(name)).isSymLink())
        throw CliError{QStringLiteral("images: %1 is a symbolic link, which is not followed").arg(dir.filePath(name))};
}

// Every entry's file under dir, all named before any bitmap is decoded, so
// a bad name writes nothing.
std::vector<ImageFile> imageFiles(const std::vector<CatalogueEntry>& catalogue,
                                  const std::vector<CatalogueItem>& items, const QDir& dir,
                                  const fmx::TFormatSettings& settings)
{
    // Inverts the items' entry lists, so that itemOfEntry[e] is the index of the item that lists
    // entry e. The slot stays empty for an entry that no item lists.
    std::vector<std::optional<size_t>> itemOfEntry(catalogue.size());
    for (size_t i = 0; i < items.size(); ++i)
        for (const size_t entry : items[i].entries)
            itemOfEntry[entry] = i;
    std::vector<ImageFile> files;
    QSet<QString> taken;
    // Walks the catalogue in order, so the files come out in catalogue order. The first unsafe or
    // clashing name throws before any bitmap is decoded or any file is written.
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const CatalogueEntry& entry = catalogue[i];
        // An entry that no item claims has no pixels. It is skipped with a warning instead of
        // failing the whole command.
        if (!itemOfEntry[i]) {
            printWarnings({QStringLiteral("%1 holds no pixels; no file written").arg(entry.text)});
            continue;
        }
        const float scale = CatalogueEntryScale(entry.text, settings);
        QString name = ProposedImageFileName(entryName(entry), scale, settings);
        // The proposal may already end in ".png" in any letter case: "icons.PNG" is kept as it is,
        // while "icons" becomes "icons.png".
        if (!name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
            name += QLatin1String(".png");
        refuseUnsafeName(entry, name, dir);
        // Clashes are checked on the lowercased name, so "A.png" and "a.png" count as one file, as
        // they would on a case-insensitive file system. An unsafe name is reported by
        // refuseUnsafeName before this check.
        if (taken.contains(name.toLower()))
            throw CliError{QStringLiteral("images: two entries would write \"%1\"").arg(name)};
        taken.insert(name.toLower());
        files.push_back({dir.filePath(name), *itemOfEntry[i]});
    }
    return files;
}

// The PNG file of each item, made bitmap by bitmap on both cores: decoded,
// encoded, freed. All are made before any is written, so a damaged bitmap
// writes nothing; the files together are about as large as the style.
std::vector<QByteArray> encodeImageFiles(const std::vector<CatalogueEntry>& catalogue,
                                         const std::vector<CatalogueItem>& items)
{
    // One slot per item, each filled by its own index, so no two threads write the same slot.
    // Progress counts items, not files.
    std::vector<QByteArray> encoded(items.size());
    TerminalProgress progress(QStringLiteral("exporting images"));
    progress.Start(qint64(items.size()));
    // Each item is decoded, encoded as PNG and then flushed straight away. This keeps the number
    // of decoded bitmaps held at once to those in progress. An empty result means encoding failed,
    // and the error names the first entry of that item.
    fmx::ParallelFor(items.size(), fmx::kBitmapThreads, [&](size_t i) {
        encoded[i] = fmx::encodePng(items[i].item->Bitmap().image());
        items[i].item->Flush();
        if (encoded[i].isEmpty())
            throw CliError{QStringLiteral("images: %1 cannot be encoded as PNG")
                               .arg(catalogue[items[i].entries.front()].text)};
        progress.Advance();
    });
    progress.Announce();
    return encoded;
}

// The steps run in a fixed order: create the folder, check every name, encode every PNG, then
// write the files one by one. Each path is printed only after its write succeeds. A failing write
// stops the loop, and the files written before it stay on disk.
void exportImages(const Arguments& args)
{
    expectPositional(args, {QStringLiteral("STYLE"), QStringLiteral("DIR")}, false);
    const auto book = load(args.positional[0]);
    const QDir dir(args.positional[1]);
    // mkpath(".") creates DIR and any missing parent folders. It also succeeds when DIR already
    // exists.
    if (!dir.mkpath(QStringLiteral(".")))
        throw CliError{QStringLiteral("%1: cannot create the folder").arg(args.positional[1])};
    const fmx::TFormatSettings settings = fmx::TFormatSettings::fromSystem();
    const std::vector<CatalogueEntry> catalogue = BuildImageCatalogue(book->Style(), settings);
    const std::vector<CatalogueItem> items = CatalogueItems(catalogue, settings);
    const std::vector<ImageFile> files = imageFiles(catalogue, items, dir, settings);
    const std::vector<QByteArray> encoded = encodeImageFiles(catalogue, items);
    for (const ImageFile& file : files) {
        writeFile(file.path, [&](QIODevice& out) { fmx::WriteAll(out, encoded[file.item]); });
        print(stdout, file.path + u'\n');
    }
}

// Takes four positionals and allows --format. ENTRY must equal an entry text exactly, including
// the locale's decimal separator. For example, "icons.png=1,5" matches only under a locale that
// prints a comma.
void importImage(const Arguments& args)
{
    expectPositional(args, {QStringLiteral("STYLE"), QStringLiteral("ENTRY"), QStringLiteral("FILE"), QStringLiteral("OUT")},
                     true);
    const QString& styleFile = args.positional[0];
    const QString& wanted = args.positional[1];
    const auto book = load(styleFile);
    const fmx::TFormatSettings settings = fmx::TFormatSettings::fromSystem();
    const std::vector<CatalogueEntry> entries = BuildImageCatalogue(book->Style(), settings);
    // Counts with an int because the command takes the entry's position as an int. The first exact
    // match is loaded into the style in memory, which is then saved to OUT, and the function
    // returns. Reaching the throw therefore means that no entry matched.
    for (int index = 0; index < int(entries.size()); ++index) {
        const CatalogueEntry& entry = entries[size_t(index)];
        if (entry.text != wanted)
            continue;
        // The window's command; there is no history to keep here.
        LoadImageCommand(index, *entry.image, CatalogueEntryScale(entry.text, settings), args.positional[2])
            .Work(*book->Style());
        // The encoding comes from --format when given; otherwise formatFor chooses it from OUT's
        // name.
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
    // In the two-word form, i is advanced onto the value so the caller's loop skips it;
    // "--adjust=1,2,3" leaves i in place. A bare option name as the last argument is a usage
    // error. Matching the prefix requires the '=', so "--fontx" is not taken for --font.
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

// The window's colour text "#AARRGGBB", or "#RRGGBB" for an opaque colour.
std::optional<fmx::TAlphaColor> parseColor(const QString& text)
{
    // A seven-character "#RRGGBB" gets an "FF" alpha in front, so "#336699" is read as
    // "#FF336699". Any other text starting with '#' goes to colorFromHexText unchanged. Text
    // without '#' is refused.
    if (text.size() == 7 && text.startsWith(u'#'))
        return fmx::colorFromHexText(QStringLiteral("#FF") + text.mid(1));
    return text.startsWith(u'#') ? fmx::colorFromHexText(text) : std::nullopt;
}

// "A:B", each colour as parseColor reads it.
TColorReplacement parseColorPair(const QString& option, const QString& names, const QString& text)
{
    // Splits on every ':', so exactly two parts are required. A missing colon or a third part
    // fails, and so does either side that parseColor refuses, all with the same message naming the
    // option.
    const QStringList parts = text.split(u':');
    const std::optional<fmx::TAlphaColor> first = parts.size() == 2 ? parseColor(parts[0]) : std::nullopt;
    const std::optional<fmx::TAlphaColor> second = parts.size() == 2 ? parseColor(parts[1]) : std::nullopt;
    if (!first || !second)
        throw UsageError{
            QStringLiteral("%1 needs %2, each #AARRGGBB or #RRGGBB, not \"%3\"").arg(option, names, text)};
    return {*first, *second};
}

// Numbers separated by commas, each within its range; empty when the text is not that.
std::optional<std::vector<float>> parseNumbers(const QString& text, const std::vector<std::pair<float, float>>& ranges)
{
    // The count of parts must equal the count of ranges, so "10,0" fails for --shift, which needs
    // three. Each part is trimmed, must parse as a finite float and must lie inside its inclusive
    // range: "-180, 100,-100" passes and "181,0,0" fails.
    const QStringList parts = text.split(u',');
    if (size_t(parts.size()) != ranges.size())
        return std::nullopt;
    std::vector<float> numbers;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool valid = false;
        const float number = parts[i].trimmed().toFloat(&valid);
        if (!valid || !std::isfinite(number) || number < ranges[size_t(i)].first || number > ranges[size_t(i)].second)
            return std::nullopt;
        numbers.push_back(number);
    }
    return numbers;
}

TColorShift parseShift(const QString& text)
{
    const auto numbers = parseNumbers(text, {{-180.0f, 180.0f}, {-100.0f, 100.0f}, {-100.0f, 100.0f}});
    if (!numbers)
        throw UsageError{QStringLiteral("--shift needs H,S,L: hue -180 to 180, saturation and lightness -100 to "
                                        "100, not \"%1\"")
                             .arg(text)};
    return {(*numbers)[0], (*numbers)[1], (*numbers)[2]};
}

// The offsets are floats, so fractions such as 0.5 pass as long as they stay within -127 to 128.
TColorAdjustment parseOffsets(const QString& text)
{
    const auto numbers = parseNumbers(text, {{-127.0f, 128.0f}, {-127.0f, 128.0f}, {-127.0f, 128.0f}});
    if (!numbers)
        throw UsageError{QStringLiteral("--adjust needs three offsets R,G,B from -127 to 128, not \"%1\"").arg(text)};
    return {(*numbers)[0], (*numbers)[1], (*numbers)[2]};
}

float parseTolerance(const QString& text)
{
    const auto numbers = parseNumbers(text, {{0.0f, 100.0f}});
    if (!numbers)
        throw UsageError{QStringLiteral("--tolerance needs a number from 0 to 100, not \"%1\"").arg(text)};
    return numbers->front();
}

// The result of parsing recolour's command line: IN and OUT, plus the complete edit to apply.
struct RecolourArguments {
    QStringList positional;
    TStyleRecolour recolour;
};

// Options may come before, between or after IN and OUT. The four bitmap edits exclude one another,
// and a usage error names the first rule broken.
RecolourArguments parseRecolour(const QStringList& args)
{
    RecolourArguments parsed;
    bool bitmapsGiven = false, propertyOptionGiven = false;
    std::optional<float> tolerance;
    // Stores any of the edit types in the bitmaps variant. A second call, even repeating the same
    // option, is a usage error.
    const auto setBitmaps = [&](auto edit) {
        if (bitmapsGiven)
            throw UsageError{QStringLiteral("recolour takes one of --adjust, --replace, --shift and --match, once")};
        bitmapsGiven = true;
        parsed.recolour.bitmaps = edit;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (const auto offsets = optionValue(QStringLiteral("--adjust"), args, i)) {
            setBitmaps(parseOffsets(*offsets));
        } else if (const auto replacement = optionValue(QStringLiteral("--replace"), args, i)) {
            setBitmaps(parseColorPair(QStringLiteral("--replace"), QStringLiteral("FIND:WITH"), *replacement));
        } else if (const auto shift = optionValue(QStringLiteral("--shift"), args, i)) {
            setBitmaps(parseShift(*shift));
        } else if (const auto match = optionValue(QStringLiteral("--match"), args, i)) {
            const TColorReplacement colors = parseColorPair(QStringLiteral("--match"), QStringLiteral("FROM:TO"), *match);
            // --match becomes a shift at parse time: MatchColorShift gives the change of hue,
            // saturation and lightness that takes FROM to TO.
            setBitmaps(MatchColorShift(colors.find, colors.replace));
        } else if (const auto value = optionValue(QStringLiteral("--tolerance"), args, i)) {
            if (tolerance)
                throw UsageError{QStringLiteral("--tolerance given twice")};
            tolerance = parseTolerance(*value);
        } else if (args[i] == QLatin1String("--all-bitmaps")) {
            parsed.recolour.allBitmaps = true;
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
    // These checks run after the loop, so option order does not matter. For example, --tolerance
    // may come before --replace.
    if (parsed.positional.size() != 2)
        throw UsageError{QStringLiteral("recolour needs IN OUT")};
    if (!bitmapsGiven)
        throw UsageError{QStringLiteral("recolour needs --adjust, --replace, --shift or --match")};
    const auto* replacement = std::get_if<TColorReplacement>(&parsed.recolour.bitmaps);
    // --font and --no-color-properties are refused with --replace, since a replacement is applied
    // to bitmaps only.
    if (propertyOptionGiven && replacement)
        throw UsageError{QStringLiteral("--no-color-properties and --font go with --adjust, --shift and --match only")};
    if (tolerance) {
        if (!replacement)
            throw UsageError{QStringLiteral("--tolerance goes with --replace only")};
        // The exact replacement is rebuilt as a tolerance replacement that carries both colours,
        // so a tolerance of 0 is still stored as a tolerance replacement.
        parsed.recolour.bitmaps = TToleranceReplacement{replacement->find, replacement->replace, *tolerance};
    }
    return parsed;
}

// Opened and saved as the window does, so the result equals Apply All then Save.
void recolour(const QStringList& args)
{
    const RecolourArguments parsed = parseRecolour(args);
    const QString& in = parsed.positional[0];
    // The style is read with ReadStyleFile, as the window opens files, so the empty-file refusal
    // is made separately before reading.
    refuseEmptyFile(in);
    // Each phase gets its own progress line, cleared before the next phase starts. The unique_ptr
    // owns the style across all three phases.
    const std::unique_ptr<fmx::StyleObject> style = withProgress(
        QStringLiteral("reading"), [&](fmx::TProgress* progress) { return ReadStyleFile(in, progress).root; });
    withProgress(QStringLiteral("recolouring"), [&](fmx::TProgress* progress) {
        RecolourCommand(parsed.recolour, progress).Work(*style);
    });
    withProgress(QStringLiteral("saving"),
                 [&](fmx::TProgress* progress) { SaveStyleFile(*style, parsed.positional[1], progress); });
}

QString hexText(fmx::TAlphaColor color)
{
    // Eight uppercase hex digits padded with zeros. For example, the value 0xFF00 becomes
    // "#0000FF00".
    return u'#' + QString::number(color, 16).rightJustified(8, u'0').toUpper();
}

void palette(const QStringList& args)
{
    // Parsed by hand. --json may stand anywhere and every copy of it is removed. Any other option
    // is refused, and exactly one STYLE must remain.
    const bool json = args.contains(QLatin1String("--json"));
    QStringList positional = args;
    positional.removeAll(QStringLiteral("--json"));
    for (const QString& arg : positional)
        if (arg.startsWith(u'-') && arg.size() > 1)
            throw UsageError{QStringLiteral("unknown option \"%1\"").arg(arg)};
    if (positional.size() != 1)
        throw UsageError{QStringLiteral("palette needs STYLE")};
    const auto book = load(positional[0]);
    const std::vector<TPaletteColor> colors = StylePalette(*book->Style());
    if (json) {
        QJsonArray entries;
        for (const TPaletteColor& color : colors)
            entries.append(QJsonObject{{QStringLiteral("color"), hexText(color.color)},
                                       {QStringLiteral("kind"), PaletteKindName(color.kind)},
                                       {QStringLiteral("count"), color.count},
                                       {QStringLiteral("where"), QJsonArray::fromStringList(color.where)}});
        print(stdout, QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("palette"), entries}}).toJson()));
        return;
    }
    QString out;
    for (const TPaletteColor& color : colors)
        out += QStringLiteral("%1\t%2\t%3\n").arg(hexText(color.color), PaletteKindName(color.kind)).arg(color.count);
    print(stdout, out);
}

// recolour and palette are dispatched before parse, each reading its own options from the raw
// arguments. The other three commands go through parse first, and any other command name is a
// usage error.
int run(const QStringList& argv)
{
    if (!argv.isEmpty() && argv.first() == QLatin1String("recolour")) {
        recolour(argv.mid(1));
        return 0;
    }
    if (!argv.isEmpty() && argv.first() == QLatin1String("palette")) {
        palette(argv.mid(1));
        return 0;
    }
    const Arguments args = parse(argv);
    if (args.command == QLatin1String("catalogue"))
        catalogue(args);
    else if (args.command == QLatin1String("images"))
        exportImages(args);
    else if (args.command == QLatin1String("image-import"))
        importImage(args);
    else
        throw UsageError{QStringLiteral("unknown command \"%1\"").arg(args.command)};
    return 0;
}

}  // namespace

// Calls endWithParent first, then hands over to runMain, which turns what run throws into exit
// status 1 or 2.
int main(int argc, char** argv)
{
    endWithParent();
    return runMain(argc, argv, run);
}

/*
 * Runs the real tintlathe-cli through runCli against files written into each fixture's scratch
 * folder, then checks exit codes, standard output, standard error and the files left behind.
 * Fixtures are style texts built inline (kStyle, styleWithANestedImage, styleWithImage) or styles
 * exported by the program itself. Many cases feed one command's output into another: convert and
 * then catalogue, or images and then image-import, one entry at a time. The helpers in the
 * anonymous namespaces load results back through TStyleBook, so pixels can be compared without the
 * program. The exit status is 0 on success, 1 when reading or writing a file fails, and 2 for bad
 * arguments, which also print the usage.
 */
#include "CliRun.h"

#include "framework/graphics/MultiResBitmap.h"
#include "framework/style/BinaryObjectStream.h"
#include "framework/style/StyleBook.h"
#include "framework/style/StyleManager.h"

#include <gtest/gtest.h>

#include <functional>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace clitest;

namespace {

// A small style in written form: a description, a non-image object, two images.
const char* const kStyle =
    "object TStyleContainer\r\n"
    "  object TStyleDescription\r\n"
    "    StyleName = 'Description'\r\n"
    "    MobilePlatform = False\r\n"
    "  end\r\n"
    "  object TLayout\r\n"
    "    StyleName = 'buttonstyle'\r\n"
    "    Opacity = 0.899999976158142100s\r\n"
    "  end\r\n"
    "  object TImage\r\n"
    "    StyleName = 'Sample style.png'\r\n"
    "    MultiResBitmap = <\r\n"
    "      item\r\n"
    "        Scale = 2.000000000000000000\r\n"
    "      end\r\n"
    "      item\r\n"
    "        Scale = 1.500000000000000000\r\n"
    "      end\r\n"
    "      item\r\n"
    "      end>\r\n"
    "  end\r\n"
    "  object TImage\r\n"
    "    StyleName = 'second.png'\r\n"
    "    MultiResBitmap = <\r\n"
    "      item\r\n"
    "        Scale = 1.100000023841858000s\r\n"
    "      end>\r\n"
    "  end\r\n"
    "end\r\n";

}  // namespace

TEST_F(Cli, HelpDescribesEveryCommand)
{
    const Result r = runCli({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    // Each fragment is searched for on its own, so only the text inside one fragment has to be
    // contiguous; for instance "[--tolerance T]" may sit on another line than the recolour
    // synopsis before it.
    for (const char* text : {"convert IN OUT [--format text|indexed|binary]", "catalogue IN", "export NAME OUT",
                             "images STYLE DIR", "image-import STYLE ENTRY FILE OUT",
                             "recolour IN OUT (--adjust R,G,B | --replace FIND:WITH", "[--tolerance T]",
                             "--shift H,S,L | --match FROM:TO", "[--all-bitmaps]", "palette STYLE [--json]"})
        EXPECT_TRUE(r.out.contains(QLatin1String(text))) << text;
    // Help is written only to standard output, so anything on standard error fails the case.
    EXPECT_TRUE(r.err.isEmpty());
}

TEST_F(Cli, ConvertChoosesTheEncodingAndRoundTrips)
{
    const QString in = write(QStringLiteral("in.style"), kStyle);
    // The rows fix how convert picks an encoding. Only the exact lowercase ".fsf" suffix gives the
    // indexed form, so "b.FSF" and "c.fsF" get text. In "dir.fsf/style" only the file's own suffix
    // counts, not the folder's. An explicit --format, written as two words or as
    // "--format=indexed", overrides the suffix either way.
    struct Case {
        const char* out;
        QStringList options;
        QByteArray begins;
    } cases[] = {
        {"a.fsf", {}, "FMX_STYLE 2.5"},
        {"b.FSF", {}, "object TStyleContainer"},
        {"c.fsF", {}, "object TStyleContainer"},
        {"d.style", {}, "object TStyleContainer"},
        {"noextension", {}, "object TStyleContainer"},
        {"dir.fsf/style", {}, "object TStyleContainer"},
        {"e.fsf", {QStringLiteral("--format"), QStringLiteral("text")}, "object TStyleContainer"},
        {"f.style", {QStringLiteral("--format"), QStringLiteral("binary")}, "TPF0"},
        {"g.bin", {QStringLiteral("--format=indexed")}, "FMX_STYLE 2.5"},
    };
    // convert does not create folders (see the missing-folder errors further down), so "dir.fsf"
    // has to exist before its row runs.
    QDir(dir.path()).mkdir(QStringLiteral("dir.fsf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        const QString out = path(QString::fromLatin1(c.out));
        // Options are appended after IN OUT, so they are accepted after the positional arguments.
        const Result r = runCli(QStringList{QStringLiteral("convert"), in, out} + c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Only the leading bytes are checked here; the round trip below checks the content.
        EXPECT_TRUE(read(QString::fromLatin1(c.out)).startsWith(c.begins));
        // Back to text gives the very bytes we started from.
        const Result back = runCli({QStringLiteral("convert"), out, path(QStringLiteral("back.style"))});
        // "back.style" always gets text. For the indexed rows a byte comparison would fail because
        // the image order changes, so the two catalogues (images only) are compared instead. The
        // text and binary rows must give kStyle back exactly, including CRLF endings and float
        // spellings such as "0.899999976158142100s".
        ASSERT_EQ(back.exitCode, 0) << back.err.toStdString();
        // The indexed file stores the images first, as the reader orders them.
        if (c.begins == "FMX_STYLE 2.5")
            EXPECT_EQ(runCli({QStringLiteral("catalogue"), path(QStringLiteral("back.style"))}).out,
                      runCli({QStringLiteral("catalogue"), in}).out);
        else
            EXPECT_EQ(read(QStringLiteral("back.style")).toStdString(), QByteArray(kStyle).toStdString());
    }
}

TEST_F(Cli, CataloguePrintsTheWindowsEntries)
{
    const QString in = write(QStringLiteral("in.style"), kStyle);
    // One line per item, in item order, as name=scale. An item without Scale lists as 1, and the
    // single-precision "1.100000023841858000s" prints as 1.10000002384186.
    const QString expected = QStringLiteral("Sample style.png=2\nSample style.png=1.5\nSample style.png=1\n"
                                            "second.png=1.10000002384186\n");
    const Result r = runCli({QStringLiteral("catalogue"), in});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, expected);
    // Under a German locale the scale is written with a decimal comma.
    const Result comma = runCli({QStringLiteral("catalogue"), in}, QStringLiteral("de_DE.UTF-8"));
    // Every '.' becomes ',' and then ",png" is turned back into ".png", so only the scale
    // separators change: "Sample style.png=1.5" becomes "Sample style,png=1,5" and then "Sample
    // style.png=1,5".
    EXPECT_EQ(comma.out, QString(expected).replace(u'.', u',').replace(QLatin1String(",png"), QLatin1String(".png")));

    // An index that lists the other objects first still gives images first.
    fmx::BinaryWriter index;
    // Builds an indexed file by hand: an index list of name and size pairs, then the object
    // streams concatenated in the same order.
    index.writeType(fmx::BinaryValueType::List);
    QByteArray streams;
    // Both objects are TImage with one item at scale 3 and differ only in StyleName, yet only
    // "x.png" is expected in the catalogue.
    for (const char* name : {"other", "x.png"}) {
        fmx::StyleObject object(QStringLiteral("TImage"));
        object.setProperty(QStringLiteral("StyleName"), QString::fromLatin1(name));
        fmx::CollectionItem item;
        item.set(QStringLiteral("Scale"), fmx::FloatValue{3.0L});
        object.setProperty(QStringLiteral("MultiResBitmap"), fmx::CollectionValue{{item}});
        const QByteArray stream = fmx::writeBinaryObjectStream(object);
        index.writeString(QString::fromLatin1(name));
        // Each index pair holds the name and the byte length of that object's stream, in the order
        // the streams are appended to streams.
        index.writeInteger(stream.size());
        streams += stream;
    }
    // The zero byte follows the last pair and closes the list opened by writeType(List).
    index.writeByte(0);
    // The file is the same "FMX_STYLE 2.5" signature that convert writes for .fsf, then the index,
    // then the streams.
    const QString indexed = write(QStringLiteral("hand.fsf"), "FMX_STYLE 2.5" + index.take() + streams);
    EXPECT_EQ(runCli({QStringLiteral("catalogue"), indexed}).out, QStringLiteral("x.png=3\n"));
    const Result converted = runCli({QStringLiteral("convert"), indexed, path(QStringLiteral("hand.style"))});
    ASSERT_EQ(converted.exitCode, 0);
    // The text written by convert must put 'x.png' before 'other', the reverse of the index order.
    EXPECT_LT(read(QStringLiteral("hand.style")).indexOf("'x.png'"), read(QStringLiteral("hand.style")).indexOf("'other'"));
}

TEST_F(Cli, CatalogueJsonIsOneDocumentOfEveryEntrysSizes)
{
    // Different widths and heights make a swapped width and height visible in the JSON.
    const QByteArray wide = samplePng(3, 2);
    const QByteArray tall = samplePng(4, 7);
    // The first name holds double quotes, so the JSON must escape them. Its second item has
    // neither Scale nor PNG.
    const QString in = write(QStringLiteral("in.style"),
                             "object TStyleContainer\r\n"
                             "  object TImage\r\n    StyleName = 'a \"b\".png'\r\n    MultiResBitmap = <\r\n"
                             "      item\r\n        Scale = 1.5\r\n        PNG = {" + wide.toHex().toUpper() + "}\r\n      end\r\n"
                             "      item\r\n      end>\r\n  end\r\n"
                             "  object TImage\r\n    StyleName = 'c.png'\r\n    MultiResBitmap = <\r\n"
                             "      item\r\n        Scale = 2\r\n        PNG = {" + tall.toHex().toUpper() + "}\r\n      end>\r\n"
                             "  end\r\nend\r\n");
    // One expected JSON object of the "entries" array, field by field.
    struct Entry {
        QString entry;
        QString name;
        double scale;
        int width, height;
        qsizetype storedBytes;
    };
    // The item without PNG expects width, height and storedBytes to be 0. storedBytes is the
    // length of the stored PNG bytes.
    const std::vector<Entry> expected = {
        {QStringLiteral("a \"b\".png=1.5"), QStringLiteral("a \"b\".png"), 1.5, 3, 2, wide.size()},
        {QStringLiteral("a \"b\".png=1"), QStringLiteral("a \"b\".png"), 1, 0, 0, 0},
        {QStringLiteral("c.png=2"), QStringLiteral("c.png"), 2, 4, 7, tall.size()},
    };
    // The entry text follows the regional settings; the numbers never do.
    for (const QString& locale : {QStringLiteral("C.UTF-8"), QStringLiteral("de_DE.UTF-8")}) {
        SCOPED_TRACE(locale.toStdString());
        // --json comes before IN here and after IN in the damaged case below, so its position is
        // free.
        const Result r = runCli({QStringLiteral("catalogue"), QStringLiteral("--json"), in}, locale);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(r.out.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
        // "file" echoes the path exactly as it was passed.
        EXPECT_EQ(document.object().value(QStringLiteral("file")).toString(), in);
        const QJsonArray entries = document.object().value(QStringLiteral("entries")).toArray();
        ASSERT_EQ(entries.size(), qsizetype(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            const QJsonObject entry = entries[qsizetype(i)].toObject();
            const Entry& e = expected[i];
            // Only the "entry" text follows the locale: "=1.5" becomes "=1,5", while "=1" and "=2"
            // are the same in both. The "scale" number stays a JSON number.
            EXPECT_EQ(entry.value(QStringLiteral("entry")).toString(),
                      locale.startsWith(u'd') ? QString(e.entry).replace(QLatin1String("=1.5"), QLatin1String("=1,5")) : e.entry);
            EXPECT_EQ(entry.value(QStringLiteral("name")).toString(), e.name);
            // Exact double comparison holds because 1.5, 1 and 2 are exact in binary.
            EXPECT_EQ(entry.value(QStringLiteral("scale")).toDouble(), e.scale);
            // With the -1 default, a missing or non-numeric key fails the check, so a 0 has to be
            // present as a real number.
            EXPECT_EQ(entry.value(QStringLiteral("width")).toInt(-1), e.width) << i;
            EXPECT_EQ(entry.value(QStringLiteral("height")).toInt(-1), e.height) << i;
            EXPECT_EQ(entry.value(QStringLiteral("storedBytes")).toInteger(-1), e.storedBytes) << i;
        }
    }
    // A stored picture whose header gives no size says so rather than guessing.
    const QString damaged = write(QStringLiteral("damaged.style"),
                                  "object TStyleContainer\r\n  object TImage\r\n    StyleName = 'x.png'\r\n"
                                  "    MultiResBitmap = <\r\n      item\r\n        PNG = {0102030405}\r\n      end>\r\n"
                                  "  end\r\nend\r\n");
    // The option comes after IN here, the opposite order to the loop above.
    const Result r = runCli({QStringLiteral("catalogue"), damaged, QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Chaining operator[] yields an undefined value when a key is missing, and toObject() then
    // gives an empty object, so a bad document fails the checks below instead of crashing.
    const QJsonObject entry = QJsonDocument::fromJson(r.out.toUtf8()).object()[QStringLiteral("entries")][0].toObject();
    // An unreadable header gives a null width, unlike the 0 of an item that stores no picture.
    EXPECT_TRUE(entry.value(QStringLiteral("width")).isNull());
    // storedBytes still counts the five stored bytes of "0102030405".
    EXPECT_EQ(entry.value(QStringLiteral("storedBytes")).toInt(), 5);
}

TEST_F(Cli, HelpAndVersionAnswerOnStandardOutput)
{
    const Result help = runCli({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    // The usage text begins with the convert synopsis, right after "Usage:".
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage:\n  tintlathe-cli convert IN OUT"))) << help.out.toStdString();
    // The exit-status section must list 0 and 1 one after the other.
    EXPECT_TRUE(help.out.contains(QStringLiteral("\nExit status:\n  0   Done.\n  1   Failed"))) << help.out.toStdString();
    const Result version = runCli({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // The whole output must be the program name, a space, at least two dot-joined numbers and one
    // newline: a bare integer fails, and so does any extra line.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tintlathe-cli [0-9]+(\\.[0-9]+)+\n$")).match(version.out).hasMatch())
        << version.out.toStdString();
    EXPECT_TRUE(help.err.isEmpty() && version.err.isEmpty());
}

TEST_F(Cli, ExportWritesABuiltInStyle)
{
    // The built-in name is given in capitals here and in lowercase further down, so the names are
    // matched regardless of case.
    const Result r = runCli({QStringLiteral("export"), QStringLiteral("WIN10STYLE"), path(QStringLiteral("w.style"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(read(QStringLiteral("w.style")).startsWith("object TStyleContainer"));
    // Each catalogue line is one entry, so the newline count is the entry count: 6 for this style
    // and 12 for iosstyle below.
    EXPECT_EQ(runCli({QStringLiteral("catalogue"), path(QStringLiteral("w.style"))}).out.count(u'\n'), 6);

    // The .fsf suffix picks the indexed encoding, as in the convert cases.
    ASSERT_EQ(runCli({QStringLiteral("export"), QStringLiteral("iosstyle"), path(QStringLiteral("i.fsf"))}).exitCode, 0);
    EXPECT_TRUE(read(QStringLiteral("i.fsf")).startsWith("FMX_STYLE 2.5"));
    EXPECT_EQ(runCli({QStringLiteral("catalogue"), path(QStringLiteral("i.fsf"))}).out.count(u'\n'), 12);
}

TEST_F(Cli, BadArgumentsShowTheUsageAndExitWithTwo)
{
    const QString good = write(QStringLiteral("good.style"), kStyle);
    const QString out = path(QStringLiteral("out.style"));
    // Builds "recolour good out" followed by the given options, so each row only lists what it
    // tests.
    const auto recolour = [&](QStringList options) { return QStringList{QStringLiteral("recolour"), good, out} + options; };
    struct Case {
        const char* name;
        QStringList args;
        // A part of the first line of standard error. The rows also fix the ranges: hue 181 is
        // refused, lightness -101 is refused, an offset of -128 is refused (-127 to 128 allowed),
        // and tolerance 101 is refused (0 to 100).
        QString message;
    } cases[] = {
        {"no command", {}, QStringLiteral("no command given")},
        {"unknown command", {QStringLiteral("frobnicate")}, QStringLiteral("unknown command \"frobnicate\"")},
        {"missing argument", {QStringLiteral("convert"), good}, QStringLiteral("convert needs IN OUT")},
        {"unknown format", {QStringLiteral("convert"), good, path(QStringLiteral("x")), QStringLiteral("--format"), QStringLiteral("xml")},
         QStringLiteral("unknown format \"xml\"")},
        {"unknown option", {QStringLiteral("catalogue"), good, QStringLiteral("--verbose")}, QStringLiteral("unknown option \"--verbose\"")},
        {"json where no list is printed", {QStringLiteral("convert"), good, out, QStringLiteral("--json")},
         QStringLiteral("convert takes no --json")},
        {"images without DIR", {QStringLiteral("images"), good}, QStringLiteral("images needs STYLE DIR")},
        {"images with a format", {QStringLiteral("images"), good, path(QStringLiteral("d")), QStringLiteral("--format=text")},
         QStringLiteral("images takes no --format")},
        {"image-import without OUT", {QStringLiteral("image-import"), good, QStringLiteral("second.png=1"), good},
         QStringLiteral("image-import needs STYLE ENTRY FILE OUT")},
        {"recolour without an edit", recolour({}), QStringLiteral("recolour needs --adjust, --replace, --shift or --match")},
        {"recolour with two edits", recolour({"--adjust=1,2,3", "--replace", "#FFFFFF:#000000"}),
         QStringLiteral("one of --adjust, --replace, --shift and --match")},
        {"shift and match", recolour({"--shift=10,0,0", "--match", "#FF0000:#00FF00"}),
         QStringLiteral("one of --adjust, --replace, --shift and --match")},
        {"hue out of range", recolour({"--shift", "181,0,0"}), QStringLiteral("--shift needs H,S,L")},
        {"lightness out of range", recolour({"--shift", "0,0,-101"}), QStringLiteral("not \"0,0,-101\"")},
        {"two shift numbers", recolour({"--shift=10,20"}), QStringLiteral("--shift needs H,S,L")},
        {"match with one colour", recolour({"--match", "#FF0000"}), QStringLiteral("--match needs FROM:TO")},
        {"tolerance without replace", recolour({"--shift=10,0,0", "--tolerance=5"}),
         QStringLiteral("--tolerance goes with --replace only")},
        {"tolerance out of range", recolour({"--replace=#FFFFFF:#000000", "--tolerance", "101"}),
         QStringLiteral("--tolerance needs a number from 0 to 100")},
        {"tolerance twice", recolour({"--replace=#FFFFFF:#000000", "--tolerance=1", "--tolerance=2"}),
         QStringLiteral("--tolerance given twice")},
        {"palette without STYLE", {QStringLiteral("palette")}, QStringLiteral("palette needs STYLE")},
        {"palette unknown option", {QStringLiteral("palette"), good, QStringLiteral("--csv")},
         QStringLiteral("unknown option \"--csv\"")},
        {"two offsets", recolour({"--adjust", "20,0"}), QStringLiteral("--adjust needs three offsets")},
        {"offset out of range", recolour({"--adjust", "0,-128,0"}), QStringLiteral("from -127 to 128, not \"0,-128,0\"")},
        {"offset no number", recolour({"--adjust=a,b,c"}), QStringLiteral("--adjust needs three offsets")},
        {"offsets missing", recolour({"--adjust"}), QStringLiteral("--adjust needs a value")},
        {"colour of five digits", recolour({"--replace", "#12345:#FFFFFF"}), QStringLiteral("--replace needs FIND:WITH")},
        {"colour by name", recolour({"--replace", "White:#FFFFFF"}), QStringLiteral("--replace needs FIND:WITH")},
        {"font with replace", recolour({"--replace", "#FFFFFF:#000000", "--font", "Arial"}),
         QStringLiteral("go with --adjust, --shift and --match only")},
        {"empty font", recolour({"--adjust=1,2,3", "--font="}), QStringLiteral("--font needs a family name")},
        {"recolour without OUT", {QStringLiteral("recolour"), good, QStringLiteral("--adjust=1,2,3")},
         QStringLiteral("recolour needs IN OUT")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = runCli(c.args);
        // Bad arguments exit with 2, unlike the file failures further down, which exit with 1.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("tintlathe-cli: "))) << r.err.toStdString();
        // Only the first line is searched, so the message has to come before the usage that
        // follows it.
        EXPECT_TRUE(r.err.section(u'\n', 0, 0).contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("Usage:\n"))) << r.err.toStdString();
    }
}

TEST_F(Cli, RecolourAdjustsColoursAndReplacesInBitmapsOnly)
{
    // One TText with a named colour and a font family, which lets each row show what changed in
    // either property.
    const QString in = write(QStringLiteral("in.style"), "object TStyleContainer\r\n"
                                                          "  object TText\r\n"
                                                          "    Color = claGray\r\n"
                                                          "    Font.Family = 'Arial'\r\n"
                                                          "  end\r\n"
                                                          "end\r\n");
    struct Case {
        const char* name;
        QStringList options;
        // The rows show that --replace leaves the Color property alone even when the colour
        // matches (it acts on bitmaps only). A hue shift keeps grey grey, --no-color-properties
        // keeps Color, --font rewrites Font.Family, and named results are written by name.
        QByteArray expected;
    } cases[] = {
        {"adjust", {"--adjust", "20,0,0"}, "    Color = xFF947676\r\n    Font.Family = 'Arial'\r\n"},
        {"adjust with a font, offsets spaced", {"--font", "DejaVu Sans", "--adjust=20, 0, 0"},
         "    Color = xFF947676\r\n    Font.Family = 'DejaVu Sans'\r\n"},
        {"adjust, no colour properties", {"--adjust=20,0,0", "--no-color-properties"},
         "    Color = claGray\r\n    Font.Family = 'Arial'\r\n"},
        {"replace", {"--replace=#FF808080:#00ff00"}, "    Color = claGray\r\n    Font.Family = 'Arial'\r\n"},
        {"replace with a tolerance", {"--replace=#FF808080:#00ff00", "--tolerance", "30"},
         "    Color = claGray\r\n    Font.Family = 'Arial'\r\n"},
        {"a hue shift keeps grey grey", {"--shift", "120,50,0"}, "    Color = claGray\r\n    Font.Family = 'Arial'\r\n"},
        {"lightness +100 is white, with a font", {"--shift=-30,0,100", "--font=DejaVu Sans"},
         "    Color = claWhite\r\n    Font.Family = 'DejaVu Sans'\r\n"},
        {"shift, no colour properties", {"--shift=0,0,100", "--no-color-properties"},
         "    Color = claGray\r\n    Font.Family = 'Arial'\r\n"},
        {"match from a grey matches its lightness", {"--match", "#808080:#000000"},
         "    Color = claBlack\r\n    Font.Family = 'Arial'\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = runCli(QStringList{QStringLiteral("recolour"), in, path(QStringLiteral("out.style"))} + c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // recolour prints nothing on standard output when it succeeds.
        EXPECT_TRUE(r.out.isEmpty());
        // The whole file is compared, so nothing but the expected lines may change, and the CRLF
        // endings must stay.
        EXPECT_EQ(read(QStringLiteral("out.style")),
                  "object TStyleContainer\r\n  object TText\r\n" + c.expected + "  end\r\nend\r\n");
    }
}

TEST_F(Cli, ARecolouringThatChangesNothingGivesBackTheFileByteForByte)
{
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(qRgba(200, 100, 50, 128));
    // The text chunk makes the stored PNG differ from what re-encoding the same pixels would give,
    // so an identity recolour must keep the stored bytes instead of encoding the image again.
    picture.setText(QStringLiteral("Comment"), QStringLiteral("not what a fresh encoding writes"));
    const QByteArray png = pngBytes(picture, 0);
    // Gradient points without a brush colour, colours left to their
    // defaults or spelled unusually, an image item without Width and Height.
    const QString fixture = path(QStringLiteral("fixture.style"));
    // Gathers the unusual spellings that an identity recolour must not normalise: lowercase hex,
    // an uppercase colour name, and gradient items without a brush colour.
    const QString raw = write(QStringLiteral("raw.style"),
                            "object TStyleContainer\r\n"
                            "  object TRectangle\r\n    Fill.Kind = Gradient\r\n    Fill.Gradient.Points = <\r\n"
                            "      item\r\n        Color = xFF252525\r\n      end\r\n"
                            "      item\r\n        Color = xff808080\r\n      end>\r\n  end\r\n"
                            "  object TText\r\n    Color = CLAGRAY\r\n  end\r\n"
                            "  object TImage\r\n    StyleName = 'a.png'\r\n    MultiResBitmap = <\r\n"
                            "      item\r\n        PNG = {" + png.toHex().toUpper() + "}\r\n      end>\r\n  end\r\n"
                            "end\r\n");
    // As the text writer lays it out (PNG bytes in lines of 32).
    ASSERT_EQ(runCli({QStringLiteral("convert"), raw, fixture}).exitCode, 0);
    // The fixture, then the indexed and the text export of each built-in style.
    QStringList files{fixture};
    for (const QString& name : fmx::TStyleManager::StyleResourceNames()) {
        const QString fsf = path(name + QStringLiteral(".fsf"));
        const QString text = path(name + QStringLiteral(".style"));
        ASSERT_EQ(runCli({QStringLiteral("export"), name, fsf}).exitCode, 0);
        ASSERT_EQ(runCli({QStringLiteral("export"), name, text}).exitCode, 0);
        // Opening a text style drops its platform lines, as the window does.
        QByteArray lines;
        // Splitting on '\n' leaves '\r' on each piece, so CRLF survives. Re-adding '\n' also adds
        // one after the last piece, which chopped(1) removes: "a\r\nb" gives "a\r" and "b", then
        // "a\r\nb\n", then "a\r\nb".
        for (const QByteArray& line : read(name + QStringLiteral(".style")).split('\n'))
            if (!line.contains("PlatformTarget") && !line.contains("MobilePlatform"))
                lines += line + '\n';
        write(name + QStringLiteral(".style"), lines.chopped(1));
        files << fsf << text;
    }
    // Each file goes through two edits that change nothing: zero offsets, and replacing a colour
    // with itself.
    for (const QString& file : files)
        for (const QString& edit : {QStringLiteral("--adjust=0,0,0"), QStringLiteral("--replace=#80643219:#80643219")}) {
            SCOPED_TRACE((QFileInfo(file).fileName() + u' ' + edit).toStdString());
            // The output keeps the input's suffix, so the same encoding is chosen for writing.
            const QString out = path(QStringLiteral("out.") + QFileInfo(file).suffix());
            const Result r = runCli({QStringLiteral("recolour"), file, out, edit});
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            // The output must match the input byte for byte.
            EXPECT_TRUE(read(QFileInfo(out).fileName()) == read(QFileInfo(file).fileName()));
        }
}

TEST_F(Cli, ImagesWritesNothingWhenABitmapIsDamaged)
{
    // "good.png" holds a valid 2x2 PNG; "bad.png" stores two bytes that cannot be decoded.
    const QString style = write(QStringLiteral("s.style"),
                                "object TStyleContainer\r\n"
                                "  object TImage\r\n    StyleName = 'good.png'\r\n    MultiResBitmap = <\r\n"
                                "      item\r\n        PNG = {" + pngBytes(QImage(2, 2, QImage::Format_ARGB32)).toHex() + "}\r\n      end>\r\n  end\r\n"
                                "  object TImage\r\n    StyleName = 'bad.png'\r\n    MultiResBitmap = <\r\n"
                                "      item\r\n        PNG = {0102}\r\n      end>\r\n  end\r\n"
                                "end\r\n");
    const Result r = runCli({QStringLiteral("images"), style, path(QStringLiteral("out"))});
    EXPECT_EQ(r.exitCode, 1);
    // An item without Scale is reported at scale 1.
    EXPECT_TRUE(r.err.contains(QLatin1String("Cannot read the bitmap of \"bad.png\" at scale 1"))) << r.err.toStdString();
    // Even "good.png", listed first, must not be written. The check passes whether or not the
    // "out" folder was created.
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files), QStringList());
}

namespace {

QString pngHex(QRgb color)
{
    // Uppercase hex of a 2x2 PNG, the form a "PNG = {...}" property holds.
    return QString::fromLatin1(samplePng(2, 2, color).toHex().toUpper());
}

// A catalogue image and one deeper in the tree, both red, and a red text.
QByteArray styleWithANestedImage()
{
    const QString red = pngHex(qRgb(255, 0, 0));
    // QString::arg replaces every %1, so both images get the same red PNG.
    return QStringLiteral("object TStyleContainer\r\n"
                          "  object TImage\r\n    StyleName = 'atlas.png'\r\n    MultiResBitmap = <\r\n"
                          "      item\r\n        PNG = {%1}\r\n      end>\r\n  end\r\n"
                          "  object TLayout\r\n    StyleName = 'buttonstyle'\r\n"
                          "    object TImage\r\n      StyleName = 'glyph'\r\n      MultiResBitmap = <\r\n"
                          "        item\r\n          PNG = {%1}\r\n        end>\r\n    end\r\n"
                          "    object TText\r\n      StyleName = 'caption'\r\n      Color = claRed\r\n    end\r\n"
                          "  end\r\n"
                          "end\r\n")
        .arg(red)
        .toUtf8();
}

// The first pixel of every image object's first item, wherever it is.
std::vector<QRgb> firstPixels(const QString& styleFile)
{
    fmx::TStyleBook book;
    book.LoadFromFile(styleFile);
    std::vector<QRgb> pixels;
    // std::function lets the lambda call itself; it captures walk by reference, along with pixels.
    const std::function<void(fmx::StyleObject&)> walk = [&](fmx::StyleObject& object) {
        if (fmx::IsImageObject(object))
            pixels.push_back(fmx::MultiResBitmapOf(object).Items(0).Bitmap().image().pixel(0, 0));
        for (const auto& child : object.children())
            walk(*child);
    };
    // The walk starts at the root and visits children depth first, so the order is atlas.png, then
    // the nested glyph.
    walk(*book.Style());
    return pixels;
}

}  // namespace

TEST_F(Cli, RecolourReachesEveryBitmapWithAllBitmaps)
{
    const QString in = write(QStringLiteral("nested.style"), styleWithANestedImage());
    // Opaque red and green as ARGB values, as QImage::pixel returns them.
    const QRgb red = 0xFFFF0000, green = 0xFF00FF00;
    const struct {
        const char* name;
        QStringList options;
        std::vector<QRgb> expected;
    } cases[] = {
        {"shift, catalogue only", {"--shift=120,0,0"}, {green, red}},
        {"shift, every bitmap", {"--shift=120,0,0", "--all-bitmaps"}, {green, green}},
        {"match, every bitmap", {"--match=#FF0000:#00FF00", "--all-bitmaps"}, {green, green}},
        {"tolerance, every bitmap", {"--replace=#FF0000:#00FF00", "--tolerance=10", "--all-bitmaps"}, {green, green}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An .fsf output gets the indexed encoding, which firstPixels reads back.
        const QString out = path(QStringLiteral("out.fsf"));
        const Result r = runCli(QStringList{QStringLiteral("recolour"), in, out} + c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(firstPixels(out), c.expected);
    }
}

TEST_F(Cli, PalettePrintsColourKindAndCountAsTextOrJson)
{
    const QString style = write(QStringLiteral("nested.style"), styleWithANestedImage());
    const Result text = runCli({QStringLiteral("palette"), style});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    // Each line is colour, kind and count, separated by tabs. The property count is 1 (caption's
    // Color). The bitmap count is 8: two 2x2 images of red, 4 pixels each.
    EXPECT_EQ(text.out, QStringLiteral("#FFFF0000\tproperty\t1\n#FFFF0000\tbitmap\t8\n"));

    const Result json = runCli({QStringLiteral("palette"), style, QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
    const QJsonArray palette = document.object().value(QStringLiteral("palette")).toArray();
    // One element per colour and kind, so the same red appears twice.
    ASSERT_EQ(palette.size(), 2);
    // A location is the chain of style names from the root joined by '/', then ": " and the
    // property name.
    EXPECT_EQ(palette[0].toObject().value(QStringLiteral("where")).toArray(),
              QJsonArray({QStringLiteral("buttonstyle/caption: Color")}));
    EXPECT_EQ(palette[1].toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("bitmap"));
    // Bitmap locations add the item's scale; they follow the order atlas.png, then the nested
    // glyph.
    EXPECT_EQ(palette[1].toObject().value(QStringLiteral("where")).toArray(),
              QJsonArray({QStringLiteral("atlas.png: MultiResBitmap, scale 1"),
                          QStringLiteral("buttonstyle/glyph: MultiResBitmap, scale 1")}));
}

TEST_F(Cli, ErrorsNameTheFileAndReasonAndExitWithOne)
{
    const QString good = write(QStringLiteral("good.style"), kStyle);
    const QString damaged = write(QStringLiteral("damaged.fsf"), QByteArray("FMX_STYLE 2.5") + QByteArray::fromHex("01060161040000004000"));
    const QString empty = write(QStringLiteral("empty.style"), QByteArray());
    // The class name "T" followed by 300 'x' makes the binary writer fail, as the last row
    // expects.
    const QString unwritable = write(QStringLiteral("long.style"), "object T" + QByteArray(300, 'x') + "\r\nend\r\n");
    // None of the nested folders exist, and the program does not create them.
    const QString missingDir = path(QStringLiteral("no/such/dir/out.style"));
    const QString out = path(QStringLiteral("out.style"));
    struct Case {
        const char* name;
        QStringList args;
        QString message;
    } cases[] = {
        {"recolour missing input", {QStringLiteral("recolour"), path(QStringLiteral("nope.style")), out, QStringLiteral("--adjust=1,2,3")},
         path(QStringLiteral("nope.style")) + QStringLiteral(": cannot open the file: No such file or directory")},
        {"recolour empty input", {QStringLiteral("recolour"), empty, out, QStringLiteral("--adjust=1,2,3")},
         empty + QStringLiteral(": the file is empty")},
        {"recolour damaged input", {QStringLiteral("recolour"), damaged, out, QStringLiteral("--adjust=1,2,3")},
         damaged + QStringLiteral(": byte 17")},
        {"recolour output folder missing", {QStringLiteral("recolour"), good, missingDir, QStringLiteral("--adjust=1,2,3")},
         missingDir + QStringLiteral(": cannot create the file: ")},
        {"missing input", {QStringLiteral("catalogue"), path(QStringLiteral("nope.style"))},
         path(QStringLiteral("nope.style")) + QStringLiteral(": cannot open the file: No such file or directory")},
        {"damaged input", {QStringLiteral("convert"), damaged, path(QStringLiteral("x.style"))},
         damaged + QStringLiteral(": byte 17: object \"a\" has an impossible size of 1073741824 bytes")},
        {"empty input", {QStringLiteral("catalogue"), empty}, empty + QStringLiteral(": the file is empty")},
        {"output folder missing", {QStringLiteral("convert"), good, missingDir}, missingDir + QStringLiteral(": cannot create the file")},
        {"unknown built-in style", {QStringLiteral("export"), QStringLiteral("beos"), path(QStringLiteral("b.style"))},
         QStringLiteral("no built-in style named \"beos\"; the styles are: androidstyle, iosstyle")},
        {"unwritable in binary", {QStringLiteral("convert"), unwritable, path(QStringLiteral("long.bin")), QStringLiteral("--format=binary")},
         QStringLiteral("cannot be written to a binary style stream")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("tintlathe-cli: "))) << r.err.toStdString();
        // Unlike bad arguments, the usage is not required, and the message may sit anywhere in
        // standard error.
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}

TEST_F(Cli, FailedWritesLeaveTheTargetUntouched)
{
    const QByteArray previous = "previous contents";
    write(QStringLiteral("target.style"), previous);
    // A property without a value and an object without "end" make reading fail before any output
    // is made.
    write(QStringLiteral("damaged.style"), "object TFoo\r\n  P = \r\n");
    write(QStringLiteral("long.style"), "object T" + QByteArray(300, 'x') + "\r\nend\r\n");
    // The target already exists, so a failed run must neither truncate nor replace it.
    EXPECT_EQ(runCli({QStringLiteral("convert"), path(QStringLiteral("damaged.style")), path(QStringLiteral("target.style"))}).exitCode, 1);
    // The binary writer fails halfway through serialising: still nothing written.
    EXPECT_EQ(runCli({QStringLiteral("convert"), path(QStringLiteral("long.style")), path(QStringLiteral("target.style")),
                      QStringLiteral("--format=binary")}).exitCode, 1);
    EXPECT_EQ(runCli({QStringLiteral("recolour"), path(QStringLiteral("damaged.style")), path(QStringLiteral("target.style")),
                      QStringLiteral("--adjust=1,2,3")}).exitCode, 1);
    // None of the three failed runs touched the target.
    EXPECT_EQ(read(QStringLiteral("target.style")), previous);
    // Exactly the three files written above remain, hidden ones included, so a failed run leaves
    // no partial or temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

namespace {

// Every item's stored pixels, image by image, for comparing two styles.
std::vector<QImage> itemPixels(const QString& styleFile)
{
    fmx::TStyleBook book;
    book.LoadFromFile(styleFile);
    std::vector<QImage> pixels;
    // Unlike firstPixels, only the root's direct children are read, and every item is taken in
    // order.
    for (const auto& child : book.Style()->children()) {
        if (!fmx::IsImageObject(*child))
            continue;
        const fmx::TCustomMultiResBitmap& bitmaps = fmx::MultiResBitmapOf(*child);
        for (int i = 0; i < bitmaps.Count(); ++i)
            pixels.push_back(bitmaps.Items(i).Bitmap().image());
    }
    return pixels;
}

}  // namespace

TEST_F(Cli, ImagesAndImageImportOfTheUnchangedFilesGiveBackTheSamePixels)
{
    const QString original = path(QStringLiteral("w.style"));
    ASSERT_EQ(runCli({QStringLiteral("export"), QStringLiteral("win10style"), original}).exitCode, 0);
    // One "name=scale" line per entry; the C locale of runCli gives dotted scales.
    const QStringList catalogue = runCli({QStringLiteral("catalogue"), original}).out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(catalogue.size(), 6);

    const Result images = runCli({QStringLiteral("images"), original, path(QStringLiteral("out"))});
    ASSERT_EQ(images.exitCode, 0) << images.err.toStdString();
    QStringList expected;
    for (const QString& entry : catalogue) {
        const QString name = entry.section(u'=', 0, 0);
        const QString scale = entry.section(u'=', 1);
        // The expected path drops the name's last suffix and adds "_" + scale + ".png":
        // "x.png=1.5" gives "out/x_1.5.png".
        expected << path(QStringLiteral("out/") + name.left(name.lastIndexOf(u'.')) + u'_' + scale + QStringLiteral(".png"));
    }
    // images prints each written path on its own line, in catalogue order.
    EXPECT_EQ(images.out.split(u'\n', Qt::SkipEmptyParts), expected);

    QString current = original;
    // Each step imports one exported file into its own entry and feeds its output to the next
    // step, so after six steps every entry has been replaced once.
    for (qsizetype i = 0; i < catalogue.size(); ++i) {
        const QString next = path(QStringLiteral("step%1.fsf").arg(i));
        const Result r = runCli({QStringLiteral("image-import"), current, catalogue[i], expected[i], next});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        current = next;
    }
    const std::vector<QImage> before = itemPixels(original);
    const std::vector<QImage> after = itemPixels(current);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(after[i] == before[i]) << i;
    // The written files hold the items' pixels themselves.
    EXPECT_TRUE(QImage(expected[0]).convertToFormat(QImage::Format_ARGB32_Premultiplied) == before[0]);
}

TEST_F(Cli, ImagesNamesFilesAsSaveImageDoesAndRefusesUnsafeOrUnknownNames)
{
    const QByteArray png = samplePng();
    const auto styleWith = [&png](const QString& name) { return styleWithImage(name, png); };
    // The name's last suffix is not ".png", and styleWithImage adds the pixel-less "empty.png"
    // next to it.
    const QString style = write(QStringLiteral("s.style"), styleWith(QStringLiteral("icons.png.bak")));
    const struct {
        const char* locale;
        const char* file;
    } locales[] = {{"C.UTF-8", "icons.png_1.5.bak.png"}, {"de_DE.UTF-8", "icons.png_1,5.bak.png"}};
    for (const auto& l : locales) {
        SCOPED_TRACE(l.locale);
        const QString folder = path(QString::fromLatin1(l.locale));
        const Result r = runCli({QStringLiteral("images"), style, folder}, QString::fromLatin1(l.locale));
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Only one path is printed; "empty.png" is skipped with a warning on standard error while
        // the exit code stays 0.
        EXPECT_EQ(r.out, folder + u'/' + QString::fromLatin1(l.file) + u'\n');
        EXPECT_TRUE(r.err.contains(QLatin1String("empty.png=1 holds no pixels"))) << r.err.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList(QString::fromLatin1(l.file)));
    }

    // A style name is no path: nothing is written outside the folder, or at all.
    const QString evil = write(QStringLiteral("evil.style"), styleWith(QStringLiteral("../evil.png")));
    // "../evil.png" would land in the scratch folder itself, next to "inside".
    const Result unsafe = runCli({QStringLiteral("images"), evil, path(QStringLiteral("inside"))});
    EXPECT_EQ(unsafe.exitCode, 1);
    EXPECT_TRUE(unsafe.err.contains(QLatin1String("outside the folder"))) << unsafe.err.toStdString();
    // The "*.png" filter leaves out the "inside" folder, so this only checks that nothing was
    // written one level up.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.png")}), QStringList());

    const QString out = path(QStringLiteral("out.style"));
    const QString picture = write(QStringLiteral("p.png"), png);
    // The style has this name only at scale 1.5, so "=2" is no entry.
    const Result unknown = runCli({QStringLiteral("image-import"), style, QStringLiteral("icons.png.bak=2"), picture, out});
    EXPECT_EQ(unknown.exitCode, 1);
    // The message names the missing entry and shows the catalogue command, with the style path,
    // that lists the valid entries.
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("has no entry \"icons.png.bak=2\"; \"tintlathe-cli catalogue %1\" lists them").arg(style)))
        << unknown.err.toStdString();
    const QString notImage = write(QStringLiteral("p.xyz"), png);
    // The file holds valid PNG bytes but ends in ".xyz", and loading it is still expected to fail.
    const Result badFile = runCli({QStringLiteral("image-import"), style, QStringLiteral("icons.png.bak=1.5"), notImage, out});
    EXPECT_EQ(badFile.exitCode, 1);
    EXPECT_TRUE(badFile.err.contains(QStringLiteral("Loading bitmap failed (%1).").arg(notImage))) << badFile.err.toStdString();
    // Neither failed import may create the output.
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(Cli, WhatIsSkippedOrDroppedIsWarnedOnStandardError)
{
    struct Case {
        const char* name;
        QByteArray in;
        const char* out;
        QByteArray written;  // empty: not compared
        QString warning;
    } cases[] = {
        {"stray end lines", "object TFoo\r\nend\r\n\r\nend\r\n", "a.style", "object TFoo\r\nend\r\n",
         QStringLiteral("in0.style, line 4: skipped 1 \"end\" line(s) after the root object")},
        {"design-time properties of the root", "object _1: TLayout\r\n  Align = alClient\r\n  Width = 640.000000000000000000\r\n"
                                                "  object TLayout\r\n  end\r\nend\r\n", "b.fsf", {},
         QStringLiteral("b.fsf: the indexed encoding keeps no properties of the root object; dropped Align, Width")},
    };
    // Numbering the inputs gives each warning a predictable file name, such as "in0.style".
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = write(QStringLiteral("in%1.style").arg(n++), c.in);
        const Result r = runCli({QStringLiteral("convert"), in, path(QString::fromLatin1(c.out))});
        EXPECT_EQ(r.exitCode, 0);
        // Standard error must be exactly one warning line: the prefix, the absolute path and the
        // reason. The first row names the input file, the second the output file.
        EXPECT_EQ(r.err.toStdString(), (QStringLiteral("tintlathe-cli: warning: ") + dir.path() + u'/' + c.warning + u'\n').toStdString());
        // The second row leaves written empty, so only its warning is compared.
        if (!c.written.isEmpty()) {
            EXPECT_EQ(read(QString::fromLatin1(c.out)).toStdString(), c.written.toStdString());
        }
    }
    // A tidy file converts without a word.
    const QString tidy = write(QStringLiteral("tidy.style"), kStyle);
    // kStyle raises no warning when converted to the indexed form.
    EXPECT_TRUE(runCli({QStringLiteral("convert"), tidy, path(QStringLiteral("t.fsf"))}).err.isEmpty());
}

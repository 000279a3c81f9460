/*
 * Checks the bitmap codec registry and file round trips. It covers which extensions map to codecs
 * and to the dialog filter string, and that saving PNG converts premultiplied pixels to straight
 * alpha and back. It also checks that load and save failures raise the expected exceptions while
 * leaving the bitmap or an existing file untouched. The BitmapFiles fixture gives each test a
 * fresh temporary directory through path, writeFile and readFile, and messageOf turns a throwing
 * call into a message a test can compare. The last test calls decodeImage directly to check the
 * pixel budget against PNG and BMP headers that claim huge sizes.
 */
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/BitmapCodec.h"
#include "framework/style/Exception.h"

#include "TestImages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fmx;

namespace {

// Each test built on this fixture gets its own QTemporaryDir, which Qt removes with its contents
// when the fixture is destroyed, so file names may repeat across tests.
class BitmapFiles : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // The ASSERT_TRUE ends only this helper, not the calling test, so a failed open shows up later
    // as a missing or wrong file.
    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readFile(const QString& name) const
    {
        QFile file(path(name));
        // A file that cannot be opened reads as an empty array, so a missing file and an empty one
        // look the same here.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The tests put a QImage into a TBitmap through setImage; BitmapTest shows that this converts
    // straight alpha to premultiplied.
    static TBitmap bitmapOf(const QImage& image)
    {
        TBitmap bitmap;
        bitmap.setImage(image);
        return bitmap;
    }

    QTemporaryDir dir;
    // Two opaque pixels, used wherever a test needs a known non-empty bitmap to compare against
    // after a failure.
    const QImage sample = testimages::premultiplied(2, 1, {0xFF112233, 0xFF445566});
};

// Runs action and reports what it threw: the message of an E, a text starting with "wrong error: "
// for any other std::exception, or "no error" when nothing was thrown, so one EXPECT_EQ covers all
// three outcomes. E is tried first, so an E derived from std::exception still gives its own
// message; exceptions outside std::exception pass straight through.
template <typename E, typename F>
QString messageOf(F&& action)
{
    try {
        action();
    } catch (const E& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QStringLiteral("wrong error: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("no error");
}

}  // namespace

// The string is made of description and pattern pairs joined by '|', led by an All Files entry
// that lists every pattern of the later rows in the same order.
TEST(BitmapCodecs, FilterListsTheUsableTableRowsInOrder)
{
    // Qt 6.4 here reads GIF but cannot write it, and has no WMP codec.
    EXPECT_EQ(TBitmapCodecManager::GetFilterString(),
              QStringLiteral("All Files (*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.ico)|"
                             "*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.ico|"
                             "Bitmaps (*.bmp)|*.bmp|"
                             "JPEG Images (*.jpg)|*.jpg|"
                             "JPEG Images (*.jpeg)|*.jpeg|"
                             "PNG Images (*.png)|*.png|"
                             "TIFF Images (*.tif)|*.tif|"
                             "TIFF Images (*.tiff)|*.tiff|"
                             "Icons (*.ico)|*.ico"));
}

// Only the text after the final dot of the name counts, compared without case: a dot in a
// directory name (dir.png/a) or an earlier suffix (a.png.bak) gives no codec, and a trailing dot
// leaves an extension that matches none.
TEST(BitmapCodecs, CodecIsChosenByTheLastExtensionIgnoringCase)
{
    const struct {
        const char* file;
        const char* extension;  // null: no codec
    } cases[] = {
        {"a.png", ".png"},        {"A.PNG", ".png"},     {"dir.bmp/a.Jpeg", ".jpeg"},
        {"a.png.bak", nullptr},   {"a", nullptr},        {"dir.png/a", nullptr},
        {"a.gif", nullptr},       {"a.hdp", nullptr},    {"a.", nullptr},
        {"x.tar.TIF", ".tif"},
    };
    for (const auto& c : cases) {
        const auto* codec = TBitmapCodecManager::CodecForFileName(QString::fromLatin1(c.file));
        // Mapping a null codec to "none" lets one comparison cover both the found and the
        // not-found cases.
        const QString found = codec ? codec->Extension : QStringLiteral("none");
        EXPECT_EQ(found, QLatin1String(c.extension ? c.extension : "none")) << c.file;
    }
}

TEST_F(BitmapFiles, PngRoundTripKeepsPremultipliedPixels)
{
    // Opaque pixels must come back bit for bit; valid semi-transparent ones do too.
    const QImage pixels = testimages::premultiplied(
        4, 2, {0xFF000000, 0xFFFFFFFF, 0xFF123456, 0xFF010203, 0x33330000, 0x80402010, 0x01010101, 0x00000000});
    TBitmap written = bitmapOf(pixels);
    written.SaveToFile(path(QStringLiteral("round.png")));

    // PNG holds straight alpha on disk.
    QImage onDisk(path(QStringLiteral("round.png")));
    // Worked number: the premultiplied 0x33330000 has alpha 0x33 and red 0x33, so straight red is
    // 0x33 * 255 / 0x33 = 0xFF, giving 0x33FF0000 on disk.
    EXPECT_EQ(onDisk.pixel(0, 1), 0x33FF0000u);

    TBitmap read;
    read.LoadFromFile(path(QStringLiteral("round.png")));
    EXPECT_EQ(read.image().format(), QImage::Format_ARGB32_Premultiplied);
    // Comparing whole images checks size, format and every pixel, so the semi-transparent values
    // converted back must equal the premultiplied input exactly.
    EXPECT_EQ(read.image(), pixels);
}

TEST_F(BitmapFiles, SavedPngSaturatesChannelsAboveAlpha)
{
    bitmapOf(testimages::premultiplied(1, 1, {0x808C3232})).SaveToFile(path(QStringLiteral("over.png")));
    // Red 0x8C exceeds alpha 0x80, so straight red would be 140 * 255 / 128, about 279, and is
    // clamped to 0xFF; green and blue 0x32 become 50 * 255 / 128, about 100, which is 0x64.
    EXPECT_EQ(QImage(path(QStringLiteral("over.png"))).pixel(0, 0), 0x80FF6464u);
}

TEST_F(BitmapFiles, EveryCodecWritesWhatItReads)
{
    const QImage opaque = testimages::premultiplied(2, 2, {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000});
    for (const auto& codec : TBitmapCodecManager::Codecs()) {
        SCOPED_TRACE(codec.Extension.toStdString());
        // Upper-casing the extension in the file name checks that both save and load pick the
        // codec regardless of case.
        const QString file = path(QStringLiteral("all") + codec.Extension.toUpper());
        bitmapOf(opaque).SaveToFile(file);
        TBitmap read;
        read.LoadFromFile(file);
        EXPECT_EQ(read.Width(), 2);
        EXPECT_EQ(read.Height(), 2);
        TBitmapData data;
        ASSERT_TRUE(read.Map(TMapAccess::Read, data));
        // Pixel (1, 0) was written as opaque white, so its lowest byte must stay near 0xFF; the
        // margin down to 0xC0 leaves room for lossy codecs.
        EXPECT_GT(data.GetPixel(1, 0) & 0xFF, 0xC0u);  // lossy codecs stay close
        read.Unmap(data);
    }
}

TEST_F(BitmapFiles, LoadErrorsLeaveTheBitmapUnchanged)
{
    writeFile(QStringLiteral("text.png"), "not an image");
    writeFile(QStringLiteral("truncated.png"), testimages::pngBytes(sample).left(40));
    // The huge header claims far more pixels than the limit, while the 300 x 300 one is small
    // enough but, as the case name says, lacks the rows to fill it.
    writeFile(QStringLiteral("huge.png"), testimages::pngClaiming(100000, 100000));
    writeFile(QStringLiteral("rowsmissing.png"), testimages::pngClaiming(300, 300));
    writeFile(QStringLiteral("png.jpg"), testimages::pngBytes(sample));
    writeFile(QStringLiteral("image.xyz"), testimages::pngBytes(sample));
    writeFile(QStringLiteral("empty.bmp"), {});
    // A directory with a .png name makes opening fail for a reason other than a missing file.
    QDir(dir.path()).mkdir(QStringLiteral("folder.png"));

    // Every read error message carries the full path, so the expected texts are built with the
    // same path() that the load uses.
    const auto loadFailed = [&](const char* name) {
        return QStringLiteral("Loading bitmap failed (%1).").arg(path(QLatin1String(name)));
    };
    const struct {
        const char* file;
        QString message;
    } cases[] = {
        {"text.png", loadFailed("text.png")},
        {"truncated.png", loadFailed("truncated.png")},
        {"huge.png", loadFailed("huge.png")},
        {"rowsmissing.png", loadFailed("rowsmissing.png")},
        {"png.jpg", loadFailed("png.jpg")},  // the extension decides the codec
        {"image.xyz", loadFailed("image.xyz")},
        {"missing.xyz", loadFailed("missing.xyz")},
        {"empty.bmp", loadFailed("empty.bmp")},
    };
    // The expected messages show that an unknown extension gives EReadError even for a missing
    // file, whereas a known extension on a missing file or a directory gives EFileError in the
    // loop below.
    TBitmap bitmap = bitmapOf(sample);
    for (const auto& c : cases) {
        EXPECT_EQ(messageOf<EReadError>([&] { bitmap.LoadFromFile(path(QLatin1String(c.file))); }), c.message);
        // One bitmap is reused across all cases, so each failed load must leave the sample pixels
        // in place for the next comparison.
        EXPECT_EQ(bitmap.image(), sample) << c.file;
    }

    for (const char* name : {"missing.png", "folder.png"}) {
        const QString file = path(QLatin1String(name));
        const QString message = messageOf<EFileError>([&] { bitmap.LoadFromFile(file); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(file))) << message.toStdString();
        // The fixed text around the path, Cannot open file " before it and ". after it, is 21
        // characters, so any longer message must hold a reason after it.
        EXPECT_GT(message.size(), file.size() + 21) << "names the system's reason";
        EXPECT_EQ(bitmap.image(), sample);
    }
}

TEST_F(BitmapFiles, SaveErrorsKeepAnExistingFile)
{
    writeFile(QStringLiteral("old.xyz"), "old");
    const struct {
        const char* file;
        bool emptyBitmap;
    } cases[] = {
        {"old.xyz", false},        // no codec
        {"noextension", false},
        {"a.gif", false},          // read-only codec
        {"empty.png", true},       // nothing to write
    };
    for (const auto& c : cases) {
        // An empty TBitmap stands for the nothing-to-write case; the other cases fail on the file
        // name alone.
        const TBitmap bitmap = c.emptyBitmap ? TBitmap() : bitmapOf(sample);
        EXPECT_EQ(messageOf<Exception>([&] { bitmap.SaveToFile(path(QLatin1String(c.file))); }),
                  QStringLiteral("Saving bitmap failed."))
            << c.file;
    }
    // A failed save must not truncate or replace old.xyz, and a refused empty bitmap must leave no
    // newly created file behind.
    EXPECT_EQ(readFile(QStringLiteral("old.xyz")), "old");
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("empty.png"))));

    // A missing parent directory makes creating the file fail, which is reported as EFileError
    // rather than as the generic save failure.
    const QString unreachable = path(QStringLiteral("no/such/folder/a.png"));
    const QString message = messageOf<EFileError>([&] { bitmapOf(sample).SaveToFile(unreachable); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(unreachable))) << message.toStdString();
}

TEST_F(BitmapFiles, LoadTakesTheFileSizeAndReplacesOnlyThisHolder)
{
    bitmapOf(testimages::premultiplied(3, 2, {0xFF00FF00})).SaveToFile(path(QStringLiteral("three.PNG")));
    TBitmap bitmap = bitmapOf(sample);
    TBitmap other;
    // other shares sample's pixels through Assign; the load must give bitmap new pixels without
    // touching what other holds.
    other.Assign(bitmap);
    // Replacing the suffix rebuilds the exact name three.PNG, which matters on file systems that
    // tell case apart.
    bitmap.LoadFromFile(path(QStringLiteral("three.png")).replace(QStringLiteral(".png"), QStringLiteral(".PNG")));
    // The loaded 3 x 2 replaces the 2 x 1 of sample, so loading adopts the file's dimensions.
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(bitmap.image().pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(other.image(), sample);
}

TEST(BitmapDecoder, BudgetHoldsForEveryPath)
{
    // Within the budget, but far more pixels than the bytes could ever hold.
    const DecodedImage atLimit = decodeImage(testimages::pngClaiming(8192, 8192), "png");
    // 8192 x 8192 is 67108864 pixels, exactly at the limit, so only the check of data size against
    // claimed pixels can refuse it; 8192 x 8193 is one row past and is refused by the limit
    // itself.
    EXPECT_TRUE(atLimit.image.isNull());
    EXPECT_TRUE(atLimit.error.contains(QLatin1String("bytes of PNG data cannot hold 8192 x 8192 pixels")))
        << atLimit.error.toStdString();
    // The most compressible real PNG (one bit per pixel, one colour, best
    // compression) still passes that test.
    QImage plain(2000, 2000, QImage::Format_Mono);
    plain.fill(0);
    const QByteArray plainPng = testimages::pngBytes(plain, 0);
    const DecodedImage plainRead = decodeImage(plainPng, "png");
    // Printing the PNG size and the error on failure shows how close a genuine image came to being
    // refused by the data-size check.
    EXPECT_EQ(plainRead.image.size(), plain.size()) << plainPng.size() << " bytes: " << plainRead.error.toStdString();
    const DecodedImage over = decodeImage(testimages::pngClaiming(8192, 8193), "png");
    EXPECT_TRUE(over.image.isNull());
    EXPECT_TRUE(over.error.contains(QLatin1String("larger than the limit"))) << over.error.toStdString();

    // A BMP header claiming a huge size is refused the same way.
    QByteArray bmp = QByteArray("BM", 2) + QByteArray(12, '\0');
    // The 14-byte file header ("BM" plus 12 bytes) is followed by a 40-byte info header whose
    // little-endian fields hold its own size, width, height, plane count and bits per pixel; 50000
    // x 50000 is 2500000000 pixels, far past the limit.
    QByteArray info(40, '\0');
    qToLittleEndian<quint32>(40, info.data());
    qToLittleEndian<qint32>(50000, info.data() + 4);
    qToLittleEndian<qint32>(50000, info.data() + 8);
    qToLittleEndian<quint16>(1, info.data() + 12);
    qToLittleEndian<quint16>(32, info.data() + 14);
    bmp += info;
    // Offset 10 of the file header holds where pixel data starts, here right after both headers at
    // byte 54.
    qToLittleEndian<quint32>(quint32(bmp.size()), bmp.data() + 10);
    const DecodedImage hugeBmp = decodeImage(bmp, "bmp");
    // Only a null image is required here; the BMP error text is not checked.
    EXPECT_TRUE(hugeBmp.image.isNull());
}

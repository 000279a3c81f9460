// tintlathe --snapshot: the window drawn from a style into a PNG, offscreen.

#include "WindowFixture.h"

#include "app/Snapshot.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// Each test builds its own fixture, so it gets its own temporary folder, which is removed with the
// fixture; every file a test makes lives there.
class SnapshotTest : public ::testing::Test {
protected:
    // Writes the built-in style as text to dir/name.style and returns that path, which is ready
    // for RunSnapshot.
    QString exported(const char* name) { return windowtest::exportBuiltInStyle(dir, name); }

    // Builds a path only and creates no file, so a test can check afterwards whether the snapshot
    // wrote one.
    QString output(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
};

TEST_F(SnapshotTest, WritesTheWindowAtEachScale)
{
    const QString style = exported("win10style");
    // Each scale comes with the pixel size it must produce: scale 2 doubles both sides, 887×641 to
    // 1774×1282. Both runs write to the same out.png, so the second run replaces the first.
    for (const auto& [scale, width, height] : {std::tuple{"1", 887, 641}, std::tuple{"2", 1774, 1282}}) {
        SCOPED_TRACE(scale);
        ASSERT_EQ(RunSnapshot({QStringLiteral("--snapshot"), style, output("out.png"), QStringLiteral("--scale"),
                               QLatin1String(scale)}),
                  0);
        // A missing or unreadable PNG loads as a null image, and its size fails the comparison.
        const QImage image(output("out.png"));
        EXPECT_EQ(image.size(), QSize(width, height));
    }
}

TEST_F(SnapshotTest, TheWindowTakesTheStylesLook)
{
    // The same file name both times, so only the style's objects differ.
    const QString style = exported("win10style");
    ASSERT_EQ(RunSnapshot({style, output("styled.png")}), 0);
    QFile file(style);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // WriteOnly truncates the exported file. The container left behind holds only a layout whose
    // style name no control looks up, so the second run has no styled objects to draw from.
    file.write("object TStyleContainer\n  object TLayout\n    StyleName = 'unused'\n  end\nend\n");
    file.close();
    ASSERT_EQ(RunSnapshot({style, output("platform.png")}), 0);
    EXPECT_NE(QImage(output("styled.png")), QImage(output("platform.png")));
}

TEST_F(SnapshotTest, PlatformLookLeavesStyleTestOffAndListsTheSameControls)
{
    const QString style = exported("win10style");
    const QString styledList = output("styled.txt"), platformList = output("platform.txt");
    // The controls list has one line per control: name, x, y, width, height, lookup, then a check
    // state for controls that have one.
    ASSERT_EQ(RunSnapshot({style, output("styled.png"), QStringLiteral("--controls"), styledList}), 0);
    ASSERT_EQ(RunSnapshot({style, output("platform.png"), QStringLiteral("--platform-look"), QStringLiteral("--controls"),
                           platformList}),
              0);
    EXPECT_NE(QImage(output("styled.png")), QImage(output("platform.png")));
    auto lines = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    };
    const QStringList styled = lines(styledList), platform = lines(platformList);
    ASSERT_EQ(styled.size(), platform.size());
    EXPECT_TRUE(styled.contains(QStringLiteral("OpenStyleButton 8 8 100 34 buttonstyle")));
    // The trailing space in the filter matches only the exact name. On no match, value(0) gives an
    // empty string, so endsWith fails instead of indexing out of range.
    EXPECT_TRUE(platform.filter(QStringLiteral("StyleTestChk ")).value(0).endsWith(QLatin1String(" unchecked")));
    // The leading space in " checked" keeps an "unchecked" line from passing here.
    EXPECT_TRUE(styled.filter(QStringLiteral("StyleTestChk ")).value(0).endsWith(QLatin1String(" checked")));
    // At scale 2 the places double.
    ASSERT_EQ(RunSnapshot({style, output("big.png"), QStringLiteral("--scale"), QStringLiteral("2"), QStringLiteral("--controls"),
                           styledList}),
              0);
    // The list at styledList is overwritten. At scale 2 the button's 8 8 100 34 becomes 16 16 200
    // 68.
    EXPECT_TRUE(lines(styledList).contains(QStringLiteral("OpenStyleButton 16 16 200 68 buttonstyle")));
}

TEST_F(SnapshotTest, ErrorsExitWithOneAndWriteNothing)
{
    const QString style = exported("win10style");
    // The cases in order: a missing style, scale 4, --scale with no value, no output path, an
    // output in a missing folder, --controls with no path, and a controls path in a missing
    // folder.
    const QStringList cases[] = {
        {output("missing.style"), output("out.png")},
        {style, output("out.png"), QStringLiteral("--scale"), QStringLiteral("4")},
        {style, output("out.png"), QStringLiteral("--scale")},
        {style},
        {style, dir.filePath(QStringLiteral("no/such/folder/out.png"))},
        {style, output("out.png"), QStringLiteral("--controls")},
        {style, output("out.png"), QStringLiteral("--controls"), dir.filePath(QStringLiteral("no/such/folder/c.txt"))},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_EQ(RunSnapshot(arguments), 1);
        // No case may create out.png, so a file found after any case came from that case.
        EXPECT_FALSE(QFile::exists(output("out.png")));
    }
}

// While it lives, files of this process may grow to a few KiB, and a
// write beyond fails as on a full disk instead of ending the process.
class FileSizeLimit {
public:
    // Only the soft limit is lowered, and the hard limit is kept, so the destructor can raise the
    // soft limit back. Ignoring SIGXFSZ makes the write that crosses the limit return an error
    // instead.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        const rlimit limit{bytes, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    }
    // Restores the saved limit and the saved signal handler, so later tests write without the cap.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(SnapshotTest, AFailedWriteKeepsTheOldPicture)
{
    const QString style = exported("win10style");
    QFile old(output("out.png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old picture");
    old.close();
    // Hidden files are listed too, so a temporary file left behind by the failed write would make
    // the final comparison fail.
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    {
        // The 15-byte old file stays under 4096 bytes. The snapshot's PNG has to go past the limit
        // for the run to exit with 1.
        const FileSizeLimit limit(4096);
        EXPECT_EQ(RunSnapshot({style, output("out.png")}), 1);
    }
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "the old picture");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
}

}  // namespace

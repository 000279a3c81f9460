// Long work's progress and cancelling it: reading, recolouring (on several
// threads) and saving a style of many bitmaps report every step up to the
// whole, and work cancelled halfway leaves the style and the file on disk
// as they were.

#include "framework/core/Progress.h"
#include "services/StyleCommands.h"
#include "services/StyleDocument.h"
#include "services/StyleFile.h"
#include "tests/graphics/TestImages.h"
#include "tests/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace fmx;

namespace {

// images objects with a bitmap each, then as many rectangles with a colour.
QByteArray manyBitmapsStyle(int images)
{
    QString text = QStringLiteral("object TStyleContainer\n");
    for (int i = 0; i < images; ++i)
        text += QStringLiteral("  object TImage\n    StyleName = 'image%1.png'\n    MultiResBitmap = <\n"
                               "      item\n        PNG = {%2}\n      end>\n  end\n")
                    .arg(i)
                    .arg(QString::fromLatin1(testimages::filledPng(16, 16, qRgba(10 * i, 90, 200, 255)).toHex()));
    for (int i = 0; i < images; ++i)
        text += QStringLiteral("  object TRectangle\n    StyleName = 'panel%1'\n    Fill.Color = xFF80%2\n  end\n")
                    .arg(i)
                    .arg(i, 4, 16, QLatin1Char('0'));
    return (text + QStringLiteral("end\n")).toUtf8();
}

// Keeps every share it is told of; cancels once the share reaches cancelAt.
class RecordingProgress : public TProgress {
public:
    explicit RecordingProgress(double cancelAt = 2) : cancelAt_(cancelAt) {}
    std::vector<double> shares;

private:
    void Changed(double share) override
    {
        shares.push_back(share);
        if (share >= cancelAt_)
            Cancel();
    }
    double cancelAt_;
};

// Keeps the percents it is shown.
class RecordingDelayedProgress final : public TDelayedProgress {
public:
    using TDelayedProgress::TDelayedProgress;
    std::vector<int> shown;

private:
    void Show(int percent) override { shown.push_back(percent); }
};

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ProgressTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        return testfiles::WriteFile(dir, name, bytes);
    }

    // minimumReports: how many shares the work reports at least.
    static void expectRisingToWhole(const std::vector<double>& shares, size_t minimumReports = 4)
    {
        ASSERT_GE(shares.size(), minimumReports);
        EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
        EXPECT_DOUBLE_EQ(shares.back(), 1.0);
    }

    QTemporaryDir dir;
    const int kImages = 40;
};

TEST_F(ProgressTest, ReadingRecolouringAndSavingCountUpToTheWhole)
{
    const QString text = write(QStringLiteral("many.style"), manyBitmapsStyle(kImages));
    const QString indexed = dir.filePath(QStringLiteral("many.fsf"));
    TStyleFileContents contents = ReadStyleFile(text);
    SaveStyleFile(*contents.root, indexed);
    for (const QString& file : {text, indexed}) {
        SCOPED_TRACE(file.toStdString());
        RecordingProgress reading;
        contents = ReadStyleFile(file, &reading);
        expectRisingToWhole(reading.shares);
    }
    // The bitmap steps come from both threads, only this one is told; a
    // replacement ends with them, an adjustment with the properties. Under
    // load the other thread may take nearly every bitmap, so this one may
    // report little more than the end.
    for (const TBitmapEdit& edit : {TBitmapEdit(TColorReplacement{0xFF000000, 0xFFFFFFFF}),
                                    TBitmapEdit(TColorAdjustment{20, -10, 5})}) {
        RecordingProgress recolouring;
        TStyleRecolour recolour;
        recolour.bitmaps = edit;
        RecolourStyle(*contents.root, recolour, &recolouring);
        expectRisingToWhole(recolouring.shares, 1);
    }
    RecordingProgress saving;
    SaveStyleFile(*contents.root, dir.filePath(QStringLiteral("out.style")), &saving);
    expectRisingToWhole(saving.shares);
}

TEST_F(ProgressTest, CancelledWorkLeavesTheStyleAsItWasAndNoStep)
{
    TStyleDocument document;
    document.Open(write(QStringLiteral("many.style"), manyBitmapsStyle(kImages)));
    const QString before = dir.filePath(QStringLiteral("before.style"));
    SaveStyleFile(*document.Style(), before);
    TStyleRecolour recolour;
    recolour.bitmaps = TColorAdjustment{20, -10, 5};
    // Halfway the bitmaps are done on both threads; near the end the properties are half done.
    for (const double cancelAt : {0.25, 0.75}) {
        SCOPED_TRACE(cancelAt);
        bool historyChanged = false;
        document.OnHistoryChanged = [&] { historyChanged = true; };
        RecordingProgress progress(cancelAt);
        EXPECT_THROW(document.Execute(RecolourCommand(recolour, &progress)), ECancelled);
        EXPECT_LT(progress.shares.back(), 1.0);
        EXPECT_FALSE(document.CanUndo());
        EXPECT_FALSE(document.IsModified());
        EXPECT_FALSE(historyChanged);
        const QString after = dir.filePath(QStringLiteral("after.style"));
        SaveStyleFile(*document.Style(), after);
        EXPECT_EQ(bytesOf(after), bytesOf(before));
    }
    // Work that fails for another reason still keeps its partial change as a step.
    EXPECT_THROW(document.Execute({QStringLiteral("Fail"), -1,
                                   [&](StyleObject& root) {
                                       RecolourStyle(root, recolour);
                                       throw Exception(QStringLiteral("broken"));
                                   }}),
                 Exception);
    EXPECT_TRUE(document.CanUndo());
}

TEST_F(ProgressTest, CancelledSaveLeavesTheOldFileAndNoOtherFile)
{
    const QString path = write(QStringLiteral("many.style"), manyBitmapsStyle(kImages));
    const QByteArray old = bytesOf(path);
    TStyleFileContents contents = ReadStyleFile(path);
    TStyleRecolour recolour;
    recolour.bitmaps = TColorAdjustment{20, -10, 5};
    RecolourStyle(*contents.root, recolour);
    // The last chance is once every object is stored, before the file is put in place.
    const double everyObjectStored = 2.0 * kImages / (2 * kImages + 1);
    for (const double cancelAt : {0.5, everyObjectStored}) {
        SCOPED_TRACE(cancelAt);
        RecordingProgress progress(cancelAt);
        EXPECT_THROW(SaveStyleFile(*contents.root, path, &progress), ECancelled);
        EXPECT_EQ(bytesOf(path), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("many.style")});
    }
}

TEST_F(ProgressTest, DelayedProgressShowsNothingOfQuickWork)
{
    // Work in ten steps, timed by no clock: it ends well inside a day.
    const auto work = [](TProgress& progress) {
        progress.Start(10);
        for (int i = 0; i < 10; ++i)
            progress.Advance();
    };
    RecordingDelayedProgress quick(std::chrono::hours(24));
    work(quick);
    EXPECT_TRUE(quick.shown.empty());
    EXPECT_FALSE(quick.IsShown());
    RecordingDelayedProgress shown(std::chrono::milliseconds(0));
    work(shown);
    EXPECT_EQ(shown.shown, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
}

}  // namespace

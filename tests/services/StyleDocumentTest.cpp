// The document on its own: every kind of step undone and made again gives
// saves equal to the byte, in both encodings; the changed state, the
// history's budget and failed opens and work.

#include "services/StyleDocument.h"

#include "framework/core/Exception.h"
#include "framework/graphics/MultiResBitmap.h"
#include "framework/style/ClassRegistry.h"
#include "services/ImageCatalogue.h"
#include "services/StyleFile.h"
#include "tests/graphics/TestImages.h"
#include "tests/TestFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fmx;

namespace {

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// Colours in several written forms, a gradient, a text whose colour lives in
// its text settings, a brush that takes a property it did not carry, two
// images with pixels (one half transparent) and one without.
QByteArray styleText()
{
    return QStringLiteral(
               "object TStyleContainer\n"
               "  object TRectangle\n    StyleName = 'panel'\n    Fill.Color = xFF808080\n  end\n"
               "  object TRectangle\n    StyleName = 'grad'\n    Fill.Kind = Gradient\n"
               "    Fill.Gradient.Points = <\n      item\n        Color = claRed\n      end\n"
               "      item\n        Color = -16776961\n      end>\n  end\n"
               "  object TText\n    StyleName = 'caption'\n    TextSettings.FontColor = claGray\n    Text = 'x'\n  end\n"
               "  object TBrushObject\n    StyleName = 'brush'\n  end\n"
               "  object TImage\n    StyleName = 'a.png'\n    MultiResBitmap = <\n"
               "      item\n        PNG = {%1}\n      end\n"
               "      item\n        Scale = 2.000000000000000000\n        PNG = {%2}\n      end>\n  end\n"
               "  object TImage\n    StyleName = 'empty.png'\n    MultiResBitmap = <\n"
               "      item\n        Scale = 2.000000000000000000\n      end>\n  end\n"
               "end\n")
        .arg(hex(testimages::filledPng(3, 2, qRgba(10, 120, 200, 255))), hex(testimages::filledPng(6, 4, qRgba(200, 30, 60, 128))))
        .toUtf8();
}

class StyleDocumentTest : public ::testing::Test {
protected:
    StyleDocumentTest()
    {
        document.Open(write("style.style", styleText()));
        document.OnEntryChanged = [this](int entry, TStyleChange change) { events.emplace_back(entry, change); };
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        return testfiles::WriteFile(dir, name, bytes);
    }

    // The style saved in both encodings, as the window saves it.
    std::pair<QByteArray, QByteArray> saved()
    {
        std::pair<QByteArray, QByteArray> bytes;
        for (auto [name, slot] : {std::pair{"saved.style", &bytes.first}, std::pair{"saved.fsf", &bytes.second}}) {
            const QString path = dir.filePath(QLatin1String(name));
            SaveStyleFile(*document.Style(), path);
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            *slot = file.readAll();
        }
        return bytes;
    }

    StyleObject& image(const char* name) { return *document.Style()->findChild(QLatin1String(name)); }

    // Each call other pixels, so every step changes the style.
    TStyleCommand applyCommand()
    {
        QImage image(5, 5, QImage::Format_ARGB32_Premultiplied);
        image.fill(qRgba(++shade, 0, 0, 255));
        TBitmap pixels;
        pixels.setImage(image);
        return ApplyImageCommand(1, this->image("a.png"), 2, pixels);
    }

    TStyleCommand loadCommand(const char* name)
    {
        ++shade;
        const QString file = write(QStringLiteral("load%1.png").arg(shade), testimages::filledPng(4, 4, qRgba(1, 2, shade, 255)));
        return LoadImageCommand(4, image(name), 1, file);
    }

    static TStyleCommand recolourCommand()
    {
        TStyleRecolour recolour;
        recolour.bitmaps = TColorAdjustment{30, -20, 10};
        recolour.fontFamily = QStringLiteral("Courier");
        return RecolourCommand(recolour);
    }

    QTemporaryDir dir;
    TStyleDocument document;
    std::vector<std::pair<int, TStyleChange>> events;
    int shade = 0;
};

TEST_F(StyleDocumentTest, EveryKindOfStepUndoesAndRedoesToTheByteInBothEncodings)
{
    const struct {
        const char* name;
        std::function<TStyleCommand()> command;
    } cases[] = {
        {"Apply", [this] { return applyCommand(); }},
        {"Load Image", [this] { return loadCommand("a.png"); }},
        {"Load Image adding an item", [this] { return loadCommand("empty.png"); }},
        {"Apply All", [] { return recolourCommand(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Before the step the bitmaps are as read, then once decoded and changed.
        for (int round = 0; round < 2; ++round) {
            const auto before = saved();
            document.Execute(c.command());
            const auto after = saved();
            ASSERT_NE(after, before);
            document.Undo();
            EXPECT_EQ(saved(), before);
            document.Redo();
            EXPECT_EQ(saved(), after);
        }
    }
}

TEST_F(StyleDocumentTest, SeveralStepsUndoneAndRedoneComeBackInTurn)
{
    std::vector<std::pair<QByteArray, QByteArray>> states{saved()};
    for (TStyleCommand command : {applyCommand(), recolourCommand(), loadCommand("empty.png"), recolourCommand()}) {
        document.Execute(std::move(command));
        states.push_back(saved());
    }
    ASSERT_EQ(document.UndoCount(), 4);
    for (int i = 3; i >= 0; --i) {
        document.Undo();
        EXPECT_EQ(saved(), states[size_t(i)]) << "undone down to " << i;
    }
    EXPECT_FALSE(document.CanUndo());
    for (size_t i = 1; i < states.size(); ++i) {
        document.Redo();
        EXPECT_EQ(saved(), states[i]) << "redone up to " << i;
    }
    // A new step after an undo drops what was undone.
    document.Undo();
    document.Execute(applyCommand());
    EXPECT_FALSE(document.CanRedo());
    EXPECT_EQ(document.UndoName(), "Apply");
}

TEST_F(StyleDocumentTest, TheStepTellsItsEntryAndKind)
{
    document.Execute(applyCommand());
    document.Undo();
    document.Redo();
    EXPECT_EQ(events, (std::vector<std::pair<int, TStyleChange>>{
                          {1, TStyleChange::Done}, {1, TStyleChange::Undone}, {1, TStyleChange::Redone}}));
    EXPECT_EQ(document.UndoName(), "Apply");
    document.Undo();
    EXPECT_EQ(document.RedoName(), "Apply");
    EXPECT_EQ(document.UndoName(), "");
}

TEST_F(StyleDocumentTest, ChangedUntilSavedAndAgainOnceUndoneBelowTheSave)
{
    EXPECT_FALSE(document.IsModified());
    document.Execute(applyCommand());
    EXPECT_TRUE(document.IsModified());
    document.Undo();
    EXPECT_FALSE(document.IsModified()) << "back at the opened state";
    document.Redo();
    document.MarkSaved();
    EXPECT_FALSE(document.IsModified());
    document.Undo();
    EXPECT_TRUE(document.IsModified());
    // The saved state can no longer be reached once a new step replaces it.
    document.Execute(recolourCommand());
    document.Undo();
    EXPECT_TRUE(document.IsModified());
}

TEST_F(StyleDocumentTest, WorkThatChangesNothingMakesNoStep)
{
    document.Execute({QStringLiteral("Nothing"), 0, [](StyleObject&) {}});
    // Pixels decoded and given back unchanged are no change either.
    document.Execute({QStringLiteral("Look"), 0, [this](StyleObject&) {
                          TBitmap& bitmap = MultiResBitmapOf(image("a.png")).Items(0).Bitmap();
                          bitmap.Assign(TBitmap(bitmap));
                      }});
    EXPECT_FALSE(document.CanUndo());
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(events.empty());
}

TEST_F(StyleDocumentTest, WorkThatFailsHalfWayIsAStepThatUndoes)
{
    const auto before = saved();
    EXPECT_THROW(document.Execute({QStringLiteral("Broken"), 0,
                                   [](StyleObject& root) {
                                       root.child(0)->setProperty(QStringLiteral("Opacity"), qint64(0));
                                       throw EReadError(QStringLiteral("half way"));
                                   }}),
                 EReadError);
    ASSERT_TRUE(document.CanUndo());
    EXPECT_NE(saved(), before);
    document.Undo();
    EXPECT_EQ(saved(), before);
}

TEST_F(StyleDocumentTest, AFailedOpenKeepsTheStyleItsHistoryAndItsName)
{
    document.Execute(applyCommand());
    const StyleObject* root = document.Style();
    const QString name = document.FileName();
    for (const QString& bad : {write("damaged.style", "object TStyleContainer\n  object"), write("empty.style", ""),
                               dir.filePath("missing.style")}) {
        EXPECT_THROW(document.Open(bad), Exception) << bad.toStdString();
        EXPECT_EQ(document.Style(), root);
        EXPECT_EQ(document.FileName(), name);
        EXPECT_TRUE(document.IsModified());
        EXPECT_EQ(document.UndoName(), "Apply");
    }
    // A good one starts a new, empty history.
    document.Open(write("indexed.fsf", [this] { return saved().second; }()));
    EXPECT_EQ(document.Encoding(), TStyleFormat::Indexed);
    EXPECT_FALSE(document.CanUndo());
    EXPECT_FALSE(document.IsModified());
}

TEST_F(StyleDocumentTest, PastItsBudgetTheHistoryDropsItsOldestSteps)
{
    // Each Apply after the first keeps the pixels the one before gave: 5 x 5 x 4 bytes.
    document.SetHistoryBudget(250);
    for (int i = 0; i < 4; ++i)
        document.Execute(applyCommand());
    EXPECT_LE(document.HistoryBytes(), 250);
    EXPECT_EQ(document.UndoCount(), 2);
    while (document.CanUndo())
        document.Undo();
    EXPECT_TRUE(document.IsModified()) << "the dropped steps still changed the style";

    // No budget: no history, not even steps to redo, and the style still
    // counts as changed.
    document.SetHistoryBudget(0);
    EXPECT_EQ(document.HistoryBytes(), 0);
    EXPECT_FALSE(document.CanRedo());
    document.Execute(recolourCommand());
    EXPECT_FALSE(document.CanUndo());
    EXPECT_TRUE(document.IsModified());
}

TEST_F(StyleDocumentTest, AStepHoldsWhatItReplacedNotTheStyle)
{
    // Bitmaps as read hold only their stored bytes, which the style keeps anyway.
    document.Execute(recolourCommand());
    const qsizetype first = document.HistoryBytes();
    EXPECT_LT(first, 4096);
    // The next step keeps the recoloured pixels of the two bitmaps.
    document.Execute(recolourCommand());
    const qsizetype pixels = 3 * 2 * 4 + 6 * 4 * 4;
    EXPECT_GE(document.HistoryBytes() - first, pixels);
    EXPECT_LT(document.HistoryBytes() - first, pixels + 4096);
}

TEST(StyleDocumentBudget, TakenFromTheEnvironmentInMegabytes)
{
    const struct {
        const char* value;
        qsizetype expected;
    } cases[] = {
        {"64", qsizetype(64) << 20},
        {"0", 0},
        {"lots", TStyleDocument::kDefaultHistoryBudget},
        {"-3", TStyleDocument::kDefaultHistoryBudget},
    };
    for (const auto& c : cases) {
        qputenv("TINTLATHE_HISTORY_MB", c.value);
        EXPECT_EQ(TStyleDocument::HistoryBudgetFromEnvironment(), c.expected) << c.value;
    }
    qunsetenv("TINTLATHE_HISTORY_MB");
    EXPECT_EQ(TStyleDocument::HistoryBudgetFromEnvironment(), TStyleDocument::kDefaultHistoryBudget);
}

}  // namespace

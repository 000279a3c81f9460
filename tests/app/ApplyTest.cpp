/*
 * Drives the main window's Apply and Apply All buttons on small styles written to scratch files,
 * checking bitmap pixels, colour and font properties, the mode switch, the cursor and error
 * dialogs. Each test opens a style, sets track bars and check boxes, clicks, and reads items back
 * by child index. One test compares the window's saved file byte for byte with the command-line
 * tool's output for the same settings. Another checks that an Apply All that changes nothing saves
 * each style exactly as it was.
 */
#include "WindowFixture.h"

#include "framework/style/ClassRegistry.h"
#include "framework/style/StyleColor.h"
#include "services/AdjustColor.h"

#include <QProcess>

using namespace windowtest;

namespace {

constexpr TAlphaColor kGray = 0xFF808080;
constexpr TAlphaColor kGrayRedder = 0xFF947676;  // (20, 0, 0) applied once
constexpr TAlphaColor kGreen = 0xFF00FF00;

const QByteArray kGrayPng = filledPng(3, 2, QColor(0x80, 0x80, 0x80));
// Half-transparent blue, used as b.png's scale-2 item and as the deep image.
const QByteArray kBluePng = filledPng(2, 2, QColor(40, 40, 200, 128));

// a.png's scale-2 item is empty, so its entry resolves to the scale-1 item.
const QByteArray kStyle = styleText(imageObject("a.png", {{"1", kGrayPng}, {"2", QByteArray()}})
                                    + imageObject("b.png", {{"1", kGrayPng}, {"2", kBluePng}})
                                    + "  object TText\n    StyleName = 'caption'\n    Color = xFF808080\n"
                                      "    Font.Family = 'Courier'\n  end\n");

// Six pixels, the size of kGrayPng's 3 by 2 image, so a whole item compares at once.
std::vector<TAlphaColor> filled(TAlphaColor color) { return std::vector<TAlphaColor>(6, color); }

class ApplyTest : public WindowFixture {
protected:
    // With kStyle, child 0 is a.png, 1 is b.png and 2 the caption text.
    StyleObject& image(int child) const { return *form->StyleBook1->Style()->child(child); }
    std::vector<TAlphaColor> item(int child, int index) const
    {
        return pixelsOf(MultiResBitmapOf(image(child)).Items(index).Bitmap());
    }
    std::optional<TAlphaColor> textColor() const
    {
        // nullopt when the registry has no value or colorValue rejects it.
        const auto value = ClassRegistry::instance().value(image(2), QStringLiteral("Color"));
        return value ? colorValue(*value) : std::nullopt;
    }
    // Dereferenced unchecked: the styles read through it give the text a Font.Family.
    QString textFamily() const { return *image(2).property(QStringLiteral("Font.Family"))->as<QString>(); }
    void offsets(float red, float green, float blue)
    {
        form->RTrackBar->SetValue(red);
        form->GTrackBar->SetValue(green);
        form->BTrackBar->SetValue(blue);
    }
    void save(const QString& path)
    {
        // The answer is set before the click that brings up the save dialog.
        dialogs->answerFile(path);
        click(form->SaveStyleButton);
    }
    // Each click leaves the hourglass and the default cursor, in that order, last.
    void expectBusyCursorAround() const
    {
        // Only the last two cursor calls are checked, so earlier calls do not matter.
        ASSERT_GE(cursor->calls.size(), 2u);
        EXPECT_EQ(cursor->calls[cursor->calls.size() - 2], crHourGlass);
        EXPECT_EQ(cursor->calls.back(), crDefault);
    }
};

TEST_F(ApplyTest, ApplyCopiesThePreviewIntoTheSelectedItemAndSwitchesToNone)
{
    open(write("s.style", kStyle));
    // Entries run a.png=1, a.png=2, b.png=1, b.png=2, so index 2 is child 1, item 0.
    form->ListBox1->SetItemIndex(2);  // b.png=1
    offsets(20, 0, 0);
    click(form->ApplyButton);

    EXPECT_EQ(item(1, 0), filled(kGrayRedder));
    // The stored item, the working bitmap and the preview must all hold the same adjusted pixels.
    EXPECT_EQ(pixelsOf(*form->WorkingState().NowBitmap), filled(kGrayRedder));
    EXPECT_TRUE(form->NoneRB->IsChecked());
    EXPECT_EQ(pixelsOf(form->ViewImage->Bitmap()), filled(kGrayRedder)) << "the preview shows the applied pixels";
    EXPECT_EQ(item(0, 0), filled(kGray)) << "other entries stay";
    EXPECT_EQ(textColor(), kGray) << "Apply leaves colour properties alone";
    EXPECT_FALSE(form->StyleTestChk->IsChecked());
    expectBusyCursorAround();

    // Adjusting again starts from the applied pixels.
    form->ColorAdjRB->SetIsChecked(true);
    // Apply switched to None, so Color Adjust is checked again; the second adjustment starts from
    // kGrayRedder, not from the file's grey.
    click(form->ApplyButton);
    EXPECT_EQ(item(1, 0), filled(AdjustColor(kGrayRedder, 20, 0, 0)));
    EXPECT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join('\n').toStdString();
}

TEST_F(ApplyTest, ApplyWithNothingSelectedCopiesNothingAndStillSwitchesToNone)
{
    // No style is open, so there is no selected item to copy into.
    form->ColorAdjRB->SetIsChecked(true);
    click(form->ApplyButton);
    EXPECT_TRUE(form->NoneRB->IsChecked());
    EXPECT_TRUE(form->ApplyButton->Enabled());
    EXPECT_TRUE(dialogs->errors().isEmpty());
    expectBusyCursorAround();
}

TEST_F(ApplyTest, ApplyAllFollowsTheModeAndTheColourSwitch)
{
    const struct {
        const char* name;
        // A pointer to the form's member lets each case pick which radio button to check.
        TRadioButton* TMainForm::*mode;
        bool colorProperties;
        TAlphaColor bitmap;  // b.png's scale-1 pixels after
        TAlphaColor text;
    } cases[] = {
        {"Color Adjust", &TMainForm::ColorAdjRB, true, kGrayRedder, kGrayRedder},
        {"Color Adjust, colour properties off", &TMainForm::ColorAdjRB, false, kGrayRedder, kGray},
        {"Color Replace: bitmaps only", &TMainForm::ColorReplaceRB, true, kGreen, kGray},
        {"None: nothing changes", &TMainForm::NoneRB, true, kGray, kGray},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites and reopens s.style, so nothing from the previous case carries over.
        open(write("s.style", kStyle));
        offsets(20, 0, 0);
        form->FindColorCB->SetColor(kGray);
        form->ReplaceColorCB->SetColor(kGreen);
        form->ColorPropertyChk->SetIsChecked(c.colorProperties);
        (form.get()->*c.mode)->SetIsChecked(true);
        click(form->ApplyAllButton);

        // Color Replace turns only the bitmap's grey green; the text colour stays grey even with
        // colour properties on, and None leaves both.
        EXPECT_EQ(item(1, 0), filled(c.bitmap));
        EXPECT_EQ(textColor(), c.text);
        EXPECT_TRUE(form->NoneRB->IsChecked());
        EXPECT_TRUE(form->StyleTestChk->IsChecked()) << "the window always shows the edited style";
        EXPECT_EQ(form->StyleBook(), form->StyleBook1);
        EXPECT_FALSE(form->WorkingState().NowApplyAll);
        EXPECT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join('\n').toStdString();
        expectBusyCursorAround();
    }
}

TEST_F(ApplyTest, ApplyAllReachesEveryEntryAndComesBackToTheSelection)
{
    for (const int remembered : {3, -1}) {
        SCOPED_TRACE(remembered);
        open(write("s.style", kStyle));
        // Index 3 is b.png=2; -1 is no selection.
        form->ListBox1->SetItemIndex(remembered);
        offsets(20, 0, 0);
        form->ColorAdjRB->SetIsChecked(true);
        click(form->ApplyAllButton);

        ASSERT_EQ(entries(), QStringList({"a.png=1", "a.png=2", "b.png=1", "b.png=2"}));
        // a.png=2 has no pixels of its own: it applies to a.png's scale-1 item too.
        EXPECT_EQ(item(0, 0), filled(AdjustColor(kGrayRedder, 20, 0, 0)));
        // The empty scale-2 item stays empty: its entry wrote into item 0, which therefore got
        // (20, 0, 0) twice.
        EXPECT_TRUE(MultiResBitmapOf(image(0)).Items(1).IsEmpty());
        EXPECT_EQ(item(1, 0), filled(kGrayRedder));
        EXPECT_EQ(form->ListBox1->ItemIndex(), remembered);
        // Nothing selected before: nothing after, the working state at the last entry.
        EXPECT_EQ(form->WorkingState().NowImageName, "b.png");
        // The last entry, b.png=2, is the scale-2 one.
        EXPECT_EQ(form->WorkingState().NowScale, 2.0f);
    }
}

TEST_F(ApplyTest, ApplyAllGivesFontsTheChosenFamilyOnly)
{
    const struct {
        const char* name;
        bool fontProperty;
        int chosen;
        const char* family;
    } cases[] = {
        {"family chosen", true, 0, "Arial"},
        {"check box on, nothing chosen", true, -1, "Courier"},
        {"check box off", false, 0, "Courier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(write("s.style", kStyle));
        // Colour properties are off so only the font can change, which the unchanged grey checks.
        form->ColorPropertyChk->SetIsChecked(false);
        form->FontPropertyChk->SetIsChecked(true);
        // Index 0 is expected to be Arial; -1 chooses nothing, so Courier stays.
        choose(form->FontCB, c.chosen);
        form->FontPropertyChk->SetIsChecked(c.fontProperty);
        click(form->ApplyAllButton);
        EXPECT_EQ(textFamily(), c.family);
        EXPECT_EQ(textColor(), kGray);
    }
}

TEST_F(ApplyTest, AnErrorInApplyAllRestoresTheCursorAndTheFlag)
{
    const QByteArray damaged = styleText(imageObject("a.png", {{"1", kGrayPng}})
                                         + imageObject("b.png", {{"1", QByteArray("not a png")}}));
    open(write("damaged.style", damaged));
    offsets(20, 0, 0);
    click(form->ApplyAllButton);
    // Exactly one error is shown, not one per entry.
    ASSERT_EQ(dialogs->errors().size(), 1);
    EXPECT_FALSE(form->WorkingState().NowApplyAll);
    EXPECT_EQ(cursor->calls.back(), crDefault);
    // What was applied before the error stays applied.
    form->ListBox1->SetItemIndex(0);
    EXPECT_EQ(pixelsOf(*form->WorkingState().NowBitmap), filled(kGrayRedder));
}

TEST_F(ApplyTest, ASavedApplyAllOpensRecolouredAndEqualsTheCommandLine)
{
    // With an image deeper in the tree, which only every-bitmap Apply All reaches.
    const QString original = write("s.style", kStyle.chopped(4)
                                                  + "  object TLayout\n"
                                                  + imageObject("deep", {{"1", kBluePng}}).toUtf8()
                                                  + "  end\nend\n");
    // Each case pairs tool arguments with the window settings that should give the same bytes.
    const struct {
        const char* name;
        QStringList cli;
        std::function<void(TMainForm&)> setUp;
    } cases[] = {
        {"adjust with a font",
         {"--adjust", "20,-30.5,7", "--font", "Arial"},
         [](TMainForm& f) {
             f.RTrackBar->SetValue(20);
             f.GTrackBar->SetValue(-30.5f);
             f.BTrackBar->SetValue(7);
             f.FontPropertyChk->SetIsChecked(true);
             f.FontCB->SetItemIndex(0);
         }},
        {"adjust without colour properties",
         {"--adjust=-127,128,0", "--no-color-properties"},
         [](TMainForm& f) {
             f.RTrackBar->SetValue(-127);
             f.GTrackBar->SetValue(128);
             f.ColorPropertyChk->SetIsChecked(false);
         }},
        {"replace",
         {"--replace", "#808080:#80008000"},
         [](TMainForm& f) {
             f.FindColorCB->SetColor(kGray);
             f.ReplaceColorCB->SetColor(0x80008000);
             f.ColorReplaceRB->SetIsChecked(true);
         }},
        {"shift of every bitmap",
         {"--shift", "120,-30.5,15", "--all-bitmaps"},
         [](TMainForm& f) {
             f.HueTrackBar->SetValue(120);
             f.SaturationTrackBar->SetValue(-30.5f);
             f.LightnessTrackBar->SetValue(15);
             f.AllBitmapsChk->SetIsChecked(true);
             f.ColorShiftRB->SetIsChecked(true);
         }},
        {"match without colour properties",
         {"--match", "#FF2828C8:#FFC82828", "--no-color-properties"},
         [](TMainForm& f) {
             f.SourceColorCB->SetColor(0xFF2828C8);
             f.TargetColorCB->SetColor(0xFFC82828);
             f.ColorPropertyChk->SetIsChecked(false);
             f.ColorShiftRB->SetIsChecked(true);
         }},
        {"replace with tolerance",
         {"--replace", "#808080:#80008000", "--tolerance", "25", "--all-bitmaps"},
         [](TMainForm& f) {
             f.FindColorCB->SetColor(kGray);
             f.ReplaceColorCB->SetColor(0x80008000);
             f.ToleranceTrackBar->SetValue(25);
             f.AllBitmapsChk->SetIsChecked(true);
             f.ColorReplaceRB->SetIsChecked(true);
         }},
    };
    int run = 0;
    for (const auto& c : cases) {
        // Saving picks its encoding from the file name, so each case is checked in both.
        for (const char* extension : {".style", ".fsf"}) {
            SCOPED_TRACE(std::string(c.name) + extension);
            open(original);
            // The form persists across runs, so every setting the cases touch is reset before
            // setUp.
            offsets(0, 0, 0);
            form->ColorPropertyChk->SetIsChecked(true);
            form->FontPropertyChk->SetIsChecked(false);
            form->AllBitmapsChk->SetIsChecked(false);
            form->ToleranceTrackBar->SetValue(0);
            c.setUp(*form);
            click(form->ApplyAllButton);
            // run numbers the files so no run overwrites another's output.
            const QString fromWindow = dir.filePath(QStringLiteral("window%1%2").arg(++run).arg(extension));
            save(fromWindow);
            ASSERT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join('\n').toStdString();

            const QString fromCli = dir.filePath(QStringLiteral("cli%1%2").arg(run).arg(extension));
            QProcess cli;
            cli.start(QStringLiteral(TINTLATHE_CLI), QStringList{"recolour", original, fromCli} + c.cli);
            // The tool gets up to 60 seconds; a nonzero exit shows its error output.
            ASSERT_TRUE(cli.waitForFinished(60000));
            ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
            EXPECT_EQ(fileBytes(fromCli), fileBytes(fromWindow));

            // The saved style brings the recoloured pixels and colours back.
            const std::vector<TAlphaColor> applied = item(1, 0);
            // Taken before opening the saved file replaces the style.
            const std::optional<TAlphaColor> color = textColor();
            open(fromWindow);
            EXPECT_EQ(item(1, 0), applied);
            EXPECT_EQ(textColor(), color);
        }
    }
}

}  // namespace

namespace {

TEST_F(ApplyTest, AnApplyAllThatChangesNothingSavesTheStyleAsItWas)
{
    // Gradient points without a brush colour, colours left to their
    // defaults or spelled unusually, an item without Width and Height.
    const QByteArray fixture = styleText(imageObject("a.png", {{"1", kGrayPng}, {"2", QByteArray()}})
                                         + "  object TRectangle\n    Fill.Kind = Gradient\n"
                                           "    Fill.Gradient.Points = <\n"
                                           "      item\n        Color = xFF252525\n      end\n"
                                           "      item\n        Color = claGray\n        Offset = 1.0\n      end>\n"
                                           "  end\n"
                                           "  object TText\n    Color = CLAGRAY\n  end\n"
                                           "  object TBrushObject\n  end\n");
    const struct {
        const char* name;
        std::function<void(TMainForm&)> mode;
    } modes[] = {
        {"Color Adjust without offsets", [](TMainForm& f) { f.ColorAdjRB->SetIsChecked(true); }},
        {"Color Replace of a colour by itself",
         [](TMainForm& f) {
             f.FindColorCB->SetColor(kGray);
             f.ReplaceColorCB->SetColor(kGray);
             f.ColorReplaceRB->SetIsChecked(true);
         }},
    };
    // Laid out as Save Style writes it.
    open(write("raw.style", fixture));
    // Saving the fixture first gives a file in the layout Save Style writes, so an unchanged style
    // compares byte for byte.
    QStringList originals{dir.filePath(QStringLiteral("fixture.style"))};
    save(originals.first());
    for (const QString& name : TStyleManager::StyleResourceNames()) {
        // Open Style drops the platform lines of a text style.
        QByteArray lines;
        // Each built-in style is exported without the lines mentioning either platform word, so
        // opening it drops nothing.
        for (const QByteArray& line : fileBytes(exportBuiltInStyle(dir, name.toLatin1().constData())).split('\n'))
            if (!line.contains("PlatformTarget") && !line.contains("MobilePlatform"))
                lines += line + '\n';
        // Re-adding '\n' after every split piece adds one past the end, which chopped(1) removes.
        originals << write(name + QStringLiteral(".style"), lines.chopped(1));
    }
    int run = 0;
    // Every original runs once in each mode.
    for (const QString& original : originals)
        for (const auto& mode : modes) {
            SCOPED_TRACE(QFileInfo(original).fileName().toStdString() + ", " + mode.name);
            open(original);
            offsets(0, 0, 0);
            mode.mode(*form);
            click(form->ApplyAllButton);
            const QString saved = dir.filePath(QStringLiteral("saved%1.style").arg(++run));
            save(saved);
            ASSERT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join('\n').toStdString();
            EXPECT_TRUE(fileBytes(saved) == fileBytes(original));
        }
}

}  // namespace

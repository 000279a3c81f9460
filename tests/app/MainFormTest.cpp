/*
 * Tests the main window of a style editor through a fixture that builds it with a fixed executable
 * path and font list, scripted dialogs and a recording cursor. The helpers build style files as
 * text: pngHex makes a solid PNG in hex, imageText makes one image object with its bitmap items,
 * styleText wraps a description and objects in a root container, and indexedBytes re-encodes such
 * text in a binary format. Each test writes its file into the fixture's temporary directory with
 * write and opens it with open. It then checks the catalogue through entries() and ListBox1, the
 * form's working state and any errors the scripted dialogs recorded. The fixture swaps the web
 * opener for a recorder and puts the old one back when the test ends.
 */
#include "WindowFixture.h"

#include "app/Main.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/MultiResBitmap.h"
#include "framework/platform/Application.h"
#include "framework/platform/ScriptedDialogs.h"
#include "framework/style/StyleBook.h"
#include "services/shell/OpenAddress.h"

#include <QBuffer>
#include <QFile>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace fmx;

namespace {

// Draws a width×height image filled with one colour, saves it as PNG into an in-memory buffer and
// returns the bytes as uppercase hex, the form a text style holds inside PNG = {...}.
QByteArray pngHex(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    // The buffer writes into bytes, so bytes holds the whole PNG once save returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toHex().toUpper();
}

// A bitmap item: its scale text as the file gives it ("" for none) and
// its pixel width (0 for an empty item).
struct Item {
    const char* scale;
    int width;
};

// Writes one object block with its StyleName and one collection item per Item. An empty scale
// drops the Scale line and a width of 0 drops the PNG line, so items can lack a scale or be empty.
// For example {{"2", 4}, {"", 2}} gives an item with Scale = 2 and a 4×4 PNG, then an item with
// only a 2×2 PNG. A className other than TImage makes a block that the catalogue should not list.
QString imageText(const QString& styleName, const std::vector<Item>& items, const char* className = "TImage")
{
    QString text = QStringLiteral("  object %1\n    StyleName = '%2'\n    MultiResBitmap = <").arg(className, styleName);
    for (const Item& item : items) {
        text += QStringLiteral("\n      item\n");
        // Tests only the first character, so "" means no Scale line; the pointer must not be null.
        if (*item.scale)
            text += QStringLiteral("        Scale = %1\n").arg(item.scale);
        // Images are square: the one width serves as both sides.
        if (item.width > 0)
            text += QStringLiteral("        PNG = {%1}\n").arg(QString::fromLatin1(pngHex(item.width, item.width)));
        text += QStringLiteral("      end");
    }
    // The closing ">" follows the last "end"; with no items the text reads "MultiResBitmap = <>".
    return text + QStringLiteral(">\n  end\n");
}

// The description text must be whole property lines with their own indentation and newline, since
// it goes straight before the description's end. The objects follow as siblings of the
// description, which description() later finds by its name.
QString styleText(const QString& description, const QString& objects)
{
    return QStringLiteral("object TStyleContainer\n  object TStyleDescription\n    StyleName = 'Description'\n") +
           description + QStringLiteral("  end\n") + objects + QStringLiteral("end\n");
}

// A text style as a binary encoding writes it.
QByteArray indexedBytes(QByteArray text, TStyleFormat format = TStyleFormat::Indexed)
{
    // Parses the text into a scratch TStyleBook and saves its tree in the requested encoding. The
    // text must parse, because Style() is dereferenced unchecked.
    TStyleBook source;
    QBuffer textStream(&text);
    textStream.open(QIODevice::ReadOnly);
    source.LoadFromStream(textStream);
    QByteArray binary;
    QBuffer binaryStream(&binary);
    binaryStream.open(QIODevice::WriteOnly);
    TStyleStreaming::SaveToStream(*source.Style(), binaryStream, format);
    return binary;
}

// Null when the form holds no style, so stringProperty can take the result directly.
const StyleObject* description(TMainForm& form)
{
    return form.StyleBook1->Style() ? form.StyleBook1->Style()->findChild("Description") : nullptr;
}

// Turns a property into text for comparison. A missing object or property gives "<absent>", a
// string gives itself and an identifier gives its name, so MobilePlatform = True compares as
// "True". Any other type gives "<other>", so a failed expectation shows which case it hit.
QString stringProperty(const StyleObject* object, const char* name)
{
    const Value* value = object ? object->property(QString::fromLatin1(name)) : nullptr;
    if (!value)
        return QStringLiteral("<absent>");
    if (const auto* text = value->as<QString>())
        return *text;
    if (const auto* ident = value->as<Ident>())
        return ident->name;
    return QStringLiteral("<other>");
}

// A window with scripted dialogs, a recording cursor service and no real
// fonts, web opener or display.
struct MainFormTest : windowtest::WindowFixture {
    // The form takes SysPath from the executable path; the first test expects
    // "/opt/tintlathe/bin/". The font list holds names with "@" at the start and in the middle,
    // and two spellings of Arial side by side that differ only in case. These exercise the
    // filtering and merging of FontCB.
    MainFormTest()
        : WindowFixture(QStringLiteral("/opt/tintlathe/bin/tintlathe"),
                        {QStringLiteral("Zapf"), QStringLiteral("@MS Mincho"), QStringLiteral("arial"),
                         QStringLiteral("Arial"), QStringLiteral("Mid@dle"), QStringLiteral("Courier")})
    {
    }
    // Hands the saved opener back to SetOpener so the recorder, which captures this, stops being
    // used once the fixture is gone.
    ~MainFormTest() override { TVantuOpen::SetOpener(previousOpener); }

    // Declared before previousOpener, so the vector exists before the initializer below installs
    // the recorder that appends to it.
    std::vector<QUrl> opened;
    // Installs the recorder while the fixture is built and keeps what SetOpener returns for the
    // destructor. Returning true reports every open as successful.
    TVantuOpen::Opener previousOpener = TVantuOpen::SetOpener([this](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
};

// Six catalogue entries: three items per image, the third of the first image without a scale and
// the third of the second at scale 1. Several tests expect index 2, the first image's unscaled
// item, as the default selection.
const QString kTwoImages = imageText("Win style.png", {{"2", 4}, {"1.5", 3}, {"", 2}}) +
                           imageText("rings.png", {{"2", 4}, {"1.5", 3}, {"1", 2}});

TEST_F(MainFormTest, StartsEmptyWithItsDialogsAndFontsPrepared)
{
    EXPECT_EQ(form->Caption(), "Tintlathe for Berlin 10.1.2 (by Ostrel v2016.12.21)");
    EXPECT_EQ(form->ListBox1->Count(), 0);
    EXPECT_FALSE(form->RestoreStyleButton->Visible());
    EXPECT_FALSE(form->LogMemo->Visible());
    EXPECT_EQ(form->FileNameLabel->Text(), "");
    EXPECT_TRUE(form->NoneRB->IsChecked());
    EXPECT_EQ(form->WorkingState().NowImage, nullptr);
    // SysPath is the executable's directory with its trailing separator.
    EXPECT_EQ(form->WorkingState().SysPath, "/opt/tintlathe/bin/");
    EXPECT_EQ(form->StyleBook(), form->StyleBook1);
    // Opening, both kinds of style are offered at once before the three choices of saving.
    EXPECT_EQ(form->StyleOpenDialog->Filter,
              "FireMonkey styles (*.style *.fsf)|*.style;*.fsf|"
              "Firemonkey Style (*.style)|*.style|Firemonkey Style Binary (*.fsf)|*.fsf|All files|*.*");
    EXPECT_EQ(form->StyleOpenDialog->FilterIndex, 1);
    EXPECT_EQ(form->StyleSaveDialog->Filter,
              "Firemonkey Style (*.style)|*.style|Firemonkey Style Binary (*.fsf)|*.fsf|All files|*.*");
    EXPECT_EQ(form->StyleSaveDialog->DefaultExt, "style");
    EXPECT_EQ(form->ImageOpenDialog->DefaultExt, ".png");
    EXPECT_TRUE(form->ImageSaveDialog->Filter.contains("*.png"));
    // Seven window styles, none selected at start; the last is "androidstyle".
    EXPECT_EQ(form->WinStyleCB->Count(), 7);
    EXPECT_EQ(form->WinStyleCB->ItemIndex(), -1);
    EXPECT_EQ(form->WinStyleCB->Items()[6], "androidstyle");
    EXPECT_EQ(form->REdit->TextPrompt(), "Red");
    EXPECT_EQ(form->GEdit->TextPrompt(), "Green");
    EXPECT_EQ(form->BEdit->TextPrompt(), "Blue");
    EXPECT_EQ(form->FindColorEdit->MaxLength(), 9);
    EXPECT_EQ(form->ReplaceColorEdit->MaxLength(), 9);
    EXPECT_EQ(form->ViewImage->Hint(), "Double Click to 1:1");
    EXPECT_TRUE(form->ViewImage->ShowHint());
    EXPECT_EQ(form->ApplyButton->Hint(), "Apply current image");
    EXPECT_TRUE(form->ApplyButton->ShowHint());
    // "@" names out, a repeat in a row listed once, sorted without case.
    EXPECT_EQ(form->FontCB->Items().ToStringList(), QStringList({"arial", "Courier", "Zapf"}));
    EXPECT_EQ(form->FontCB->ItemIndex(), -1);
}

// FontCB is enabled only while FontPropertyChk is checked. Turning the check off keeps the chosen
// index, so index 1 of {arial, Courier, Zapf} still reads Courier.
TEST_F(MainFormTest, FontComboFollowsItsCheckBoxAndKeepsItsSelection)
{
    EXPECT_FALSE(form->FontCB->Enabled());
    form->FontPropertyChk->SetIsChecked(true);
    EXPECT_TRUE(form->FontCB->Enabled());
    form->FontCB->SetItemIndex(1);
    form->FontPropertyChk->SetIsChecked(false);
    EXPECT_FALSE(form->FontCB->Enabled());
    EXPECT_EQ(form->FontCB->Text(), "Courier");
}

TEST_F(MainFormTest, WebLinkHandsItsTextToTheOpener)
{
    // The click passes the label's own text as a URL to the fixture's recorder, exactly once.
    form->WWWLabel->Click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), form->WWWLabel->Text());
}

TEST_F(MainFormTest, ResizingGivesEveryExtraUnitToThePreview)
{
    // The palette column is 230 wide unless a caption in it needs more.
    const int palette = form->PalettePanel->Widget()->width();
    EXPECT_GE(palette, 230);
    const int width = form->Widget()->width();
    // The window opens at its design size; the preview column gives up what a caption needs.
    EXPECT_EQ(width, 887);
    EXPECT_EQ(form->ListBox1->Widget()->geometry(), QRect(0, 50, 250, 571));
    EXPECT_EQ(form->PalettePanel->Widget()->geometry(), QRect(width - palette, 50, palette, 571));
    EXPECT_EQ(form->ImageScrollLayout->Widget()->width(), width - 250 - 10 - 10 - palette);
    EXPECT_GE(form->ScaleTrackBar->Widget()->width(), 100);
    // Layout1 is a 20-high strip across the bottom, starting where the 571-high columns end (50 +
    // 571 = 621).
    EXPECT_EQ(form->Layout1->Widget()->geometry(), QRect(0, 621, width, 20));
    // Widening from 887 to 1287 adds all 400 units to the preview; the list and palette keep their
    // widths.
    form->SetClientSize(1287, 700);
    EXPECT_EQ(form->ListBox1->Widget()->width(), 250);
    EXPECT_EQ(form->PalettePanel->Widget()->width(), palette);
    EXPECT_EQ(form->ImageScrollLayout->Widget()->width(), 1287 - 250 - 10 - 10 - palette);
    // Each splitter stops where the column it shrinks reaches 20: dragging 500 left from 250
    // leaves ListBox1 at 20, not below zero.
    form->Splitter1->DragBy(-500);
    EXPECT_EQ(form->ListBox1->Width(), 20);
    form->Splitter2->DragBy(-5000);
    EXPECT_EQ(form->ImageScrollLayout->Widget()->width(), 20);
}

// With this platform's fonts every caption shows whole, and the window
// stops shrinking where its controls would run into each other.
TEST_F(MainFormTest, CaptionsShowWholeAndTheWindowStopsShrinkingBeforeControlsOverlap)
{
    // Shown so that geometry and size hints come from the laid-out window.
    form->Show();
    for (TControl* control : std::initializer_list<TControl*>{form->Label1, form->StyleTestChk, form->FindColorLabel,
                                                              form->ReplaceColorLabel, form->FontPropertyChk,
                                                              form->ColorPropertyChk, form->ColorReplaceRB,
                                                              form->ColorShiftRB, form->AllBitmapsChk,
                                                              form->MatchLabel}) {
        SCOPED_TRACE(control->Name.toStdString());
        EXPECT_GE(control->Widget()->width(), control->Widget()->sizeHint().width());
    }

    // Asking for 300×200 is below the minimum, so the window stays at its minimum size, and the
    // test takes that size as the minimum to check.
    form->SetClientSize(300, 200);
    const QSize minimum = form->Widget()->size();
    EXPECT_EQ(minimum, form->Widget()->minimumSize());
    const auto rightOf = [](TControl* c) { return c->Widget()->geometry().right(); };
    const auto leftOf = [](TControl* c) { return c->Widget()->geometry().left(); };
    EXPECT_LT(rightOf(form->RestoreStyleButton), leftOf(form->Label1));
    // Still wide enough to aim at.
    EXPECT_GE(form->ScaleTrackBar->Widget()->width(), 100);
    EXPECT_LT(rightOf(form->ScaleTrackBar), leftOf(form->LoadImageButton));
    // The Apply controls still end inside the palette's height.
    EXPECT_LE(form->ApplyLayout->Widget()->geometry().bottom(), form->PalettePanel->Widget()->height());
}

// Long entries keep their "=scale" end in view; the whole entry is the tooltip.
TEST_F(MainFormTest, LongCatalogueEntriesAreShortenedInTheMiddle)
{
    const QString name = QStringLiteral("A very long image name of a style that has grown over the years.png");
    form->Show();
    // One image with two items gives two entries, both sharing the long name.
    open(write("long.style", styleText("", imageText(name, {{"1.5", 2}, {"1", 2}})).toUtf8()));
    auto* list = static_cast<QListWidget*>(form->ListBox1->Widget());
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_EQ(list->item(i)->toolTip(), entries()[i]);
        // No entry is wider than the viewport, so the list never scrolls sideways.
        EXPECT_LE(list->visualItemRect(list->item(i)).width(), list->viewport()->width());
    }
    // Eliding the first entry at the viewport width must change it, which proves the name is long
    // enough to be cut. The cut must still leave its "=1.5" ending.
    const QString shown = list->fontMetrics().elidedText(entries()[0], Qt::ElideMiddle, list->viewport()->width());
    EXPECT_NE(shown, entries()[0]);
    EXPECT_TRUE(shown.endsWith("=1.5")) << shown.toStdString();
}

// Page Up and Page Down move the zoom by 100 %, within 10 % and 1000 %.
TEST_F(MainFormTest, ZoomAnswersPageKeysWithWholeSteps)
{
    // Sends the key straight to the track bar and returns the label text after the key is handled.
    const auto press = [this](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(form->ScaleTrackBar->Widget(), &event);
        return form->ScaleLabel->Text();
    };
    EXPECT_EQ(press(Qt::Key_PageUp), "200 %");
    EXPECT_EQ(press(Qt::Key_PageUp), "300 %");
    EXPECT_EQ(press(Qt::Key_PageDown), "200 %");
    EXPECT_EQ(press(Qt::Key_PageDown), "100 %");
    // From 100 % a whole step down would reach 0 %, so the zoom stops at its floor of 10 %.
    EXPECT_EQ(press(Qt::Key_PageDown), "10 %");
    // From 9.5 a whole step would give 10.5, past the top, so the zoom stops at 1000 %.
    form->ScaleTrackBar->SetValue(9.5f);
    EXPECT_EQ(press(Qt::Key_PageUp), "1000 %");
}

// Both binary encodings are bytes, not lines: the platform-line pass would
// corrupt them, so they load unchanged, platform target included.
TEST_F(MainFormTest, BinaryStylesLoadUnchanged)
{
    // The description holds the platform lines that the text loader's platform pass acts on; a
    // binary load must keep both.
    const QByteArray text = styleText("    PlatformTarget = '[ANDROID]'\n    MobilePlatform = True\n", kTwoImages).toUtf8();
    // Each format paired with the signature its encoded output begins with.
    for (const auto& [format, signature] : {std::pair{TStyleFormat::Indexed, "FMX_STYLE"}, {TStyleFormat::Binary, "TPF0"}}) {
        SCOPED_TRACE(signature);
        const QByteArray binary = indexedBytes(text, format);
        ASSERT_TRUE(binary.startsWith(signature));

        // The ".bin" name matches neither style extension, yet the file loads.
        open(write("mine.bin", binary));
        ASSERT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join("\n").toStdString();
        EXPECT_EQ(stringProperty(description(*form), "PlatformTarget"), "[ANDROID]");
        EXPECT_EQ(stringProperty(description(*form), "MobilePlatform"), "True");
        // Six entries, with the default selection at the first image's unscaled item.
        EXPECT_EQ(form->ListBox1->Count(), 6);
        EXPECT_EQ(form->ListBox1->ItemIndex(), 2);
    }
}

// The error names the line as the file has it on disk, with the removed
// platform lines still counted, as the command-line tool reports it.
TEST_F(MainFormTest, AnErrorAfterRemovedPlatformLinesNamesTheLineOnDisk)
{
    // The same damaged text with LF, CRLF and CR line ends.
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(lineEnd));
        QString text = styleText("    PlatformTarget = '[MSWINDOWS]'\n    MobilePlatform = True\n"
                                 "    Title = 'x'\n    MobilePlatform = False\n",
                                 "  object TLayout\n    Width = )\n  end\n");
        const int damagedLine = int(text.left(text.indexOf("Width")).count(u'\n')) + 1;
        const QString path = write("damaged.style", text.replace("\n", lineEnd).toUtf8());
        dialogs->clearRecords();
        open(path);
        ASSERT_EQ(dialogs->errors().size(), 1);
        EXPECT_TRUE(dialogs->errors()[0].startsWith(QStringLiteral("%1, line %2:").arg(path).arg(damagedLine)))
            << dialogs->errors()[0].toStdString();
    }
}

TEST_F(MainFormTest, CatalogueOrderFollowsTheFileForTextAndImagesFirstForIndexed)
{
    // late.png.bak and b.png are listed. The TLayout named buttonstyle, Icons.PNG and the TLayout
    // named notimage.png are not.
    const QString objects = imageText("late.png.bak", {{"1", 2}}) +
                            QStringLiteral("  object TLayout\n    StyleName = 'buttonstyle'\n  end\n") +
                            imageText("b.png", {{"2", 4}, {"1", 2}}) + imageText("Icons.PNG", {{"1", 2}}) +
                            imageText("notimage.png", {{"1", 2}}, "TLayout");
    const QByteArray text = styleText("", objects).toUtf8();
    open(write("order.style", text));
    ASSERT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join("\n").toStdString();
    EXPECT_EQ(entries(), QStringList({"late.png.bak=1", "b.png=2", "b.png=1"}));
    // In file order, late.png.bak=1 is the first entry to qualify as the default.
    EXPECT_EQ(form->ListBox1->ItemIndex(), 0);

    open(write("order.fsf", indexedBytes(text)));
    ASSERT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join("\n").toStdString();
    // In the indexed order b.png=1 qualifies first, at index 1.
    EXPECT_EQ(entries(), QStringList({"b.png=2", "b.png=1", "late.png.bak=1"}));
    EXPECT_EQ(form->ListBox1->ItemIndex(), 1);
}

TEST_F(MainFormTest, DefaultSelectionFollowsTheTextualRule)
{
    struct Case {
        const char* name;
        QChar separator;
        QString objects;
        int selected;  // -1: nothing
    };
    // The cases show the rule: the first "=1" in the entry text must exist, must not be at its
    // start and must not be followed by ".". For example, "x=1.png=1" finds "=1" at position 1
    // followed by ".", so it fails even though it ends in "=1". With a comma separator, "=1,5"
    // passes the same check.
    const Case cases[] = {
        {"scale 1 after 2 and 1.5", u'.', imageText("a.png", {{"2", 2}, {"1.5", 2}, {"1", 2}}), 2},
        {"1.5 starts with 1. and is passed over", u'.', imageText("a.png", {{"1.5", 2}, {"2", 2}}), -1},
        {"12.5 qualifies", u'.', imageText("a.png", {{"2", 2}, {"12.5", 2}}), 1},
        {"100 qualifies", u'.', imageText("a.png", {{"2", 2}, {"100", 2}}), 1},
        {"comma separator selects 1,5", u',', imageText("a.png", {{"2", 2}, {"1.5", 2}, {"1", 2}}), 1},
        {"a name with =1 qualifies at any scale", u'.', imageText("x=1a.png", {{"3", 2}, {"2", 2}}), 0},
        {"a name with =1. never qualifies", u'.', imageText("x=1.png", {{"2", 2}, {"1", 2}}), -1},
        {"=1 at the very start is not looked past", u'.', imageText("=1b.png", {{"1", 2}}), -1},
        {"no image at all", u'.', QString(), -1},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh form made with its separator.
        makeForm(c.separator);
        dialogs->clearRecords();
        open(write("case.style", styleText("", c.objects).toUtf8()));
        ASSERT_TRUE(dialogs->errors().isEmpty()) << c.name << ": " << dialogs->errors().join("\n").toStdString();
        EXPECT_EQ(form->ListBox1->ItemIndex(), c.selected) << c.name;
        if (c.selected < 0) {
            EXPECT_EQ(form->WorkingState().NowImage, nullptr) << c.name;
            EXPECT_EQ(form->WorkingState().NowBitmap, nullptr) << c.name;
        }
        EXPECT_EQ(form->ViewImage->Bitmap().IsEmpty(), c.selected < 0) << c.name;
        // ColorAdjRB is checked after every open, even when nothing is selected.
        EXPECT_TRUE(form->ColorAdjRB->IsChecked()) << c.name;
    }
}

TEST_F(MainFormTest, AnOpenThatSelectsNothingClearsThePreviewOfTheOldStyle)
{
    open(write("mine.style", styleText("", kTwoImages).toUtf8()));
    ASSERT_TRUE(form->ColorAdjRB->IsChecked());
    ASSERT_FALSE(form->ViewImage->Bitmap().IsEmpty());
    // Only a scale-2 item, so nothing qualifies. The image, bitmap and preview of the old style
    // must be cleared, not left pointing into the old tree.
    open(write("noscale1.style", styleText("", imageText("a.png", {{"2", 2}})).toUtf8()));
    EXPECT_EQ(form->ListBox1->ItemIndex(), -1);
    EXPECT_EQ(form->WorkingState().NowImage, nullptr);
    EXPECT_EQ(form->WorkingState().NowBitmap, nullptr);
    EXPECT_TRUE(form->ViewImage->Bitmap().IsEmpty());
}

TEST_F(MainFormTest, SelectingAnEntrySetsTheWorkingState)
{
    // Entries in order: a=x.png=2, a=x.png=1, empty.png=1, empty.png=2, near.png=1, near.png=1.5,
    // near.png=2.
    open(write("sel.style", styleText("", imageText("a=x.png", {{"2", 4}, {"1", 2}}) +
                                                imageText("empty.png", {{"1", 0}, {"2", 0}}) +
                                                imageText("near.png", {{"1", 0}, {"1.5", 3}, {"2", 4}})).toUtf8()));
    ASSERT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join("\n").toStdString();
    // A name with "=" splits at its first "=": the scale text does not parse, so 1.
    form->ListBox1->SetItemIndex(0);
    EXPECT_EQ(form->WorkingState().NowImageName, "a");
    EXPECT_EQ(form->WorkingState().NowScale, 1.0f);
    // Every item empty: nothing to show, no error.
    form->ListBox1->SetItemIndex(2);
    EXPECT_EQ(form->WorkingState().NowImageName, "empty.png");
    EXPECT_EQ(form->WorkingState().NowBitmap, nullptr);
    EXPECT_EQ(form->WorkingState().NowSize, QSize(0, 0));
    // An empty item shows the nearest non-empty one; NowScale keeps the entry's.
    form->ListBox1->SetItemIndex(4);
    EXPECT_EQ(form->WorkingState().NowScale, 1.0f);
    ASSERT_NE(form->WorkingState().NowBitmap, nullptr);
    EXPECT_EQ(form->WorkingState().NowSize, QSize(3, 3));
    EXPECT_TRUE(dialogs->errors().isEmpty());
}

TEST_F(MainFormTest, ReopeningSelectsIntoTheNewTree)
{
    const QString path = write("mine.style", styleText("", kTwoImages).toUtf8());
    open(path);
    ASSERT_EQ(form->ListBox1->ItemIndex(), 2);
    // Same default index as before: the selection must still move to the new tree.
    open(path);
    ASSERT_TRUE(dialogs->errors().isEmpty());
    EXPECT_EQ(form->ListBox1->ItemIndex(), 2);
    // NowImage is looked up in the tree now held, so a pointer left in the first tree would fail
    // here.
    EXPECT_EQ(form->WorkingState().NowImage, form->StyleBook1->Style()->findChild("Win style.png"));
    // The working bitmap is item 2 of that image, the unscaled one.
    EXPECT_EQ(form->WorkingState().NowBitmap, &MultiResBitmapOf(*form->WorkingState().NowImage).Items(2).Bitmap());
}

// A file that is no style is an error that changes nothing: the style, its
// catalogue, the selection and the file name stay.
TEST_F(MainFormTest, AnEmptyOrDamagedFileShowsItsErrorAndKeepsTheStyle)
{
    const QString mine = write("mine.style", styleText("", kTwoImages).toUtf8());
    const struct {
        const char* name;
        QByteArray bytes;
        QString error;  // how the message begins
    } cases[] = {
        {"empty.style", {}, dir.filePath("empty.style") + ": the file is empty"},
        // The reader's own message, naming the file and the line.
        {"damaged.style", "object TStyleContainer\n  object TImage\n    StyleName = \n",
         dir.filePath("damaged.style") + ", line "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first reopens the good style and moves the selection off its default to 4, so
        // a failed open can be seen to keep it.
        open(mine);
        const StyleObject* root = form->StyleBook1->Style();
        form->ListBox1->SetItemIndex(4);
        const StyleObject* selected = form->WorkingState().NowImage;
        dialogs->clearRecords();
        // Cleared so the expectation below sees only this open's cursor changes: the busy cursor
        // and then the default, even though the open fails.
        cursor->calls.clear();
        open(write(QLatin1String(c.name), c.bytes));
        ASSERT_EQ(dialogs->errors().size(), 1);
        EXPECT_TRUE(dialogs->errors()[0].startsWith(c.error)) << dialogs->errors()[0].toStdString();
        // Same root pointer: the tree was not replaced.
        EXPECT_EQ(form->StyleBook1->Style(), root);
        EXPECT_EQ(form->ListBox1->Count(), 6);
        EXPECT_EQ(form->ListBox1->ItemIndex(), 4);
        EXPECT_EQ(form->WorkingState().NowImage, selected);
        EXPECT_FALSE(form->ViewImage->Bitmap().IsEmpty());
        EXPECT_EQ(form->FileNameLabel->Text(), mine);
        EXPECT_EQ(form->Document.FileName(), mine);
        EXPECT_EQ(cursor->calls, (std::vector<TCursor>{crHourGlass, crDefault}));
    }
}

// Most files that are no style are binary: the error names the file once
// and tells the first byte it could not read, instead of echoing the bytes.
TEST_F(MainFormTest, ABinaryFileThatIsNoStyleIsNamedOnceReadably)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char* found;
    } cases[] = {
        {"picture.png", QByteArray::fromHex("89504E470D0A1A0A0000000D4948445200000010"), "found byte 0x89"},
        {"photo.style", QByteArray::fromHex("FFD8FFE000104A46494600010100000100010000"), "found byte 0xFF"},
        {"archive.fsf", QByteArray::fromHex("504B0304140000000800C3A4E2C3B6"), "found \"PK\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QLatin1String(c.name), c.bytes);
        dialogs->clearRecords();
        open(path);
        ASSERT_EQ(dialogs->errors().size(), 1);
        const QString error = dialogs->errors()[0];
        // The path appears exactly once in the message.
        EXPECT_EQ(error.count(path), 1) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.found))) << error.toStdString();
        EXPECT_FALSE(error.contains(QChar::ReplacementCharacter)) << error.toStdString();
        // isPrint is false for control characters, including newlines, so the message holds no raw
        // bytes and stays on one line.
        EXPECT_TRUE(std::all_of(error.begin(), error.end(), [](QChar ch) { return ch.isPrint(); }))
            << error.toStdString();
    }
}

TEST_F(MainFormTest, AMissingFileShowsItsErrorAndKeepsThePreviousStyle)
{
    open(write("mine.style", styleText("", kTwoImages).toUtf8()));
    const StyleObject* image = form->WorkingState().NowImage;
    cursor->calls.clear();
    const QString missing = dir.filePath("gone.style");
    // Opens a path in the temporary directory that was never written.
    open(missing);
    ASSERT_EQ(dialogs->errors().size(), 1);
    EXPECT_TRUE(dialogs->errors()[0].contains(missing));
    EXPECT_EQ(form->ListBox1->Count(), 6);
    EXPECT_EQ(form->WorkingState().NowImage, image);
    EXPECT_EQ(form->FileNameLabel->Text(), dir.filePath("mine.style"));
    EXPECT_EQ(form->Document.FileName(), dir.filePath("mine.style"));
    EXPECT_TRUE(form->RestoreStyleButton->Visible());
    // StyleBook() reads null here, while the catalogue and file name still show the old style.
    EXPECT_EQ(form->StyleBook(), nullptr);
    EXPECT_EQ(cursor->calls, (std::vector<TCursor>{crHourGlass, crDefault}));
}

TEST_F(MainFormTest, CancellingTheDialogChangesNothing)
{
    // The next file dialog answers as cancelled, so clicking Open must not even set the busy
    // cursor.
    dialogs->answerFile(std::nullopt);
    static_cast<QPushButton*>(form->OpenStyleButton->Widget())->click();
    EXPECT_TRUE(cursor->calls.empty());
    EXPECT_EQ(form->StyleBook(), form->StyleBook1);
    EXPECT_FALSE(form->RestoreStyleButton->Visible());
}

TEST_F(MainFormTest, RestoreRereadsTheFileWithoutAsking)
{
    const QString path = write("mine.style", styleText("", kTwoImages).toUtf8());
    open(path);
    form->ListBox1->SetItemIndex(5);
    // The file on disk is rewritten after opening, so the restore can be seen to read it again.
    write("mine.style", styleText("", imageText("other.png", {{"2", 4}, {"1", 2}})).toUtf8());
    dialogs->clearRecords();
    static_cast<QPushButton*>(form->RestoreStyleButton->Widget())->click();
    EXPECT_TRUE(dialogs->fileDialogs().empty());
    EXPECT_TRUE(dialogs->errors().isEmpty());
    EXPECT_EQ(entries(), QStringList({"other.png=2", "other.png=1"}));
    // The selection returns to the default of the new contents, index 1, not the 5 chosen before.
    EXPECT_EQ(form->ListBox1->ItemIndex(), 1);
    EXPECT_EQ(form->WorkingState().NowImageName, "other.png");
}

TEST_F(MainFormTest, CtrlOAndADroppedFileOpenThroughTheSameHandler)
{
    const QString path = write("mine.style", styleText("", kTwoImages).toUtf8());
    // A drop opens the file directly, with no file dialog.
    form->OnDropFiles({path});
    EXPECT_TRUE(dialogs->fileDialogs().empty());
    EXPECT_EQ(form->ListBox1->Count(), 6);
    EXPECT_EQ(form->Document.FileName(), path);

    QShortcut* openKeys = nullptr;
    // Finds the shortcut bound to the platform's Open key sequence among the window's children.
    for (QShortcut* shortcut : form->Widget()->findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence(QKeySequence::Open))
            openKeys = shortcut;
    }
    ASSERT_NE(openKeys, nullptr);
    const QString second = write("second.style", styleText("", imageText("x.png", {{"1", 2}})).toUtf8());
    dialogs->answerFile(second);
    // Emitting activated stands in for the key press; it shows one scripted dialog, which answers
    // with the second file.
    emit openKeys->activated();
    EXPECT_EQ(dialogs->fileDialogs().size(), 1u);
    EXPECT_EQ(entries(), QStringList({"x.png=1"}));
}

TEST_F(MainFormTest, ADroppedFileThatIsNoStyleIsIgnored)
{
    open(write("mine.style", styleText("", kTwoImages).toUtf8()));
    const StyleObject* root = form->StyleBook1->Style();
    // A text file that is no style: the tree stays and, unlike opening a damaged file, no error is
    // recorded.
    form->OnDropFiles({write("picture.txt", "not a style")});
    EXPECT_EQ(form->StyleBook1->Style(), root);
    EXPECT_TRUE(dialogs->errors().isEmpty());
}

TEST_F(MainFormTest, SelectingADamagedBitmapShowsItsErrorAndAnEmptyPreview)
{
    // One scale-2 item whose PNG data the test expects to fail when shown.
    const QString damaged = QStringLiteral(
        "  object TImage\n    StyleName = 'bad.png'\n    MultiResBitmap = <\n      item\n"
        "        Scale = 2.000000000000000000\n        PNG = {89504E470D0A1A0A0000}\n      end>\n  end\n");
    open(write("mixed.style", styleText("", imageText("good.png", {{"2", 4}}) + damaged).toUtf8()));
    // Neither image has a qualifying entry, so nothing is selected after the open.
    ASSERT_EQ(form->ListBox1->ItemIndex(), -1);
    form->ListBox1->SetItemIndex(0);
    ASSERT_FALSE(form->ViewImage->Bitmap().IsEmpty());

    // The selection runs inside GuardedCall; the test then expects exactly one recorded error, no
    // working bitmap and an empty preview.
    GuardedCall([&] { form->ListBox1->SetItemIndex(1); });
    EXPECT_EQ(dialogs->errors().size(), 1);
    EXPECT_EQ(form->WorkingState().NowBitmap, nullptr);
    EXPECT_TRUE(form->ViewImage->Bitmap().IsEmpty());
}

}  // namespace

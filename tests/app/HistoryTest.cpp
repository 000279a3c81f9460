// Undo and redo in the window, the question before unsaved work is dropped,
// the changed mark, and the ways work was lost: a style without bitmaps, a
// failed open, an export where the program's folder cannot be written.

#include "WindowFixture.h"

#include "framework/render/StyleBookStyle.h"
#include "framework/style/ClassRegistry.h"
#include "framework/style/StyleColor.h"

#include <QDir>
#include <QShortcut>
#include <QStyle>

#include <iostream>

#include <unistd.h>

using namespace windowtest;

namespace {

// The three images differ in size (3 x 2, 2 x 2, 4 x 4), so loading or dropping the green one over
// an entry triggers the other-size question that the steps below answer with mrYes.
const QByteArray kGrayPng = filledPng(3, 2, QColor(0x80, 0x80, 0x80));
const QByteArray kBluePng = filledPng(2, 2, QColor(40, 40, 200, 128));
const QByteArray kGreenPng = filledPng(4, 4, QColor(0, 200, 0));

// A non-bitmap object with a colour: Apply All recolours it too, which the Style Test and
// no-bitmap tests read back.
const QString kCaption = QStringLiteral("  object TText\n    StyleName = 'caption'\n    Color = xFF808080\n  end\n");
// Gives the list three entries, two scales of a.png and one of b.png, which is why a failed open
// still expects a count of 3.
const QByteArray kStyle = styleText(imageObject("a.png", {{"1", kGrayPng}, {"2", kBluePng}})
                                    + imageObject("b.png", {{"1", kBluePng}}) + kCaption);

class HistoryTest : public WindowFixture {
protected:
    // Presses the window's shortcut for those keys.
    void press(const QKeySequence& keys)
    {
        // Only the first shortcut with that key sequence is fired, by emitting activated directly
        // rather than sending a key event; a missing one fails the test instead of silently doing
        // nothing.
        for (QShortcut* shortcut : form->Widget()->findChildren<QShortcut*>()) {
            if (shortcut->key() == keys) {
                emit shortcut->activated();
                return;
            }
        }
        ADD_FAILURE() << "no shortcut " << keys.toString().toStdString();
    }
    void undo() { press(QKeySequence(QKeySequence::Undo)); }
    // Redo has two bindings; this one is used here, and Ctrl+Y is pressed separately in the undo
    // test.
    void redo() { press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)); }

    // Save Style in both encodings, through the button; the bytes written.
    std::pair<QByteArray, QByteArray> saved()
    {
        // Each call writes two new files, numbered by saves, so no save overwrites an earlier one
        // and the byte pairs can be compared across calls.
        std::pair<QByteArray, QByteArray> bytes;
        for (auto [extension, slot] : {std::pair{".style", &bytes.first}, std::pair{".fsf", &bytes.second}}) {
            const QString path = dir.filePath(QStringLiteral("saved%1%2").arg(++saves).arg(QLatin1String(extension)));
            // The file answer is queued before the click, because Save Style asks for its path
            // during the click.
            dialogs->answerFile(path);
            click(form->SaveStyleButton);
            *slot = fileBytes(path);
            EXPECT_FALSE(slot->isEmpty()) << path.toStdString();
        }
        return bytes;
    }

    // Apply All in Color Adjust with a red offset of 30 changes every entry and the caption's
    // colour, giving a modified document with "Apply All" on the undo stack.
    void applyAllAdjusted()
    {
        form->ColorAdjRB->SetIsChecked(true);
        form->RTrackBar->SetValue(30);
        click(form->ApplyAllButton);
    }

    QString status() const { return form->StatusLabel->Text(); }

    int saves = 0;
};

TEST_F(HistoryTest, EveryKindOfStepUndoesAndRedoesToTheByteAndSelectsItsEntry)
{
    const struct {
        const char* name;
        int selected;  // the entry selected when the step is made
        std::function<void()> step;
    } cases[] = {
        {"Apply", 1, [this] {
             form->ColorAdjRB->SetIsChecked(true);
             form->GTrackBar->SetValue(-40);
             click(form->ApplyButton);
         }},
        {"Apply All", 2, [this] { applyAllAdjusted(); }},
        {"Load Image", 1, [this] {
             dialogs->answerFile(write("green.png", kGreenPng));
             dialogs->answerMessage(mrYes);  // another size
             click(form->LoadImageButton);
         }},
        {"Drop Image", 0, [this] {
             dialogs->answerMessage(mrYes);  // another size
             form->OnDropFiles({write("green.png", kGreenPng)});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(write("style.style", kStyle));
        // The step acts on the entry selected here; undo and redo are expected to come back to
        // this same index.
        form->ListBox1->SetItemIndex(c.selected);
        const auto before = saved();
        c.step();
        ASSERT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join('\n').toStdString();
        EXPECT_EQ(form->StatusLabel->Hint(), QStringLiteral("Undo %1 (Ctrl+Z)").arg(QLatin1String(c.name)));
        const auto after = saved();
        // Without a real change the undo checks below would pass vacuously.
        ASSERT_NE(after, before);

        // Elsewhere in the list and in another mode, the undo comes back to the entry.
        form->ListBox1->SetItemIndex(c.selected == 2 ? 0 : 2);
        form->ColorReplaceRB->SetIsChecked(true);
        undo();
        EXPECT_EQ(form->ListBox1->ItemIndex(), c.selected);
        // The saved() call above marked the after-step state as saved, so undoing away from it
        // shows Changed as well as what was undone.
        EXPECT_EQ(status(), QStringLiteral("Changed \u00B7 Undid %1").arg(QLatin1String(c.name)));
        EXPECT_EQ(saved(), before);
        // In None mode the preview is the stored bitmap unadjusted, so it can be compared pixel
        // for pixel with NowBitmap.
        form->NoneRB->SetIsChecked(true);
        EXPECT_EQ(pixelsOf(form->ViewImage->Bitmap()), pixelsOf(*form->WorkingState().NowBitmap));

        form->ListBox1->SetItemIndex(c.selected == 2 ? 0 : 2);
        redo();
        EXPECT_EQ(form->ListBox1->ItemIndex(), c.selected);
        EXPECT_EQ(saved(), after);
        undo();
        // The second redo binding must give the same bytes as the first.
        press(QKeySequence(Qt::CTRL | Qt::Key_Y));
        EXPECT_EQ(saved(), after);
        EXPECT_EQ(pixelsOf(form->ViewImage->Bitmap()), pixelsOf(*form->WorkingState().NowBitmap))
            << "the preview shows the entry as it is now";
    }
}

TEST_F(HistoryTest, UndoingApplyAllShowsTheRestoredStyleUnderStyleTest)
{
    // With the StyleBook look installed, the window's own widgets take their look from the loaded
    // style, so restoring the style must change the widget style pointer.
    InstallStyleBookLook();
    open(write("style.style", kStyle));
    applyAllAdjusted();
    ASSERT_TRUE(form->StyleTestChk->IsChecked());
    const StyleObject& caption = *form->StyleBook1->Style()->findChild(QStringLiteral("caption"));
    // The caption colour is read back through the class registry, as the saved style would read
    // it.
    const auto color = [&] { return colorValue(*ClassRegistry::instance().value(caption, QStringLiteral("Color"))); };
    ASSERT_NE(color(), 0xFF808080u);
    const QStyle* look = form->ApplyButton->Widget()->style();
    undo();
    EXPECT_EQ(color(), 0xFF808080u);
    EXPECT_NE(form->ApplyButton->Widget()->style(), look) << "the window took the restored style's look";
    EXPECT_EQ(form->StyleBook(), form->StyleBook1);
}

TEST_F(HistoryTest, TheChangedMarkFollowsTheHistoryAndSaves)
{
    open(write("style.style", kStyle));
    EXPECT_EQ(status(), "");
    const QString caption = form->Caption();
    applyAllAdjusted();
    EXPECT_EQ(status(), "Changed");
    EXPECT_EQ(form->Caption(), caption);
    undo();
    // Undo returns to the state as opened, so the status carries no Changed mark, only the undone
    // step.
    EXPECT_EQ(status(), "Undid Apply All") << "back where it was opened";
    EXPECT_EQ(form->StatusLabel->Hint(), "Redo Apply All (Ctrl+Shift+Z, Ctrl+Y)");
    redo();
    const QString path = dir.filePath("kept.style");
    dialogs->answerFile(path);
    click(form->SaveStyleButton);
    EXPECT_EQ(status(), "Saved kept.style");
    // Saving under another name does not change the file label, so Restore Style still reloads
    // from the opened file.
    EXPECT_EQ(form->FileNameLabel->Text(), dir.filePath("style.style")) << "Restore Style still reads the opened file";
}

// Each way the loaded style is dropped, with each answer to the question.
TEST_F(HistoryTest, UnsavedWorkIsSavedDiscardedOrKeptBeforeTheStyleGoes)
{
    struct Way {
        const char* name;
        QString before;  // the end of the question
        std::function<void()> act;
        std::function<bool()> wentOn;
    };
    const QString other = write("other.style", styleText(imageObject("o.png", {{"1", kGrayPng}})));
    const auto openedOther = [this] { return entries() == QStringList({"o.png=1"}); };
    // Each way names the ending of the question text and a check telling whether the action went
    // ahead.
    const Way ways[] = {
        {"Open Style", "opening another style",
         [this, other] {
             dialogs->answerFile(other);
             click(form->OpenStyleButton);
         },
         openedOther},
        {"Restore Style", "restoring it from the file", [this] { click(form->RestoreStyleButton); },
         [this] { return !form->Document.IsModified() && !form->Document.CanUndo(); }},
        {"Export style", "exporting win7style",
         [this] { choose(form->WinStyleCB, 0); },
         [this] { return form->Document.FileName() == dir.filePath("win7style.style"); }},
        {"Drop a style", "opening \"other.style\"", [this, other] { form->OnDropFiles({other}); },
         openedOther},
        {"Close", "closing", [this] { form->Close(); },
         [this] { return !form->Widget()->isVisible(); }},
    };
    // Save with no file chosen behaves like Cancel: the style stays and nothing is written.
    const struct {
        const char* name;
        TModalResult answer;
        bool fileChosen;  // in Save Style's dialog
        bool goesOn;
    } answers[] = {
        {"Save", mrSave, true, true},
        {"Save, then no file chosen", mrSave, false, false},
        {"Discard", mrDiscard, false, true},
        {"Cancel", mrCancel, false, false},
    };
    for (const Way& way : ways) {
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(way.name) + ", " + answer.name);
            // Answers a case left unused must not reach the next.
            *dialogs = TScriptedDialogs();
            makeForm(u'.');
            form->Show();
            open(write("mine.style", kStyle));
            applyAllAdjusted();
            const StyleObject* root = form->StyleBook1->Style();
            // Clearing records makes the question raised by this action the first message dialog.
            dialogs->clearRecords();
            dialogs->answerMessage(answer.answer);
            const QString savedTo = dir.filePath(QStringLiteral("saved-%1.style").arg(saves++));
            if (answer.answer == mrSave)
                dialogs->answerFile(answer.fileChosen ? std::optional(savedTo) : std::nullopt);
            way.act();

            ASSERT_FALSE(dialogs->messageDialogs().empty());
            const auto& question = dialogs->messageDialogs().front();
            EXPECT_EQ(question.message, QStringLiteral("Save changes to \"mine.style\" before %1?").arg(way.before));
            EXPECT_EQ(question.buttons, (TMsgDlgButtons{TMsgDlgBtn::mbSave, TMsgDlgBtn::mbDiscard, TMsgDlgBtn::mbCancel}));
            EXPECT_EQ(QFile::exists(savedTo), answer.fileChosen);
            EXPECT_EQ(way.wentOn(), answer.goesOn);
            // When the action stops, the very same style object must remain, still modified, with
            // its undo step and the window still shown.
            if (!answer.goesOn) {
                EXPECT_EQ(form->StyleBook1->Style(), root);
                EXPECT_TRUE(form->Document.IsModified());
                EXPECT_EQ(form->Document.UndoName(), "Apply All");
                EXPECT_TRUE(form->Widget()->isVisible());
            }
            EXPECT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join('\n').toStdString();
        }
    }
}

TEST_F(HistoryTest, AStyleNeverChangedOrSavedSinceGoesWithoutAQuestion)
{
    const QString path = write("mine.style", kStyle);
    open(path);
    // Restore right after opening sets the baseline; the later save then makes the changed state
    // the saved one, so the second Restore and Close drop nothing unsaved.
    click(form->RestoreStyleButton);
    applyAllAdjusted();
    dialogs->answerFile(dir.filePath("kept.style"));
    click(form->SaveStyleButton);
    dialogs->clearRecords();
    click(form->RestoreStyleButton);
    form->Show();
    form->Close();
    EXPECT_TRUE(dialogs->messageDialogs().empty());
    EXPECT_FALSE(form->Widget()->isVisible());
}

TEST_F(HistoryTest, AStyleWithoutBitmapsIsSavedWithItsColours)
{
    // A style made only of the caption: no list entries, yet Apply All still recolours it and Save
    // Style writes it.
    open(write("shapes.style", styleText(kCaption)));
    ASSERT_EQ(form->ListBox1->Count(), 0);
    applyAllAdjusted();
    const QString path = dir.filePath("shapes-red.style");
    dialogs->answerFile(path);
    click(form->SaveStyleButton);
    EXPECT_TRUE(fileBytes(path).contains("Color = xFF9E7171")) << fileBytes(path).toStdString();

    // With no style loaded there is nothing to save.
    makeForm(u'.');
    // After makeForm no style is loaded; Save Style shows a message and writes no file even though
    // a path was queued.
    dialogs->clearRecords();
    dialogs->answerFile(dir.filePath("nothing.style"));
    click(form->SaveStyleButton);
    EXPECT_EQ(dialogs->shownMessages(), QStringList({"Style not't found."}));
    EXPECT_FALSE(QFile::exists(dir.filePath("nothing.style")));
}

TEST_F(HistoryTest, AFailedOpenKeepsTheStyleItsChangesAndItsName)
{
    const QString mine = write("mine.style", kStyle);
    open(mine);
    form->ListBox1->SetItemIndex(1);
    applyAllAdjusted();
    const StyleObject* root = form->StyleBook1->Style();
    const auto preview = pixelsOf(form->ViewImage->Bitmap());
    // Three ways an open can fail: truncated style text, image bytes instead of a style, and a
    // file that does not exist.
    for (const QString& bad : {write("damaged.style", "object TStyleContainer\n  object"),
                               write("picture.style", kGrayPng), dir.filePath("gone.style")}) {
        SCOPED_TRACE(bad.toStdString());
        dialogs->clearRecords();
        open(bad);
        // Each failure gives exactly one error and leaves the name, list, selection, preview,
        // Style Test state and undo step as they were.
        ASSERT_EQ(dialogs->errors().size(), 1);
        EXPECT_TRUE(status().startsWith("Changed \u00B7 Open failed: ")) << status().toStdString();
        EXPECT_EQ(form->StyleBook1->Style(), root);
        EXPECT_EQ(form->FileNameLabel->Text(), mine);
        EXPECT_EQ(form->Document.FileName(), mine);
        EXPECT_EQ(form->ListBox1->Count(), 3);
        EXPECT_EQ(form->ListBox1->ItemIndex(), 1);
        EXPECT_EQ(pixelsOf(form->ViewImage->Bitmap()), preview);
        EXPECT_TRUE(form->StyleTestChk->IsChecked());
        EXPECT_EQ(form->Document.UndoName(), "Apply All");
    }
}

TEST_F(HistoryTest, ExportFallsBackToTheUsersDataFolderWhenTheProgramsCannotBeWritten)
{
    const QString readOnly = dir.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(readOnly));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The destructor gives the owner write permission back on every exit path, including a failed
    // assertion, so the temporary folder can be removed.
    const struct Writable {
        QString folder;
        ~Writable() { QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); }
    } restore{readOnly};
    const struct {
        const char* name;
        QString program;
        bool writable;  // by this user after all
    } cases[] = {
        {"read-only folder", readOnly, access(QFile::encodeName(readOnly).constData(), W_OK) == 0},
        {"missing folder", dir.filePath("gone"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.writable) {
            std::cout << "[ SKIPPED  ] " << c.name << ": this user (root) can write a read-only folder\n";
            continue;
        }
        // A form built with its own environment: the program path points into the unwritable or
        // missing folder, and exports are to land in the fallback folder instead.
        TMainFormEnvironment environment;
        environment.ExecutablePath = c.program + QStringLiteral("/tintlathe");
        environment.ExportFallbackFolder = dir.filePath("data/tintlathe/styles");
        // An empty font enumeration keeps the new form from depending on the machine's fonts.
        environment.FontFamilies = [](const std::function<int(const QString&)>&) {};
        form = std::make_unique<TMainForm>(environment);
        const QString exported = dir.filePath("data/tintlathe/styles/win7style.style");
        // Removing any earlier export makes the existence check belong to this case alone.
        QFile::remove(exported);
        choose(form->WinStyleCB, 0);
        ASSERT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join('\n').toStdString();
        EXPECT_TRUE(QFile::exists(exported));
        EXPECT_FALSE(QFile::exists(c.program + QStringLiteral("/win7style.style")));
        EXPECT_EQ(form->Document.FileName(), exported);
        EXPECT_EQ(status(), QStringLiteral("Exported win7style to %1").arg(exported));
        // The export combo box keeps showing the exported item after the export.
        EXPECT_EQ(form->WinStyleCB->ItemIndex(), 0);
    }
}

}  // namespace

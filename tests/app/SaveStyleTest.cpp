/*
 * Exercises Save Style and the export of built-in styles through WindowFixture. Each test writes a
 * style into the fixture folder and opens it, queues answers in the scripted dialogs, then clicks
 * Save Style or chooses an entry of the style combo. It checks the bytes on disk, the dialogs
 * raised, the status text and the final cursor. The file name decides between binary and text
 * encoding, an existing file is replaced only after a confirmation, and a failed write leaves the
 * target and the folder's file list as they were. A test attachment that throws while an object is
 * stored stands in for a disk running full.
 */
#include "WindowFixture.h"

#include "framework/core/Exception.h"
#include "framework/style/BinaryObjectStream.h"
#include "framework/style/TextStyle.h"

#include <QDir>
#include <QShortcut>

using namespace windowtest;

namespace {

// One opaque fill and one half-transparent fill. kRed's bytes are also searched for in saved
// files.
const QByteArray kRed = filledPng(4, 4, QColor(200, 40, 40));
const QByteArray kBlue = filledPng(2, 2, QColor(40, 40, 200, 128));

// Gives three catalogue entries, a.png=1, a.png=2 and b.png=1, with kBlue used twice.
const QByteArray kTwoImages = styleText(imageObject("a.png", {{"1", kRed}, {"2", kBlue}}) +
                                        imageObject("b.png", {{"1", kBlue}}));

// The pixels of every catalogue entry, in catalogue order.
std::vector<std::vector<TAlphaColor>> catalogueBitmaps(TMainForm& form)
{
    // Changes the form's selection as it goes. An entry without a current bitmap contributes an
    // empty vector, so the result stays aligned with the catalogue.
    std::vector<std::vector<TAlphaColor>> bitmaps;
    for (int i = 0; i < form.ListBox1->Count(); ++i) {
        form.ListBox1->SetItemIndex(i);
        const TBitmap* bitmap = form.WorkingState().NowBitmap;
        bitmaps.push_back(bitmap ? pixelsOf(*bitmap) : std::vector<TAlphaColor>());
    }
    return bitmaps;
}

// Breaks the write after the target was opened, as a full disk would.
struct FailingAttachment : ObjectAttachment {
    // storeInto runs while the save writes the style's objects, so the EFileError interrupts it
    // partway.
    void storeInto(StyleObject&) const override { throw EFileError(QStringLiteral("No space left on device")); }
};

class SaveStyleTest : public WindowFixture {
protected:
    void save(const QString& path)
    {
        dialogs->answerFile(path);
        click(form->SaveStyleButton);
    }
};

TEST_F(SaveStyleTest, TheExtensionChoosesTheEncodingCaseSensitively)
{
    open(write("two.style", kTwoImages));
    // A folder named folder.fsf shows that only the file's own name counts.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.fsf"));
    const struct {
        const char* name;
        const char* begins;
    } cases[] = {
        {"a.fsf", "FMX_STYLE 2.5"},  {"b.FSF", "object TStyleContainer"}, {"c.fsF", "object TStyleContainer"},
        {"d.style", "object TStyleContainer"}, {"e", "object TStyleContainer"},
        {"f.fsf.bak", "object TStyleContainer"}, {"folder.fsf/g", "object TStyleContainer"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        save(path);
        EXPECT_TRUE(fileBytes(path).startsWith(c.begins)) << c.name;
    }
    EXPECT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join('\n').toStdString();
    // After all the saves, the wait cursor has been set back to default.
    EXPECT_EQ(cursor->calls.back(), crDefault);
}

TEST_F(SaveStyleTest, ASavedStyleOpensAgainWithTheSameCatalogueAndPixels)
{
    const QString original = write("two.style", kTwoImages);
    open(original);
    const QStringList catalogue = entries();
    const auto bitmaps = catalogueBitmaps(*form);
    ASSERT_EQ(catalogue, QStringList({"a.png=1", "a.png=2", "b.png=1"}));

    // Each encoding is saved, reopened and compared with what the original gave, and the original
    // is reopened before the next name.
    for (const char* name : {"copy.style", "copy.fsf"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        save(path);
        // Saving names no new file in the window: Restore Style still rereads the opened one.
        EXPECT_EQ(form->Document.FileName(), original) << name;
        EXPECT_EQ(form->FileNameLabel->Text(), original) << name;
        open(path);
        EXPECT_EQ(entries(), catalogue) << name;
        EXPECT_EQ(catalogueBitmaps(*form), bitmaps) << name;
        // Untouched bitmaps keep their stored bytes.
        const QByteArray written = fileBytes(path);
        // kRed appears either as raw bytes in the binary file or as upper-case hex in the text
        // file. Whitespace is removed first, since the hex may be split over lines.
        EXPECT_TRUE(written.contains(kRed) || written.simplified().replace(' ', "").contains(kRed.toHex().toUpper()))
            << name;
        open(original);
    }
}

TEST_F(SaveStyleTest, AnExistingFileIsOverwrittenOnlyAfterYes)
{
    open(write("two.style", kTwoImages));
    const QString target = write("target.style", "keep me");

    // The No answer keeps the file. The question must be a Yes/No confirmation that names the
    // path, with No as its default.
    dialogs->answerMessage(mrNo);
    save(target);
    ASSERT_EQ(dialogs->messageDialogs().size(), 1u);
    const auto& question = dialogs->messageDialogs()[0];
    EXPECT_EQ(question.message, "The '" + target + "' file already exists. Do you want to overwrite it?");
    EXPECT_EQ(question.type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(question.buttons, TMsgDlgButtons({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
    EXPECT_EQ(question.defaultButton, TMsgDlgBtn::mbNo);
    EXPECT_EQ(fileBytes(target), "keep me");

    // Unscripted, the box ends with its default button, as Enter does.
    save(target);
    EXPECT_EQ(fileBytes(target), "keep me");

    // Yes overwrites with a text style, and no other message appears.
    dialogs->answerMessage(mrYes);
    save(target);
    EXPECT_TRUE(fileBytes(target).startsWith("object TStyleContainer"));
    EXPECT_TRUE(dialogs->shownMessages().isEmpty());
}

// The dialog starts at the opened style, under its name; No to overwriting
// brings it back with the refused name, and another name is saved.
TEST_F(SaveStyleTest, TheDialogStartsAtTheOpenedStyleAndNoToOverwritingReturnsToIt)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("styles"));
    const QString opened = write("styles/two.style", kTwoImages);
    open(opened);
    const QString target = write("target.style", "keep me");
    const QString other = dir.filePath("other.fsf");
    // Answers are used in order: target goes to the first file dialog, No to the overwrite
    // question, and other to the second file dialog.
    dialogs->clearRecords();
    dialogs->answerFile(target);
    dialogs->answerMessage(mrNo);
    dialogs->answerFile(other);
    click(form->SaveStyleButton);

    ASSERT_EQ(dialogs->fileDialogs().size(), 2u);
    // The first dialog opens in the opened style's folder under its name; the second opens in the
    // refused file's folder under the refused name.
    EXPECT_EQ(dialogs->fileDialogs()[0].initialDir, dir.filePath("styles"));
    EXPECT_EQ(dialogs->fileDialogs()[0].fileName, "two.style");
    EXPECT_EQ(dialogs->fileDialogs()[1].initialDir, dir.path());
    EXPECT_EQ(dialogs->fileDialogs()[1].fileName, "target.style");
    EXPECT_EQ(dialogs->messageDialogs().size(), 1u);
    EXPECT_EQ(fileBytes(target), "keep me");
    EXPECT_TRUE(fileBytes(other).startsWith("FMX_STYLE 2.5"));
    EXPECT_EQ(form->StatusLabel->Text(), "Saved other.fsf");

    // Cancelled after a No, nothing is written and nothing is said.
    dialogs->clearRecords();
    dialogs->answerFile(target);
    dialogs->answerMessage(mrNo);
    click(form->SaveStyleButton);
    // The second file dialog gets no queued answer and ends as cancelled.
    EXPECT_EQ(dialogs->fileDialogs().size(), 2u);
    EXPECT_EQ(fileBytes(target), "keep me");
    EXPECT_TRUE(dialogs->errors().isEmpty());
}

TEST_F(SaveStyleTest, BeforeAnyStyleIsOpenedThereIsNoneToSave)
{
    const QString target = write("target.style", "keep me");
    save(target);
    // With nothing open, the file dialog still appears, then an error message instead of any
    // overwrite confirmation, and the target is kept.
    EXPECT_EQ(dialogs->fileDialogs().size(), 1u);
    EXPECT_EQ(dialogs->shownMessages(), QStringList({"Style not't found."}));
    for (const auto& shown : dialogs->messageDialogs())
        EXPECT_NE(shown.type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(fileBytes(target), "keep me");

    // A style without images, where nothing is ever selected, is saved.
    open(write("none.style", styleText("  object TLayout\n  end\n")));
    const QString saved = dir.filePath("none-saved.style");
    save(saved);
    EXPECT_TRUE(fileBytes(saved).startsWith("object TStyleContainer"));
}

TEST_F(SaveStyleTest, AfterAFailedOpenTheStyleStillOpenIsSaved)
{
    open(write("two.style", kTwoImages));
    // The damaged file fails to open but leaves the earlier style in place; that style is what
    // gets saved, as b.png in the output shows.
    open(write("damaged.style", "object TStyleContainer\n  object"));
    ASSERT_NE(form->StyleBook1->Style(), nullptr);
    const QString target = dir.filePath("target.style");
    save(target);
    // The target did not exist, so no confirmation is raised and no message is shown.
    EXPECT_TRUE(dialogs->shownMessages().isEmpty());
    EXPECT_TRUE(fileBytes(target).contains("b.png"));
}

TEST_F(SaveStyleTest, ASaveThatFailsHalfWayKeepsTheOldFileAndLeavesNothingBehind)
{
    open(write("two.style", kTwoImages));
    const QString target = write("target.style", "keep me");
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);
    // The first child throws while being stored, after writing has begun.
    form->StyleBook1->Style()->children().front()->setAttachment(std::make_unique<FailingAttachment>());

    dialogs->answerMessage(mrYes);
    save(target);
    EXPECT_EQ(dialogs->errors(), QStringList({"No space left on device"}));
    EXPECT_EQ(fileBytes(target), "keep me");
    // The folder's file list is unchanged, so no partial or temporary file stays behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), filesBefore);
    EXPECT_EQ(cursor->calls.back(), crDefault);
}

TEST_F(SaveStyleTest, ANameTextCannotHoldStopsTheSaveNamingTheObjectAndKeepsTheOldFile)
{
    // Only a binary style can hold such a name.
    const auto style = readTextStyle(kTwoImages, QStringLiteral("two.style"));
    // A name containing a space is added to a parsed copy, and the copy is written as a binary
    // object stream so the window can open it.
    style->addChild(std::make_unique<StyleObject>(QStringLiteral("TLayout"), QStringLiteral("two words")));
    open(write("odd.bin", writeBinaryObjectStream(*style)));
    const QString target = write("target.style", "keep me");
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);

    dialogs->answerMessage(mrYes);
    save(target);
    ASSERT_EQ(dialogs->errors().size(), 1);
    // The text writer refuses and names the object as name: class.
    EXPECT_TRUE(dialogs->errors()[0].startsWith("The object \"two words: TLayout\" cannot be written as text"))
        << dialogs->errors()[0].toStdString();
    EXPECT_EQ(fileBytes(target), "keep me");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), filesBefore);

    // The binary encodings hold it.
    save(dir.filePath("odd.fsf"));
    // Saving to .fsf adds no error, so the count stays at one.
    EXPECT_EQ(dialogs->errors().size(), 1);
}

TEST_F(SaveStyleTest, AFileThatCannotBeCreatedIsNamedWithTheReason)
{
    open(write("two.style", kTwoImages));
    // The missing folder makes file creation fail.
    const QString target = dir.filePath("missing/target.style");
    save(target);
    ASSERT_EQ(dialogs->errors().size(), 1);
    EXPECT_TRUE(dialogs->errors()[0].startsWith("Cannot create file \"" + target + "\". "))
        << dialogs->errors()[0].toStdString();
    // The message goes on past the quoted path with the reason the system gave.
    EXPECT_GT(dialogs->errors()[0].size(), ("Cannot create file \"" + target + "\". ").size());
    EXPECT_EQ(cursor->calls.back(), crDefault);
}

TEST_F(SaveStyleTest, CtrlSSavesAsTheButtonDoes)
{
    open(write("two.style", kTwoImages));
    QShortcut* saveKeys = nullptr;
    // Finds the window's shortcut bound to the platform Save sequence and fires its activated
    // signal directly.
    for (QShortcut* shortcut : form->Widget()->findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence(QKeySequence::Save))
            saveKeys = shortcut;
    }
    ASSERT_NE(saveKeys, nullptr);
    const QString path = dir.filePath("keys.fsf");
    dialogs->answerFile(path);
    emit saveKeys->activated();
    EXPECT_TRUE(fileBytes(path).startsWith("FMX_STYLE 2.5"));
}

TEST_F(SaveStyleTest, ExportingWritesTheStyleBesideTheProgramAndOpensIt)
{
    // Choosing an entry exports that built-in style beside the program, named after the entry,
    // then opens the exported file.
    const int ios = form->WinStyleCB->Items().IndexOf("iosstyle");
    choose(form->WinStyleCB, ios);
    const QString exported = dir.filePath("iosstyle.style");
    ASSERT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join('\n').toStdString();
    EXPECT_TRUE(fileBytes(exported).startsWith("object "));
    EXPECT_EQ(form->Document.FileName(), exported);
    EXPECT_EQ(form->FileNameLabel->Text(), exported);
    // The exported style lists 12 entries; the third, iOSstyle.png=1, is selected and Color Adjust
    // is on.
    EXPECT_EQ(entries().size(), 12);
    EXPECT_EQ(form->ListBox1->ItemIndex(), 2);
    EXPECT_EQ(entries()[2], "iOSstyle.png=1");
    EXPECT_TRUE(form->ColorAdjRB->IsChecked());

    // Opened through the platform-line pass, so saved again it names no platform.
    const QString saved = dir.filePath("ios.fsf");
    save(saved);
    const QByteArray bytes = fileBytes(saved);
    EXPECT_TRUE(bytes.startsWith("FMX_STYLE 2.5"));
    EXPECT_FALSE(bytes.contains("PlatformTarget"));
    EXPECT_FALSE(bytes.contains("[IOS]"));
}

TEST_F(SaveStyleTest, RefusingToOverwriteAnExportOpensTheFileAlreadyThere)
{
    const QString exported = write("win10style.style", kTwoImages);
    // The export target already exists; No keeps its bytes and opens that file instead.
    dialogs->answerMessage(mrNo);
    choose(form->WinStyleCB, form->WinStyleCB->Items().IndexOf("win10style"));
    EXPECT_EQ(dialogs->messageDialogs().size(), 1u);
    EXPECT_EQ(fileBytes(exported), kTwoImages);
    EXPECT_EQ(entries(), QStringList({"a.png=1", "a.png=2", "b.png=1"}));

    // The same item again raises nothing.
    choose(form->WinStyleCB, form->WinStyleCB->Items().IndexOf("win10style"));
    EXPECT_EQ(dialogs->messageDialogs().size(), 1u);
}

TEST_F(SaveStyleTest, AnExportIntoAFolderThatCannotBeWrittenChangesNoStyle)
{
    TMainFormEnvironment environment;
    // This folder does not exist, so no export can be written beside the program.
    environment.ExecutablePath = dir.filePath("missing/tintlathe");
    // No folder to fall back to either.
    environment.FontFamilies = [](const std::function<int(const QString&)>&) {};
    form = std::make_unique<TMainForm>(environment);
    const QString opened = write("two.style", kTwoImages);
    open(opened);
    const StyleObject* style = form->StyleBook1->Style();

    // Entry 0 exports to win7style.style in the missing folder.
    choose(form->WinStyleCB, 0);
    const QString target = dir.filePath("missing/win7style.style");
    ASSERT_EQ(dialogs->errors().size(), 1);
    EXPECT_TRUE(dialogs->errors()[0].startsWith("Cannot create file \"" + target + "\". "));
    EXPECT_EQ(form->StyleBook1->Style(), style);
    EXPECT_EQ(form->FileNameLabel->Text(), opened);
    EXPECT_EQ(entries(), QStringList({"a.png=1", "a.png=2", "b.png=1"}));
    EXPECT_EQ(cursor->calls.back(), crDefault);
    // On failure the combo shows no entry, and the status line begins with the reason.
    EXPECT_EQ(form->WinStyleCB->ItemIndex(), -1) << "the failed entry is not shown";
    EXPECT_TRUE(form->StatusLabel->Text().startsWith("Export failed: Cannot create file"));
}

TEST_F(SaveStyleTest, StyleTestPutsTheStyleBookOnTheWindowAndTakesItOff)
{
    open(write("two.style", kTwoImages));
    // StyleBook() is the book the window itself uses; the check box attaches StyleBook1 and then
    // detaches it.
    EXPECT_EQ(form->StyleBook(), nullptr);
    form->StyleTestChk->SetIsChecked(true);
    EXPECT_EQ(form->StyleBook(), form->StyleBook1);
    form->StyleTestChk->SetIsChecked(false);
    EXPECT_EQ(form->StyleBook(), nullptr);
}

}  // namespace

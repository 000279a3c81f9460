/*
 * Checks the start-up path: ParseCommandLine turns a style file named after the program into an
 * absolute path, and ApplyCommandLine opens it into the window as Open Style does, without a file
 * dialog. With no file named, nothing opens and no error appears; a missing file yields exactly
 * one error that names it and leaves the list empty.
 */
#include "WindowFixture.h"

#include "app/CommandLine.h"

#include <QDir>

namespace {

using namespace windowtest;

class CommandLineTest : public WindowFixture {};

// `tintlathe FILE` opens FILE as Open Style would, named absolutely so that
// Restore Style finds it from any working folder.
TEST_F(CommandLineTest, AFileNamedAtStartOpensAsOpenStyleWould)
{
    const QString path = write("start.style", styleText(imageObject("start.png", {{"1", filledPng(2, 2, Qt::red)}})));
    const QString previous = QDir::currentPath();
    // The relative name is parsed from the test folder, so it must resolve against the current
    // folder at that moment; the previous folder is restored straight after, before any assertion
    // can return early.
    QDir::setCurrent(dir.path());
    const TCommandLine commandLine = ParseCommandLine({"tintlathe", "start.style"});
    QDir::setCurrent(previous);
    EXPECT_EQ(commandLine.StyleFile, path);

    ApplyCommandLine(*form, commandLine);
    EXPECT_EQ(entries(), QStringList{"start.png=1"});
    EXPECT_EQ(form->ListBox1->ItemIndex(), 0);
    EXPECT_EQ(form->Document.FileName(), path);
    EXPECT_TRUE(form->ColorAdjRB->IsChecked());
    EXPECT_TRUE(dialogs->fileDialogs().empty()) << "nothing asked";
}

TEST_F(CommandLineTest, NoFileOpensNothingAndAMissingOneShowsItsError)
{
    EXPECT_TRUE(ParseCommandLine({"tintlathe"}).StyleFile.isEmpty());
    ApplyCommandLine(*form, ParseCommandLine({"tintlathe"}));
    EXPECT_EQ(form->ListBox1->Count(), 0);
    EXPECT_TRUE(dialogs->errors().isEmpty());

    // An absolute path to a file that does not exist: the error is expected to mention its name.
    ApplyCommandLine(*form, ParseCommandLine({"tintlathe", dir.filePath("missing.style")}));
    ASSERT_EQ(dialogs->errors().size(), 1);
    EXPECT_TRUE(dialogs->errors()[0].contains("missing.style")) << dialogs->errors()[0].toStdString();
    EXPECT_EQ(form->ListBox1->Count(), 0);
}

}  // namespace

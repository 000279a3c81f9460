/*
 * Checks that what the window learns in one run comes back in the next: its place on screen, the
 * folders last used for styles and images, and the list of recently opened styles. The fixture's
 * restart closes the form, answering the unsaved-changes question when the style was modified, and
 * builds a new one, so anything that comes back must have gone through the settings. The recent
 * menu is read only after its aboutToShow signal is raised. The final test uses TWindowSettings
 * directly on the platform store, with QSettings' user folders pointed at a temporary directory.
 */
#include "WindowFixture.h"

#include <QDir>
#include <QMenu>
#include <QSettings>

using namespace windowtest;

namespace {

const QByteArray kStyle = styleText(imageObject("a.png", {{"1", filledPng(16, 16, QColor(200, 40, 40))}}));

class WindowSettingsTest : public WindowFixture {
protected:
    QString styleIn(const QString& folder, const QString& name)
    {
        // mkpath also makes any parent folders and succeeds when the folder is already there, so
        // two styles can share a folder.
        EXPECT_TRUE(QDir(dir.path()).mkpath(folder));
        return write(folder + u'/' + name, kStyle);
    }

    // The user closes the window, and the program starts again.
    void restart()
    {
        form->Show();
        // The discard answer is queued only for a modified style, so no answer is left behind for
        // a later dialog.
        if (form->Document.IsModified())
            dialogs->answerMessage(mrDiscard);
        form->Close();
        // A refused close would leave the window visible; a new form is made only after the old
        // one has really closed.
        ASSERT_FALSE(form->Widget()->isVisible());
        makeForm(u'.');
    }

    QMenu* recentMenu() const { return static_cast<QPushButton*>(form->RecentStyleButton->Widget())->menu(); }

    // The menu's entries as it shows them when it opens.
    QList<QAction*> recentActions() const
    {
        // Raising the signal lets the menu rebuild its entries as it would when the user opens it.
        emit recentMenu()->aboutToShow();
        return recentMenu()->actions();
    }
    QStringList recentTexts() const
    {
        QStringList texts;
        for (const QAction* action : recentActions())
            texts << action->text();
        return texts;
    }
};

}  // namespace

TEST_F(WindowSettingsTest, FoldersPlaceAndRecentStylesComeBackInTheNextRun)
{
    // A first run has no recent styles, so the button starts disabled.
    EXPECT_FALSE(form->RecentStyleButton->Enabled());
    const QString style = styleIn("styles", "a.style");
    open(style);
    ASSERT_TRUE(QDir(dir.path()).mkdir("images"));
    const QString image = write("images/green.png", filledPng(16, 16, QColor(20, 180, 60)));
    dialogs->answerFile(image);
    click(form->LoadImageButton);
    form->Widget()->setGeometry(40, 30, 900, 700);
    // The geometry is read back rather than taken from the numbers set, because the platform may
    // adjust the frame.
    const QRect place = form->Widget()->geometry();
    restart();

    EXPECT_EQ(form->Widget()->geometry(), place);
    EXPECT_TRUE(form->RecentStyleButton->Enabled());
    // The leading "&1 " makes the digit the entry's keyboard mnemonic.
    EXPECT_EQ(recentTexts(), QStringList({"&1 " + QDir::toNativeSeparators(style)}));
    dialogs->clearRecords();
    click(form->OpenStyleButton);  // cancelled
    click(form->LoadImageButton);  // nothing selected yet: no dialog
    open(style);
    click(form->LoadImageButton);  // cancelled
    // Three dialogs: the cancelled Open Style, the one that open(style) answers, and the cancelled
    // Load Image. Load Image before any selection asks nothing.
    ASSERT_EQ(dialogs->fileDialogs().size(), 3u);
    // The styles folder comes from the style opened in the last run, and the images folder from
    // the image loaded then.
    EXPECT_EQ(dialogs->fileDialogs()[0].initialDir, dir.filePath("styles"));
    EXPECT_EQ(dialogs->fileDialogs()[2].initialDir, dir.filePath("images"));
    EXPECT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join('\n').toStdString();
}

TEST_F(WindowSettingsTest, RecentStylesListTheLatestFirstEachOnceUpToEight)
{
    QStringList opened;
    for (int i = 1; i <= 9; ++i) {
        // Each style gets its own folder and an '&' in its name. Prepending keeps the latest
        // first, so opened[0] is the ninth style opened.
        opened.prepend(styleIn(QStringLiteral("s%1").arg(i), QStringLiteral("style & %1.style").arg(i)));
        open(opened.front());
    }
    // Reopening the sixth style moves it to the front instead of listing it twice. The list holds
    // eight entries, so opened[8], the first one opened, drops off.
    open(opened[3]);
    QStringList expected;
    for (const QString& path : QStringList{opened[3], opened[0], opened[1], opened[2], opened[4], opened[5],
                                           opened[6], opened[7]})
        expected << QStringLiteral("&%1 %2").arg(expected.size() + 1).arg(QDir::toNativeSeparators(path).replace("&", "&&"));
    EXPECT_EQ(recentTexts(), expected);

    // Chosen from the menu, an entry opens its style.
    recentActions()[2]->trigger();
    EXPECT_EQ(form->Document.FileName(), opened[1]);
    EXPECT_EQ(recentTexts()[0], "&1 " + QDir::toNativeSeparators(opened[1]).replace("&", "&&"));
    EXPECT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join('\n').toStdString();
}

TEST_F(WindowSettingsTest, AStyleNoLongerThereIsSaidSoAndDropped)
{
    const QString kept = styleIn("s", "kept.style");
    const QString gone = styleIn("s", "gone.style");
    open(kept);
    open(gone);
    ASSERT_TRUE(QFile::remove(gone));
    dialogs->clearRecords();
    // Entry 0 is the gone style, as it was opened last.
    recentActions()[0]->trigger();
    ASSERT_EQ(dialogs->messageDialogs().size(), 1u);
    const auto& message = dialogs->messageDialogs()[0];
    EXPECT_EQ(message.message, "The style \"" + QDir::toNativeSeparators(gone) +
                                   "\" is no longer there; it was taken off the recent styles.");
    EXPECT_EQ(message.type, TMsgDlgType::mtWarning);
    EXPECT_EQ(form->Document.FileName(), gone);  // the style open stays
    EXPECT_EQ(recentTexts(), QStringList({"&1 " + QDir::toNativeSeparators(kept)}));

    // Dropped for the next run too; with none left the button has nothing to offer.
    restart();
    // Only the kept style survives the restart.
    EXPECT_EQ(recentTexts().size(), 1);
    QFile::remove(kept);
    // With kept deleted too, choosing its entry empties the list.
    recentActions()[0]->trigger();
    EXPECT_TRUE(recentTexts().isEmpty());
    EXPECT_FALSE(form->RecentStyleButton->Enabled());
}

TEST_F(WindowSettingsTest, TheButtonBesideOpenStyleIsNamedForTheKeyboardAndScreenReaders)
{
    auto* button = static_cast<QPushButton*>(form->RecentStyleButton->Widget());
    EXPECT_EQ(button->objectName(), "RecentStyleButton");
    EXPECT_EQ(button->accessibleName(), "Recent styles");
    EXPECT_NE(button->focusPolicy() & Qt::TabFocus, 0);
    const QWidget* open = form->OpenStyleButton->Widget();
    EXPECT_EQ(button->x(), open->x() + open->width() + 10);
}

// Without a store of its own the window keeps its settings where the
// platform keeps every program's, under the program's names.
TEST(WindowSettings, ThePlatformLocationHoldsThemUnderTheProgramsNames)
{
    QTemporaryDir home;
    // Both the native and the INI user paths go to the temporary folder, so the test writes none
    // of the user's real settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    {
        // The first settings object is destroyed at the end of the block, so the check below reads
        // back through a fresh one.
        TWindowSettings settings(PlatformSettingsStore());
        settings.SetImageFolder(QStringLiteral("/pictures"));
    }
    EXPECT_EQ(TWindowSettings(PlatformSettingsStore()).ImageFolder(), "/pictures");
#ifdef Q_OS_LINUX
    EXPECT_TRUE(QFileInfo::exists(home.filePath("Tintlathe/Tintlathe.conf")));
#endif
    // A window without a store remembers nothing.
    TWindowSettings none{TSettingsStore()};
    none.AddRecentStyle(QStringLiteral("/a.style"));
    EXPECT_TRUE(none.RecentStyles().isEmpty());
}

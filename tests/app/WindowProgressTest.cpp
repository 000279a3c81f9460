// The status line's progress while long work runs: shown with its share up
// to the whole only once work runs long, no other input taken meanwhile,
// and Apply All and Save cancelled by its button or Esc leaving the style,
// its history and the file on disk as they were.

#include "WindowFixture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>

#include <functional>

namespace windowtest {
namespace {

const int kImages = 30;

// kImages images of one bitmap each.
QByteArray manyImagesStyle()
{
    QString objects;
    for (int i = 0; i < kImages; ++i)
        objects += imageObject(QStringLiteral("image%1.png").arg(i),
                               {{QString(), filledPng(16, 16, QColor(8 * i, 90, 200))}});
    return styleText(objects);
}

// A user's click that goes through the application's event filters.
void pressAndRelease(TControl* control)
{
    QWidget* widget = control->Widget();
    const QPointF centre = QRectF(widget->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
}

class WindowProgressTest : public WindowFixture {
protected:
    // A window that shows the progress of all work (delay 0) or of none.
    void openWithDelay(std::chrono::milliseconds delay)
    {
        makeForm(u'.', delay);
        QObject::connect(bar(), &QProgressBar::valueChanged, [this](int value) {
            shown.push_back(value);
            shownWithCancel = shownWithCancel && bar()->isVisibleTo(form->Widget())
                && form->CancelButton->Widget()->isVisibleTo(form->Widget());
            if (atStep)
                atStep(value);
        });
        open(write(QStringLiteral("many.style"), manyImagesStyle()));
    }

    QProgressBar* bar() const { return static_cast<QProgressBar*>(form->ProgressBar->Widget()); }
    bool progressHidden() const
    {
        return !bar()->isVisibleTo(form->Widget()) && !form->CancelButton->Widget()->isVisibleTo(form->Widget());
    }

    QByteArray saved(const QString& name)
    {
        const QString path = dir.filePath(name);
        dialogs->answerFile(path);
        click(form->SaveStyleButton);
        return fileBytes(path);
    }

    std::vector<int> shown;
    bool shownWithCancel = true;
    // Runs at every share shown, inside the work.
    std::function<void(int percent)> atStep;
};

TEST_F(WindowProgressTest, LongWorkShowsItsShareUpToTheWholeAndTakesNoOtherInput)
{
    openWithDelay(std::chrono::milliseconds(0));
    ASSERT_EQ(entries().size(), kImages);
    EXPECT_FALSE(shown.empty()) << "opening";
    EXPECT_TRUE(progressHidden());
    const size_t fileDialogs = dialogs->fileDialogs().size();
    atStep = [&](int) {
        // Neither a click nor a shortcut starts other work meanwhile.
        pressAndRelease(form->ApplyAllButton);
        pressAndRelease(form->OpenStyleButton);
        QKeyEvent save(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
        QCoreApplication::sendEvent(form->ListBox1->Widget(), &save);
    };
    shown.clear();
    click(form->ApplyAllButton);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 100);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "one piece of work at a time";
    EXPECT_TRUE(shownWithCancel);
    EXPECT_TRUE(progressHidden());
    EXPECT_EQ(form->Document.UndoCount(), 1);
    EXPECT_EQ(dialogs->fileDialogs().size(), fileDialogs);
    EXPECT_EQ(std::count(cursor->calls.begin(), cursor->calls.end(), crHourGlass), 2) << "open, Apply All";

    atStep = nullptr;
    shown.clear();
    saved(QStringLiteral("saved.style"));
    EXPECT_EQ(shown.back(), 100);
    EXPECT_FALSE(form->Document.IsModified());
    // The same click reaches the button once the work is done.
    pressAndRelease(form->OpenStyleButton);
    EXPECT_EQ(dialogs->fileDialogs().size(), fileDialogs + 2);
    EXPECT_TRUE(dialogs->errors().isEmpty());
}

TEST_F(WindowProgressTest, QuickWorkShowsNoProgress)
{
    openWithDelay(std::chrono::hours(24));
    click(form->ApplyAllButton);
    saved(QStringLiteral("saved.style"));
    EXPECT_EQ(form->Document.UndoCount(), 1);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(progressHidden());
}

TEST_F(WindowProgressTest, CancelledApplyAllLeavesTheStyleAsItWasWithoutAStep)
{
    const std::vector<std::pair<const char*, std::function<void(TMainForm&)>>> cancels{
        {"the Cancel button", [](TMainForm& form) { pressAndRelease(form.CancelButton); }},
        {"Esc", [](TMainForm& form) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(form.ListBox1->Widget(), &escape);
         }},
    };
    for (const auto& [how, cancel] : cancels) {
        SCOPED_TRACE(how);
        openWithDelay(std::chrono::milliseconds(0));
        const QByteArray before = saved(QStringLiteral("before.style"));
        const int remembered = form->ListBox1->ItemIndex();
        const std::vector<TAlphaColor> preview = pixelsOf(form->ViewImage->Bitmap());
        shown.clear();
        atStep = [&](int percent) {
            if (percent >= 50 && percent < 100 && !form->CancelButton->Widget()->isHidden())
                cancel(*form);
        };
        click(form->ApplyAllButton);
        ASSERT_FALSE(shown.empty());
        EXPECT_LT(shown.back(), 100);
        EXPECT_TRUE(progressHidden());
        EXPECT_FALSE(form->Document.CanUndo());
        EXPECT_FALSE(form->Document.IsModified());
        EXPECT_EQ(form->StatusLabel->Text(), QStringLiteral("Apply All cancelled"));
        EXPECT_EQ(form->ListBox1->ItemIndex(), remembered);
        EXPECT_EQ(pixelsOf(form->ViewImage->Bitmap()), preview);
        EXPECT_TRUE(dialogs->errors().isEmpty());
        atStep = nullptr;
        EXPECT_EQ(saved(QStringLiteral("after.style")), before);
    }
}

TEST_F(WindowProgressTest, CancelledSaveLeavesTheOldFileAndTheStyleChanged)
{
    openWithDelay(std::chrono::milliseconds(0));
    const QString path = dir.filePath(QStringLiteral("many.style"));
    const QByteArray old = fileBytes(path);
    click(form->ApplyAllButton);
    ASSERT_TRUE(form->Document.IsModified());
    atStep = [&](int percent) {
        if (percent >= 50 && percent < 100)
            pressAndRelease(form->CancelButton);
    };
    shown.clear();
    dialogs->answerFile(path);
    dialogs->answerMessage(mrYes);  // overwrite
    click(form->SaveStyleButton);
    EXPECT_LT(shown.back(), 100);
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_TRUE(form->Document.IsModified());
    EXPECT_EQ(form->StatusLabel->Text(), QStringLiteral("Changed \u00B7 Save cancelled"));
    EXPECT_TRUE(dialogs->errors().isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("many.style")});
}

}  // namespace
}  // namespace windowtest

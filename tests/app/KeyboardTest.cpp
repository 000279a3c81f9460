// The window from the keyboard: the tab sequence, the Alt+letter keys, the
// focus mark, the zoom keys and the double click on the preview.

#include "WindowFixture.h"

#include "framework/render/StyleBookStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QThread>
#include <QWheelEvent>

#include <map>

namespace windowtest {
namespace {

class KeyboardTest : public WindowFixture {
protected:
    // Runs once before the suite's first test, installing the look that every window in these
    // tests is drawn with.
    static void SetUpTestSuite() { InstallStyleBookLook(); }

    // Shown and active, as a user sees it: the keys reach it.
    void showWindow()
    {
        form->Show();
        // Marking the window active makes QApplication's active window and focus widget, which
        // press sends to, refer to this window.
        QApplication::setActiveWindow(form->Widget());
    }

    // A key pressed and released where the focus is, as the keyboard sends it.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // With no focus widget the press goes to the active window. The release goes to wherever
        // focus is after the press, since a Tab press moves the focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &up);
    }

    // Maps the focused Qt widget back to its control; namesOf prints "(no control)" where there is
    // none.
    static TControl* focused() { return TControl::FromWidget(QApplication::focusWidget()); }

    // The controls Tab visits from the window's first focus until it comes round again.
    std::vector<TControl*> tabSequence()
    {
        // Starts from whatever has focus and presses Tab until focus returns to that first
        // control, which is not repeated at the end. The 100-press limit ends the walk if Tab
        // never comes round.
        std::vector<TControl*> sequence{focused()};
        for (int i = 0; i < 100; ++i) {
            press(Qt::Key_Tab);
            if (focused() == sequence.front())
                break;
            sequence.push_back(focused());
        }
        return sequence;
    }

    static std::vector<std::string> namesOf(const std::vector<TControl*>& controls)
    {
        std::vector<std::string> names;
        for (const TControl* control : controls)
            names.push_back(control ? control->Name.toStdString() : "(no control)");
        return names;
    }

    static std::vector<std::string> names(std::initializer_list<TControl*> controls) { return namesOf(controls); }

    // The window's own controls in order, with the palette swatches the style shows after the preview.
    std::vector<std::string> namesWithSwatches(const std::vector<TControl*>& controls) const
    {
        // Inserts the visible swatches right after ImageScrollBox, so expected lists name only the
        // window's own controls.
        std::vector<TControl*> expected;
        for (TControl* control : controls) {
            expected.push_back(control);
            if (control == form->ImageScrollBox)
                for (TSpeedButton* swatch : form->PaletteSwatches)
                    if (swatch->Visible())
                        expected.push_back(swatch);
        }
        return namesOf(expected);
    }

    // Every button, check box and radio button of the window, by its Alt+letter key.
    std::multimap<QKeySequence, QAbstractButton*> mnemonics() const
    {
        std::multimap<QKeySequence, QAbstractButton*> keys;
        // A caption without an & mark gives an empty key, which the test reports. Captionless
        // buttons are left out. A multimap keeps buttons that share a key so count can find
        // duplicates.
        for (QAbstractButton* button : form->Widget()->findChildren<QAbstractButton*>())
            if (!button->text().isEmpty())
                keys.emplace(QKeySequence::mnemonic(button->text()), button);
        return keys;
    }

    // Showing the window starts in None mode.
    void chooseColorAdjust() { GuardedCall([&] { form->ColorAdjRB->SetIsChecked(true); }); }

    // The zoom is the track bar's value; 1 is one to one, shown as "100 %".
    void setZoom(float zoom) { GuardedCall([&] { form->ScaleTrackBar->SetValue(zoom); }); }
    float zoom() const { return form->ScaleTrackBar->Value(); }

    // Writes the named built-in style into the temporary directory and opens it like a user's
    // file.
    void openBuiltIn(const char* name) { open(exportBuiltInStyle(dir, name)); }
};

// Lets Qt run its timers (a button clicked by its Alt+letter key goes down
// first and comes up a moment later) until the condition holds.
template <typename Condition>
bool eventually(Condition condition)
{
    // Polls every 10 ms for at most 5000 ms and returns the condition's last value, so a timeout
    // gives false for the EXPECT to report rather than hanging.
    const QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired()) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    return condition();
}

TEST_F(KeyboardTest, TabFollowsTheScreenRowByRowFromTheStart)
{
    showWindow();
    // With no style opened, Tab passes these 17 controls with no swatches, then comes back to
    // OpenStyleButton.
    EXPECT_EQ(namesOf(tabSequence()),
              names({form->OpenStyleButton, form->SaveStyleButton, form->StyleTestChk, form->WinStyleCB, form->ListBox1,
                     form->ImageScrollBox, form->ScaleTrackBar, form->LoadImageButton, form->SaveImageButton,
                     form->NoneRB, form->ColorReplaceRB, form->ColorAdjRB, form->ColorShiftRB, form->AllBitmapsChk,
                     form->ApplyAllButton, form->ApplyButton, form->WWWLabel}));
}

TEST_F(KeyboardTest, TabReachesEveryControlOfTheEditingMode)
{
    openBuiltIn("win10style");
    showWindow();
    // Restore Style and the recent styles are offered once a style was opened;
    // the swatches show the style's palette.
    const std::vector<TControl*> above{form->OpenStyleButton,    form->RecentStyleButton, form->SaveStyleButton,
                                       form->StyleTestChk,       form->RestoreStyleButton, form->WinStyleCB,
                                       form->ListBox1,           form->ImageScrollBox,     form->ScaleTrackBar,
                                       form->LoadImageButton,    form->SaveImageButton,    form->NoneRB,
                                       form->ColorReplaceRB};
    // The first three are the adjust frame's options. The replace case starts at begin() + 3, from
    // AllBitmapsChk, because those options are disabled there.
    const std::vector<TControl*> applyAll{form->ColorPropertyChk, form->FontPropertyChk, form->FontCB,
                                          form->AllBitmapsChk,    form->ApplyAllButton,  form->ApplyButton,
                                          form->WWWLabel};
    const struct {
        TRadioButton* mode;
        std::vector<TControl*> between;  // from the replace mode's button to the Apply All options
        bool applyAllOptions;            // the adjust frame, and so its check boxes, is enabled
    } cases[] = {
        {form->ColorAdjRB,
         {form->ColorAdjRB, form->ColorShiftRB, form->ColorPanel1, form->REdit, form->GEdit, form->BEdit,
          form->RTrackBar, form->GTrackBar, form->BTrackBar},
         true},
        {form->ColorShiftRB,
         {form->ColorAdjRB, form->ColorShiftRB, form->SourceColorCB, form->SourceColorEdit, form->SourcePickerSB,
          form->TargetColorCB, form->TargetColorEdit, form->HueEdit, form->SaturationEdit, form->LightnessEdit,
          form->HueTrackBar, form->SaturationTrackBar, form->LightnessTrackBar},
         true},
        {form->ColorReplaceRB,
         {form->FindColorCB, form->FindColorEdit, form->PickerColorSB, form->ReplaceColorCB, form->ReplaceColorEdit,
          form->ToleranceTrackBar, form->ToleranceEdit, form->ColorAdjRB, form->ColorShiftRB},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode->Name.toStdString());
        // Checking FontPropertyChk enables FontCB so it joins the tab order. Focus is then put on
        // OpenStyleButton so the walk starts there. In replace mode, its frame's controls come
        // before the other two mode buttons.
        GuardedCall([&] { c.mode->SetIsChecked(true); });
        GuardedCall([&] { form->FontPropertyChk->SetIsChecked(true); });
        form->OpenStyleButton->Widget()->setFocus(Qt::TabFocusReason);
        std::vector<TControl*> expected = above;
        expected.insert(expected.end(), c.between.begin(), c.between.end());
        expected.insert(expected.end(), applyAll.begin() + (c.applyAllOptions ? 0 : 3), applyAll.end());
        EXPECT_EQ(namesOf(tabSequence()), namesWithSwatches(expected));
    }
}

TEST_F(KeyboardTest, FocusedControlsShowAMarkInThePlatformLookAndUnderStyleTest)
{
    openBuiltIn("win10style");
    showWindow();
    for (const bool styleTest : {false, true}) {
        SCOPED_TRACE(styleTest ? "Style Test" : "platform look");
        GuardedCall([&] { form->StyleTestChk->SetIsChecked(styleTest); });
        // Color Adjust mode and the checked font option bring the most controls into the walk,
        // which ends at WWWLabel within 40 presses.
        chooseColorAdjust();
        GuardedCall([&] { form->FontPropertyChk->SetIsChecked(true); });
        form->OpenStyleButton->Widget()->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 40; ++i) {
            // The control Tab goes to next, as it looks before and after.
            QWidget* next = QApplication::focusWidget()->nextInFocusChain();
            // The focus chain also holds widgets that take no Tab focus, hidden or disabled ones,
            // and widgets of other windows, so those are skipped to find the one Tab must reach.
            while (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() || !next->isEnabled() ||
                   next->window() != form->Widget())
                next = next->nextInFocusChain();
            const QImage before = next->grab().toImage();
            press(Qt::Key_Tab);
            // Focus must land on that widget before the grabs are compared, or a difference would
            // mean nothing.
            ASSERT_EQ(QApplication::focusWidget(), next);
            EXPECT_NE(next->grab().toImage(), before) << next->objectName().toStdString();
            if (next == form->WWWLabel->Widget())
                break;
        }
    }
}

TEST_F(KeyboardTest, NoTwoButtonsShareTheirAltLetter)
{
    openBuiltIn("win10style");
    // Every captioned button of the window has its key, whatever was added since.
    const auto keys = mnemonics();
    for (const auto& [key, button] : keys) {
        // Cancel shows only while work runs, when Esc is its key and nothing else takes input.
        if (button == form->CancelButton->Widget())
            continue;
        EXPECT_FALSE(key.isEmpty()) << button->objectName().toStdString() << " has no Alt+letter key";
        if (!key.isEmpty()) {
            // Every captioned button's key must occur exactly once in the multimap.
            EXPECT_EQ(keys.count(key), 1u) << key.toString().toStdString() << " is taken twice";
        }
    }
    // The captions read back as they are shown, without the mark.
    EXPECT_EQ(form->OpenStyleButton->Text(), "Open Style");
    EXPECT_EQ(form->ColorAdjRB->Text(), "Color Adjust");
    EXPECT_EQ(form->FontPropertyChk->Text(), "Apply all Font Family property");
}

TEST_F(KeyboardTest, AltLetterWorksTheControlItNames)
{
    openBuiltIn("win10style");
    showWindow();
    // Every control in the cases is a radio button or check box, whose widget is a
    // QAbstractButton.
    const auto isChecked = [](TControl* control) {
        return static_cast<QAbstractButton*>(control->Widget())->isChecked();
    };
    struct Case {
        int key;
        TControl* control;
        bool checkedAfter;
    };
    // Cases run in order: C, then N, then D leave Color Adjust as the final mode. F checks the
    // font option, which enables FontCB, as the checks after the loop expect.
    const Case cases[] = {
        {Qt::Key_C, form->ColorReplaceRB, true},  {Qt::Key_N, form->NoneRB, true},
        {Qt::Key_D, form->ColorAdjRB, true},      {Qt::Key_F, form->FontPropertyChk, true},
        {Qt::Key_P, form->ColorPropertyChk, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->Name.toStdString());
        press(c.key, Qt::AltModifier);
        EXPECT_TRUE(eventually([&] { return isChecked(c.control) == c.checkedAfter; }));
    }
    EXPECT_TRUE(form->ColorAdjRB->IsChecked());
    EXPECT_TRUE(form->FontPropertyChk->IsChecked());
    EXPECT_TRUE(form->FontCB->Enabled());
    EXPECT_FALSE(form->ColorPropertyChk->IsChecked());
}

TEST_F(KeyboardTest, ZoomKeysStepThroughTheZoomAndCtrlZeroShowsOneToOne)
{
    showWindow();
    struct Case {
        float from;
        QKeySequence keys;
        float to;
    };
    // From 1, Plus (or Equal, the same key unshifted) steps to 1.5 and Minus to 0.75. From 1.2,
    // between steps, Plus goes to the next step above, 1.5, and Minus to the one below, 1. At the
    // ends, 10 and 0.1, the keys leave the zoom unchanged. Ctrl+0 returns to 1 from anywhere.
    const Case cases[] = {
        {1, QKeySequence(Qt::CTRL | Qt::Key_Plus), 1.5f},   {1, QKeySequence(Qt::CTRL | Qt::Key_Equal), 1.5f},
        {1, QKeySequence(Qt::CTRL | Qt::Key_Minus), 0.75f}, {1.2f, QKeySequence(Qt::CTRL | Qt::Key_Plus), 1.5f},
        {1.2f, QKeySequence(Qt::CTRL | Qt::Key_Minus), 1},  {10, QKeySequence(Qt::CTRL | Qt::Key_Plus), 10},
        {0.1f, QKeySequence(Qt::CTRL | Qt::Key_Minus), 0.1f}, {3.3f, QKeySequence(Qt::CTRL | Qt::Key_0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.toString().toStdString() + " from " + std::to_string(c.from));
        setZoom(c.from);
        // Each sequence holds one combination, split here into key and modifiers for press.
        const QKeyCombination key = c.keys[0];
        press(key.key(), key.keyboardModifiers());
        EXPECT_EQ(zoom(), c.to);
    }
    // The last case leaves zoom 1.
    EXPECT_EQ(form->ScaleLabel->Text(), "100 %");
}

TEST_F(KeyboardTest, CtrlWheelOverThePreviewZoomsAndThePlainWheelDoesNot)
{
    const auto wheel = [this](int delta, Qt::KeyboardModifiers modifiers) {
        QWidget* box = form->ImageScrollBox->Widget();
        // A vertical angle delta of 120 is one wheel notch. With Ctrl each notch steps like the
        // zoom keys: up from 1 to 1.5, then two notches down through 1 to 0.75.
        QWheelEvent event(QPointF(20, 20), box->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &event);
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(zoom(), 1.5f);
    wheel(-120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(zoom(), 0.75f);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(zoom(), 0.75f);
}

TEST_F(KeyboardTest, DoubleClickAnywhereInThePreviewShowsOneToOne)
{
    open(write("small.style", styleText(imageObject("small.png", {{"1", filledPng(8, 8, Qt::red)}}))));
    form->Show();
    // Beside and below the image, on the checkerboard, and on the image itself.
    QWidget* window = form->Widget();
    const QRect area(form->ImageScrollBox->Widget()->mapTo(window, QPoint()), form->ImageScrollBox->Widget()->size());
    // Each point restarts at zoom 0.5. bottomRight minus 30 lies beside and below the 8 x 8 image,
    // and topLeft plus 2 lies on the image itself. childAt picks the innermost widget at the
    // point, so the double click goes to whichever widget the user would hit.
    for (const QPoint at : {area.bottomRight() - QPoint(30, 30), area.topLeft() + QPoint(2, 2)}) {
        setZoom(0.5f);
        QWidget* target = window->childAt(at);
        ASSERT_NE(target, nullptr);
        const QPointF local = target->mapFrom(window, at);
        QMouseEvent event(QEvent::MouseButtonDblClick, local, target->mapToGlobal(local), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        EXPECT_EQ(zoom(), 1) << target->objectName().toStdString();
    }
}

TEST_F(KeyboardTest, ZoomLabelNeverCoversTheSliderThumb)
{
    openBuiltIn("win10style");
    form->Show();
    QWidget* label = form->ScaleLabel->Widget();
    QWidget* track = form->ScaleTrackBar->Widget();
    for (const bool styleTest : {false, true}) {
        GuardedCall([&] { form->StyleTestChk->SetIsChecked(styleTest); });
        // Values reach both ends and straddle the middle at 4.9, 5.05 and 5.2, in both looks.
        for (const float value : {0.1f, 1.0f, 4.9f, 5.05f, 5.2f, 9.0f, 10.0f}) {
            SCOPED_TRACE(std::to_string(value) + (styleTest ? " under Style Test" : ""));
            setZoom(value);
            // ThumbRect is in the track bar's own coordinates; adding the track's position moves
            // it into the coordinates of the label's geometry.
            const QRect thumb = form->ScaleTrackBar->ThumbRect().toRect().translated(track->pos());
            EXPECT_FALSE(label->geometry().intersects(thumb));
            // The label keeps room for its whole text.
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(form->ScaleLabel->Text()));
        }
    }
}

TEST_F(KeyboardTest, ArrowKeysMoveTheColourPanelInTheSquareAndAlongTheHue)
{
    openBuiltIn("win10style");
    showWindow();
    chooseColorAdjust();
    // Focus is set directly so the arrow keys go to the panel. Right raises saturation and Up
    // raises lightness, by the bounds checked. Ctrl+Down moves the hue, and Left lowers saturation
    // again.
    form->ColorPanel1->Widget()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focused(), form->ColorPanel1);
    const auto position = [this] { return form->ColorPanel1->View()->Position(); };
    const auto pressTimes = [](int times, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        for (int i = 0; i < times; ++i)
            press(key, modifiers);
    };
    const THSL start = position();
    pressTimes(30, Qt::Key_Right);
    pressTimes(10, Qt::Key_Up);
    const THSL moved = position();
    EXPECT_GT(moved.S, start.S + 0.2f);
    EXPECT_GT(moved.L, start.L + 0.05f);
    pressTimes(10, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_GT(position().H, moved.H + 0.05f);
    pressTimes(5, Qt::Key_Left);
    EXPECT_LT(position().S, moved.S);
    // The offsets follow the panel as they do for the mouse.
    EXPECT_EQ(form->ColorPanel1->Color(), TMainForm::PanelColor(form->RTrackBar->Value(), form->GTrackBar->Value(),
                                                                form->BTrackBar->Value()));
}

}  // namespace
}  // namespace windowtest

/*
 * Checks basic controls: the track bar, check box, radio group, list box, edit and combo box, plus
 * how a form lays out aligned children. The ControlsTest fixture gives each test a form, a raised
 * list that event recorders append to, and a scripted dialog provider installed for the test's
 * lifetime, so errors shown to the user can be read back. Most tests pin down when OnChange fires:
 * only on a real change, whether it comes from code or from the user. AlignTest builds a docked
 * 887 by 641 layout and checks child geometry in exact pixels.
 */
#include "framework/controls/Layouts.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/StdCtrls.h"
#include "framework/platform/ScriptedDialogs.h"
#include "framework/core/Exception.h"

#include <QCheckBox>
#include <QImage>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace fmx;

namespace {

// A window with a recorder of raised events.
struct ControlsTest : ::testing::Test {
    TForm form;
    QStringList raised;
    std::shared_ptr<TScriptedDialogs> dialogs = std::make_shared<TScriptedDialogs>();
    // Declared after dialogs, so the provider already exists when the scope installs it. The scope
    // is torn down first.
    TScopedDialogProvider scope{dialogs};

    TNotifyEvent recorder(const QString& name)
    {
        // The name is captured by value, so the handler stays valid after the argument is gone.
        return [this, name](TObject*) { raised << name; };
    }
};

TEST_F(ControlsTest, TrackBarClampsAndRaisesOnlyOnRealChange)
{
    auto* bar = form.Create<TTrackBar>("Bar");
    bar->SetMin(-127);
    bar->SetMax(128);
    bar->OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, bar);
        raised << QString::number(bar->Value());
    };
    // Trace: 10.5 raises, and 10.5 again does not. 500 is clamped to 128 and raises, then 128
    // again does not. -1000 is clamped to -127 and raises. NaN is ignored, so the value stays
    // -127.
    bar->SetValue(10.5f);
    bar->SetValue(10.5f);
    bar->SetValue(500);
    bar->SetValue(128);
    bar->SetValue(-1000);
    bar->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(raised.join(" "), QStringList({"10.5", "128", "-127"}).join(" "));
    EXPECT_EQ(bar->Value(), -127.0f);
}

TEST_F(ControlsTest, TrackBarUserDragGoesThroughTheSetter)
{
    auto* bar = form.Create<TTrackBar>("Bar");
    bar->SetMin(0.1f);
    bar->SetMax(10);
    bar->SetValue(1);
    bar->OnChange = recorder("change");
    // The slider's top step maps to Max (10) and 0 maps to Min (0.1). Both go through SetValue, so
    // two events.
    static_cast<QSlider*>(bar->Widget())->setValue(TTrackBar::kSteps);
    EXPECT_EQ(bar->Value(), 10.0f);
    static_cast<QSlider*>(bar->Widget())->setValue(0);
    EXPECT_EQ(bar->Value(), 0.1f);
    EXPECT_EQ(raised.size(), 2);
}

TEST_F(ControlsTest, CheckBoxRaisesOnChangeFromCodeAndFromTheUser)
{
    auto* box = form.Create<TCheckBox>("Chk");
    box->OnChange = recorder("change");
    // The box is already unchecked, so nothing is raised.
    box->SetIsChecked(false);
    EXPECT_TRUE(raised.isEmpty());
    box->SetIsChecked(true);
    EXPECT_EQ(raised.size(), 1);
    // A user's click raises just as a change from code does.
    static_cast<QCheckBox*>(box->Widget())->click();
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(raised.size(), 2);
}

TEST_F(ControlsTest, RadioGroupRaisesTheButtonTurnedOffFirst)
{
    auto* none = form.Create<TRadioButton>("NoneRB");
    auto* adjust = form.Create<TRadioButton>("AdjRB");
    auto* other = form.Create<TRadioButton>("OtherGroup");
    for (TRadioButton* rb : {none, adjust})
        rb->SetGroupName("Color");
    other->SetGroupName("Else");
    none->SetIsChecked(true);
    // The button in group "Else" is untouched when the "Color" group changes.
    other->SetIsChecked(true);
    none->OnChange = [&](TObject*) { raised << QStringLiteral("none=%1/%2").arg(none->IsChecked()).arg(adjust->IsChecked()); };
    adjust->OnChange = [&](TObject*) { raised << QStringLiteral("adj=%1/%2").arg(none->IsChecked()).arg(adjust->IsChecked()); };

    // Checking adjust raises none's event first, then adjust's, and both see the final state 0/1.
    adjust->SetIsChecked(true);
    // Both states are final when the first event runs.
    EXPECT_EQ(raised.join(" "), QStringList({"none=0/1", "adj=0/1"}).join(" "));
    adjust->SetIsChecked(true);
    EXPECT_EQ(raised.size(), 2);
    EXPECT_TRUE(other->IsChecked());

    // A user's click on the checked button leaves it checked and raises nothing.
    static_cast<QRadioButton*>(adjust->Widget())->click();
    EXPECT_TRUE(adjust->IsChecked());
    EXPECT_TRUE(static_cast<QRadioButton*>(adjust->Widget())->isChecked());
    EXPECT_EQ(raised.size(), 2);
    // Now adjust is turned off first, and each event again sees the final state 1/0.
    static_cast<QRadioButton*>(none->Widget())->click();
    EXPECT_EQ(raised.join(" "), QStringList({"none=0/1", "adj=0/1", "adj=1/0", "none=1/0"}).join(" "));
}

TEST_F(ControlsTest, ErrorsFromUserInputReachTheDefaultHandlingAndFromCodeTheCaller)
{
    auto* box = form.Create<TCheckBox>("Chk");
    box->OnChange = [](TObject*) { throw EFileError("Cannot open file \"x\"."); };
    // An exception from a handler run by a user's click ends up in the dialogs' error list.
    static_cast<QCheckBox*>(box->Widget())->click();
    EXPECT_EQ(dialogs->errors(), QStringList({"Cannot open file \"x\"."}));
    // The program carries on: the control still works.
    EXPECT_TRUE(box->IsChecked());
    // From code the same exception reaches the caller, and no second error is shown.
    EXPECT_THROW(box->SetIsChecked(false), EFileError);
    EXPECT_EQ(dialogs->errors().size(), 1);
}

TEST_F(ControlsTest, ListBoxItemsCarryObjectsAndPairs)
{
    auto* list = form.Create<TListBox>("List");
    int first = 1, second = 2;
    list->Items().AddPair("a.png", "1.5", &first);
    // Names and values split at the first '='. "b=x.png" paired with "2" gives name "b" and value
    // "x.png=2". An item with no '=' has an empty name.
    list->Items().AddPair("b=x.png", "2", &second);
    list->Items().Add("plain");
    EXPECT_EQ(list->Items()[0], "a.png=1.5");
    EXPECT_EQ(list->Items().Names(1), "b");
    EXPECT_EQ(list->Items().ValueFromIndex(1), "x.png=2");
    EXPECT_EQ(list->Items().Names(2), "");
    EXPECT_EQ(list->Items().ObjectAs<int*>(1), &second);
    // An item added without an object holds null.
    EXPECT_EQ(list->Items().ObjectAs<int*>(2), nullptr);
    EXPECT_EQ(static_cast<QListWidget*>(list->Widget())->count(), 3);
}

TEST_F(ControlsTest, ListBoxSelectionRaisesOnChangeButClearingDoesNot)
{
    auto* list = form.Create<TListBox>("List");
    list->OnChange = [&](TObject*) { raised << QString::number(list->ItemIndex()); };
    // Inside an update the widget is not filled; the three items appear at EndUpdate.
    list->BeginUpdate();
    for (const char* name : {"a", "b", "c"})
        list->Items().Add(name);
    EXPECT_EQ(static_cast<QListWidget*>(list->Widget())->count(), 0);
    list->EndUpdate();
    EXPECT_EQ(static_cast<QListWidget*>(list->Widget())->count(), 3);

    // Index 1 raises; 1 again does not. The out-of-range 7 becomes -1 and raises.
    list->SetItemIndex(1);
    list->SetItemIndex(1);
    list->SetItemIndex(7);
    EXPECT_EQ(raised.join(" "), QStringList({"1", "-1"}).join(" "));
    // A user's row choice raises too.
    static_cast<QListWidget*>(list->Widget())->setCurrentRow(2);
    EXPECT_EQ(list->ItemIndex(), 2);
    // Clear drops the selection to -1 without an event.
    list->Clear();
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(raised.join(" "), QStringList({"1", "-1", "2"}).join(" "));
}

TEST_F(ControlsTest, ListBoxClearInsideAnUpdateDropsTheSelectionAtOnce)
{
    auto* list = form.Create<TListBox>("List");
    for (const char* name : {"a", "b", "c"})
        list->Items().Add(name);
    list->SetItemIndex(2);
    list->OnChange = recorder("change");
    list->BeginUpdate();
    // Clear drops the selection at once, even inside an update. The index 2 set after the rebuild
    // is therefore a change, and it raises once.
    list->Clear();
    EXPECT_EQ(list->ItemIndex(), -1);
    for (const char* name : {"d", "e", "f"})
        list->Items().Add(name);
    list->EndUpdate();
    // The same index as before the rebuild is a new selection.
    list->SetItemIndex(2);
    EXPECT_EQ(raised.size(), 1);
}

TEST_F(ControlsTest, UpdateCounterNests)
{
    auto* layout = form.Create<TLayout>("Layout");
    layout->BeginUpdate();
    layout->BeginUpdate();
    layout->EndUpdate();
    EXPECT_TRUE(layout->IsUpdating());
    layout->EndUpdate();
    EXPECT_FALSE(layout->IsUpdating());
    // An EndUpdate with no matching BeginUpdate leaves the layout not updating.
    layout->EndUpdate();
    EXPECT_FALSE(layout->IsUpdating());
}

TEST_F(ControlsTest, EditCutsToMaxLengthAndTracksOnlyRealChanges)
{
    auto* edit = form.Create<TEdit>("Edit");
    edit->SetMaxLength(9);
    edit->OnChangeTracking = [&](TObject*) { raised << edit->Text(); };
    // With a limit of 9, both texts are cut to "Lightgold". The second leaves the text unchanged,
    // so only one event.
    edit->SetText("Lightgoldenrodyellow");
    edit->SetText("Lightgoldenrod");
    EXPECT_EQ(raised.join(" "), QStringList({"Lightgold"}).join(" "));
}

// The mark is drawn over the edit whatever its look, follows its size and
// lets the mouse through to the text.
TEST_F(ControlsTest, AMarkedEditIsOutlinedInRed)
{
    auto* edit = form.Create<TEdit>("Edit");
    edit->SetBounds(0, 0, 60, 25);
    edit->SetText("abc");
    form.Show();
    EXPECT_FALSE(edit->Marked());
    const auto redAtLeftEdge = [edit] {
        const QImage image = edit->Widget()->grab().toImage();
        // The middle of the leftmost pixel column is sampled; the mark counts as present when that
        // pixel is clearly red.
        const QColor left = image.pixelColor(0, image.height() / 2);
        return left.red() > 150 && left.green() < 90 && left.blue() < 90;
    };
    EXPECT_FALSE(redAtLeftEdge());
    edit->SetMarked(true);
    EXPECT_TRUE(edit->Marked());
    auto* mark = edit->Widget()->findChild<QWidget*>("EditMark");
    ASSERT_NE(mark, nullptr);
    // The mark is a child named "EditMark" that mouse events pass through.
    EXPECT_TRUE(mark->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(redAtLeftEdge());
    edit->SetWidth(90);
    // After the edit grows to 90 wide, the mark matches its new size.
    EXPECT_EQ(mark->size(), edit->Widget()->size());
    edit->SetMarked(false);
    EXPECT_FALSE(redAtLeftEdge());
    EXPECT_EQ(edit->Text(), "abc");
}

TEST_F(ControlsTest, ComboBoxTextIsTheSelectedItem)
{
    auto* combo = form.Create<TComboBox>("Combo");
    combo->OnChange = recorder("change");
    combo->Items().Add("win7style");
    combo->Items().Add("win8style");
    EXPECT_EQ(combo->Text(), "");
    // Text is empty until an item is selected. Selecting index 1 twice raises only once.
    combo->SetItemIndex(1);
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), "win8style");
    EXPECT_EQ(raised.size(), 1);
}

// The form's alignment: top and bottom first, then the sides, then the client.
struct AlignTest : ControlsTest {
    TToolBar* top = form.Create<TToolBar>("Top");
    TLayout* bottom = form.Create<TLayout>("Bottom");
    TLayout* left = form.Create<TLayout>("Left");
    TSplitter* splitter = form.Create<TSplitter>("Splitter");
    TLayout* right = form.Create<TLayout>("Right");
    TLayout* client = form.Create<TLayout>("Client");

    AlignTest()
    {
        // Heights: 641 - 50 - 20 = 571 for the sides and client. Widths: 887 - 250 - 10 - 230 =
        // 397 for the client. The right side starts at 887 - 230 = 657.
        form.SetClientSize(887, 641);
        top->SetAlign(TAlignLayout::Top);
        top->SetHeight(50);
        bottom->SetAlign(TAlignLayout::Bottom);
        bottom->SetHeight(20);
        left->SetAlign(TAlignLayout::Left);
        left->SetWidth(250);
        splitter->SetAlign(TAlignLayout::Left);
        splitter->SetWidth(10);
        splitter->SetMinSize(20);
        right->SetAlign(TAlignLayout::Right);
        right->SetWidth(230);
        right->SetPadding({8, 5, 8, 8});
        client->SetAlign(TAlignLayout::Client);
    }
};

TEST_F(AlignTest, ResizingGivesAllWidthToTheClient)
{
    EXPECT_EQ(left->Widget()->geometry(), QRect(0, 50, 250, 571));
    EXPECT_EQ(splitter->Widget()->geometry(), QRect(250, 50, 10, 571));
    EXPECT_EQ(client->Widget()->geometry(), QRect(260, 50, 397, 571));
    EXPECT_EQ(right->Widget()->geometry(), QRect(657, 50, 230, 571));
    EXPECT_EQ(bottom->Widget()->geometry(), QRect(0, 621, 887, 20));
    form.SetClientSize(1200, 800);
    EXPECT_EQ(left->Widget()->width(), 250);
    // At 1200 by 800 the sides get 800 - 70 = 730 in height, and the right side starts at 1200 -
    // 230 = 970.
    EXPECT_EQ(right->Widget()->geometry(), QRect(970, 50, 230, 730));
    EXPECT_EQ(client->Widget()->width(), 1200 - 250 - 10 - 230);
}

TEST_F(AlignTest, MarginsPaddingAndHiddenControls)
{
    auto* button = top->Create<TButton>("B1");
    auto* hidden = top->Create<TButton>("B2");
    auto* third = top->Create<TButton>("B3");
    top->SetPadding(TBounds::all(8));
    for (TButton* b : {button, hidden, third}) {
        b->SetAlign(TAlignLayout::Left);
        b->SetSize(100, 34);
        b->SetMargins({0, 0, 10, 0});
    }
    hidden->SetVisible(false);
    EXPECT_EQ(button->Widget()->geometry(), QRect(8, 8, 100, 34));
    // With 8 padding and 10 right margins, the hidden button takes no room, so the third sits at 8
    // + 100 + 10 = 118. Shown again, the hidden button pushes the third to 228.
    EXPECT_EQ(third->Widget()->geometry(), QRect(118, 8, 100, 34));
    hidden->SetVisible(true);
    EXPECT_EQ(third->Widget()->geometry(), QRect(228, 8, 100, 34));
}

TEST_F(AlignTest, AnchorsAndChildrenHostedBesideTheirControl)
{
    auto* row = right->Create<TLayout>("Row");
    row->SetAlign(TAlignLayout::Top);
    row->SetHeight(30);
    auto* stretch = row->Create<TTrackBar>("Stretch");
    stretch->SetAnchors(akLeft | akTop | akRight);
    stretch->SetBounds(0, 3, 125, 19);
    auto* edit = row->Create<TEdit>("Edit");
    edit->SetAnchors(akTop | akRight);
    edit->SetBounds(130, 0, 60, 25);
    right->SetWidth(260);
    // Right grows by 30 (230 to 260). The edge-to-edge track bar widens to 155, and the
    // right-anchored edit moves from 130 to 160.
    EXPECT_EQ(stretch->Widget()->geometry(), QRect(0, 3, 125 + 30, 19));
    EXPECT_EQ(edit->Widget()->geometry(), QRect(160, 0, 60, 25));

    // A combo box hanging under a check box, outside the box's own bounds.
    auto* check = right->Create<TCheckBox>("Check");
    check->SetAlign(TAlignLayout::Bottom);
    check->SetHeight(25);
    check->SetMargins({0, 0, 0, 40});
    auto* combo = check->Create<TComboBox>("Combo");
    combo->SetBounds(20, 28, 166, 34);
    // The combo lies outside the check box's bounds, so it is hosted in right's widget at the
    // check's top-left plus (20, 28). It also follows the check's enabled and visible state.
    EXPECT_EQ(combo->Widget()->parentWidget(), right->Widget());
    EXPECT_EQ(combo->Widget()->geometry().topLeft(), check->Widget()->geometry().topLeft() + QPoint(20, 28));
    check->SetEnabled(false);
    EXPECT_FALSE(combo->Widget()->isEnabled());
    check->SetVisible(false);
    EXPECT_TRUE(combo->Widget()->isHidden());
}

TEST_F(AlignTest, SplitterStopsAtMinSizeOnBothSides)
{
    // Dragging far left stops at the 20 minimum, and +30 then gives 50. Dragging far right stops
    // when the client reaches 20; the right side keeps its 230.
    splitter->DragBy(-1000);
    EXPECT_EQ(left->Width(), 20);
    splitter->DragBy(30);
    EXPECT_EQ(left->Width(), 50);
    splitter->DragBy(5000);
    EXPECT_EQ(client->Widget()->width(), 20);
    EXPECT_EQ(right->Widget()->width(), 230);
}

}  // namespace

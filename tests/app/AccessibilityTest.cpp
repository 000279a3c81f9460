// The window as a screen reader sees it through Qt's accessibility
// interfaces: every control the focus reaches has a name and the right role.

#include "WindowFixture.h"

#include <QAccessible>

#include <set>

namespace windowtest {
namespace {

// Reads each control through the interface Qt builds for its widget, so names, roles and states
// are those a screen reader gets.
class AccessibilityTest : public WindowFixture {
protected:
    // Every control of the window the keyboard focus can rest on, hidden or not.
    std::vector<TControl*> focusable() const
    {
        std::vector<TControl*> controls;
        // The lambda takes itself as an argument to recurse; the form itself is skipped, and every
        // descendant is visited whether shown or not.
        const auto walk = [&](TControl& control, const auto& self) -> void {
            if (&control != form.get() && control.CanFocus())
                controls.push_back(&control);
            for (const auto& child : control.Controls())
                self(*child, self);
        };
        walk(*form, walk);
        return controls;
    }

    static QAccessibleInterface* accessible(const TControl* control)
    {
        // A widget without an accessible interface gives null, which the first test asserts
        // against before reading it.
        return QAccessible::queryAccessibleInterface(control->Widget());
    }

    static QString name(const TControl* control) { return accessible(control)->text(QAccessible::Name); }

    // What each kind of control must be announced as.
    QAccessible::Role expectedRole(TControl* control) const
    {
        // Identity checks come first, so these three controls are expected in their own roles
        // whatever their class; the rest fall back to their class, and an unlisted class expects
        // NoRole.
        if (control == form->ImageScrollBox)
            return QAccessible::Graphic;
        if (control == form->WWWLabel)
            return QAccessible::Link;
        if (control == form->RecentStyleButton)
            return QAccessible::ButtonMenu;
        if (dynamic_cast<TButton*>(control) || dynamic_cast<TSpeedButton*>(control))
            return QAccessible::Button;
        if (dynamic_cast<TCheckBox*>(control))
            return QAccessible::CheckBox;
        if (dynamic_cast<TRadioButton*>(control))
            return QAccessible::RadioButton;
        if (dynamic_cast<TEdit*>(control) || dynamic_cast<TMemo*>(control))
            return QAccessible::EditableText;
        if (dynamic_cast<TTrackBar*>(control))
            return QAccessible::Slider;
        if (dynamic_cast<TComboBox*>(control) || dynamic_cast<TComboColorBox*>(control))
            return QAccessible::ComboBox;
        if (dynamic_cast<TListBox*>(control))
            return QAccessible::List;
        if (dynamic_cast<TColorPanel*>(control))
            return QAccessible::ColorChooser;
        return QAccessible::NoRole;
    }
};

TEST_F(AccessibilityTest, EveryFocusableControlHasANameOfItsOwnAndItsRole)
{
    const std::vector<TControl*> controls = focusable();
    // The lower bound keeps the test from passing on a walk that found almost nothing.
    ASSERT_GE(controls.size(), 30u);
    // Uniqueness is per role, not overall: the name and role go into the set as a pair.
    std::set<std::pair<QString, int>> seen;
    for (TControl* control : controls) {
        SCOPED_TRACE(control->Name.toStdString());
        QAccessibleInterface* interface = accessible(control);
        ASSERT_NE(interface, nullptr);
        const QString controlName = interface->text(QAccessible::Name);
        EXPECT_FALSE(controlName.isEmpty());
        EXPECT_EQ(interface->role(), expectedRole(control));
        // A slider and the edit box beside it set one value and share its name.
        EXPECT_TRUE(seen.emplace(controlName, interface->role()).second) << controlName.toStdString() << " twice";
    }
}

TEST_F(AccessibilityTest, NamesSayWhatTheControlsAreFor)
{
    const std::pair<TControl*, const char*> cases[] = {
        {form->OpenStyleButton, "Open Style"},
        {form->ColorAdjRB, "Color Adjust"},
        {form->FontPropertyChk, "Apply all Font Family property"},
        {form->REdit, "Red offset"},
        {form->FindColorCB, "Find colour"},
        {form->ListBox1, "Images of the style"},
        {form->ImageScrollBox, "Preview of the selected image"},
    };
    for (const auto& [control, expected] : cases)
        EXPECT_EQ(name(control), expected);
    // The colour panel needs only some description; the Apply button's is checked word for word.
    EXPECT_FALSE(accessible(form->ColorPanel1)->text(QAccessible::Description).isEmpty());
    EXPECT_EQ(accessible(form->ApplyButton)->text(QAccessible::Description), "Apply current image");
}

TEST_F(AccessibilityTest, ModeButtonsAreRadioButtonsThatSayWhichIsChecked)
{
    for (TRadioButton* button : {form->NoneRB, form->ColorReplaceRB, form->ColorAdjRB}) {
        const QAccessible::State state = accessible(button)->state();
        EXPECT_TRUE(state.checkable);
        EXPECT_EQ(bool(state.checked), button->IsChecked()) << button->Name.toStdString();
    }
    // Checking one still unchecks the others, and only them.
    GuardedCall([&] { form->ColorReplaceRB->SetIsChecked(true); });
    EXPECT_FALSE(accessible(form->NoneRB)->state().checked);
    EXPECT_TRUE(accessible(form->ColorReplaceRB)->state().checked);
    click(form->ColorReplaceRB);
    EXPECT_TRUE(form->ColorReplaceRB->IsChecked());
    EXPECT_TRUE(accessible(form->ColorReplaceRB)->state().checked);
}

TEST_F(AccessibilityTest, ColourControlsReadOutTheirColour)
{
    GuardedCall([&] { form->FindColorCB->SetColor(0xFF102030u); });
    // The combo box reads out all four bytes with alpha first, while the panel's opaque grey is
    // read without alpha.
    EXPECT_EQ(accessible(form->FindColorCB)->text(QAccessible::Value), "#FF102030");
    GuardedCall([&] { form->ColorPanel1->SetColor(0xFF808080u); });
    EXPECT_EQ(accessible(form->ColorPanel1)->text(QAccessible::Value), "#808080");
}

}  // namespace
}  // namespace windowtest

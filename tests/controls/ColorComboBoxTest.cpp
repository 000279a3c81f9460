/*
 * Checks TComboColorBox's colour, its OnChange event and the colour chooser it drops down. The
 * fixture appends box->Color() to seen at every OnChange, so each test reads both how many events
 * a step raised and the colour each one saw. Setting a colour from code raises once even when
 * nothing changes, and twice for a new colour. A pick in the chooser raises once, and only when
 * the colour changes.
 */
#include "framework/controls/ComboColorBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <vector>

using namespace fmx;

namespace {

class ComboColorBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box = form.Create<TComboColorBox>(QStringLiteral("FindColorCB"));
        box->OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, box);
            seen.push_back(box->Color());
        };
    }

    TForm form;
    TComboColorBox* box = nullptr;
    std::vector<TAlphaColor> seen;
};

}  // namespace

TEST_F(ComboColorBoxTest, SettingAlwaysRaisesAndANewColourTwice)
{
    // A new box starts white.
    EXPECT_EQ(box->Color(), TAlphaColors::White);

    box->SetColor(TAlphaColors::White);
    EXPECT_EQ(seen, std::vector<TAlphaColor>{TAlphaColors::White});

    // Semi-transparent and fully transparent colours are held exactly.
    seen.clear();
    // Alpha 0x80 is half transparent. It is kept as given and not forced opaque.
    box->SetColor(0x80FF0000);
    EXPECT_EQ(seen, (std::vector<TAlphaColor>{0x80FF0000, 0x80FF0000}));
    seen.clear();
    box->SetColor(0x00000000);
    EXPECT_EQ(seen, (std::vector<TAlphaColor>{0x00000000, 0x00000000}));
    EXPECT_EQ(box->Color(), 0x00000000u);
}

TEST_F(ComboColorBoxTest, DropDownShowsTheColourWithAlpha)
{
    box->SetColor(0x80FF0000);
    // Getting the drop-down chooser also shows it works with alpha.
    TColorChooserView* chooser = box->DropDownChooser();
    EXPECT_TRUE(chooser->UseAlpha());
    EXPECT_EQ(chooser->Color(), 0x80FF0000u);

    // A colour set later reaches the open chooser too.
    box->SetColor(0x00000000);
    EXPECT_EQ(chooser->Color(), 0x00000000u);
}

TEST_F(ComboColorBoxTest, UserPickRaisesOnceAndOnlyForANewColour)
{
    TColorChooserView* chooser = box->DropDownChooser();
    seen.clear();

    // Saturation 1 and lightness 0.5 at hue 0 give pure red with full alpha. Picking the same
    // point again changes nothing, so no event.
    chooser->PickSatLum(1.0f, 0.5f);  // red at hue 0, alpha FF
    EXPECT_EQ(seen, std::vector<TAlphaColor>{0xFFFF0000});
    chooser->PickSatLum(1.0f, 0.5f);
    EXPECT_EQ(seen.size(), 1u);

    // PickAlpha replaces only the alpha byte: 0xFFFF0000 becomes 0x40FF0000.
    chooser->PickAlpha(0x40);
    EXPECT_EQ(seen, (std::vector<TAlphaColor>{0xFFFF0000, 0x40FF0000}));
    EXPECT_EQ(box->Color(), 0x40FF0000u);
}

TEST_F(ComboColorBoxTest, HexTextInTheDropDownIsReadInTheHashForm)
{
    box->DropDownChooser();
    auto* edit = box->Widget()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // The text is '#' followed by eight hex digits, alpha first, so white reads #FFFFFFFF.
    EXPECT_EQ(edit->text(), QStringLiteral("#FFFFFFFF"));
    seen.clear();

    // Lowercase digits are accepted. Alpha 80, red 00, green FF and blue 00 give 0x8000FF00.
    edit->setText(QStringLiteral("#8000ff00"));
    emit edit->editingFinished();
    EXPECT_EQ(seen, std::vector<TAlphaColor>{0x8000FF00});

    // 'G' is not a hex digit, so the text is rejected and no event is raised.
    edit->setText(QStringLiteral("#GG00FF00"));
    emit edit->editingFinished();
    EXPECT_EQ(seen.size(), 1u);
}

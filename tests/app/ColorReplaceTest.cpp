#include "ColorFixture.h"

using namespace colortest;

namespace {

// Stored values: opaque white, half-transparent white (premultiplied), opaque
// red, fully transparent, opaque grey, white again.
const std::vector<TAlphaColor> kPixels = {0xFFFFFFFF, 0x80808080, 0xFFFF0000, 0x00000000, 0xFF808080, 0xFFFFFFFF};

class ColorReplaceTest : public ColorFixture {
protected:
    void SetUp() override { openWindow(u'.', kPixels); }

    void replaceMode() { form->ColorReplaceRB->SetIsChecked(true); }

    // Counts the colour boxes' change events, around the window's own handlers.
    void countBoxEvents()
    {
        for (TComboColorBox* box : {form->FindColorCB, form->ReplaceColorCB}) {
            box->OnChange = [this, handler = box->OnChange](TObject* sender) {
                ++boxEvents;
                handler(sender);
            };
        }
    }

    int boxEvents = 0;
};

}  // namespace

TEST_F(ColorReplaceTest, ReplacesOnlyTheExactStoredValue)
{
    replaceMode();
    // The initial find colour white matches only pixels stored as FFFFFFFF.
    form->ReplaceColorCB->SetColor(0xFF0000FF);
    EXPECT_EQ(preview(), (std::vector<TAlphaColor>{0xFF0000FF, 0x80808080, 0xFFFF0000, 0, 0xFF808080, 0xFF0000FF}));
    EXPECT_EQ(pixelsOf(*selected), kPixels);
    EXPECT_EQ(form->FindColorEdit->Text(), "White");
    EXPECT_EQ(form->ReplaceColorEdit->Text(), "Blue");

    // Null finds the fully transparent pixels; a semi-transparent replace colour is stored as it is.
    form->FindColorCB->SetColor(0x00000000);
    form->ReplaceColorCB->SetColor(0x80FF0000);
    EXPECT_EQ(preview(), (std::vector<TAlphaColor>{0xFFFFFFFF, 0x80808080, 0xFFFF0000, 0x80FF0000, 0xFF808080,
                                                   0xFFFFFFFF}));
    EXPECT_EQ(form->FindColorEdit->Text(), "Null");
    EXPECT_EQ(form->ReplaceColorEdit->Text(), "#80FF0000");
}

TEST_F(ColorReplaceTest, ColourTextsAreNamesOrHashFormCutToNineCharacters)
{
    replaceMode();
    const struct {
        TAlphaColor color;
        const char* text;
    } cases[] = {
        {0xFFFFFFFF, "White"},     {0x00000000, "Null"},      {0xFF00FFFF, "Aqua"},
        {0xFF808080, "Gray"},      {0xFFFF00FF, "Fuchsia"},   {0x80FF0000, "#80FF0000"},
        {0xFF123456, "#FF123456"}, {0xFFFAFAD2, "Lightgold"}, {0xFF00FF00, "Lime"},
    };
    for (const auto& c : cases) {
        form->ReplaceColorCB->SetColor(c.color);
        EXPECT_EQ(form->ReplaceColorEdit->Text(), c.text) << std::hex << c.color;
    }
}

TEST_F(ColorReplaceTest, OtherModesLeavePreviewAndTextsAlone)
{
    for (TRadioButton* mode : {form->NoneRB, form->ColorAdjRB}) {
        mode->SetIsChecked(true);
        const std::vector<TAlphaColor> before = preview();
        const quint64 count = recolourings();
        form->FindColorCB->SetColor(0xFFFF0000);
        form->ReplaceColorCB->SetColor(0xFF00FF00);
        EXPECT_EQ(preview(), before);
        EXPECT_EQ(recolourings(), count);
        EXPECT_EQ(form->FindColorEdit->Text(), "");
        EXPECT_EQ(form->ReplaceColorEdit->Text(), "");
        EXPECT_TRUE(mode->IsChecked());
    }
}

// A text that is no colour leaves the box as it was; the edit box is marked
// and its hint names the colour still used, until the box shows a colour again.
TEST_F(ColorReplaceTest, TypedHashColoursSetTheBoxAndOthersAreMarked)
{
    replaceMode();
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"#FF00FF00", true}, {"$ff00ff00", true},  {"#FF00FF0", false},  {"FF00FF00", false},
        {"#GG00FF00", false}, {"#+F00FF00", false}, {"# F00FF00", false}, {"$FF00FF0G", false},
    };
    for (const auto& c : cases) {
        form->FindColorCB->SetColor(0xFFFFFFFF);
        form->FindColorEdit->SetText(QString::fromLatin1(c.text));
        EXPECT_EQ(form->FindColorCB->Color(), c.accepted ? 0xFF00FF00u : 0xFFFFFFFFu) << c.text;
        EXPECT_EQ(form->FindColorEdit->Marked(), !c.accepted) << c.text;
        EXPECT_EQ(form->FindColorEdit->Hint(),
                  c.accepted ? QString()
                             : "\"" + QLatin1String(c.text) +
                                   "\" is not a colour of the form #AARRGGBB; the colour used is White.")
            << c.text;
    }
    form->FindColorCB->SetColor(0xFF0000FF);
    EXPECT_EQ(form->FindColorEdit->Text(), "Blue");
    EXPECT_FALSE(form->FindColorEdit->Marked());
    EXPECT_EQ(form->FindColorEdit->Hint(), "");
    form->ReplaceColorEdit->SetText("#80123456");
    EXPECT_EQ(form->ReplaceColorCB->Color(), 0x80123456u);
    EXPECT_TRUE(dialogs->errors().isEmpty());
    EXPECT_TRUE(dialogs->shownMessages().isEmpty());
}

// A text the window writes into a colour edit box is not read back into its box.
TEST_F(ColorReplaceTest, WrittenColourTextsNeverFeedBack)
{
    replaceMode();
    countBoxEvents();
    quint64 start = recolourings();

    // One new colour from code: the box raises twice, and nothing more follows.
    form->FindColorCB->SetColor(0xFF808080);
    EXPECT_EQ(boxEvents, 2);
    EXPECT_EQ(recolourings() - start, 2u);
    EXPECT_EQ(form->FindColorEdit->Text(), "Gray");

    // A typed colour: the box takes it, the edit box shows the window's text for it.
    boxEvents = 0;
    start = recolourings();
    form->FindColorEdit->SetText("#ff0000ff");
    EXPECT_EQ(form->FindColorCB->Color(), 0xFF0000FFu);
    EXPECT_EQ(boxEvents, 2);
    EXPECT_EQ(recolourings() - start, 2u);
    EXPECT_EQ(form->FindColorEdit->Text(), "Blue");

    // A colour without a name is written in the "#" form, which the edit box
    // could read back: still two events and two recolourings.
    boxEvents = 0;
    start = recolourings();
    form->FindColorCB->SetColor(0x80123456);
    EXPECT_EQ(form->FindColorEdit->Text(), "#80123456");
    EXPECT_EQ(boxEvents, 2);
    EXPECT_EQ(recolourings() - start, 2u);

    // The same colour again raises once (the box always raises) and recolours once.
    boxEvents = 0;
    start = recolourings();
    form->ReplaceColorCB->SetColor(form->ReplaceColorCB->Color());
    EXPECT_EQ(boxEvents, 1);
    EXPECT_EQ(recolourings() - start, 1u);
}

TEST_F(ColorReplaceTest, PickerPicksOncePerArming)
{
    replaceMode();
    // Not armed: a press does nothing.
    press(0, 0);
    EXPECT_EQ(form->FindColorCB->Color(), 0xFFFFFFFFu);

    form->PickerColorSB->Click();
    form->PickerColorSB->Click();
    EXPECT_EQ(form->ViewImage->Cursor(), crCross);
    press(2.9f, 0.5f);  // column 2, row 0: red
    EXPECT_EQ(form->ViewImage->Cursor(), crDefault);
    EXPECT_EQ(form->FindColorCB->Color(), 0xFFFF0000u);
    EXPECT_EQ(form->FindColorEdit->Text(), "Red");

    // Disarmed: the next press picks nothing.
    press(1, 1);
    EXPECT_EQ(form->FindColorCB->Color(), 0xFFFF0000u);

    // On a pixel that was replaced, the replace colour is picked.
    form->ReplaceColorCB->SetColor(0xFF00FF00);
    form->PickerColorSB->Click();
    press(2, 0);
    EXPECT_EQ(form->FindColorCB->Color(), 0xFF00FF00u);
}

TEST_F(ColorReplaceTest, PressOutsideTheBitmapDisarmsAndPicksNothing)
{
    replaceMode();
    const struct {
        float x, y;
    } outside[] = {{3.0f, 0.0f}, {0.0f, 2.0f}, {-1.0f, 0.0f}, {0.0f, -1.5f}, {1e9f, 1e9f}};
    for (const auto& at : outside) {
        form->PickerColorSB->Click();
        press(at.x, at.y);
        EXPECT_EQ(form->ViewImage->Cursor(), crDefault);
        EXPECT_EQ(form->FindColorCB->Color(), 0xFFFFFFFFu) << at.x << "," << at.y;
    }
    // Truncation toward zero: just left of the first column is still column 0.
    form->PickerColorSB->Click();
    press(-0.5f, 1.5f);
    EXPECT_EQ(form->FindColorCB->Color(), 0x00000000u);
}

TEST_F(ColorReplaceTest, PickingInNoneModeLeavesTheSelectedBitmapAlone)
{
    form->NoneRB->SetIsChecked(true);
    form->PickerColorSB->Click();
    press(1, 1);  // row 1, column 1: grey
    EXPECT_EQ(form->FindColorCB->Color(), 0xFF808080u);
    EXPECT_EQ(pixelsOf(*selected), kPixels);
    EXPECT_EQ(preview(), kPixels);
}

TEST_F(ColorReplaceTest, PickingInAdjustModeStoresTheAdjustedPixel)
{
    form->ColorAdjRB->SetIsChecked(true);
    form->RTrackBar->SetValue(20);
    form->PickerColorSB->Click();
    press(1, 1);  // grey FF808080 adjusted by (20, 0, 0)
    EXPECT_EQ(form->FindColorCB->Color(), 0xFF947676u);

    // The selected bitmap has no such pixel, so Color Replace finds nothing.
    form->ReplaceColorCB->SetColor(0xFF000000);
    replaceMode();
    EXPECT_EQ(preview(), kPixels);
    EXPECT_EQ(form->FindColorEdit->Text(), "#FF947676");
}

// The window's rebranding controls: Color Shift with its sliders and colour
// matching, the tolerance of Color Replace, the palette strip and Apply All
// on every bitmap of the style.

#include "WindowFixture.h"

#include "framework/style/ClassRegistry.h"
#include "framework/style/StyleColor.h"
#include "services/ColorShift.h"
#include "services/Oklab.h"
#include "services/ReplaceColor.h"

#include <algorithm>

using namespace windowtest;

namespace {

// Opaque colours as 32-bit words, written in the same #AARRGGBB order that the colour edits and
// swatch hints show.
constexpr TAlphaColor kBlue = 0xFF3366CC;
constexpr TAlphaColor kGreen = 0xFF33CC66;
constexpr TAlphaColor kRed = 0xFFCC3333;

// Upper-case hex of PNG bytes, the form the style text uses between the braces of a PNG property.
QString pngText(const QByteArray& png)
{
    return QString::fromLatin1(png.toHex().toUpper());
}

// A row of four straight colours: the find colour, two shades of it towards
// white as an anti-aliased edge has them, and white.
const QByteArray kEdgePng = testimages::pngBytes([] {
    // Runs once during static initialisation; the returned image goes straight to pngBytes.
    QImage image(4, 1, QImage::Format_ARGB32);
    // Only pixel 0 is the exact find colour and pixel 3 is white; the tolerance test depends on
    // pixel 1 being near the find colour and on white being far from it.
    const QRgb row[] = {kBlue, 0xFF5C85D6, 0xFFADC2EB, 0xFFFFFFFF};
    for (int x = 0; x < 4; ++x)
        image.setPixel(x, 0, row[x]);
    return image;
}());

// One catalogue image, and two bitmaps the catalogue does not list: an
// image deeper in the tree and a shape's bitmap fill.
const QByteArray kStyle = styleText(
    imageObject("a.png", {{"1", kEdgePng}})
    + QStringLiteral("  object TLayout\n    StyleName = 'buttonstyle'\n"
                     "    object TImage\n      StyleName = 'glyph'\n      MultiResBitmap = <\n"
                     "        item\n          PNG = {%1}\n        end>\n    end\n"
                     "    object TRectangle\n      StyleName = 'back'\n      Fill.Kind = Bitmap\n"
                     "      Fill.Bitmap.Bitmap.PNG = {%1}\n    end\n  end\n"
                     "  object TText\n    StyleName = 'caption'\n    Color = xFF3366CC\n  end\n")
          .arg(pngText(filledPng(2, 2, QColor::fromRgba(kBlue)))));

// Helpers compute expected pixels by running the same service functions on the selected bitmap.
// Each test therefore compares the live preview with ShiftBitmap or ReplaceBitmapColor output
// rather than with fixed numbers.
class RebrandTest : public WindowFixture {
protected:
    void openStyle()
    {
        // Writes kStyle into the fixture folder, opens it and selects a.png, the only catalogue
        // entry.
        open(write("s.style", kStyle));
        form->ListBox1->SetItemIndex(0);
    }
    // The selected source bitmap, which the preview equals under None. It is dereferenced
    // unchecked, so it is only usable after openStyle.
    const TBitmap& nowBitmap() const { return *form->WorkingState().NowBitmap; }
    std::vector<TAlphaColor> preview() const { return pixelsOf(form->ViewImage->Bitmap()); }
    std::vector<TAlphaColor> shifted(const TColorShift& shift) const
    {
        TBitmap target;
        // Shifts into a fresh bitmap and leaves the working bitmap untouched.
        ShiftBitmap(nowBitmap(), target, shift);
        return pixelsOf(target);
    }
    std::vector<TAlphaColor> replaced(const TToleranceReplacement& replacement) const
    {
        TBitmap target;
        ReplaceBitmapColor(nowBitmap(), target, replacement);
        return pixelsOf(target);
    }
    TColorShift sliders() const { return form->CurrentShift(); }
    // Reaches objects by position in the parsed tree, so these indexes depend on the order of
    // objects in kStyle.
    StyleObject& glyph() const { return *form->StyleBook1->Style()->child(1)->child(0); }
    QByteArray backPng() const
    {
        // Reads the back rectangle's fill bytes directly from its style property, so a change
        // shows even though the catalogue has no entry for it.
        return form->StyleBook1->Style()->child(1)->child(1)->property("Fill.Bitmap.Bitmap.PNG")->as<BinaryValue>()->bytes;
    }
    void save(const QString& path)
    {
        // Queues the path for the next file dialog, then saves through the button.
        dialogs->answerFile(path);
        click(form->SaveStyleButton);
    }
    void expectNoErrors() const { EXPECT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join('\n').toStdString(); }
};

TEST_F(RebrandTest, ColorShiftSharesTheAdjustFrameAndKeepsItsApplyAllBoxes)
{
    openStyle();
    // Color Shift is in the same radio group as Color Adjust and uses the same enabled frame. It
    // swaps the colour panel and RGB layout for the shift layout and keeps the apply-all check
    // boxes visible.
    form->ColorShiftRB->SetIsChecked(true);
    EXPECT_FALSE(form->ColorAdjRB->IsChecked()) << "one group";
    EXPECT_TRUE(form->ColorAdjRectangle->Enabled());
    EXPECT_FALSE(form->ReplaceColorRectangle->Enabled());
    EXPECT_TRUE(form->ShiftLayout->IsVisibleOnScreen());
    EXPECT_FALSE(form->ColorPanel1->Visible());
    EXPECT_FALSE(form->RGBLayout->Visible());
    EXPECT_TRUE(form->ColorPropertyChk->IsVisibleOnScreen());

    // Both captions of the shared row show whole.
    form->Show();
    // Geometry is only real after Show. The adjust caption's preferred width must end at or before
    // the left edge of the shift button.
    const QRect adjust = form->ColorAdjRB->Widget()->geometry();
    EXPECT_LE(adjust.left() + form->ColorAdjRB->Widget()->sizeHint().width(),
              form->ColorShiftRB->Widget()->geometry().left());

    form->ColorAdjRB->SetIsChecked(true);
    EXPECT_FALSE(form->ShiftLayout->Visible());
    EXPECT_TRUE(form->ColorPanel1->Visible());
    EXPECT_TRUE(form->RGBLayout->Visible());
    // Returning to Color Adjust brings back its own controls.
    EXPECT_FALSE(form->AllBitmapsChk->IsChecked()) << "off by default";
}

TEST_F(RebrandTest, ShiftSlidersAndTheirNumbersDriveThePreviewLive)
{
    openStyle();
    form->ColorShiftRB->SetIsChecked(true);
    EXPECT_EQ(preview(), pixelsOf(nowBitmap())) << "no shift changes no pixel";

    // Moving a slider writes its value back into the edit box with two decimals and redraws the
    // preview with the new shift.
    form->HueTrackBar->SetValue(120);
    EXPECT_EQ(preview(), shifted({120, 0, 0}));
    EXPECT_EQ(form->HueEdit->Text(), "120.00");
    EXPECT_EQ(form->SaturationEdit->Text(), "0.00");

    // Typing sets the slider. An in-range value is left as typed, so the box keeps -40.5 rather
    // than -40.50.
    form->SaturationEdit->SetText("-40.5");
    EXPECT_EQ(form->SaturationTrackBar->Value(), -40.5f);
    EXPECT_EQ(form->SaturationEdit->Text(), "-40.5") << "kept as typed";
    EXPECT_EQ(preview(), shifted({120, -40.5f, 0}));

    // 250 is clamped to 100 and rewritten as 100.00. Lightness 100 turns all four pixels white.
    form->LightnessEdit->SetText("250");
    EXPECT_EQ(form->LightnessTrackBar->Value(), 100.0f);
    EXPECT_EQ(form->LightnessEdit->Text(), "100.00") << "clamped and written back in the boxes' form";
    EXPECT_EQ(preview(), std::vector<TAlphaColor>(4, 0xFFFFFFFF)) << "lightness 100 is white";

    // None shows the source unchanged. Coming back to Color Shift redraws it with all three kept
    // slider values.
    form->NoneRB->SetIsChecked(true);
    EXPECT_EQ(preview(), pixelsOf(nowBitmap()));
    form->ColorShiftRB->SetIsChecked(true);
    EXPECT_EQ(preview(), shifted({120, -40.5f, 100}));
    expectNoErrors();
}

TEST_F(RebrandTest, MatchingAColourSetsTheShiftThatTakesTheSourceToTheTarget)
{
    openStyle();
    form->ColorShiftRB->SetIsChecked(true);
    // Colour text is accepted in either case as #AARRGGBB and fills the colour boxes. The sliders
    // then hold MatchColorShift of the two colours.
    form->SourceColorEdit->SetText("#FF3366CC");
    form->TargetColorEdit->SetText("#ff33cc66");
    EXPECT_EQ(form->SourceColorCB->Color(), kBlue);
    EXPECT_EQ(form->TargetColorCB->Color(), kGreen);
    EXPECT_EQ(sliders(), MatchColorShift(kBlue, kGreen));
    // The box shows the hue with two decimals and a dot separator, the same form FloatToStrF gives
    // here.
    EXPECT_EQ(form->HueEdit->Text(), FloatToStrF(sliders().hue, 2, TFormatSettings{u'.'}));

    // The source pixel of the preview becomes the target within 2 per channel.
    const TAlphaColor shiftedSource = preview()[0];
    // Compares the blue, green and red bytes (shifts 0, 8 and 16) of the shifted first pixel with
    // kGreen, allowing 2 each; alpha is not compared.
    for (const int shift : {0, 8, 16})
        EXPECT_LE(std::abs(int((shiftedSource >> shift) & 0xFF) - int((kGreen >> shift) & 0xFF)), 2) << shift;
    EXPECT_EQ(preview(), shifted(MatchColorShift(kBlue, kGreen)));
    expectNoErrors();
}

TEST_F(RebrandTest, ThePickerSetsTheFindColourOrTheShiftSource)
{
    openStyle();
    form->ColorReplaceRB->SetIsChecked(true);
    form->PickerColorSB->Click();
    // Calls the handler directly in bitmap coordinates; x = 1.5 falls in pixel 1 of the 4 by 1
    // edge image.
    form->ViewImageMouseDown(form->ViewImage, TMouseButton::mbLeft, {}, 1.5f, 0.5f);
    EXPECT_EQ(form->FindColorCB->Color(), pixelsOf(nowBitmap())[1]);

    form->ColorShiftRB->SetIsChecked(true);
    form->SourcePickerSB->Click();
    form->ViewImageMouseDown(form->ViewImage, TMouseButton::mbLeft, {}, 2.5f, 0.5f);
    // In shift mode the picked pixel goes to the source box, unpremultiplied, and the picker
    // restores the default cursor afterwards.
    EXPECT_EQ(form->SourceColorCB->Color(), UnpremultipliedColor(pixelsOf(nowBitmap())[2]));
    EXPECT_EQ(form->ViewImage->Cursor(), crDefault);
}

TEST_F(RebrandTest, TheToleranceMovesTheEdgeShadesLiveAndZeroIsTheExactReplace)
{
    openStyle();
    form->FindColorCB->SetColor(kBlue);
    form->ReplaceColorCB->SetColor(kRed);
    form->ColorReplaceRB->SetIsChecked(true);
    const std::vector<TAlphaColor> source = pixelsOf(nowBitmap());
    // At tolerance 0 only pixel 0, the exact find colour, becomes red.
    std::vector<TAlphaColor> exact = source;
    exact[0] = kRed;
    EXPECT_EQ(preview(), exact) << "tolerance 0 is the exact replace";

    form->ToleranceTrackBar->SetValue(40);
    EXPECT_EQ(form->ToleranceEdit->Text(), "40.00");
    EXPECT_EQ(preview(), replaced({kBlue, kRed, 40}));
    // Tolerance 40 changes the near shade beside the find colour but leaves white untouched.
    EXPECT_NE(preview()[1], source[1]) << "the shade beside the find colour moves";
    EXPECT_EQ(preview()[3], 0xFFFFFFFFu) << "white is beyond the tolerance";

    // The edit box drives the slider both ways; -5 is raised to 0, which gives the exact replace
    // again.
    form->ToleranceEdit->SetText("12");
    EXPECT_EQ(form->ToleranceTrackBar->Value(), 12.0f);
    EXPECT_EQ(preview(), replaced({kBlue, kRed, 12}));
    form->ToleranceEdit->SetText("-5");
    EXPECT_EQ(form->ToleranceTrackBar->Value(), 0.0f);
    EXPECT_EQ(preview(), exact);
    expectNoErrors();
}

TEST_F(RebrandTest, ASwatchBecomesTheFindOrSourceColourAndThePaletteFollowsChanges)
{
    // Swatches exist before any style is opened but stay hidden.
    EXPECT_FALSE(form->PaletteSwatches.front()->Visible()) << "no style, no colours";
    openStyle();
    // The index of a colour in the palette, whose swatch stands at the same place.
    const auto indexOf = [this](TAlphaColor color) {
        const std::vector<TPaletteColor>& palette = form->PaletteColors();
        const auto at = std::find_if(palette.begin(), palette.end(),
                                     [color](const TPaletteColor& entry) { return entry.color == color; });
        return at == palette.end() ? -1 : int(at - palette.begin());
    };
    const int blue = indexOf(kBlue);
    ASSERT_GE(blue, 0);
    ASSERT_LT(blue, int(form->PaletteSwatches.size()));
    TSpeedButton* swatch = form->PaletteSwatches[size_t(blue)];
    EXPECT_TRUE(swatch->Visible());
    // The hint begins with the colour, the number of colour properties using it, and then object
    // and property, here the caption text's Color.
    EXPECT_TRUE(swatch->Hint().startsWith("#FF3366CC: 1 colour property\ncaption: Color")) << swatch->Hint().toStdString();
    EXPECT_EQ(swatch->Widget()->accessibleName(), "Palette colour #FF3366CC");

    // Pointers to members let one loop cover both modes: each pass resets its box to opaque black,
    // selects the mode and clicks the swatch.
    const struct {
        TRadioButton* TMainForm::*mode;
        TComboColorBox* TMainForm::*box;
    } cases[] = {{&TMainForm::ColorReplaceRB, &TMainForm::FindColorCB},
                 {&TMainForm::ColorShiftRB, &TMainForm::SourceColorCB}};
    for (const auto& c : cases) {
        (form.get()->*c.box)->SetColor(0xFF000000);
        (form.get()->*c.mode)->SetIsChecked(true);
        click(swatch);
        EXPECT_EQ((form.get()->*c.box)->Color(), kBlue);
    }
    form->ColorAdjRB->SetIsChecked(true);
    click(swatch);  // nothing to take it in Color Adjust
    // Color Adjust leaves the source box at the blue taken during the shift pass.
    EXPECT_EQ(form->SourceColorCB->Color(), kBlue);

    // After Apply All the palette lists the shifted colour.
    form->ColorShiftRB->SetIsChecked(true);
    form->HueTrackBar->SetValue(180);
    // The shift is read before Apply All, so the expected colour uses exactly the applied values.
    const TColorShift applied = form->CurrentShift();
    click(form->ApplyAllButton);
    EXPECT_GE(indexOf(ShiftColor(kBlue, applied)), 0);
    expectNoErrors();
}

TEST_F(RebrandTest, EveryBitmapReachesBitmapsBeyondTheListAndUndoGivesTheFileBack)
{
    // Laid out as Save Style writes it.
    open(write("raw.style", kStyle));
    const QString original = dir.filePath("original.style");
    // Undo is later checked by saving again and comparing bytes, which needs a reference file
    // written by the same writer.
    save(original);

    // Runs with the every-bitmap box off and on. Only when it is on are the glyph and the back
    // fill shifted; neither is in the catalogue.
    for (const bool every : {false, true}) {
        SCOPED_TRACE(every);
        open(original);
        const QByteArray backBefore = backPng();
        form->ColorShiftRB->SetIsChecked(true);
        form->HueTrackBar->SetValue(120);
        form->AllBitmapsChk->SetIsChecked(every);
        click(form->ApplyAllButton);
        // First pixel of the glyph's first bitmap item, a 2 by 2 fill of kBlue.
        const TAlphaColor glyphPixel = pixelsOf(MultiResBitmapOf(glyph()).Items(0).Bitmap())[0];
        EXPECT_EQ(glyphPixel, every ? ShiftColor(kBlue, {120, 0, 0}) : kBlue);
        EXPECT_EQ(backPng() != backBefore, every);
        expectNoErrors();

        // Undo after Apply All must restore the style so completely that saving reproduces
        // original.style byte for byte.
        form->UndoShortcut(nullptr);
        const QString undone = dir.filePath(QStringLiteral("undone%1.style").arg(every));
        save(undone);
        EXPECT_TRUE(fileBytes(undone) == fileBytes(original));
    }
}

}  // namespace

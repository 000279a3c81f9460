// TMainForm: colour replacement, the colour picker, and keeping the colour
// controls in step. Re-entry between these handlers is stopped by the update
// counters of REdit, ColorPanel1, FindColorEdit and ReplaceColorEdit.

#include "Main.h"

#include "framework/graphics/Bitmap.h"
#include "services/Oklab.h"
#include "services/ReplaceColor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

using namespace fmx;

namespace {

// The panel shows offset + 128 per channel, so -127 shows as 1 and 0 as 128.
quint8 panelChannel(float offset)
{
    // The sum of a float and 128 is exact in double: its integer part is not rounded up.
    const double channel = std::trunc(double(offset) + 128.0);
    return quint8(std::clamp(channel, 0.0, 255.0));
}

// A typed offset; nothing for a text that is not a finite number.
std::optional<float> typedOffset(const QString& text, const TFormatSettings& settings)
{
    const std::optional<double> number = TryStrToFloat(text, settings);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    // Beyond the float range the track bar clamps it like any large number.
    if (std::abs(*number) > double(FLT_MAX))
        return std::copysign(FLT_MAX, float(*number));
    return float(*number);
}

}  // namespace

TAlphaColor TMainForm::PanelColor(float red, float green, float blue)
{
    return makeAlphaColor(0xFF, panelChannel(red), panelChannel(green), panelChannel(blue));
}

void TMainForm::ReplaceColorCBChange(TObject* /*Sender*/)
{
    if (!ColorReplaceRB->IsChecked())
        return;
    ShowColorText(FindColorEdit, FindColorCB);
    ShowColorText(ReplaceColorEdit, ReplaceColorCB);
    ShowEditedPreview(CurrentReplacement());
}

TBitmapEdit TMainForm::CurrentReplacement() const
{
    // Tolerance 0 is the exact replace, bit for bit.
    const float tolerance = ToleranceTrackBar->Value();
    if (tolerance == 0)
        return TColorReplacement{FindColorCB->Color(), ReplaceColorCB->Color()};
    return TToleranceReplacement{FindColorCB->Color(), ReplaceColorCB->Color(), tolerance};
}

void TMainForm::PickerColorSBClick(TObject* /*Sender*/)
{
    ViewImage->SetCursor(crCross);
}

void TMainForm::ViewImageMouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/, float X,
                                   float Y)
{
    if (ViewImage->Cursor() != crCross)
        return;
    ViewImage->SetCursor(crDefault);
    TAlphaColor picked;
    {
        TBitmapMapping mapping(ViewImage->Bitmap(), TMapAccess::Write);
        if (!mapping)
            return;
        const TBitmapData& data = mapping.Data();
        // Truncation toward zero; a press that lands outside the bitmap picks nothing.
        if (!(X > -1.0f && X < float(data.Width) && Y > -1.0f && Y < float(data.Height)))
            return;
        picked = data.GetPixel(int(X), int(Y));
    }
    // Find compares stored values; the shift's source is a colour as seen.
    if (ColorShiftRB->IsChecked())
        SourceColorCB->SetColor(UnpremultipliedColor(picked));
    else
        FindColorCB->SetColor(picked);
}

void TMainForm::REditChangeTracking(TObject* /*Sender*/)
{
    TypedValuesToTrackBars(OffsetRows());
}

std::array<TMainForm::TValueRow, 3> TMainForm::OffsetRows() const
{
    return {{{REdit, RTrackBar}, {GEdit, GTrackBar}, {BEdit, BTrackBar}}};
}

void TMainForm::TypedValuesToTrackBars(std::span<const TValueRow> rows)
{
    TEdit* guard = rows.front().first;
    if (guard->IsUpdating())
        return;
    TUpdateBlock block(guard);
    for (const auto& [edit, trackBar] : rows) {
        const std::optional<float> typed = typedOffset(edit->Text(), environment_.FormatSettings);
        const float value = typed.value_or(0.0f);
        trackBar->SetValue(value);
        // Only a clamped value is written back, in the boxes' form; otherwise the text stays as typed.
        if (trackBar->Value() != value)
            edit->SetText(OffsetText(trackBar->Value()));
        MarkTypedValue(edit, typed ? QString()
                                   : QStringLiteral("\"%1\" is not a number; the offset used is %2.")
                                         .arg(edit->Text(), OffsetText(value)));
    }
}

void TMainForm::TrackBarsToEdits(std::span<const TValueRow> rows)
{
    TEdit* guard = rows.front().first;
    if (guard->IsUpdating())
        return;
    TUpdateBlock block(guard);
    for (const auto& [edit, trackBar] : rows) {
        edit->SetText(OffsetText(trackBar->Value()));
        MarkTypedValue(edit, QString());
    }
}

QString TMainForm::OffsetText(float offset) const
{
    return FloatToStrF(offset, 2, environment_.FormatSettings);
}

void TMainForm::MarkTypedValue(TEdit* Edit, const QString& note)
{
    Edit->SetMarked(!note.isEmpty());
    Edit->SetHint(note);
    Edit->SetShowHint(!note.isEmpty());
}

void TMainForm::ShowColorText(TEdit* Edit, TComboColorBox* Box)
{
    TUpdateBlock guard(Edit);
    Edit->SetText(colorText(Box->Color()));
    MarkTypedValue(Edit, QString());
}

void TMainForm::ShowOffsets()
{
    TrackBarsToEdits(OffsetRows());
    {
        TUpdateBlock guard(ColorPanel1);
        ColorPanel1->SetColor(PanelColor(RTrackBar->Value(), GTrackBar->Value(), BTrackBar->Value()));
    }
    ColorPanel1->Repaint();
}

void TMainForm::ColorPanel1Change(TObject* /*Sender*/)
{
    if (ColorPanel1->IsUpdating())
        return;
    // All three channels first: each track bar move resets the panel.
    const TAlphaColor color = ColorPanel1->Color();
    const int red = redOf(color);
    const int green = greenOf(color);
    const int blue = blueOf(color);
    RTrackBar->SetValue(float(red - 128));
    GTrackBar->SetValue(float(green - 128));
    BTrackBar->SetValue(float(blue - 128));
}

void TMainForm::SyncColorEdit(TEdit* Edit, TComboColorBox* Box)
{
    if (Edit->IsUpdating())
        return;
    // Only "#AARRGGBB" or "$AARRGGBB"; any other text is marked, naming the colour still used.
    const std::optional<TAlphaColor> color = colorFromHexText(Edit->Text());
    MarkTypedValue(Edit, color ? QString()
                               : QStringLiteral("\"%1\" is not a colour of the form #AARRGGBB; the colour used is %2.")
                                     .arg(Edit->Text(), colorText(Box->Color())));
    if (color)
        Box->SetColor(*color);
}

void TMainForm::FindColorEditChangeTracking(TObject* /*Sender*/)
{
    SyncColorEdit(FindColorEdit, FindColorCB);
}

void TMainForm::ReplaceColorEditChangeTracking(TObject* /*Sender*/)
{
    SyncColorEdit(ReplaceColorEdit, ReplaceColorCB);
}

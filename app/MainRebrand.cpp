// TMainForm: rebranding a style. The Color Shift mode with its hue,
// saturation and lightness and the matching of one colour onto another,
// the tolerance of Color Replace, and the style's palette under the preview.

#include "Main.h"

#include "services/ColorShift.h"

#include <QIcon>
#include <QPixmap>

#include <algorithm>

using namespace fmx;

namespace {

// As many as a wide preview column shows; the palette lists the most used first.
constexpr int kPaletteSwatchCount = 40;
// Places listed in a swatch's tooltip before "and n more".
constexpr qsizetype kPlacesShown = 8;

QString swatchHint(const TPaletteColor& color)
{
    QString use = QStringLiteral("%1 pixels of bitmaps");
    if (color.kind == TPaletteKind::Property)
        use = color.count == 1 ? QStringLiteral("%1 colour property") : QStringLiteral("%1 colour properties");
    QStringList lines{colorHexText(color.color) + QStringLiteral(": ") + use.arg(color.count)};
    lines += color.where.mid(0, kPlacesShown);
    if (color.where.size() > kPlacesShown)
        lines << QStringLiteral("and %1 more").arg(color.where.size() - kPlacesShown);
    return lines.join(u'\n');
}

QIcon swatchIcon(TAlphaColor color)
{
    QPixmap pixmap(18, 18);
    pixmap.fill(QColor::fromRgba(color));
    return QIcon(pixmap);
}

}  // namespace

TColorShift TMainForm::CurrentShift() const
{
    return {HueTrackBar->Value(), SaturationTrackBar->Value(), LightnessTrackBar->Value()};
}

std::array<TMainForm::TValueRow, 3> TMainForm::ShiftRows() const
{
    return {{{HueEdit, HueTrackBar}, {SaturationEdit, SaturationTrackBar}, {LightnessEdit, LightnessTrackBar}}};
}

std::array<TMainForm::TValueRow, 1> TMainForm::ToleranceRows() const
{
    return {{{ToleranceEdit, ToleranceTrackBar}}};
}

void TMainForm::HueTrackBarChange(TObject* /*Sender*/)
{
    // Matching sets all three first, then shows them once.
    if (ShiftLayout->IsUpdating())
        return;
    if (ColorShiftRB->IsChecked())
        ShowEditedPreview(CurrentShift());
    TrackBarsToEdits(ShiftRows());
}

void TMainForm::HueEditChangeTracking(TObject* /*Sender*/)
{
    TypedValuesToTrackBars(ShiftRows());
}

void TMainForm::ToleranceTrackBarChange(TObject* Sender)
{
    ReplaceColorCBChange(Sender);
    TrackBarsToEdits(ToleranceRows());
}

void TMainForm::ToleranceEditChangeTracking(TObject* /*Sender*/)
{
    TypedValuesToTrackBars(ToleranceRows());
}

void TMainForm::MatchColorCBChange(TObject* Sender)
{
    ShowColorText(SourceColorEdit, SourceColorCB);
    ShowColorText(TargetColorEdit, TargetColorCB);
    const TColorShift shift = MatchColorShift(SourceColorCB->Color(), TargetColorCB->Color());
    {
        TUpdateBlock once(ShiftLayout);
        HueTrackBar->SetValue(shift.hue);
        SaturationTrackBar->SetValue(shift.saturation);
        LightnessTrackBar->SetValue(shift.lightness);
    }
    HueTrackBarChange(Sender);
}

void TMainForm::SourceColorEditChangeTracking(TObject* /*Sender*/)
{
    SyncColorEdit(SourceColorEdit, SourceColorCB);
}

void TMainForm::TargetColorEditChangeTracking(TObject* /*Sender*/)
{
    SyncColorEdit(TargetColorEdit, TargetColorCB);
}

void TMainForm::CreatePaletteSwatches()
{
    for (int i = 0; i < kPaletteSwatchCount; ++i) {
        auto* swatch = PaletteStrip->Create<TSpeedButton>(QStringLiteral("PaletteSwatch%1").arg(i));
        swatch->SetAlign(TAlignLayout::Left);
        swatch->SetSize(24, 24);
        // Drawn as the picker button is, which shows where the focus is.
        swatch->SetStyleLookup("buttonstyle");
        swatch->SetMargins({0, 0, 3, 0});
        swatch->SetShowHint(true);
        swatch->SetVisible(false);
        swatch->OnClick = [this](TObject* sender) { PaletteSwatchClick(sender); };
        PaletteSwatches.push_back(swatch);
    }
}

void TMainForm::RefreshPalette()
{
    palette_.clear();
    QString trouble;
    if (StyleObject* root = StyleBook1->Style()) {
        try {
            palette_ = StylePalette(*root);
        } catch (const std::exception& error) {
            // A damaged bitmap leaves the strip empty; Apply and the catalogue say why.
            trouble = QString::fromUtf8(error.what());
        }
    }
    PaletteStrip->SetHint(trouble.isEmpty() ? QStringLiteral("Palette of the style") : trouble);
    for (size_t i = 0; i < PaletteSwatches.size(); ++i) {
        TSpeedButton* swatch = PaletteSwatches[i];
        const bool shown = i < palette_.size();
        swatch->SetVisible(shown);
        swatch->SetCanFocus(shown);
        if (!shown)
            continue;
        swatch->SetIcon(swatchIcon(palette_[i].color));
        swatch->SetHint(swatchHint(palette_[i]));
        swatch->SetAccessibleName(QStringLiteral("Palette colour %1").arg(colorHexText(palette_[i].color)));
    }
}

void TMainForm::PaletteSwatchClick(TObject* Sender)
{
    const auto at = std::find_if(PaletteSwatches.begin(), PaletteSwatches.end(),
                                 [Sender](const TSpeedButton* swatch) { return swatch == Sender; });
    const size_t index = size_t(at - PaletteSwatches.begin());
    if (index >= palette_.size())
        return;
    const TAlphaColor color = palette_[index].color;
    if (ColorReplaceRB->IsChecked())
        FindColorCB->SetColor(color);
    else if (ColorShiftRB->IsChecked())
        SourceColorCB->SetColor(color);
}

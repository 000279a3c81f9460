// TMainForm: the editing modes, the adjusted preview, and the preview
// viewport with its zoom.

#include "Main.h"

#include "framework/graphics/Bitmap.h"
#include "services/AdjustColor.h"
#include "services/ColorShift.h"
#include "services/ReplaceColor.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>
#include <variant>

using namespace fmx;

namespace {

// The shift and the tolerance cost several times a copy per pixel: their
// previews use both cores, so a slider stays live on large bitmaps.
constexpr unsigned kPreviewThreads = 2;

// The zoom factors Ctrl+plus, Ctrl+minus and Ctrl+wheel move between.
const float kZoomSteps[] = {0.1f, 0.25f, 0.5f, 0.75f, 1, 1.5f, 2, 3, 4, 5, 6, 8, 10};

}  // namespace

void TMainForm::ColorAdjRBChange(TObject* Sender)
{
    UpdateControlStates();
    if (ColorAdjRB->IsChecked())
        RTrackBarChange(Sender);
    else if (ColorReplaceRB->IsChecked())
        ReplaceColorCBChange(Sender);
    else if (ColorShiftRB->IsChecked())
        HueTrackBarChange(Sender);
    else if (state_.NowBitmap)
        ViewImage->Bitmap().Assign(*state_.NowBitmap);
    else
        ViewImage->Bitmap().Assign(TBitmap());
}

void TMainForm::RTrackBarChange(TObject* /*Sender*/)
{
    if (ColorAdjRB->IsChecked())
        ShowEditedPreview(CurrentAdjustment());
    ShowOffsets();
}

TColorAdjustment TMainForm::CurrentAdjustment() const
{
    return {RTrackBar->Value(), GTrackBar->Value(), BTrackBar->Value()};
}

std::optional<TBitmapEdit> TMainForm::CurrentBitmapEdit() const
{
    if (ColorAdjRB->IsChecked())
        return CurrentAdjustment();
    if (ColorReplaceRB->IsChecked())
        return CurrentReplacement();
    if (ColorShiftRB->IsChecked())
        return CurrentShift();
    return std::nullopt;
}

void TMainForm::ShowEditedPreview(const TBitmapEdit& edit)
{
    // Each edit's one-pass form, from NowBitmap into the preview.
    ShowPreview([&edit](const TBitmap& source, TBitmap& preview) {
        std::visit(
            [&](const auto& kind) {
                using Kind = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<Kind, TColorAdjustment>)
                    AdjustBitmap(source, preview, kind.red, kind.green, kind.blue);
                else if constexpr (std::is_same_v<Kind, TColorReplacement>)
                    ReplaceBitmapColor(source, preview, kind.find, kind.replace);
                else if constexpr (std::is_same_v<Kind, TColorShift>)
                    ShiftBitmap(source, preview, kind, kPreviewThreads);
                else
                    ReplaceBitmapColor(source, preview, kind, kPreviewThreads);
            },
            edit);
    });
}

void TMainForm::ShowPreview(const TPreviewRender& render)
{
    // Always from NowBitmap, so moving a slider back restores the picture.
    // The new preview is written over the pixels of the one before last,
    // which nothing else holds any more, instead of fresh memory each time.
    TBitmap preview = std::exchange(spentPreview_, TBitmap());
    if (state_.NowBitmap)
        render(*state_.NowBitmap, preview);
    else
        preview = TBitmap();
    spentPreview_.Assign(ViewImage->Bitmap());
    {
        TUpdateBlock update(ViewImage);
        ViewImage->Bitmap().Assign(preview);
    }
    ViewImage->Repaint();
}

void TMainForm::ScaleTrackBarChange(TObject* Sender)
{
    // z is single precision, so z * 100 is exact in double; the label truncates.
    const qint64 percent = qint64(double(ScaleTrackBar->Value()) * 100.0);
    ScaleLabel->SetText(QStringLiteral("%1 %").arg(percent));
    ViewImage->SetBounds(0, 0, float(state_.NowSize.width()), float(state_.NowSize.height()));
    const float zoom = ScaleTrackBar->Value();
    ViewImage->SetScale(QPointF(zoom, zoom));
    PlaceScaleLabel();
    ImageScrollBoxResize(Sender);
}

void TMainForm::PlaceScaleLabel()
{
    const QRectF thumb = ScaleTrackBar->ThumbRect();
    const float left = float(thumb.left());
    const float right = float(ScaleTrackBar->Width() - thumb.right());
    if (left >= right)
        ScaleLabel->SetMargins({0, 0, ScaleTrackBar->Width() - left, 0});
    else
        ScaleLabel->SetMargins({ScaleTrackBar->Width() - right, 0, 0, 0});
}

void TMainForm::ViewImageDblClick(TObject* /*Sender*/)
{
    ScaleTrackBar->SetValue(1);
}

void TMainForm::StepZoom(int direction)
{
    const float zoom = ScaleTrackBar->Value();
    if (direction > 0) {
        const auto next = std::upper_bound(std::begin(kZoomSteps), std::end(kZoomSteps), zoom);
        if (next != std::end(kZoomSteps))
            ScaleTrackBar->SetValue(*next);
    } else {
        const auto next = std::lower_bound(std::begin(kZoomSteps), std::end(kZoomSteps), zoom);
        if (next != std::begin(kZoomSteps))
            ScaleTrackBar->SetValue(*std::prev(next));
    }
}

void TMainForm::ZoomInShortcut(TObject* /*Sender*/)
{
    StepZoom(1);
}

void TMainForm::ZoomOutShortcut(TObject* /*Sender*/)
{
    StepZoom(-1);
}

void TMainForm::ImageScrollBoxMouseWheel(TObject* /*Sender*/, TShiftState Shift, int WheelDelta, bool& Handled)
{
    if (!(Shift & ssCtrl) || WheelDelta == 0)
        return;
    StepZoom(WheelDelta);
    Handled = true;
}

void TMainForm::ImageScrollBoxResize(TObject* /*Sender*/)
{
    const QPointF scale = ViewImage->Scale();
    ImageLayout->SetBounds(0, 0, float(state_.NowSize.width()) * float(scale.x()), float(state_.NowSize.height()) * float(scale.y()));
    TUpdateBlock update(ImageScrollBox);
    ImageScrollBox->InvalidateContentSize();
    ImageScrollBox->SetViewportPosition(QPointF(0, 0));
}

void TMainForm::ImageScrollBoxViewportPositionChange(TObject* /*Sender*/, const QPointF& /*OldViewportPosition*/,
                                                     const QPointF& NewViewportPosition, bool ContentSizeChanged)
{
    if (!ContentSizeChanged)
        return;
    const float x = float(NewViewportPosition.x());
    const float y = float(NewViewportPosition.y());
    // Bounds are given as edges: the far ones are the sums.
    const float right = x + ImageScrollBox->ClientWidth();
    const float bottom = y + ImageScrollBox->ClientHeight();
    BackImage->SetBounds(x, y, right - x, bottom - y);
}

#pragma once

// How wide a control must be to show its caption whole, in the look that
// draws it: the platform's, or the style's that Style Test tries.

namespace fmx {
class TControl;
class TStyleDrawing;
}  // namespace fmx

// The width a label, button, check box or radio button needs for its caption
// in its font; 0 for a control without a caption. style: the style the
// window is drawn from, or nullptr for the platform look.
int CaptionWidth(const fmx::TControl& control, const fmx::TStyleDrawing* style);

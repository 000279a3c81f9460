#pragma once

// A style's control lookups drawn side by side: each in a cell of a size
// that suits its control, once as it rests and once checked, selected and
// focused, with moving parts (thumbs, filled tracks) where a control puts them.

#include "framework/render/StyleDrawing.h"

#include <QImage>

namespace fmx {

// The size a lookup's control gets on the sheet.
QSizeF ControlCellSize(const QString& lookup);

// Where the control puts its moving parts in rect: thumbs at 60 %, filled
// parts up to them, the other orientation's parts hidden.
std::vector<TPartPlace> ControlPlaces(const StyleObject& lookup, const QRectF& rect);

// Draws one lookup into rect; on draws it checked, selected and focused.
void DrawControlCell(TStyleDrawing& drawing, QPainter& painter, const StyleObject& lookup, const QRectF& rect, bool on);

// Every top-level lookup of style (a style's root) that is no image, captioned,
// on a sheet drawn at the device pixel ratio scale.
QImage DrawControlSheet(const StyleObject& style, qreal scale);

}  // namespace fmx

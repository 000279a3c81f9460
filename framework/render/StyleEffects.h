#pragma once

// Glow, inner glow and shadow drawn simply: a blurred copy of what a style
// object draws, in the effect's colour.

#include "StyleStates.h"

#include <QImage>
#include <QRectF>

#include <vector>

class QPainter;

namespace fmx {

// The effects of object's own (its effect children) that show in state.
std::vector<const StyleObject*> ShownEffects(const StyleObject& object, const TDrawState& state);

// How far effects reach beyond the object, in the painter's units.
qreal EffectReach(const std::vector<const StyleObject*>& effects);

// Draws the effects that go under the object (glow, shadow) or over it (inner
// glow). drawn is the object as drawn into area, at the painter's pixel ratio.
void DrawEffectsUnder(QPainter& painter, const std::vector<const StyleObject*>& effects, const QImage& drawn,
                      const QRectF& area);
void DrawEffectsOver(QPainter& painter, const std::vector<const StyleObject*>& effects, const QImage& drawn,
                     const QRectF& area);

}  // namespace fmx

/*
 * Draws glow, inner glow and shadow effects by turning what an object drew into an 8-bit coverage
 * mask, blurring it and filling it with the effect's colour. ShownEffects picks the effect
 * children this code can draw that show in the state. EffectReach tells a caller how much room to
 * leave around the object for them. DrawEffectsUnder paints outer glows and offset shadows, and
 * DrawEffectsOver paints inner glows; each builds its glow image from the drawn image it is given.
 */
#include "StyleEffects.h"

#include "StyleValues.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fmx {

namespace {

bool isShadow(const StyleObject& effect)
{
    return StyleInherits(effect, "TShadowEffect");
}

bool isInner(const StyleObject& effect)
{
    return StyleInherits(effect, "TInnerGlowEffect");
}

bool drawable(const StyleObject& effect)
{
    return isShadow(effect) || isInner(effect) || StyleInherits(effect, "TGlowEffect");
}

// Softness times 10 device pixels, never below 1: the default 0.4 at pixel ratio 2 gives lround(8)
// = 8, and Softness 0 gives 1.
int blurRadius(const StyleObject& effect, qreal scale)
{
    return std::max(1, int(std::lround(StyleNumber(effect, QStringLiteral("Softness"), 0.4) * 10 * scale)));
}

// One box-blur pass along rows (or columns) of an 8-bit alpha image.
void boxBlur(QImage& alpha, int radius, bool rows)
{
    // rows picks the direction: a line is a scan line, or a column read across scan lines through
    // at().
    const int lines = rows ? alpha.height() : alpha.width();
    const int length = rows ? alpha.width() : alpha.height();
    std::vector<int> line(static_cast<size_t>(length));
    auto at = [&](int l, int i) -> uchar& {
        return rows ? alpha.scanLine(l)[i] : alpha.scanLine(i)[l];
    };
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        // The line is copied first because results are written in place while the running sum
        // still needs the unblurred values.
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(l, i);
        int sum = 0;
        // Pixels outside the image count as zero and the sum is always divided by the full window,
        // so edges fade: radius 1 on [0,255,0] gives [85,85,85].
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? line[size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            at(l, i) = uchar(sum / window);
            const int out = i - radius, in = i + radius + 1;
            // Slides the window one step: adds the pixel entering at i+radius+1 and drops the one
            // leaving at i-radius.
            sum += (in < length ? line[size_t(in)] : 0) - (out >= 0 ? line[size_t(out)] : 0);
        }
    }
}

// The drawn pixels' coverage (or its complement), blurred and coloured.
QImage glowOf(const QImage& drawn, const StyleObject& effect, const QColor& color, bool inverted)
{
    QImage alpha = drawn.convertToFormat(QImage::Format_Alpha8);
    if (inverted) {
        for (int y = 0; y < alpha.height(); ++y) {
            uchar* line = alpha.scanLine(y);
            std::transform(line, line + alpha.width(), line, [](uchar a) { return uchar(255 - a); });
        }
    }
    const int radius = blurRadius(effect, drawn.devicePixelRatio());
    // Two horizontal and vertical box passes give a softer, tent-shaped falloff than one.
    for (int pass = 0; pass < 2; ++pass) {
        boxBlur(alpha, radius, true);
        boxBlur(alpha, radius, false);
    }
    QImage glow(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    glow.setDevicePixelRatio(drawn.devicePixelRatio());
    glow.fill(color);
    QPainter painter(&glow);
    // The glow is filled with the colour, then DestinationIn keeps it only as far as the blurred
    // mask covers; both images share the drawn image's pixel ratio so they line up pixel for
    // pixel.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    alpha.setDevicePixelRatio(drawn.devicePixelRatio());
    painter.drawImage(0, 0, alpha);
    if (inverted)
        painter.drawImage(0, 0, drawn);  // only inside the object
    return glow;
}

QColor effectColor(const StyleObject& effect)
{
    // Shadows read ShadowColor, glows GlowColor; a missing colour is black.
    QColor color = StyleColorOf(effect, QLatin1String(isShadow(effect) ? "ShadowColor" : "GlowColor")).value_or(Qt::black);
    // Opacity, default 0.9 and clamped to 0..1, scales the colour's own alpha.
    color.setAlphaF(color.alphaF() * std::clamp(StyleNumber(effect, QStringLiteral("Opacity"), 0.9), 0.0, 1.0));
    return color;
}

}  // namespace

std::vector<const StyleObject*> ShownEffects(const StyleObject& object, const TDrawState& state)
{
    std::vector<const StyleObject*> effects;
    for (const auto& child : object.children()) {
        if (StyleClassOf(*child) == TStyleClass::Effect && drawable(*child) && EffectShown(*child, state))
            effects.push_back(child.get());
    }
    return effects;
}

qreal EffectReach(const std::vector<const StyleObject*>& effects)
{
    qreal reach = 0;
    for (const StyleObject* effect : effects) {
        // Measured at pixel ratio 1; two blur passes spread twice the radius. Softness 0.4 gives
        // radius 4, so 8, plus a shadow's default Distance 3 makes 11.
        const qreal blur = 2 * blurRadius(*effect, 1);
        reach = std::max(reach, blur + (isShadow(*effect) ? StyleNumber(*effect, QStringLiteral("Distance"), 3) : 0));
    }
    return reach;
}

void DrawEffectsUnder(QPainter& painter, const std::vector<const StyleObject*>& effects, const QImage& drawn,
                      const QRectF& area)
{
    for (const StyleObject* effect : effects) {
        // Inner glows are left to DrawEffectsOver.
        if (isInner(*effect))
            continue;
        QPointF at = area.topLeft();
        if (isShadow(*effect)) {
            // Direction is in degrees, default 45; with y pointing down, 45 offsets down and
            // right, about (2.12, 2.12) at Distance 3.
            const qreal angle = StyleNumber(*effect, QStringLiteral("Direction"), 45) * std::numbers::pi / 180;
            const qreal distance = StyleNumber(*effect, QStringLiteral("Distance"), 3);
            at += QPointF(std::cos(angle), std::sin(angle)) * distance;
        }
        painter.drawImage(at, glowOf(drawn, *effect, effectColor(*effect), false));
    }
}

void DrawEffectsOver(QPainter& painter, const std::vector<const StyleObject*>& effects, const QImage& drawn,
                     const QRectF& area)
{
    for (const StyleObject* effect : effects) {
        if (isInner(*effect))
            painter.drawImage(area.topLeft(), glowOf(drawn, *effect, effectColor(*effect), true));
    }
}

}  // namespace fmx

/*
 * Paints a style's shape objects: rectangles with cut corners, round rectangles, ellipses,
 * circles, lines, arcs, pies and paths. DrawStyleShape first builds a pen from the Stroke
 * properties and insets the rectangle by half the pen width, so the stroke stays inside. It then
 * builds the outline for the shape's class in that inner rectangle, fills it with the Fill brush
 * except for lines and arcs, and strokes it whole or, for a rectangle missing some Sides, side by
 * side. Each brush is chosen by its Kind: None, Gradient, Bitmap, else a solid Color. The painter
 * is saved and restored around all of it.
 */
#include "StyleShapes.h"

#include "PathData.h"
#include "StyleValues.h"

#include "framework/style/StyleColor.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace fmx {

namespace {

bool is(const QString& name, const char* value)
{
    // Identifiers from style files compare without regard to case.
    return name.compare(QLatin1String(value), Qt::CaseInsensitive) == 0;
}

QGradientStops gradientStops(const StyleObject& shape, const QString& brush)
{
    QGradientStops stops;
    const Value* points = StyleValueOf(shape, brush + QStringLiteral(".Gradient.Points"));
    if (const auto* items = points ? points->as<CollectionValue>() : nullptr) {
        // A point without a colour is opaque black and one without an offset sits at 0; offsets
        // are clamped to 0..1.
        for (const CollectionItem& point : items->items) {
            const Value* color = point.find(QStringLiteral("Color"));
            const Value* offset = point.find(QStringLiteral("Offset"));
            const auto argb = color ? colorValue(*color) : std::nullopt;
            const double at = offset ? NumberOf(*offset, 0) : 0;
            stops.append({std::clamp(at, 0.0, 1.0), QColor::fromRgba(argb.value_or(0xFF000000))});
        }
    }
    // The stable sort gives ascending stops and keeps points with equal offsets in file order.
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return stops;
}

// Gradient positions are fractions of the shape's bounds; a radial one
// fills the bounds' ellipse.
QBrush gradientBrush(const StyleObject& shape, const QString& brush, const QRectF& r)
{
    const QString gradient = brush + QStringLiteral(".Gradient.");
    // Each coordinate keeps its own default: a file writes only those that differ.
    auto position = [&](const char* name, QPointF fallback) {
        const QString path = gradient + QLatin1String(name);
        return QPointF(StyleNumber(shape, path + QStringLiteral(".X"), fallback.x()),
                       StyleNumber(shape, path + QStringLiteral(".Y"), fallback.y()));
    };
    // Maps the unit square onto r: for r = (10, 20, 100, 50) the point (0, 1) lands at (10, 70).
    const QTransform toShape = QTransform::fromTranslate(r.left(), r.top()).scale(r.width(), r.height());
    if (is(StyleIdent(shape, gradient + QStringLiteral("Style")), "Radial")) {
        // The radial gradient is defined in the unit square and stretched by the brush transform,
        // so a wide shape gets an elliptical gradient.
        QRadialGradient radial(QPointF(0.5, 0.5), 0.5);
        radial.setStops(gradientStops(shape, brush));
        QBrush result(radial);
        result.setTransform(toShape);
        return result;
    }
    // Linear end points are mapped directly; the defaults run top to bottom over the shape.
    QLinearGradient linear(toShape.map(position("StartPosition", {0, 0})), toShape.map(position("StopPosition", {0, 1})));
    linear.setStops(gradientStops(shape, brush));
    return linear;
}

// The bitmap once at its own size in the top left of a transparent image
// of that size, so that as a brush it fills nothing else.
QImage aloneInCorner(const QImage& bitmap, const QSizeF& size)
{
    // Rounded up so a partial pixel is covered, and at least 1x1 so an empty rectangle still
    // yields an image.
    QImage alone(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))).expandedTo({1, 1}),
                 QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::transparent);
    QPainter painter(&alone);
    painter.drawImage(0, 0, bitmap);
    return alone;
}

// Tile repeats the bitmap from the shape's corner, TileOriginal shows it
// once there; TileStretch, and any other, stretches it over the shape.
QBrush bitmapBrush(const StyleObject& shape, const QString& brush, const QRectF& rect)
{
    const Value* png = shape.property(brush + QStringLiteral(".Bitmap.Bitmap.PNG"));
    const auto* bytes = png ? png->as<BinaryValue>() : nullptr;
    QImage image = bytes ? QImage::fromData(bytes->bytes) : QImage();
    // Missing or undecodable PNG bytes draw no fill.
    if (image.isNull())
        return Qt::NoBrush;
    const QString wrap = StyleIdent(shape, brush + QStringLiteral(".Bitmap.WrapMode"));
    if (is(wrap, "TileOriginal"))
        image = aloneInCorner(image, rect.size());
    else if (!is(wrap, "Tile"))
        image = image.scaled(rect.size().toSize().expandedTo({1, 1}), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QBrush result(image);
    // Anchors the pattern at the shape's corner rather than at the painter's origin.
    QTransform origin;
    origin.translate(rect.left(), rect.top());
    result.setTransform(origin);
    return result;
}

QBrush brushOf(const StyleObject& shape, const QString& name, const QRectF& rect)
{
    const QString kind = StyleIdent(shape, name + QStringLiteral(".Kind"));
    if (is(kind, "None"))
        return Qt::NoBrush;
    if (is(kind, "Gradient"))
        return gradientBrush(shape, name, rect);
    if (is(kind, "Bitmap"))
        return bitmapBrush(shape, name, rect);
    // Solid and any unknown Kind read Color; without one, nothing is painted.
    const auto color = StyleColorOf(shape, name + QStringLiteral(".Color"));
    return color ? QBrush(*color) : QBrush(Qt::NoBrush);
}

QPen strokeOf(const StyleObject& shape, const QRectF& rect)
{
    const QBrush brush = brushOf(shape, QStringLiteral("Stroke"), rect);
    // Without a stroke brush the thickness is taken as 0, so the result is NoPen; otherwise the
    // default thickness is 1.
    const qreal thickness = brush.style() == Qt::NoBrush ? 0 : StyleNumber(shape, QStringLiteral("Stroke.Thickness"), 1);
    if (thickness <= 0)
        return Qt::NoPen;
    QPen pen(brush, thickness);
    const QString dash = StyleIdent(shape, QStringLiteral("Stroke.Dash"));
    const std::pair<const char*, Qt::PenStyle> kDashes[] = {
        {"Dash", Qt::DashLine}, {"Dot", Qt::DotLine}, {"DashDot", Qt::DashDotLine}, {"DashDotDot", Qt::DashDotDotLine}};
    // Names are compared whole, so DashDot does not match Dash; an unknown name keeps a solid
    // line.
    for (const auto& [name, style] : kDashes) {
        if (is(dash, name))
            pen.setStyle(style);
    }
    pen.setCapStyle(is(StyleIdent(shape, QStringLiteral("Stroke.Cap")), "Round") ? Qt::RoundCap : Qt::FlatCap);
    const QString join = StyleIdent(shape, QStringLiteral("Stroke.Join"));
    pen.setJoinStyle(is(join, "Round") ? Qt::RoundJoin : is(join, "Bevel") ? Qt::BevelJoin : Qt::MiterJoin);
    return pen;
}

// A rectangle whose listed corners are cut as the corner type says.
QPainterPath cornerPath(const StyleObject& shape, const QRectF& r, qreal rx, qreal ry)
{
    // Radii are clamped to half the sides so opposite corners never overlap: a 40x20 rectangle
    // with radius 15 gets rx 15, ry 10.
    rx = std::min(rx, r.width() / 2);
    ry = std::min(ry, r.height() / 2);
    QPainterPath path;
    // A zero radius on either axis gives a plain rectangle.
    if (rx <= 0 || ry <= 0) {
        path.addRect(r);
        return path;
    }
    const QString type = StyleIdent(shape, QStringLiteral("CornerType"));
    // Shapes without a Corners property round every corner.
    const bool listed = StyleValueOf(shape, QStringLiteral("Corners")) != nullptr;
    // Once a Corners property exists, only its listed members are cut.
    auto cut = [&](const char* corner) { return !listed || StyleHasMember(shape, QStringLiteral("Corners"), corner); };
    // Corners clockwise from the top left: the corner point and the
    // directions to the neighbouring edges.
    const struct {
        const char* name;
        QPointF at;
        QPointF in;   // towards the previous edge's side
        QPointF out;  // along the next edge
    } corners[] = {
        {"TopLeft", r.topLeft(), {0, ry}, {rx, 0}},
        {"TopRight", r.topRight(), {-rx, 0}, {0, ry}},
        {"BottomRight", r.bottomRight(), {0, -ry}, {-rx, 0}},
        {"BottomLeft", r.bottomLeft(), {rx, 0}, {0, -ry}},
    };
    bool first = true;
    for (const auto& c : corners) {
        // from lies on the edge arriving at the corner and to on the edge leaving it: TopLeft at
        // (0,0) with radii 5 gives from (0,5) and to (5,0).
        const QPointF from = c.at + c.in, to = c.at + c.out;
        if (!cut(c.name)) {
            // An uncut corner is passed through at its sharp point.
            first ? path.moveTo(c.at) : path.lineTo(c.at);
            first = false;
            continue;
        }
        first ? path.moveTo(from) : path.lineTo(from);
        first = false;
        // Bevel and InnerLine cut a straight chord; InnerRound curves towards the point inside the
        // corner, so it bows into the shape; any other type uses a cubic whose 0.5523 factor
        // approximates a quarter ellipse.
        if (is(type, "Bevel") || is(type, "InnerLine"))
            path.lineTo(to);
        else if (is(type, "InnerRound"))
            path.quadTo(c.at + c.in + c.out, to);
        else
            path.cubicTo(from + (c.at - from) * 0.5523, to + (c.at - to) * 0.5523, to);
    }
    // Closing joins the last corner back to the first point.
    path.closeSubpath();
    return path;
}

// The path as text where the shape carries it, else as the binary points
// the framework's own tools write.
QPainterPath storedPath(const StyleObject& shape)
{
    const Value* text = shape.property(QStringLiteral("Data.Data"));
    // A text path is used in preference to binary points.
    if (const auto* data = text ? text->as<QString>() : nullptr)
        return ParsePathData(*data);
    const Value* points = shape.property(QStringLiteral("Data.Path"));
    const auto* bytes = points ? points->as<BinaryValue>() : nullptr;
    return bytes ? DecodePathPoints(bytes->bytes) : QPainterPath();
}

bool tiledPath(const StyleObject& shape)
{
    return StyleInherits(shape, "TPath") && is(StyleIdent(shape, QStringLiteral("WrapMode")), "Tile");
}

// The path at its own size in each cell of its bounds' size, row by row from
// the rectangle's corner; the drawing clips the last ones to the rectangle.
// A pattern too fine for the rectangle is drawn once.
QPainterPath tiles(const QPainterPath& path, const QRectF& bounds, const QRectF& r)
{
    constexpr qreal kMostCopies = 10000;
    const QPainterPath cell = path.translated(-bounds.topLeft());
    const qreal columns = std::ceil(r.width() / bounds.width());
    const qreal rows = std::ceil(r.height() / bounds.height());
    // Written as a negated comparison so that a NaN count also falls back to a single copy.
    if (!(columns * rows <= kMostCopies))
        return cell.translated(r.topLeft());
    QPainterPath all;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            all.addPath(cell.translated(r.left() + column * bounds.width(), r.top() + row * bounds.height()));
    }
    return all;
}

QPainterPath dataPath(const StyleObject& shape, const QRectF& r)
{
    QPainterPath path = storedPath(shape);
    const QRectF bounds = path.boundingRect();
    // An empty path, or one with zero width or height such as a straight horizontal line, is
    // returned unplaced.
    if (path.isEmpty() || bounds.isEmpty())
        return path;
    const QString wrap = StyleIdent(shape, QStringLiteral("WrapMode"));
    if (is(wrap, "Tile"))
        return tiles(path, bounds, r);
    QTransform place;
    if (is(wrap, "Original")) {
        // Original keeps the path's own coordinates, offset by the rectangle's corner.
        place.translate(r.left(), r.top());
    } else if (is(wrap, "Fit")) {
        // Fit scales both axes by the smaller ratio and centres the result: bounds (0,0,10,20) in
        // (0,0,100,100) scale by 5 and shift by (25, 0).
        const qreal scale = std::min(r.width() / bounds.width(), r.height() / bounds.height());
        place.translate(r.center().x() - bounds.center().x() * scale, r.center().y() - bounds.center().y() * scale);
        place.scale(scale, scale);
    } else {
        // Otherwise each axis stretches the bounds onto the rectangle; the transform moves the
        // bounds to the origin, scales, then moves them to r's corner.
        place.translate(r.left(), r.top());
        place.scale(r.width() / bounds.width(), r.height() / bounds.height());
        place.translate(-bounds.left(), -bounds.top());
    }
    return place.map(path);
}

QPainterPath arcPath(const StyleObject& shape, const QRectF& r, bool pie)
{
    // The framework's angles run clockwise, Qt's counter-clockwise.
    const qreal start = StyleNumber(shape, QStringLiteral("StartAngle"));
    // EndAngle is the sweep, not an end angle. Negating both turns clockwise angles into Qt's:
    // StartAngle 0 and EndAngle 90 run from three o'clock down to six.
    const qreal sweep = StyleNumber(shape, QStringLiteral("EndAngle"), -90);
    QPainterPath path;
    // A pie starts and closes at the centre; an arc starts on the ellipse and stays open.
    if (pie)
        path.moveTo(r.center());
    else
        path.arcMoveTo(r, -start);
    path.arcTo(r, -start, -sweep);
    if (pie)
        path.closeSubpath();
    return path;
}

QPainterPath outline(const StyleObject& shape, const QRectF& r)
{
    QPainterPath path;
    if (StyleInherits(shape, "TPath")) {
        path = dataPath(shape, r);
    } else if (StyleInherits(shape, "TPie") || StyleInherits(shape, "TArc")) {
        path = arcPath(shape, r, StyleInherits(shape, "TPie"));
    } else if (StyleInherits(shape, "TCircle")) {
        // A circle takes the largest square centred in the rectangle.
        const qreal side = std::min(r.width(), r.height());
        path.addEllipse(QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side));
    } else if (StyleInherits(shape, "TEllipse")) {
        path.addEllipse(r);
    } else if (StyleInherits(shape, "TRoundRect")) {
        // Half the shorter side fully rounds the short ends; Corners and CornerType still apply.
        const qreal radius = std::min(r.width(), r.height()) / 2;
        path = cornerPath(shape, r, radius, radius);
    } else if (StyleInherits(shape, "TLine")) {
        const QString type = StyleIdent(shape, QStringLiteral("LineType"));
        // The default is the diagonal from top left to bottom right; Top, Left, Bottom and Right
        // each draw that edge.
        path.moveTo(is(type, "Bottom") ? r.bottomLeft() : is(type, "Right") ? r.topRight() : r.topLeft());
        path.lineTo(is(type, "Top") ? r.topRight() : is(type, "Left") ? r.bottomLeft() : r.bottomRight());
    } else {
        // Any other shape is a rectangle with XRadius and YRadius corners.
        path = cornerPath(shape, r, StyleNumber(shape, QStringLiteral("XRadius")), StyleNumber(shape, QStringLiteral("YRadius")));
    }
    return path;
}

bool allSides(const StyleObject& shape)
{
    // Only rectangles can draw some sides; every other shape strokes its whole outline.
    if (!StyleInherits(shape, "TRectangle"))
        return true;
    static const char* const kSides[] = {"Top", "Left", "Bottom", "Right"};
    return std::all_of(std::begin(kSides), std::end(kSides),
                       [&](const char* side) { return StyleHasMember(shape, QStringLiteral("Sides"), side); });
}

}  // namespace

void DrawStyleShape(QPainter& painter, const StyleObject& shape, const QRectF& rect)
{
    const QPen pen = strokeOf(shape, rect);
    // The stroke lies inside the shape's rectangle.
    const qreal inset = pen.style() == Qt::NoPen ? 0 : pen.widthF() / 2;
    const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
    const QPainterPath path = outline(shape, inner);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (tiledPath(shape))
        painter.setClipRect(rect, Qt::IntersectClip);
    // Lines and arcs are open outlines and get no fill.
    if (!StyleInherits(shape, "TLine") && !StyleInherits(shape, "TArc"))
        painter.fillPath(path, brushOf(shape, QStringLiteral("Fill"), inner));
    if (pen.style() != Qt::NoPen) {
        if (allSides(shape)) {
            painter.strokePath(path, pen);
        } else {
            // Partial sides are drawn as straight lines on the inner rectangle, without the corner
            // cuts.
            painter.setPen(pen);
            auto side = [&](const char* name, QPointF a, QPointF b) {
                if (StyleHasMember(shape, QStringLiteral("Sides"), name))
                    painter.drawLine(a, b);
            };
            side("Top", inner.topLeft(), inner.topRight());
            side("Bottom", inner.bottomLeft(), inner.bottomRight());
            side("Left", inner.topLeft(), inner.bottomLeft());
            side("Right", inner.topRight(), inner.bottomRight());
        }
    }
    painter.restore();
}

}  // namespace fmx

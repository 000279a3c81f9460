/*
 * Draws a style's parts as vector art into atlas images. partLayouts lists every part with its
 * group, states and glyphs. layoutAtlases turns each combination of glyph and state into a slot,
 * shelf-packed into the atlas that palette.groupAtlas assigns to the part's group, with size and
 * caps taken from geometry(). drawAtlas then paints each slot of one atlas, clipped to its rect,
 * through drawPart, which picks a per-part painter driven by the palette's colours, finish and
 * flags. Drawing happens in logical pixels under a painter scale, so one layout serves every
 * scale; drawSpinner separately paints a strip of spinner frames.
 */
#include "Atlas.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace stylegen {

namespace {

// One entry per part: group chooses the atlas, and every glyph is combined with every state, one
// slot each; mobileOnly entries are left out for non-mobile palettes.
struct PartLayout {
    Part part;
    Group group;
    std::vector<State> states;
    std::vector<Glyph> glyphs = {Glyph::None};
    bool mobileOnly = false;
};

// Symbols of the small edit, spin and calendar buttons.
const std::vector<Glyph> kButtonGlyphs{Glyph::Cross, Glyph::Search, Glyph::Eye, Glyph::Ellipsis, Glyph::ChevronDown,
                                       Glyph::ChevronUp, Glyph::ChevronLeft, Glyph::ChevronRight, Glyph::Plus,
                                       Glyph::Minus};
// The four directions of the scroll bar step arrows, one slot each per state.
const std::vector<Glyph> kArrowGlyphs{Glyph::ChevronLeft, Glyph::ChevronRight, Glyph::ChevronUp, Glyph::ChevronDown};
// Menu marks, list accessories, stepper signs.
const std::vector<Glyph> kMarkGlyphs{Glyph::Tick, Glyph::ChevronRight, Glyph::Info, Glyph::Plus, Glyph::Minus, Glyph::Search};

// Built once; the order of the entries is the packing order, so it fixes where every slot lands.
// Example: GlyphButton gives 3 states × 10 glyphs = 30 slots.
const std::vector<PartLayout>& partLayouts()
{
    using enum State;
    static const std::vector<PartLayout> layouts{
        {Part::Button, Group::Controls, {Normal, Hot, Pressed, Focused}},
        {Part::Field, Group::Controls, {Normal, Focused}},
        {Part::Combo, Group::Controls, {Normal, Hot, Pressed, Focused}},
        {Part::ListFrame, Group::Controls, {Normal}},
        {Part::ListItem, Group::Controls, {Normal, Active}},
        {Part::Check, Group::Marks, {Normal, Hot, Pressed, Focused, Active}},
        {Part::Radio, Group::Marks, {Normal, Hot, Pressed, Focused, Active}},
        {Part::Ring, Group::Marks, {Normal}},
        {Part::Groove, Group::Sliders, {Normal}},
        {Part::TrackFill, Group::Sliders, {Normal}},
        {Part::Thumb, Group::Sliders, {Normal, Hot, Pressed, Focused}},
        {Part::ScrollTrack, Group::Sliders, {Normal}},
        {Part::ScrollThumb, Group::Sliders, {Normal, Hot, Pressed}},
        {Part::Toolbar, Group::Chrome, {Normal}},
        {Part::Panel, Group::Chrome, {Normal}},
        {Part::Splitter, Group::Chrome, {Normal}},
        {Part::VGroove, Group::Sliders, {Normal}},
        {Part::VTrackFill, Group::Sliders, {Normal}},
        {Part::VThumb, Group::Sliders, {Normal, Hot, Pressed, Focused}},
        {Part::HScrollTrack, Group::Sliders, {Normal}},
        {Part::HScrollThumb, Group::Sliders, {Normal, Hot, Pressed}},
        {Part::ScrollArrow, Group::Sliders, {Normal, Hot, Pressed}, kArrowGlyphs},
        {Part::Header, Group::Controls, {Normal, Hot, Pressed}},
        {Part::TabTop, Group::Controls, {Normal, Hot, Active}},
        {Part::TabBottom, Group::Controls, {Normal, Active}},
        {Part::Popup, Group::Chrome, {Normal}},
        {Part::Dial, Group::Sliders, {Normal}},
        {Part::GlyphButton, Group::Controls, {Normal, Hot, Pressed}, kButtonGlyphs},
        {Part::CircleButton, Group::Controls, {Normal, Hot, Pressed}},
        {Part::Expander, Group::Marks, {Normal, Active}},
        {Part::Switch, Group::Marks, {Normal, Active}},
        {Part::Glyph, Group::Marks, {Normal}, kMarkGlyphs},
        {Part::SizeGrip, Group::Chrome, {Normal}},
        {Part::ToolFace, Group::Chrome, {Normal, Hot, Pressed}},
        {Part::SegmentLeft, Group::Controls, {Normal, Pressed}, {Glyph::None}, true},
        {Part::SegmentMiddle, Group::Controls, {Normal, Pressed}, {Glyph::None}, true},
        {Part::SegmentRight, Group::Controls, {Normal, Pressed}, {Glyph::None}, true},
        {Part::DeleteButton, Group::Controls, {Normal, Pressed}, {Glyph::None}, true},
        {Part::Dot, Group::Marks, {Normal, Active}, {Glyph::None}, true},
        {Part::Loupe, Group::Chrome, {Normal}, {Glyph::None}, true},
        {Part::ToolGlyph, Group::Chrome, {Normal},
         {Glyph::Action, Glyph::Plus, Glyph::ArrowDown, Glyph::ArrowLeft, Glyph::ArrowRight, Glyph::ArrowUp,
          Glyph::ChevronLeft, Glyph::ChevronRight, Glyph::Bookmarks, Glyph::Camera, Glyph::Compose, Glyph::Cross,
          Glyph::Ellipsis, Glyph::Tick, Glyph::FastForward, Glyph::Info, Glyph::Organize, Glyph::PageCurl,
          Glyph::Pause, Glyph::Play, Glyph::Refresh, Glyph::Reply, Glyph::Rewind, Glyph::Search, Glyph::Stop,
          Glyph::Trash},
         true},
    };
    return layouts;
}

// Rounds up to an even integer: 5.5 gives 6, 6 stays 6, 7 gives 8.
int even(double v) { return 2 * int(std::ceil(v / 2)); }

// Room around a raised body for its shadow or focus ring.
double bodyMargin(const Palette& p) { return p.finish == Finish::Gradient || p.finish == Finish::Aqua ? 2 : 1; }

// size is the slot's logical size; caps are carried into the slot unchanged.
struct Geometry {
    QSize size;
    QMargins caps;
};

Geometry geometry(Part part, const Palette& p)
{
    // The corner cap covers the radius, the shadow margin, the border and one pixel, made even.
    // Example: radius 4, margin 1, border 1 gives 7, so 8.
    const int corner = even(p.radius + bodyMargin(p) + p.border + 1);
    // Capped at 12 so that both vertical caps fit in the 28-high parts: 12 + 12 = 24.
    const int vcorner = std::min(corner, 12);
    switch (part) {
    case Part::Button:
    case Part::Field: return {{44, 28}, {corner, vcorner, corner, vcorner}};
    // A right cap of 26 holds the 20-pixel arrow area that drawCombo keeps at the body's right
    // plus the margin.
    case Part::Combo: return {{60, 28}, {corner, vcorner, 26, vcorner}};
    case Part::ListFrame: return {{32, 32}, {6, 6, 6, 6}};
    case Part::ListItem: return {{32, 24}, {4, 4, 4, 4}};
    case Part::Check:
    case Part::Radio: return {{20, 20}, {}};
    case Part::Ring: return {{14, 14}, {}};
    case Part::Groove:
    case Part::TrackFill: return {{32, 6}, {4, 0, 4, 0}};
    // The palette sets the thumb size; the vertical thumb takes it transposed.
    case Part::Thumb: return {p.thumb, {}};
    case Part::ScrollTrack: return {{16, 32}, {0, 4, 0, 4}};
    case Part::ScrollThumb: return {{16, 32}, {0, 8, 0, 8}};
    case Part::Toolbar: return {{32, 32}, {4, 4, 4, 4}};
    case Part::Panel: return {{32, 32}, {8, 8, 8, 8}};
    case Part::Splitter: return {{10, 32}, {2, 0, 2, 0}};
    case Part::VGroove:
    case Part::VTrackFill: return {{6, 32}, {0, 4, 0, 4}};
    case Part::VThumb: return {p.thumb.transposed(), {}};
    case Part::HScrollTrack: return {{32, 16}, {4, 0, 4, 0}};
    case Part::HScrollThumb: return {{32, 16}, {8, 0, 8, 0}};
    case Part::ScrollArrow: return {{16, 16}, {}};
    case Part::Header: return {{32, 24}, {4, 4, 4, 4}};
    case Part::TabTop:
    case Part::TabBottom: return {{40, 28}, {8, 8, 8, 8}};
    case Part::Popup: return {{40, 40}, {12, 12, 12, 12}};
    case Part::Dial: return {{32, 32}, {}};
    case Part::GlyphButton: return {{20, 20}, {}};
    case Part::CircleButton: return {{28, 28}, {}};
    case Part::Expander: return {{16, 16}, {}};
    case Part::Switch: return {p.mobile ? QSize(52, 32) : QSize(40, 22), {}};
    case Part::Glyph: return {{16, 16}, {}};
    case Part::SizeGrip: return {{16, 16}, {}};
    case Part::ToolFace: return {{32, 32}, {8, 8, 8, 8}};
    case Part::SegmentLeft: return {{32, 28}, {corner, vcorner, 2, vcorner}};
    case Part::SegmentMiddle: return {{32, 28}, {2, vcorner, 2, vcorner}};
    case Part::SegmentRight: return {{32, 28}, {2, vcorner, corner, vcorner}};
    case Part::DeleteButton: return {{44, 28}, {corner, vcorner, corner, vcorner}};
    case Part::Dot: return {{8, 8}, {}};
    case Part::Loupe: return {{48, 48}, {}};
    case Part::ToolGlyph: return {{24, 24}, {}};
    }
    // Reached only for a value outside the enumerators; it gives an empty size.
    return {};
}

// ---- colour helpers

QColor qc(QRgb c) { return QColor::fromRgba(c); }

// Linear blend per channel, alpha included, rounded to the nearest integer: t = 0 gives a, t = 1
// gives b. Example: black and white at 0.5 give 127.5 per channel, rounded to 128.
QRgb mix(QRgb a, QRgb b, double t)
{
    auto ch = [&](int sa, int sb) { return int(std::lround(sa + (sb - sa) * t)); };
    return qRgba(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)), ch(qAlpha(a), qAlpha(b)));
}
// Both keep c's alpha, so only the colour moves toward white or black.
QRgb lighter(QRgb c, double t) { return mix(c, qRgba(255, 255, 255, qAlpha(c)), t); }
QRgb darker(QRgb c, double t) { return mix(c, qRgba(0, 0, 0, qAlpha(c)), t); }
QRgb withAlpha(QRgb c, int alpha) { return qRgba(qRed(c), qGreen(c), qBlue(c), alpha); }

// A gradient from the rect's top to its bottom; stops at 0 and 1 fall on those edges.
QLinearGradient vertical(const QRectF& r) { return QLinearGradient(r.topLeft(), r.bottomLeft()); }

// The fill of a raised surface in the platform's finish.
QBrush faceBrush(const Palette& p, QRgb base, const QRectF& r)
{
    // Flat returns a plain colour and never uses the gradient.
    QLinearGradient g = vertical(r);
    switch (p.finish) {
    case Finish::Flat: return qc(base);
    case Finish::Gradient:
        g.setColorAt(0, qc(lighter(base, 0.10)));
        g.setColorAt(1, qc(darker(base, 0.04)));
        break;
    // The stops at 0.48 and 0.52 make a sharp step at mid-height between a bright upper half and
    // the base.
    case Finish::Glossy:
        g.setColorAt(0, qc(lighter(base, 0.60)));
        g.setColorAt(0.48, qc(lighter(base, 0.30)));
        g.setColorAt(0.52, qc(darker(base, 0.02)));
        g.setColorAt(1, qc(darker(base, 0.08)));
        break;
    // Darkest at the top and lightest at the bottom; aquaHighlight then adds a gel over the upper
    // half.
    case Finish::Aqua:
        g.setColorAt(0, qc(darker(base, 0.12)));
        g.setColorAt(0.5, qc(base));
        g.setColorAt(1, qc(lighter(base, 0.45)));
        break;
    }
    return g;
}

void fillRounded(QPainter& g, const QRectF& r, double radius, const QBrush& brush)
{
    // No pen, so the fill is not stroked and stays within r.
    g.setPen(Qt::NoPen);
    g.setBrush(brush);
    g.drawRoundedRect(r, radius, radius);
}

void outline(QPainter& g, const QRectF& r, double radius, QRgb colour, double width)
{
    // A fully transparent colour means the palette has no such edge, so nothing is drawn.
    if (qAlpha(colour) == 0)
        return;
    // The rect is inset by half the pen width so that the stroke lies inside r, and the radius
    // shrinks by the same amount, never below 0. Example: r from 0 to 20 with width 1 is stroked
    // along 0.5 to 19.5.
    const double h = width / 2;
    g.setPen(QPen(qc(colour), width));
    g.setBrush(Qt::NoBrush);
    g.drawRoundedRect(r.adjusted(h, h, -h, -h), std::max(0.0, radius - h), std::max(0.0, radius - h));
}

void dropShadow(QPainter& g, const QRectF& body, double radius)
{
    // Two layers moved one pixel down: a wider, fainter one, then one of the body's own shape.
    // They are drawn before the body, so only the lower edge stays visible.
    fillRounded(g, body.translated(0, 1).adjusted(-0.5, 0, 0.5, 0.5), radius + 0.5, qc(0x14000000));
    fillRounded(g, body.translated(0, 1), radius, qc(0x2A000000));
}

// The gel highlight over the upper half of an aqua body.
void aquaHighlight(QPainter& g, const QRectF& body, double radius)
{
    // Inset from each side by 0.4 × radius + 1 and covering the top 45 %. Example: body 40 × 24
    // with radius 4 gives width 34.8 and height 10.8; the radius is limited to half that height.
    const QRectF top(body.left() + radius * 0.4 + 1, body.top() + 1, body.width() - radius * 0.8 - 2, body.height() * 0.45);
    QLinearGradient h = vertical(top);
    h.setColorAt(0, qc(0xE6FFFFFF));
    h.setColorAt(1, qc(0x20FFFFFF));
    fillRounded(g, top, std::min(radius, top.height() / 2), h);
}

void focusRing(QPainter& g, const Palette& p, const QRectF& body, double radius)
{
    // Gradient and Aqua finishes draw a translucent 2.5-pixel ring outside the body; the others
    // stroke the body's own edge in the focus colour at border width.
    if (p.finish == Finish::Gradient || p.finish == Finish::Aqua)
        outline(g, body.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, withAlpha(p.focus, 0xC0), 2.5);
    else
        outline(g, body, radius, p.focus, p.border);
}

void chevron(QPainter& g, const QPointF& c, double w, bool down, QRgb colour, double pen)
{
    // The sign of h flips the point. Example: w = 8 pointing down runs from y − 2 at the arms to y
    // + 2 at the tip.
    const double h = w / 2 * (down ? 1 : -1);
    QPainterPath path;
    path.moveTo(c.x() - w / 2, c.y() - h / 2);
    path.lineTo(c.x(), c.y() + h / 2);
    path.lineTo(c.x() + w / 2, c.y() - h / 2);
    g.setPen(QPen(qc(colour), pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(Qt::NoBrush);
    g.drawPath(path);
}

void tick(QPainter& g, const QRectF& box, QRgb colour)
{
    // Points are fractions of the box, so the tick scales with it; the pen is 15 % of the box
    // width.
    QPainterPath path;
    path.moveTo(box.left() + box.width() * 0.24, box.top() + box.height() * 0.52);
    path.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
    path.lineTo(box.left() + box.width() * 0.77, box.top() + box.height() * 0.30);
    g.setPen(QPen(qc(colour), box.width() * 0.15, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(Qt::NoBrush);
    g.drawPath(path);
}

// ---- parts

QRgb faceFor(const Palette& p, State s)
{
    // Focused changes the face only for palettes without an edge (alpha 0), since drawButton draws
    // the focus ring only when the edge is visible.
    switch (s) {
    case State::Hot: return p.faceHot;
    case State::Pressed: return p.facePressed;
    case State::Focused: return qAlpha(p.edge) == 0 ? mix(p.face, p.focus, 0.35) : p.face;
    default: return p.face;
    }
}

QRgb edgeFor(const Palette& p, State s)
{
    // States other than Hot and Pressed, Focused included, keep the plain edge; focus is shown by
    // the ring or the face.
    switch (s) {
    case State::Hot: return p.edgeHot;
    case State::Pressed: return p.edgePressed;
    default: return p.edge;
    }
}

void drawButton(QPainter& g, const Palette& p, const QRectF& r, State s)
{
    const QRectF body = r.adjusted(bodyMargin(p), bodyMargin(p), -bodyMargin(p), -bodyMargin(p));
    // A pressed button loses its shadow, so it looks pushed in.
    if (p.shadow && s != State::Pressed)
        dropShadow(g, body, p.radius);
    // Order: shadow, face, gel, edge, then the focus ring on top.
    fillRounded(g, body, p.radius, faceBrush(p, faceFor(p, s), body));
    if (p.finish == Finish::Aqua)
        aquaHighlight(g, body, p.radius);
    outline(g, body, p.radius, edgeFor(p, s), p.border);
    if (s == State::Focused && qAlpha(p.edge) != 0)
        focusRing(g, p, body, p.radius);
}

void drawField(QPainter& g, const Palette& p, const QRectF& r, State s)
{
    // The underline look draws only a bottom line, 2 pixels when focused, ending 3 pixels above
    // the bottom. Example: r from y 0 to 28, focused, fills y 23 to 25.
    if (p.fieldLook == FieldLook::Underline) {
        const double width = s == State::Focused ? 2 : 1;
        g.fillRect(QRectF(r.left() + 1, r.bottom() - 3 - width, r.width() - 2, width),
                   qc(s == State::Focused ? p.focus : p.fieldEdge));
        return;
    }
    const QRectF body = r.adjusted(bodyMargin(p), bodyMargin(p), -bodyMargin(p), -bodyMargin(p));
    // Fields round at most 6 pixels, whatever the palette's radius.
    const double radius = std::min(p.radius, 6.0);
    QBrush fill = qc(p.field);
    if (p.finish == Finish::Glossy || p.finish == Finish::Aqua) {
        // A sunken field: a faint shade along the top edge.
        QLinearGradient inner = vertical(body);
        inner.setColorAt(0, qc(darker(p.field, 0.06)));
        inner.setColorAt(0.25, qc(p.field));
        fill = inner;
    }
    fillRounded(g, body, radius, fill);
    outline(g, body, radius, p.fieldEdge, p.border);
    if (s == State::Focused)
        focusRing(g, p, body, radius);
}

void drawCombo(QPainter& g, const Palette& p, const QRectF& r, State s)
{
    const double m = bodyMargin(p);
    const QRectF body = r.adjusted(m, m, -m, -m);
    const QRectF arrow(body.right() - 20, body.top(), 20, body.height());
    if (p.fieldLook == FieldLook::Underline) {
        // In the underline look a pressed combo shows as a focused field.
        drawField(g, p, r, s == State::Focused || s == State::Pressed ? State::Focused : State::Normal);
        QPainterPath tri;
        const QPointF c = arrow.center();
        tri.moveTo(c.x() - 4, c.y() - 2);
        tri.lineTo(c.x() + 4, c.y() - 2);
        tri.lineTo(c.x(), c.y() + 2);
        g.setPen(Qt::NoPen);
        g.setBrush(qc(p.fieldEdge));
        g.drawPath(tri);
        return;
    }
    drawButton(g, p, r, s);
    if (p.finish == Finish::Gradient || p.finish == Finish::Aqua) {
        // Mac pop-ups: an accent cap holding up and down arrows.
        QPainterPath clip;
        clip.addRoundedRect(body, p.radius, p.radius);
        g.save();
        g.setClipPath(clip, Qt::IntersectClip);
        // The cap starts 2 pixels into the arrow area.
        const QRectF cap = arrow.adjusted(2, 0, 0, 0);
        g.setClipRect(cap, Qt::IntersectClip);
        g.fillRect(cap, faceBrush(p, s == State::Pressed ? darker(p.accent, 0.15) : p.accent, cap));
        if (p.finish == Finish::Aqua)
            aquaHighlight(g, cap.adjusted(-p.radius, 0, 0, 0), p.radius);
        g.restore();
        // The edge is stroked again after restore, because the accent fill covered it at the cap.
        outline(g, body, p.radius, edgeFor(p, s), p.border);
        chevron(g, cap.center() - QPointF(0, 3), 6, false, 0xFFFFFFFF, 1.5);
        chevron(g, cap.center() + QPointF(0, 3), 6, true, 0xFFFFFFFF, 1.5);
        return;
    }
    if (p.finish == Finish::Glossy) {
        // Glossy finishes separate the arrow area with a half-transparent line, offset half a
        // pixel to fall on one pixel column.
        g.setPen(QPen(qc(withAlpha(edgeFor(p, s), 0x80)), 1));
        g.drawLine(QPointF(arrow.left() + 0.5, body.top() + 4), QPointF(arrow.left() + 0.5, body.bottom() - 4));
    }
    // Other finishes show one down chevron, moved a pixel right, in the button text colour.
    chevron(g, arrow.center() + QPointF(1, 0), 8, true, s == State::Pressed ? p.buttonTextPressed : p.buttonText, 1.5);
}

void drawListFrame(QPainter& g, const Palette& p, const QRectF& r)
{
    const QRectF body = r.adjusted(1, 1, -1, -1);
    const double radius = std::min(p.radius, 4.0);
    // Only a flat finish with shadow lifts the frame off the window.
    if (p.shadow && p.finish == Finish::Flat)
        dropShadow(g, body, radius);
    fillRounded(g, body, radius, qc(p.field));
    // The underline look uses a fixed faint black edge; the others blend the field edge 45 %
    // toward the window.
    outline(g, body, radius, p.fieldLook == FieldLook::Underline ? 0x1F000000 : mix(p.fieldEdge, p.window, 0.45), 1);
}

void drawListItem(QPainter& g, const Palette& p, const QRectF& r, State s)
{
    // Normal rows draw at most a hairline; every other state fills the selection in the finish's
    // manner.
    if (s == State::Normal) {
        // Mobile lists separate rows with a hairline; desktop rows are bare.
        if (p.mobile)
            g.fillRect(QRectF(r.left() + 4, r.bottom() - 1, r.width() - 4, 1), qc(withAlpha(p.fieldEdge, 0x90)));
        return;
    }
    const QRectF body = r.adjusted(0, 0, 0, 0);
    switch (p.finish) {
    case Finish::Glossy: {
        QLinearGradient gl = vertical(body);
        gl.setColorAt(0, qc(lighter(p.selection, 0.6)));
        gl.setColorAt(1, qc(p.selection));
        // Glossy selection is inset by 1 and rounded by 2, with an edge blended toward the accent.
        fillRounded(g, body.adjusted(1, 1, -1, -1), 2, gl);
        outline(g, body.adjusted(1, 1, -1, -1), 2, mix(p.selection, p.accent, 0.45), 1);
        break;
    }
    case Finish::Gradient:
    case Finish::Aqua: {
        QLinearGradient gl = vertical(body);
        gl.setColorAt(0, qc(lighter(p.selection, 0.15)));
        gl.setColorAt(1, qc(darker(p.selection, 0.08)));
        g.fillRect(body, gl);
        // A one-pixel darker line along the top of the selection.
        g.fillRect(QRectF(body.left(), body.top(), body.width(), 1), qc(darker(p.selection, 0.15)));
        break;
    }
    case Finish::Flat:
        g.fillRect(body, qc(p.selection));
        break;
    }
}

void drawMark(QPainter& g, const Palette& p, const QRectF& r, State s, bool radio)
{
    // The mark is a centred square, 16 on mobile and 14 otherwise, whatever r's size.
    const double size = p.mobile ? 16 : 14;
    const QRectF box(r.center().x() - size / 2, r.center().y() - size / 2, size, size);
    // Radios are always round; checks are round when the palette asks for circle marks.
    const bool round = radio || p.check == MarkShape::Circle;
    const double radius = round ? size / 2 : std::min(p.radius, 3.0);
    const bool on = s == State::Active;
    // Hot leans 60 % toward the focus colour, Pressed uses a darker focus colour, Focused the
    // focus colour; the rest use the mark edge.
    const QRgb edge = s == State::Hot        ? mix(p.markEdge, p.focus, 0.6)
                      : s == State::Pressed  ? darker(p.focus, 0.2)
                      : s == State::Focused  ? p.focus
                                             : p.markEdge;
    const double pen = p.border;

    if (p.shadow && p.finish != Finish::Flat)
        dropShadow(g, box, radius);
    // Three paths: an accent ring with a dot for ring-style radios, a filled accent mark with
    // white symbol, or a field box that gains an accent symbol when on.
    if (on && radio && p.ringRadio) {
        fillRounded(g, box, radius, qc(p.field));
        outline(g, box, radius, p.accent, pen);
        const double d = size * 0.25;
        fillRounded(g, box.adjusted(d, d, -d, -d), size / 2 - d, qc(p.accent));
        return;
    }
    if (on && p.filledMarks) {
        fillRounded(g, box, radius, faceBrush(p, p.accent, box));
        if (p.finish == Finish::Aqua)
            aquaHighlight(g, box, radius);
        outline(g, box, radius, darker(p.accent, 0.2), 1);
        if (radio) {
            // The white dot covers the middle 32 % of the box (0.34 inset from each side).
            const double d = size * 0.34;
            fillRounded(g, box.adjusted(d, d, -d, -d), size / 2 - d, qc(0xFFFFFFFF));
        } else {
            tick(g, box, 0xFFFFFFFF);
        }
        return;
    }
    // Hot and Pressed tint the field toward the matching faces.
    QRgb fill = p.field;
    if (s == State::Hot)
        fill = mix(p.field, p.faceHot, 0.5);
    else if (s == State::Pressed)
        fill = mix(p.field, p.facePressed, 0.6);
    QBrush brush = qc(fill);
    // Finishes other than flat shade the box darker at the top, so it reads as sunken.
    if (p.finish != Finish::Flat) {
        QLinearGradient gl = vertical(box);
        gl.setColorAt(0, qc(darker(fill, 0.10)));
        gl.setColorAt(1, qc(fill));
        brush = gl;
    }
    fillRounded(g, box, radius, brush);
    outline(g, box, radius, edge, pen);
    // Off states end after the box and edge.
    if (!on)
        return;
    const QRgb glyph = darker(p.accent, 0.25);
    if (radio) {
        const double d = size * 0.3;
        fillRounded(g, box.adjusted(d, d, -d, -d), size / 2 - d, qc(glyph));
    } else {
        tick(g, box, glyph);
    }
}

void drawRing(QPainter& g, const Palette& p, const QRectF& r)
{
    g.setBrush(Qt::NoBrush);
    // A dark ring in the text colour with a white ring inside it, so the ring shows on both light
    // and dark ground.
    g.setPen(QPen(qc(p.text), 1.5));
    g.drawEllipse(r.adjusted(1, 1, -1, -1));
    g.setPen(QPen(qc(0xFFFFFFFF), 1.5));
    g.drawEllipse(r.adjusted(2.5, 2.5, -2.5, -2.5));
}

QRectF trackBody(const Palette& p, const QRectF& r)
{
    // A horizontal band across the full width, 2 thick on mobile and 4 otherwise, centred.
    // Example: r 32 × 6 at y 0 gives y 1 to 5.
    const double h = p.mobile ? 2 : 4;
    return QRectF(r.left(), r.center().y() - h / 2, r.width(), h);
}

void drawGroove(QPainter& g, const Palette& p, const QRectF& r, bool filled)
{
    const QRectF body = trackBody(p, r);
    // Square ends when the palette's radius is 0, otherwise fully round ends.
    const double radius = p.radius == 0 ? 0 : body.height() / 2;
    if (filled) {
        // The filled part is an accent face with no edge.
        fillRounded(g, body, radius, faceBrush(p, p.accent, body));
        return;
    }
    // Glossy and Aqua grooves are shaded dark at the top and outlined, so they look sunken.
    if (p.finish == Finish::Glossy || p.finish == Finish::Aqua) {
        QLinearGradient gl = vertical(body);
        gl.setColorAt(0, qc(darker(p.groove, 0.25)));
        gl.setColorAt(1, qc(lighter(p.groove, 0.3)));
        fillRounded(g, body, radius, gl);
        outline(g, body, radius, withAlpha(darker(p.groove, 0.35), 0xC0), 0.75);
        return;
    }
    fillRounded(g, body, radius, qc(p.groove));
}

void drawThumb(QPainter& g, const Palette& p, const QRectF& r, State s)
{
    // A square thumb size makes a round thumb; with a shadow it keeps 2 pixels at the sides and
    // 2.5 at the bottom for the shadow's downward offset.
    const bool round = p.thumb.width() == p.thumb.height();
    const double m = round && p.shadow ? 2 : 1;
    const QRectF body = r.adjusted(m, m, -m, round && p.shadow ? -2.5 : -m);
    const double radius = round ? body.width() / 2 : std::min(p.radius, 2.0);
    const QRgb face = s == State::Hot ? p.thumbHot : s == State::Pressed ? p.thumbPressed : p.thumbFace;
    // Round thumbs also get a shadow when their edge is mostly transparent (alpha below 0x80), so
    // they stand off the track.
    if (round && (p.shadow || qAlpha(p.thumbEdge) < 0x80))
        dropShadow(g, body, radius);
    fillRounded(g, body, radius, faceBrush(p, face, body));
    if (p.finish == Finish::Aqua)
        aquaHighlight(g, body, radius);
    // Focus shows as the edge colour, not as a ring.
    outline(g, body, radius, s == State::Focused ? p.focus : p.thumbEdge, 1);
}

void drawScrollTrack(QPainter& g, const Palette& p, const QRectF& r)
{
    // A transparent track marks overlay scroll bars: no track is drawn.
    if (qAlpha(p.scrollTrack) == 0)
        return;
    // Shaded from left to right across a vertical track; the left line is drawn fully opaque.
    QLinearGradient gl(r.topLeft(), r.topRight());
    gl.setColorAt(0, qc(p.finish == Finish::Flat ? p.scrollTrack : darker(p.scrollTrack, 0.06)));
    gl.setColorAt(1, qc(p.scrollTrack));
    g.fillRect(r, gl);
    g.fillRect(QRectF(r.left(), r.top(), 1, r.height()), qc(withAlpha(darker(p.scrollTrack, 0.12), 0xFF)));
}

void drawScrollThumb(QPainter& g, const Palette& p, const QRectF& r, State s)
{
    // Hot darkens the thumb by 15 %, Pressed by 45 %.
    const QRgb base = s == State::Hot ? darker(p.scrollThumb, 0.15) : s == State::Pressed ? darker(p.scrollThumb, 0.45)
                                                                                          : p.scrollThumb;
    if (qAlpha(p.scrollTrack) == 0) {
        // Overlay scroll bars: a slim pill.
        const double w = p.mobile ? 4 : 7;
        const QRectF pill(r.center().x() - w / 2, r.top() + 2, w, r.height() - 4);
        fillRounded(g, pill, w / 2, qc(base));
        return;
    }
    const QRectF body = r.adjusted(3, 1, -2, -1);
    const double radius = std::min(p.radius, 3.0);
    QBrush brush = qc(base);
    if (p.finish != Finish::Flat) {
        // The shading runs across the thumb's width with a sharp step at its middle.
        QLinearGradient gl(body.topLeft(), body.topRight());
        gl.setColorAt(0, qc(lighter(base, 0.5)));
        gl.setColorAt(0.5, qc(lighter(base, 0.2)));
        gl.setColorAt(0.51, qc(base));
        gl.setColorAt(1, qc(darker(base, 0.05)));
        brush = gl;
    }
    fillRounded(g, body, radius, brush);
    if (p.finish != Finish::Flat)
        outline(g, body, radius, darker(base, 0.35), 1);
}

void drawToolbar(QPainter& g, const Palette& p, const QRectF& r)
{
    QLinearGradient gl = vertical(r);
    switch (p.finish) {
    // Flat uses one colour at both stops, which gives a plain fill.
    case Finish::Flat:
        gl.setColorAt(0, qc(p.bar));
        gl.setColorAt(1, qc(p.bar));
        break;
    case Finish::Gradient:
        gl.setColorAt(0, qc(lighter(p.bar, 0.45)));
        gl.setColorAt(1, qc(p.bar));
        break;
    case Finish::Glossy:
        gl.setColorAt(0, qc(lighter(p.bar, 0.7)));
        gl.setColorAt(0.5, qc(lighter(p.bar, 0.35)));
        gl.setColorAt(0.51, qc(p.bar));
        gl.setColorAt(1, qc(lighter(p.bar, 0.2)));
        break;
    case Finish::Aqua:
        gl.setColorAt(0, qc(lighter(p.bar, 0.5)));
        gl.setColorAt(1, qc(darker(p.bar, 0.08)));
        break;
    }
    // Flat bars with shadow give their bottom 3 pixels to a fading shadow and return without edge
    // lines.
    const bool castsShadow = p.shadow && p.finish == Finish::Flat;
    const QRectF body = castsShadow ? r.adjusted(0, 0, 0, -3) : r;
    g.fillRect(body, gl);
    if (castsShadow) {
        QLinearGradient sh(QPointF(0, body.bottom()), QPointF(0, r.bottom()));
        sh.setColorAt(0, qc(0x40000000));
        sh.setColorAt(1, qc(0x00000000));
        g.fillRect(QRectF(r.left(), body.bottom(), r.width(), 3), sh);
        return;
    }
    // Other bars get a white highlight along the top if not flat, and a dark line along the
    // bottom.
    if (p.finish != Finish::Flat)
        g.fillRect(QRectF(r.left(), r.top(), r.width(), 1), qc(0x80FFFFFF));
    g.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), qc(darker(p.bar, 0.25)));
}

void drawPanel(QPainter& g, const Palette& p, const QRectF& r)
{
    const double radius = std::min(p.radius, 4.0);
    // A flat finish with shadow draws a card: inset to leave room for its shadow and not outlined;
    // otherwise the panel is outlined.
    const bool card = p.shadow && p.finish == Finish::Flat;
    const QRectF body = card ? r.adjusted(2, 1, -2, -3) : r.adjusted(1, 1, -1, -1);
    if (card)
        dropShadow(g, body, radius);
    fillRounded(g, body, radius, faceBrush(p, p.surface, body));
    if (!card)
        outline(g, body, radius, mix(p.fieldEdge, p.surface, 0.6), 1);
}

void drawSplitter(QPainter& g, const Palette& p, const QRectF& r)
{
    // Slightly darker than the window, with a line down each side; the right line covers the last
    // pixel column inside r.
    g.fillRect(r, qc(darker(p.window, 0.03)));
    const QRgb line = darker(p.window, 0.15);
    g.fillRect(QRectF(r.left(), r.top(), 1, r.height()), qc(line));
    g.fillRect(QRectF(r.right() - 1, r.top(), 1, r.height()), qc(line));
}

// Draws a part made for the other axis: x and y swap inside r.
template <typename Draw>
void transposed(QPainter& g, const QRectF& r, Draw draw)
{
    // After moving to r's top-left, the matrix swaps x and y, a mirror across the diagonal. The
    // callee draws in a rect with width and height swapped. Example: r 6 × 32 is drawn as 32 × 6,
    // so a horizontal groove becomes a vertical one and top-to-bottom gradients run left to right.
    g.save();
    g.translate(r.topLeft());
    g.setTransform(QTransform(0, 1, 1, 0, 0, 0), true);
    draw(QRectF(0, 0, r.height(), r.width()));
    g.restore();
}

// Draws a part upside down inside r.
template <typename Draw>
void flipped(QPainter& g, const QRectF& r, Draw draw)
{
    g.save();
    // With the translation and the y scale of −1, y becomes top + bottom − y, so r maps onto
    // itself upside down. Example: top 10 and bottom 38 send y 10 to 38.
    g.translate(0, r.top() + r.bottom());
    g.scale(1, -1);
    draw(r);
    g.restore();
}

// ---- glyphs, drawn in a unit box so one drawing serves every size

class GlyphPen {
public:
    // All coordinates are fractions of the box, and the stroke is 10 % of the box width, so one
    // glyph drawing serves every size.
    GlyphPen(QPainter& g, const QRectF& box, QRgb colour) : g_(g), box_(box), colour_(qc(colour))
    {
        g_.setPen(QPen(colour_, box.width() * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g_.setBrush(Qt::NoBrush);
    }
    QPointF at(double x, double y) const { return {box_.left() + x * box_.width(), box_.top() + y * box_.height()}; }
    QRectF box(double x, double y, double w, double h) const { return QRectF(at(x, y), at(x + w, y + h)); }
    void line(double x1, double y1, double x2, double y2) { g_.drawLine(at(x1, y1), at(x2, y2)); }
    void poly(std::initializer_list<QPointF> unitPoints, bool filled, bool closed = false)
    {
        QPainterPath path;
        bool first = true;
        for (const QPointF& u : unitPoints) {
            // The first point starts the path and the rest extend it; a filled shape is always
            // closed and is filled without the stroke.
            first ? path.moveTo(at(u.x(), u.y())) : path.lineTo(at(u.x(), u.y()));
            first = false;
        }
        if (closed || filled)
            path.closeSubpath();
        if (filled)
            g_.fillPath(path, colour_);
        else
            g_.drawPath(path);
    }
    void rect(double x, double y, double w, double h, double radius = 0) { g_.drawRoundedRect(box(x, y, w, h), radius, radius); }
    void fillRect(double x, double y, double w, double h) { g_.fillRect(box(x, y, w, h), colour_); }
    void circle(double cx, double cy, double r, bool filled = false)
    {
        const QRectF c = box(cx - r, cy - r, 2 * r, 2 * r);
        if (filled) {
            QPainterPath path;
            path.addEllipse(c);
            g_.fillPath(path, colour_);
        } else {
            g_.drawEllipse(c);
        }
    }
    void arc(double cx, double cy, double r, int startDegrees, int spanDegrees)
    {
        // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock.
        g_.drawArc(box(cx - r, cy - r, 2 * r, 2 * r), startDegrees * 16, spanDegrees * 16);
    }
    // Turns what follows about the box's centre.
    void turn(double degrees)
    {
        // The turn stays on the painter; GlyphPen does not save it, so callers wrap it in save and
        // restore.
        g_.translate(box_.center());
        g_.rotate(degrees);
        g_.translate(-box_.center());
    }

private:
    QPainter& g_;
    QRectF box_;
    QColor colour_;
};

// Degrees that turn a right-pointing glyph to point the glyph's way.
double pointing(Glyph glyph)
{
    // Chevrons and arrows are drawn pointing right and then turned; with y pointing down, 90 turns
    // clockwise, so right becomes down.
    switch (glyph) {
    case Glyph::ChevronLeft:
    case Glyph::ArrowLeft: return 180;
    case Glyph::ChevronUp:
    case Glyph::ArrowUp: return -90;
    case Glyph::ChevronDown:
    case Glyph::ArrowDown: return 90;
    default: return 0;
    }
}

void drawGlyph(QPainter& g, Glyph glyph, const QRectF& box, QRgb colour)
{
    // The save and restore enclose both the pen set here and the turn.
    g.save();
    GlyphPen pen(g, box, colour);
    pen.turn(pointing(glyph));
    switch (glyph) {
    case Glyph::None: break;
    // The tick keeps its own pen width from tick(), not the GlyphPen's.
    case Glyph::Tick: tick(g, box, colour); break;
    case Glyph::ChevronLeft:
    case Glyph::ChevronRight:
    case Glyph::ChevronUp:
    case Glyph::ChevronDown: pen.poly({{0.38, 0.2}, {0.66, 0.5}, {0.38, 0.8}}, false); break;
    case Glyph::ArrowLeft:
    case Glyph::ArrowRight:
    case Glyph::ArrowUp:
    case Glyph::ArrowDown:
        pen.line(0.15, 0.5, 0.82, 0.5);
        pen.poly({{0.55, 0.22}, {0.85, 0.5}, {0.55, 0.78}}, false);
        break;
    // Plus draws its vertical bar and falls through to the shared horizontal bar.
    case Glyph::Plus: pen.line(0.5, 0.18, 0.5, 0.82); [[fallthrough]];
    case Glyph::Minus: pen.line(0.18, 0.5, 0.82, 0.5); break;
    case Glyph::Cross:
        pen.line(0.25, 0.25, 0.75, 0.75);
        pen.line(0.75, 0.25, 0.25, 0.75);
        break;
    case Glyph::Search:
        pen.circle(0.42, 0.42, 0.24);
        pen.line(0.6, 0.6, 0.84, 0.84);
        break;
    case Glyph::Eye:
        pen.poly({{0.08, 0.5}, {0.3, 0.28}, {0.7, 0.28}, {0.92, 0.5}, {0.7, 0.72}, {0.3, 0.72}}, false, true);
        pen.circle(0.5, 0.5, 0.12, true);
        break;
    case Glyph::Ellipsis:
        for (double x : {0.22, 0.5, 0.78})
            pen.circle(x, 0.5, 0.08, true);
        break;
    case Glyph::Info:
        pen.circle(0.5, 0.5, 0.38);
        pen.circle(0.5, 0.32, 0.05, true);
        pen.line(0.5, 0.46, 0.5, 0.7);
        break;
    case Glyph::Action:
        pen.poly({{0.3, 0.4}, {0.2, 0.4}, {0.2, 0.88}, {0.8, 0.88}, {0.8, 0.4}, {0.7, 0.4}}, false);
        pen.line(0.5, 0.1, 0.5, 0.62);
        pen.poly({{0.34, 0.26}, {0.5, 0.1}, {0.66, 0.26}}, false);
        break;
    case Glyph::Bookmarks: pen.poly({{0.28, 0.12}, {0.72, 0.12}, {0.72, 0.88}, {0.5, 0.68}, {0.28, 0.88}}, false, true); break;
    case Glyph::Camera:
        pen.rect(0.1, 0.3, 0.8, 0.54, 0.08);
        pen.poly({{0.34, 0.3}, {0.4, 0.18}, {0.6, 0.18}, {0.66, 0.3}}, false);
        pen.circle(0.5, 0.57, 0.15);
        break;
    case Glyph::Compose:
        pen.poly({{0.5, 0.22}, {0.14, 0.22}, {0.14, 0.86}, {0.78, 0.86}, {0.78, 0.5}}, false);
        pen.line(0.42, 0.58, 0.86, 0.14);
        break;
    case Glyph::Trash:
        pen.line(0.14, 0.24, 0.86, 0.24);
        pen.poly({{0.38, 0.24}, {0.4, 0.12}, {0.6, 0.12}, {0.62, 0.24}}, false);
        pen.poly({{0.22, 0.24}, {0.28, 0.88}, {0.72, 0.88}, {0.78, 0.24}}, false);
        break;
    case Glyph::Organize:
        pen.poly({{0.1, 0.22}, {0.4, 0.22}, {0.48, 0.32}, {0.9, 0.32}, {0.9, 0.82}, {0.1, 0.82}}, false, true);
        break;
    case Glyph::PageCurl:
        pen.poly({{0.2, 0.1}, {0.8, 0.1}, {0.8, 0.62}, {0.56, 0.9}, {0.2, 0.9}}, false, true);
        pen.poly({{0.8, 0.62}, {0.56, 0.62}, {0.56, 0.9}}, false);
        break;
    case Glyph::Pause:
        pen.fillRect(0.24, 0.18, 0.16, 0.64);
        pen.fillRect(0.6, 0.18, 0.16, 0.64);
        break;
    case Glyph::Play: pen.poly({{0.28, 0.16}, {0.82, 0.5}, {0.28, 0.84}}, true); break;
    case Glyph::Rewind:
        pen.poly({{0.5, 0.24}, {0.1, 0.5}, {0.5, 0.76}}, true);
        pen.poly({{0.9, 0.24}, {0.5, 0.5}, {0.9, 0.76}}, true);
        break;
    case Glyph::FastForward:
        pen.poly({{0.1, 0.24}, {0.5, 0.5}, {0.1, 0.76}}, true);
        pen.poly({{0.5, 0.24}, {0.9, 0.5}, {0.5, 0.76}}, true);
        break;
    case Glyph::Stop: pen.fillRect(0.22, 0.22, 0.56, 0.56); break;
    case Glyph::Refresh:
        // A 290° arc leaves a 70° gap, between 350° and 60°, where the arrowhead sits.
        pen.arc(0.5, 0.52, 0.32, 60, 290);
        pen.poly({{0.56, 0.1}, {0.72, 0.24}, {0.54, 0.36}}, false);
        break;
    case Glyph::Reply:
        pen.poly({{0.38, 0.2}, {0.1, 0.46}, {0.38, 0.72}}, false);
        // A quarter arc about (0.5, 0.8) with radius 0.34 runs from (0.84, 0.8) up to (0.5, 0.46),
        // where it meets the shaft.
        pen.arc(0.5, 0.8, 0.34, 0, 90);
        pen.line(0.12, 0.46, 0.5, 0.46);
        break;
    }
    g.restore();
}

// ---- parts added for the complete set of lookups

QRgb mutedGlyph(const Palette& p) { return darker(p.mutedText, 0.25); }

void drawScrollArrow(QPainter& g, const Palette& p, const QRectF& r, State s, Glyph glyph)
{
    // With a track, the arrow gets a face darkened by state; over overlay bars it is a bare glyph
    // at alpha 0x90.
    if (qAlpha(p.scrollTrack) != 0) {
        const QRgb base = s == State::Hot ? darker(p.scrollTrack, 0.08) : s == State::Pressed ? darker(p.scrollTrack, 0.2)
                                                                                              : p.scrollTrack;
        g.fillRect(r, faceBrush(p, base, r));
    }
    const QRgb ink = s == State::Pressed ? p.text : mutedGlyph(p);
    drawGlyph(g, glyph, r.adjusted(3, 3, -3, -3), qAlpha(p.scrollTrack) == 0 ? withAlpha(ink, 0x90) : ink);
}

void drawHeader(QPainter& g, const Palette& p, const QRectF& r, State s)
{
    // Hot and Pressed blend the surface 60 % and 70 % toward the matching faces.
    const QRgb base = s == State::Hot ? mix(p.surface, p.faceHot, 0.6) : s == State::Pressed ? mix(p.surface, p.facePressed, 0.7)
                                                                                            : p.surface;
    g.fillRect(r, faceBrush(p, base, r));
    const QRgb line = mix(p.fieldEdge, p.surface, 0.4);
    g.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), qc(line));
    // A column separator at the right, kept 4 pixels from the top and bottom.
    g.fillRect(QRectF(r.right() - 1, r.top() + 4, 1, r.height() - 8), qc(line));
}

void drawTab(QPainter& g, const Palette& p, const QRectF& r, State s)
{
    // On mobile a normal tab draws nothing; an active tab in the underline look gets a 3-pixel
    // accent bar, and the other cases a faint tint (0x14 when Hot, 0x26 otherwise).
    if (p.mobile) {
        if (s == State::Normal)
            return;
        const QRgb tint = withAlpha(p.accent, s == State::Hot ? 0x14 : 0x26);
        if (p.fieldLook == FieldLook::Underline && s == State::Active)
            g.fillRect(QRectF(r.left(), r.bottom() - 3, r.width(), 3), qc(p.accent));
        else
            fillRounded(g, r.adjusted(2, 2, -2, -2), p.radius, qc(tint));
        return;
    }
    // Top corners rounded, the bottom runs into the page.
    const double radius = std::min(p.radius, 4.0);
    // The body runs radius + 1 below r and the clip cuts it there, so only the top corners stay
    // round; inactive tabs start 2 pixels lower than the active one.
    const QRectF body = r.adjusted(1, s == State::Active ? 1 : 3, -1, radius + 1);
    const QRgb base = s == State::Active ? p.surface : s == State::Hot ? p.faceHot : mix(p.face, p.window, 0.5);
    g.save();
    g.setClipRect(r, Qt::IntersectClip);
    fillRounded(g, body, radius, faceBrush(p, base, body));
    outline(g, body, radius, mix(p.fieldEdge, p.window, 0.3), 1);
    g.restore();
    // Inactive tabs close with a line at the bottom; the active one leaves it open, so it joins
    // the page.
    if (s != State::Active)
        g.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), qc(mix(p.fieldEdge, p.window, 0.3)));
}

void drawPopup(QPainter& g, const Palette& p, const QRectF& r)
{
    const QRectF body = r.adjusted(3, 2, -3, -4);
    const double radius = std::min(p.radius, 6.0);
    // Popups always cast a shadow; only a flat finish with shadow leaves out the outline.
    dropShadow(g, body, radius);
    fillRounded(g, body, radius, faceBrush(p, p.surface, body));
    if (!(p.shadow && p.finish == Finish::Flat))
        outline(g, body, radius, mix(p.fieldEdge, p.surface, 0.4), 1);
}

void drawDial(QPainter& g, const Palette& p, const QRectF& r)
{
    const QRectF body = r.adjusted(2, 2, -2, -3);
    dropShadow(g, body, body.width() / 2);
    // A circular face, the surface colour on mobile and the button face otherwise; the edge falls
    // back to the field edge when the palette has no edge.
    fillRounded(g, body, body.width() / 2, faceBrush(p, p.mobile ? p.surface : p.face, body));
    if (p.finish == Finish::Aqua)
        aquaHighlight(g, body, body.width() / 2);
    outline(g, body, body.width() / 2, qAlpha(p.edge) == 0 ? p.fieldEdge : p.edge, 1);
}

// A face that shows only under the pointer or when pressed.
void hoverFace(QPainter& g, const Palette& p, const QRectF& body, double radius, State s)
{
    // Normal draws nothing; Hot and Pressed lay a translucent film of the text colour.
    if (s == State::Hot)
        fillRounded(g, body, radius, qc(withAlpha(p.text, 0x16)));
    else if (s == State::Pressed)
        fillRounded(g, body, radius, qc(withAlpha(p.text, 0x30)));
}

void drawGlyphButton(QPainter& g, const Palette& p, const QRectF& r, State s, Glyph glyph)
{
    hoverFace(g, p, r.adjusted(1, 1, -1, -1), std::min(p.radius, 3.0), s);
    drawGlyph(g, glyph, r.adjusted(4, 4, -4, -4), s == State::Pressed ? p.text : mutedGlyph(p));
}

void drawCircleButton(QPainter& g, const Palette& p, const QRectF& r, State s)
{
    const QRectF body = r.adjusted(2, 2, -2, -2);
    // An alpha of 0 for other states means only the accent outline shows.
    const int alpha = s == State::Pressed ? 0x48 : s == State::Hot ? 0x24 : 0;
    if (alpha)
        fillRounded(g, body, body.width() / 2, qc(withAlpha(p.accent, alpha)));
    outline(g, body, body.width() / 2, withAlpha(p.accent, 0x80), 1);
}

void drawExpander(QPainter& g, const Palette& p, const QRectF& r, State s)
{
    const bool open = s == State::Active;
    const QRgb ink = mutedGlyph(p);
    // Glossy finishes box a plus or minus; Gradient and Aqua turn a filled triangle from right to
    // down when open; the rest use chevrons.
    if (p.finish == Finish::Glossy) {
        // Plus and minus in a small box.
        const QRectF box = r.adjusted(3.5, 3.5, -3.5, -3.5);
        fillRounded(g, box, 1, faceBrush(p, p.field, box));
        outline(g, box, 1, p.markEdge, 1);
        drawGlyph(g, open ? Glyph::Minus : Glyph::Plus, box.adjusted(1, 1, -1, -1), p.text);
        return;
    }
    if (p.finish == Finish::Gradient || p.finish == Finish::Aqua) {
        GlyphPen pen(g, r, ink);
        // Saved around the turn, since GlyphPen leaves its rotation on the painter.
        g.save();
        pen.turn(open ? 90 : 0);
        pen.poly({{0.34, 0.24}, {0.72, 0.5}, {0.34, 0.76}}, true);
        g.restore();
        return;
    }
    drawGlyph(g, open ? Glyph::ChevronDown : Glyph::ChevronRight, r.adjusted(2, 2, -2, -2), ink);
}

void drawSwitch(QPainter& g, const Palette& p, const QRectF& r, State s)
{
    const bool on = s == State::Active;
    const bool material = p.fieldLook == FieldLook::Underline;
    // The underline look has a 14-pixel track inset 6 from the sides and a larger 20-pixel knob;
    // the others fill r less 2 pixels with a knob 4 smaller than the track.
    const QRectF track = material ? QRectF(r.left() + 6, r.center().y() - 7, r.width() - 12, 14) : r.adjusted(2, 2, -2, -2);
    const double knob = material ? 20 : track.height() - 4;
    if (material)
        fillRounded(g, track, 7, qc(on ? withAlpha(p.accent, 0x80) : 0xFFBDBDBD));
    else {
        fillRounded(g, track, track.height() / 2, faceBrush(p, on ? p.accent : p.field, track));
        if (!on)
            outline(g, track, track.height() / 2, mix(p.fieldEdge, p.field, 0.2), 1.5);
    }
    const double inset = material ? 2 : (track.height() - knob) / 2;
    // Example, desktop 40 × 22 at x 0: track 18 high, knob 14, inset 2; on places the knob at 22
    // to 36 and off at 4 to 18, 2 pixels inside the track either way.
    const double x = on ? r.right() - inset - knob - (material ? 0 : 2) : r.left() + inset + (material ? 0 : 2);
    const QRectF body(x, r.center().y() - knob / 2, knob, knob);
    dropShadow(g, body, knob / 2);
    // The knob is accent when on in the underline look, and a fixed light colour otherwise.
    fillRounded(g, body, knob / 2, qc(material && on ? p.accent : material ? 0xFFF1F1F1 : 0xFFFFFFFF));
    if (!material)
        outline(g, body, knob / 2, withAlpha(0xFF000000, 0x30), 0.5);
}

void drawSizeGrip(QPainter& g, const Palette& p, const QRectF& r)
{
    const QRgb ink = darker(p.window, 0.35);
    // Pairs with i + j below 3 give six 2 × 2 dots on a 4-pixel grid, a triangle in the
    // bottom-right corner.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; i + j < 3; ++j)
            g.fillRect(QRectF(r.right() - 4 - 4 * i, r.bottom() - 4 - 4 * j, 2, 2), qc(ink));
}

void drawSegment(QPainter& g, const Palette& p, const QRectF& r, State s, Part part)
{
    const double m = bodyMargin(p);
    const double reach = p.radius + 4;
    // Ends that join another segment reach radius + 4 past r, so the clip cuts off their round
    // corners and leaves them square.
    const QRectF body = r.adjusted(part == Part::SegmentLeft ? m : -reach, m, part == Part::SegmentRight ? -m : reach, -m);
    // A palette without an edge uses the accent for segment borders.
    const QRgb edge = qAlpha(p.edge) ? p.edge : p.accent;
    g.save();
    g.setClipRect(r, Qt::IntersectClip);
    fillRounded(g, body, p.radius, qc(s == State::Pressed ? p.accent : p.field));
    outline(g, body, p.radius, edge, 1);
    g.restore();
    // Every segment but the left one draws a one-pixel divider at its left edge.
    if (part != Part::SegmentLeft)
        g.fillRect(QRectF(r.left(), body.top(), 1, body.height()), qc(edge));
}

void drawDeleteButton(QPainter& g, const Palette& p, const QRectF& r, State s)
{
    // One of two fixed reds, chosen by the field look.
    const QRgb red = p.fieldLook == FieldLook::Underline ? 0xFFF44336 : 0xFFFF3B30;
    const QRectF body = r.adjusted(bodyMargin(p), bodyMargin(p), -bodyMargin(p), -bodyMargin(p));
    fillRounded(g, body, p.radius, qc(s == State::Pressed ? darker(red, 0.2) : red));
}

void drawDot(QPainter& g, const Palette& p, const QRectF& r, State s)
{
    const QRectF dot = r.adjusted(1, 1, -1, -1);
    fillRounded(g, dot, dot.width() / 2, qc(s == State::Active ? p.accent : withAlpha(p.text, 0x40)));
}

void drawLoupe(QPainter& g, const Palette& p, const QRectF& r)
{
    // Inset more at the bottom to leave room for the shadow; a 3-pixel white ring is stroked, then
    // a thin dark line over it.
    const QRectF lens = r.adjusted(3, 3, -3, -5);
    dropShadow(g, lens, lens.width() / 2);
    outline(g, lens, lens.width() / 2, 0xFFFFFFFF, 3);
    outline(g, lens, lens.width() / 2, mix(p.fieldEdge, 0xFF000000, 0.2), 1);
}

QRgb markGlyphColour(const Palette& p, Glyph glyph)
{
    // ChevronRight and Search are muted; every other mark takes the accent.
    return glyph == Glyph::ChevronRight || glyph == Glyph::Search ? p.mutedText : p.accent;
}

// Tool bar symbols take the bar's button colour: the tint on iOS, ink where buttons are filled.
QRgb toolGlyphColour(const Palette& p)
{
    return qAlpha(p.edge) ? p.buttonText : p.text;
}

void drawPart(QPainter& g, const Palette& p, const Slot& slot)
{
    const QRectF r(slot.rect);
    // Vertical or horizontal variants reuse the other axis's painter through transposed; the
    // bottom tab is the top tab flipped.
    switch (slot.part) {
    case Part::Button: drawButton(g, p, r, slot.state); break;
    case Part::Field: drawField(g, p, r, slot.state); break;
    case Part::Combo: drawCombo(g, p, r, slot.state); break;
    case Part::ListFrame: drawListFrame(g, p, r); break;
    case Part::ListItem: drawListItem(g, p, r, slot.state); break;
    case Part::Check: drawMark(g, p, r, slot.state, false); break;
    case Part::Radio: drawMark(g, p, r, slot.state, true); break;
    case Part::Ring: drawRing(g, p, r); break;
    case Part::Groove: drawGroove(g, p, r, false); break;
    case Part::TrackFill: drawGroove(g, p, r, true); break;
    case Part::Thumb: drawThumb(g, p, r, slot.state); break;
    case Part::ScrollTrack: drawScrollTrack(g, p, r); break;
    case Part::ScrollThumb: drawScrollThumb(g, p, r, slot.state); break;
    case Part::Toolbar: drawToolbar(g, p, r); break;
    case Part::Panel: drawPanel(g, p, r); break;
    case Part::Splitter: drawSplitter(g, p, r); break;
    case Part::VGroove: transposed(g, r, [&](const QRectF& t) { drawGroove(g, p, t, false); }); break;
    case Part::VTrackFill: transposed(g, r, [&](const QRectF& t) { drawGroove(g, p, t, true); }); break;
    case Part::VThumb: transposed(g, r, [&](const QRectF& t) { drawThumb(g, p, t, slot.state); }); break;
    case Part::HScrollTrack: transposed(g, r, [&](const QRectF& t) { drawScrollTrack(g, p, t); }); break;
    case Part::HScrollThumb: transposed(g, r, [&](const QRectF& t) { drawScrollThumb(g, p, t, slot.state); }); break;
    case Part::ScrollArrow: drawScrollArrow(g, p, r, slot.state, slot.glyph); break;
    case Part::Header: drawHeader(g, p, r, slot.state); break;
    case Part::TabTop: drawTab(g, p, r, slot.state); break;
    case Part::TabBottom: flipped(g, r, [&](const QRectF& t) { drawTab(g, p, t, slot.state); }); break;
    case Part::Popup: drawPopup(g, p, r); break;
    case Part::Dial: drawDial(g, p, r); break;
    case Part::GlyphButton: drawGlyphButton(g, p, r, slot.state, slot.glyph); break;
    case Part::CircleButton: drawCircleButton(g, p, r, slot.state); break;
    case Part::Expander: drawExpander(g, p, r, slot.state); break;
    case Part::Switch: drawSwitch(g, p, r, slot.state); break;
    // Marks and tool symbols are inset 2 pixels from their slot.
    case Part::Glyph: drawGlyph(g, slot.glyph, r.adjusted(2, 2, -2, -2), markGlyphColour(p, slot.glyph)); break;
    case Part::SizeGrip: drawSizeGrip(g, p, r); break;
    case Part::ToolFace: hoverFace(g, p, r.adjusted(2, 2, -2, -2), std::min(p.radius, 4.0), slot.state); break;
    case Part::SegmentLeft:
    case Part::SegmentMiddle:
    case Part::SegmentRight: drawSegment(g, p, r, slot.state, slot.part); break;
    case Part::DeleteButton: drawDeleteButton(g, p, r, slot.state); break;
    case Part::Dot: drawDot(g, p, r, slot.state); break;
    case Part::Loupe: drawLoupe(g, p, r); break;
    case Part::ToolGlyph: drawGlyph(g, slot.glyph, r.adjusted(2, 2, -2, -2), toolGlyphColour(p)); break;
    }
}

QImage blank(QSize logical, double scale)
{
    // Pixel size is logical size times scale, rounded: a 256-wide atlas at scale 1.5 gives 384;
    // the scale goes onto the painter, not onto the image.
    QImage image(int(std::lround(logical.width() * scale)), int(std::lround(logical.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    // Transparent, since most parts do not cover their whole slot.
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

const Slot* AtlasLayout::findSlot(Part part, State state, Glyph glyph) const
{
    // Linear search returning the first match; null when no slot matches, for example a mobileOnly
    // part in a non-mobile layout.
    for (const Slot& s : entries)
        if (s.part == part && s.state == state && s.glyph == glyph)
            return &s;
    return nullptr;
}

const Slot& AtlasLayout::find(Part part, State state, Glyph glyph) const
{
    if (const Slot* slot = findSlot(part, state, glyph))
        return *slot;
    // Throws std::logic_error where findSlot gives null.
    throw std::logic_error("atlas part not laid out");
}

AtlasLayout layoutAtlases(const Palette& palette)
{
    // Every slot lives at integer logical coordinates in a 256-wide atlas, 2 pixels apart and 2
    // from the edges.
    constexpr int width = 256;  // logical width of every atlas
    constexpr int gap = 2;
    AtlasLayout layout;
    const int atlasCount = int(palette.atlases.size());
    layout.sizes.assign(size_t(atlasCount), QSize(width, 0));
    // Shelf packing per atlas: x, y and the height of the current shelf.
    std::vector<QPoint> cursor(size_t(atlasCount), QPoint(gap, gap));
    std::vector<int> shelf(size_t(atlasCount), 0);
    for (const PartLayout& partLayout : partLayouts()) {
        if (partLayout.mobileOnly && !palette.mobile)
            continue;
        // Used as an index into the per-atlas vectors, so each group's atlas number has to be
        // below palette.atlases.size().
        const int atlas = palette.groupAtlas[size_t(partLayout.group)];
        const Geometry geo = geometry(partLayout.part, palette);
        for (Glyph glyph : partLayout.glyphs) {
            for (State state : partLayout.states) {
                QPoint& at = cursor[size_t(atlas)];
                // A slot that would pass the width starts a new shelf below the tallest slot of
                // the current one. Example: x 200 with a slot 60 wide gives 200 + 60 + 2 = 262 >
                // 256, so x goes back to 2.
                if (at.x() + geo.size.width() + gap > width) {
                    at = QPoint(gap, at.y() + shelf[size_t(atlas)] + gap);
                    shelf[size_t(atlas)] = 0;
                }
                layout.entries.push_back({partLayout.part, state, glyph, atlas, QRect(at, geo.size), geo.caps});
                shelf[size_t(atlas)] = std::max(shelf[size_t(atlas)], geo.size.height());
                at.rx() += geo.size.width() + gap;
            }
        }
    }
    for (int a = 0; a < atlasCount; ++a)
        layout.sizes[size_t(a)].setHeight(even(cursor[size_t(a)].y() + shelf[size_t(a)] + gap));
    return layout;
}

// Only the slots whose atlas matches are drawn; layout has to come from layoutAtlases, or sizes
// and rects will not match this atlas.
QImage drawAtlas(const Palette& palette, const AtlasLayout& layout, int atlas, double scale)
{
    QImage image = blank(layout.sizes[size_t(atlas)], scale);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    // Vector drawing in logical pixels, rendered at this item's own resolution.
    g.scale(scale, scale);
    for (const Slot& slot : layout.entries) {
        if (slot.atlas != atlas)
            continue;
        g.save();
        // The clip is in logical units, since the painter is scaled, and keeps shadows and bodies
        // that overreach within their slot.
        g.setClipRect(slot.rect);
        drawPart(g, palette, slot);
        g.restore();
    }
    return image;
}

QImage drawSpinner(const Palette& p, double scale)
{
    // Frames sit side by side in one row, each kSpinnerFrame square; frame f is centred at
    // kSpinnerFrame × (f + 0.5).
    QImage image = blank(QSize(kSpinnerFrame * kSpinnerFrames, kSpinnerFrame), scale);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    g.scale(scale, scale);
    for (int f = 0; f < kSpinnerFrames; ++f) {
        const QPointF c(kSpinnerFrame * (f + 0.5), kSpinnerFrame / 2.0);
        g.save();
        g.translate(c);
        switch (p.spinner) {
        case Spinner::Dots:
            for (int i = 0; i < kSpinnerFrames; ++i) {
                // Age counts frames since dot i led; older dots are fainter and smaller. Example:
                // age 3 gives alpha 171 and radius 1.75.
                const int age = (f - i + kSpinnerFrames) % kSpinnerFrames;
                // One dot per frame, spaced evenly round a circle of radius 8, the first at the
                // top.
                const double a = i * 2 * std::numbers::pi / kSpinnerFrames - std::numbers::pi / 2;
                g.setPen(Qt::NoPen);
                g.setBrush(qc(withAlpha(p.accent, 255 - age * 28)));
                g.drawEllipse(QPointF(std::cos(a) * 8, std::sin(a) * 8), 2.2 - age * 0.15, 2.2 - age * 0.15);
            }
            break;
        case Spinner::Spokes:
            for (int i = 0; i < 12; ++i) {
                // Twelve spokes 30° apart; the integer division advances the leading spoke by 12 /
                // kSpinnerFrames per frame.
                const int age = (f * 12 / kSpinnerFrames - i + 12) % 12;
                g.save();
                g.rotate(i * 30.0);
                g.setPen(QPen(qc(withAlpha(darker(p.mutedText, 0.3), 255 - age * 18)), 2, Qt::SolidLine, Qt::RoundCap));
                g.drawLine(QPointF(0, -5), QPointF(0, -10));
                g.restore();
            }
            break;
        case Spinner::Arc:
            g.setPen(QPen(qc(p.accent), 2.5, Qt::SolidLine, Qt::RoundCap));
            g.setBrush(Qt::NoBrush);
            // Negative start angles turn clockwise in Qt, 45° per frame; the span cycles 90°,
            // 115°, 140° and 165° every four frames.
            g.drawArc(QRectF(-8, -8, 16, 16), -f * 45 * 16, (90 + 25 * (f % 4)) * 16);
            break;
        }
        g.restore();
    }
    return image;
}

}  // namespace stylegen

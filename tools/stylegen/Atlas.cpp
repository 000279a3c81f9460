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

struct PartLayout {
    Part part;
    Group group;
    std::vector<State> states;
};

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
    };
    return layouts;
}

int even(double v) { return 2 * int(std::ceil(v / 2)); }

// Room around a raised body for its shadow or focus ring.
double bodyMargin(const Palette& p) { return p.finish == Finish::Gradient || p.finish == Finish::Aqua ? 2 : 1; }

struct Geometry {
    QSize size;
    QMargins caps;
};

Geometry geometry(Part part, const Palette& p)
{
    const int corner = even(p.radius + bodyMargin(p) + p.border + 1);
    const int vcorner = std::min(corner, 12);
    switch (part) {
    case Part::Button:
    case Part::Field: return {{44, 28}, {corner, vcorner, corner, vcorner}};
    case Part::Combo: return {{60, 28}, {corner, vcorner, 26, vcorner}};
    case Part::ListFrame: return {{32, 32}, {6, 6, 6, 6}};
    case Part::ListItem: return {{32, 24}, {4, 4, 4, 4}};
    case Part::Check:
    case Part::Radio: return {{20, 20}, {}};
    case Part::Ring: return {{14, 14}, {}};
    case Part::Groove:
    case Part::TrackFill: return {{32, 6}, {4, 0, 4, 0}};
    case Part::Thumb: return {p.thumb, {}};
    case Part::ScrollTrack: return {{16, 32}, {0, 4, 0, 4}};
    case Part::ScrollThumb: return {{16, 32}, {0, 8, 0, 8}};
    case Part::Toolbar: return {{32, 32}, {4, 4, 4, 4}};
    case Part::Panel: return {{32, 32}, {8, 8, 8, 8}};
    case Part::Splitter: return {{10, 32}, {2, 0, 2, 0}};
    }
    return {};
}

// ---- colour helpers

QColor qc(QRgb c) { return QColor::fromRgba(c); }

QRgb mix(QRgb a, QRgb b, double t)
{
    auto ch = [&](int sa, int sb) { return int(std::lround(sa + (sb - sa) * t)); };
    return qRgba(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)), ch(qAlpha(a), qAlpha(b)));
}
QRgb lighter(QRgb c, double t) { return mix(c, qRgba(255, 255, 255, qAlpha(c)), t); }
QRgb darker(QRgb c, double t) { return mix(c, qRgba(0, 0, 0, qAlpha(c)), t); }
QRgb withAlpha(QRgb c, int alpha) { return qRgba(qRed(c), qGreen(c), qBlue(c), alpha); }

QLinearGradient vertical(const QRectF& r) { return QLinearGradient(r.topLeft(), r.bottomLeft()); }

// The fill of a raised surface in the platform's finish.
QBrush faceBrush(const Palette& p, QRgb base, const QRectF& r)
{
    QLinearGradient g = vertical(r);
    switch (p.finish) {
    case Finish::Flat: return qc(base);
    case Finish::Gradient:
        g.setColorAt(0, qc(lighter(base, 0.10)));
        g.setColorAt(1, qc(darker(base, 0.04)));
        break;
    case Finish::Glossy:
        g.setColorAt(0, qc(lighter(base, 0.60)));
        g.setColorAt(0.48, qc(lighter(base, 0.30)));
        g.setColorAt(0.52, qc(darker(base, 0.02)));
        g.setColorAt(1, qc(darker(base, 0.08)));
        break;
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
    g.setPen(Qt::NoPen);
    g.setBrush(brush);
    g.drawRoundedRect(r, radius, radius);
}

void outline(QPainter& g, const QRectF& r, double radius, QRgb colour, double width)
{
    if (qAlpha(colour) == 0)
        return;
    const double h = width / 2;
    g.setPen(QPen(qc(colour), width));
    g.setBrush(Qt::NoBrush);
    g.drawRoundedRect(r.adjusted(h, h, -h, -h), std::max(0.0, radius - h), std::max(0.0, radius - h));
}

void dropShadow(QPainter& g, const QRectF& body, double radius)
{
    fillRounded(g, body.translated(0, 1).adjusted(-0.5, 0, 0.5, 0.5), radius + 0.5, qc(0x14000000));
    fillRounded(g, body.translated(0, 1), radius, qc(0x2A000000));
}

// The gel highlight over the upper half of an aqua body.
void aquaHighlight(QPainter& g, const QRectF& body, double radius)
{
    const QRectF top(body.left() + radius * 0.4 + 1, body.top() + 1, body.width() - radius * 0.8 - 2, body.height() * 0.45);
    QLinearGradient h = vertical(top);
    h.setColorAt(0, qc(0xE6FFFFFF));
    h.setColorAt(1, qc(0x20FFFFFF));
    fillRounded(g, top, std::min(radius, top.height() / 2), h);
}

void focusRing(QPainter& g, const Palette& p, const QRectF& body, double radius)
{
    if (p.finish == Finish::Gradient || p.finish == Finish::Aqua)
        outline(g, body.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, withAlpha(p.focus, 0xC0), 2.5);
    else
        outline(g, body, radius, p.focus, p.border);
}

void chevron(QPainter& g, const QPointF& c, double w, bool down, QRgb colour, double pen)
{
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
    switch (s) {
    case State::Hot: return p.faceHot;
    case State::Pressed: return p.facePressed;
    case State::Focused: return qAlpha(p.edge) == 0 ? mix(p.face, p.focus, 0.35) : p.face;
    default: return p.face;
    }
}

QRgb edgeFor(const Palette& p, State s)
{
    switch (s) {
    case State::Hot: return p.edgeHot;
    case State::Pressed: return p.edgePressed;
    default: return p.edge;
    }
}

void drawButton(QPainter& g, const Palette& p, const QRectF& r, State s)
{
    const QRectF body = r.adjusted(bodyMargin(p), bodyMargin(p), -bodyMargin(p), -bodyMargin(p));
    if (p.shadow && s != State::Pressed)
        dropShadow(g, body, p.radius);
    fillRounded(g, body, p.radius, faceBrush(p, faceFor(p, s), body));
    if (p.finish == Finish::Aqua)
        aquaHighlight(g, body, p.radius);
    outline(g, body, p.radius, edgeFor(p, s), p.border);
    if (s == State::Focused && qAlpha(p.edge) != 0)
        focusRing(g, p, body, p.radius);
}

void drawField(QPainter& g, const Palette& p, const QRectF& r, State s)
{
    if (p.fieldLook == FieldLook::Underline) {
        const double width = s == State::Focused ? 2 : 1;
        g.fillRect(QRectF(r.left() + 1, r.bottom() - 3 - width, r.width() - 2, width),
                   qc(s == State::Focused ? p.focus : p.fieldEdge));
        return;
    }
    const QRectF body = r.adjusted(bodyMargin(p), bodyMargin(p), -bodyMargin(p), -bodyMargin(p));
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
        const QRectF cap = arrow.adjusted(2, 0, 0, 0);
        g.setClipRect(cap, Qt::IntersectClip);
        g.fillRect(cap, faceBrush(p, s == State::Pressed ? darker(p.accent, 0.15) : p.accent, cap));
        if (p.finish == Finish::Aqua)
            aquaHighlight(g, cap.adjusted(-p.radius, 0, 0, 0), p.radius);
        g.restore();
        outline(g, body, p.radius, edgeFor(p, s), p.border);
        chevron(g, cap.center() - QPointF(0, 3), 6, false, 0xFFFFFFFF, 1.5);
        chevron(g, cap.center() + QPointF(0, 3), 6, true, 0xFFFFFFFF, 1.5);
        return;
    }
    if (p.finish == Finish::Glossy) {
        g.setPen(QPen(qc(withAlpha(edgeFor(p, s), 0x80)), 1));
        g.drawLine(QPointF(arrow.left() + 0.5, body.top() + 4), QPointF(arrow.left() + 0.5, body.bottom() - 4));
    }
    chevron(g, arrow.center() + QPointF(1, 0), 8, true, s == State::Pressed ? p.buttonTextPressed : p.buttonText, 1.5);
}

void drawListFrame(QPainter& g, const Palette& p, const QRectF& r)
{
    const QRectF body = r.adjusted(1, 1, -1, -1);
    const double radius = std::min(p.radius, 4.0);
    if (p.shadow && p.finish == Finish::Flat)
        dropShadow(g, body, radius);
    fillRounded(g, body, radius, qc(p.field));
    outline(g, body, radius, p.fieldLook == FieldLook::Underline ? 0x1F000000 : mix(p.fieldEdge, p.window, 0.45), 1);
}

void drawListItem(QPainter& g, const Palette& p, const QRectF& r, State s)
{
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
    const double size = p.mobile ? 16 : 14;
    const QRectF box(r.center().x() - size / 2, r.center().y() - size / 2, size, size);
    const bool round = radio || p.check == MarkShape::Circle;
    const double radius = round ? size / 2 : std::min(p.radius, 3.0);
    const bool on = s == State::Active;
    const QRgb edge = s == State::Hot        ? mix(p.markEdge, p.focus, 0.6)
                      : s == State::Pressed  ? darker(p.focus, 0.2)
                      : s == State::Focused  ? p.focus
                                             : p.markEdge;
    const double pen = p.border;

    if (p.shadow && p.finish != Finish::Flat)
        dropShadow(g, box, radius);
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
            const double d = size * 0.34;
            fillRounded(g, box.adjusted(d, d, -d, -d), size / 2 - d, qc(0xFFFFFFFF));
        } else {
            tick(g, box, 0xFFFFFFFF);
        }
        return;
    }
    QRgb fill = p.field;
    if (s == State::Hot)
        fill = mix(p.field, p.faceHot, 0.5);
    else if (s == State::Pressed)
        fill = mix(p.field, p.facePressed, 0.6);
    QBrush brush = qc(fill);
    if (p.finish != Finish::Flat) {
        QLinearGradient gl = vertical(box);
        gl.setColorAt(0, qc(darker(fill, 0.10)));
        gl.setColorAt(1, qc(fill));
        brush = gl;
    }
    fillRounded(g, box, radius, brush);
    outline(g, box, radius, edge, pen);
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
    g.setPen(QPen(qc(p.text), 1.5));
    g.drawEllipse(r.adjusted(1, 1, -1, -1));
    g.setPen(QPen(qc(0xFFFFFFFF), 1.5));
    g.drawEllipse(r.adjusted(2.5, 2.5, -2.5, -2.5));
}

QRectF trackBody(const Palette& p, const QRectF& r)
{
    const double h = p.mobile ? 2 : 4;
    return QRectF(r.left(), r.center().y() - h / 2, r.width(), h);
}

void drawGroove(QPainter& g, const Palette& p, const QRectF& r, bool filled)
{
    const QRectF body = trackBody(p, r);
    const double radius = p.radius == 0 ? 0 : body.height() / 2;
    if (filled) {
        fillRounded(g, body, radius, faceBrush(p, p.accent, body));
        return;
    }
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
    const bool round = p.thumb.width() == p.thumb.height();
    const double m = round && p.shadow ? 2 : 1;
    const QRectF body = r.adjusted(m, m, -m, round && p.shadow ? -2.5 : -m);
    const double radius = round ? body.width() / 2 : std::min(p.radius, 2.0);
    const QRgb face = s == State::Hot ? p.thumbHot : s == State::Pressed ? p.thumbPressed : p.thumbFace;
    if (round && (p.shadow || qAlpha(p.thumbEdge) < 0x80))
        dropShadow(g, body, radius);
    fillRounded(g, body, radius, faceBrush(p, face, body));
    if (p.finish == Finish::Aqua)
        aquaHighlight(g, body, radius);
    outline(g, body, radius, s == State::Focused ? p.focus : p.thumbEdge, 1);
}

void drawScrollTrack(QPainter& g, const Palette& p, const QRectF& r)
{
    if (qAlpha(p.scrollTrack) == 0)
        return;
    QLinearGradient gl(r.topLeft(), r.topRight());
    gl.setColorAt(0, qc(p.finish == Finish::Flat ? p.scrollTrack : darker(p.scrollTrack, 0.06)));
    gl.setColorAt(1, qc(p.scrollTrack));
    g.fillRect(r, gl);
    g.fillRect(QRectF(r.left(), r.top(), 1, r.height()), qc(withAlpha(darker(p.scrollTrack, 0.12), 0xFF)));
}

void drawScrollThumb(QPainter& g, const Palette& p, const QRectF& r, State s)
{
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
    if (p.finish != Finish::Flat)
        g.fillRect(QRectF(r.left(), r.top(), r.width(), 1), qc(0x80FFFFFF));
    g.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), qc(darker(p.bar, 0.25)));
}

void drawPanel(QPainter& g, const Palette& p, const QRectF& r)
{
    const double radius = std::min(p.radius, 4.0);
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
    g.fillRect(r, qc(darker(p.window, 0.03)));
    const QRgb line = darker(p.window, 0.15);
    g.fillRect(QRectF(r.left(), r.top(), 1, r.height()), qc(line));
    g.fillRect(QRectF(r.right() - 1, r.top(), 1, r.height()), qc(line));
}

void drawPart(QPainter& g, const Palette& p, const Slot& slot)
{
    const QRectF r(slot.rect);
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
    }
}

QImage blank(QSize logical, double scale)
{
    QImage image(int(std::lround(logical.width() * scale)), int(std::lround(logical.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

const Slot& AtlasLayout::find(Part part, State state) const
{
    for (const Slot& s : entries)
        if (s.part == part && s.state == state)
            return s;
    throw std::logic_error("atlas part not laid out");
}

AtlasLayout layoutAtlases(const Palette& palette)
{
    constexpr int width = 160;  // logical width of every atlas
    constexpr int gap = 2;
    AtlasLayout layout;
    const int atlasCount = int(palette.atlases.size());
    layout.sizes.assign(size_t(atlasCount), QSize(width, 0));
    // Shelf packing per atlas: x, y and the height of the current shelf.
    std::vector<QPoint> cursor(size_t(atlasCount), QPoint(gap, gap));
    std::vector<int> shelf(size_t(atlasCount), 0);
    for (const PartLayout& partLayout : partLayouts()) {
        const int atlas = palette.groupAtlas[size_t(partLayout.group)];
        const Geometry geo = geometry(partLayout.part, palette);
        for (State state : partLayout.states) {
            QPoint& at = cursor[size_t(atlas)];
            if (at.x() + geo.size.width() + gap > width) {
                at = QPoint(gap, at.y() + shelf[size_t(atlas)] + gap);
                shelf[size_t(atlas)] = 0;
            }
            layout.entries.push_back({partLayout.part, state, atlas, QRect(at, geo.size), geo.caps});
            shelf[size_t(atlas)] = std::max(shelf[size_t(atlas)], geo.size.height());
            at.rx() += geo.size.width() + gap;
        }
    }
    for (int a = 0; a < atlasCount; ++a)
        layout.sizes[size_t(a)].setHeight(even(cursor[size_t(a)].y() + shelf[size_t(a)] + gap));
    return layout;
}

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
        g.setClipRect(slot.rect);
        drawPart(g, palette, slot);
        g.restore();
    }
    return image;
}

QImage drawSpinner(const Palette& p, double scale)
{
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
                const int age = (f - i + kSpinnerFrames) % kSpinnerFrames;
                const double a = i * 2 * std::numbers::pi / kSpinnerFrames - std::numbers::pi / 2;
                g.setPen(Qt::NoPen);
                g.setBrush(qc(withAlpha(p.accent, 255 - age * 28)));
                g.drawEllipse(QPointF(std::cos(a) * 8, std::sin(a) * 8), 2.2 - age * 0.15, 2.2 - age * 0.15);
            }
            break;
        case Spinner::Spokes:
            for (int i = 0; i < 12; ++i) {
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
            g.drawArc(QRectF(-8, -8, 16, 16), -f * 45 * 16, (90 + 25 * (f % 4)) * 16);
            break;
        }
        g.restore();
    }
    return image;
}

}  // namespace stylegen

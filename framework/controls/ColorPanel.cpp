/*
 * Converts colours between RGB and HSL and provides a colour chooser. The chooser has a
 * saturation–lightness square for the current hue, a vertical hue strip, and, when alpha is on, an
 * alpha strip at the right edge. The view holds the colour as HSL plus an alpha byte. Mouse, key
 * and Pick* input all pass through picked(), which repaints, updates the screen reader value and
 * calls OnPick. TColorPanel wraps the view as a control and keeps the last colour it reported. It
 * raises OnChange only when the view's resulting colour differs from that colour.
 */
#include "ColorPanel.h"

#include "Accessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace fmx {

namespace {

// Strips are 15 pixels wide, with 5-pixel gaps between the square and the hue strip and between
// the hue and alpha strips.
constexpr int StripWidth = 15;
constexpr int Gap = 5;
// What an arrow key moves the hue, saturation or lightness by.
constexpr float KeyStep = 0.01f;

// t is wrapped into [0, 1] once. The channel then ramps from p up to q in the first sixth, stays
// at q until one half, falls back to p by two thirds, and stays at p after that. For example, p =
// 0, q = 1, t = 1/12 gives 0.5.
float hueToChannel(float p, float q, float t)
{
    if (t < 0.0f)
        t += 1.0f;
    if (t > 1.0f)
        t -= 1.0f;
    if (t < 1.0f / 6.0f)
        return p + (q - p) * 6.0f * t;
    if (t < 0.5f)
        return q;
    if (t < 2.0f / 3.0f)
        return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

// Rounds: truncating would turn 1/255 * 255 = 0.99999 into 0.
quint8 toByte(float channel)
{
    return quint8(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// NaN is mapped to 0 on its own because std::clamp compares false against NaN and would pass it
// through unchanged.
float unit(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

// The fraction of the way along [from, from + length), for the mouse.
float fraction(double at, int from, int length)
{
    // A length of 0 or 1 gives 0 and so never divides by zero. Dividing by length - 1 maps the
    // last pixel to exactly 1; for example, length 101 at from + 50 gives 0.5.
    return length <= 1 ? 0.0f : unit(float((at - from) / (length - 1)));
}

void drawCheckers(QPainter& painter, const QRect& rect)
{
    painter.fillRect(rect, Qt::white);
    constexpr int cell = 4;
    for (int y = rect.top(); y <= rect.bottom(); y += cell) {
        // Every other row of cells starts one cell further right, which forms the checkerboard.
        // intersected trims the cells at the edges to the rectangle.
        for (int x = rect.left() + (((y - rect.top()) / cell) % 2) * cell; x <= rect.right(); x += 2 * cell)
            painter.fillRect(QRect(x, y, cell, cell).intersected(rect), QColor(0xCC, 0xCC, 0xCC));
    }
}

}  // namespace

// Returns H in [0, 1) and S and L in [0, 1]. For pure red, r = 1 and g = b = 0, which gives L =
// 0.5, S = 1 and H = 0.
THSL RGBtoHSL(TAlphaColor color)
{
    const float r = float(redOf(color)) / 255.0f;
    const float g = float(greenOf(color)) / 255.0f;
    const float b = float(blueOf(color)) / 255.0f;
    const float high = std::max({r, g, b});
    const float low = std::min({r, g, b});
    // Greys, where all three channels are equal, return with H = 0 and S = 0.
    THSL hsl{0.0f, 0.0f, (high + low) / 2.0f};
    if (high == low)
        return hsl;
    const float delta = high - low;
    hsl.S = hsl.L > 0.5f ? delta / (2.0f - high - low) : delta / (high + low);
    // Adding 6 when g < b keeps the hue from going negative. For magenta, r = b = 1 and g = 0, so
    // H = (0 - 1) / 1 + 6 = 5, which becomes 5/6 after the division by 6.
    if (high == r)
        hsl.H = (g - b) / delta + (g < b ? 6.0f : 0.0f);
    else if (high == g)
        hsl.H = (b - r) / delta + 2.0f;
    else
        hsl.H = (r - g) / delta + 4.0f;
    hsl.H /= 6.0f;
    return hsl;
}

TAlphaColor HSLtoRGB(float h, float s, float l)
{
    float r = l;
    float g = l;
    float b = l;
    // With no saturation, all three channels equal l, giving a grey. HSLtoRGB's result is always
    // opaque.
    if (s > 0.0f) {
        const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
        const float p = 2.0f * l - q;
        r = hueToChannel(p, q, h + 1.0f / 3.0f);
        g = hueToChannel(p, q, h);
        b = hueToChannel(p, q, h - 1.0f / 3.0f);
    }
    return makeAlphaColor(0xFF, toByte(r), toByte(g), toByte(b));
}

// --- TColorChooserView ---

TColorChooserView::TColorChooserView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(2 * StripWidth + 3 * Gap, 2 * StripWidth);
    setFocusPolicy(Qt::StrongFocus);
    SetAccessibleRole(this, QAccessible::ColorChooser);
    showAccessibleValue();
}

void TColorChooserView::showAccessibleValue()
{
    SetAccessibleValue(this, QColor::fromRgb(Color()).name(QColor::HexRgb).toUpper());
}

void TColorChooserView::SetUseAlpha(bool useAlpha)
{
    if (useAlpha_ == useAlpha)
        return;
    useAlpha_ = useAlpha;
    // A hue of -1 is never stored, because hues are clamped to [0, 1], so this forces the square
    // to be rebuilt on the next paint.
    fieldHue_ = -1.0f;
    update();
}

TAlphaColor TColorChooserView::Color() const
{
    // The colour is worked out from HSL each time it is asked for, so it can round differently
    // from the colour given to ShowColor. Without alpha, the alpha byte is always 0xFF.
    const TAlphaColor rgb = HSLtoRGB(hsl_.H, hsl_.S, hsl_.L) & 0x00FFFFFFu;
    return TAlphaColor(useAlpha_ ? alpha_ : 0xFF) << 24 | rgb;
}

void TColorChooserView::ShowColor(TAlphaColor color)
{
    const THSL hsl = RGBtoHSL(color);
    // A grey has S = 0 and reports hue 0. Keeping the previous hue means showing a grey does not
    // move the hue mark to red.
    if (hsl.S > 0.0f)
        hsl_.H = hsl.H;
    hsl_.S = hsl.S;
    hsl_.L = hsl.L;
    alpha_ = alphaOf(color);
    update();
    showAccessibleValue();
}

void TColorChooserView::PickHue(float hue)
{
    hsl_.H = unit(hue);
    picked();
}

void TColorChooserView::PickSatLum(float saturation, float lightness)
{
    hsl_.S = unit(saturation);
    hsl_.L = unit(lightness);
    picked();
}

void TColorChooserView::PickAlpha(quint8 alpha)
{
    alpha_ = alpha;
    picked();
}

void TColorChooserView::picked()
{
    update();
    showAccessibleValue();
    if (OnPick)
        OnPick();
}

QRect TColorChooserView::AlphaRect() const
{
    // When alpha is off this returns an empty rect, and the strip's space goes back to the hue
    // strip and the square.
    if (!useAlpha_)
        return {};
    return QRect(width() - StripWidth, 0, StripWidth, height());
}

QRect TColorChooserView::HueRect() const
{
    const int right = useAlpha_ ? width() - StripWidth - Gap : width();
    return QRect(right - StripWidth, 0, StripWidth, height());
}

QRect TColorChooserView::FieldRect() const
{
    // The width is clamped at 0 for very narrow widgets, and paintEvent then skips drawing the
    // square.
    return QRect(0, 0, std::max(0, HueRect().left() - Gap), height());
}

void TColorChooserView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fieldHue_ = -1.0f;
}

void TColorChooserView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect field = FieldRect();
    if (!field.isEmpty()) {
        // The square is rebuilt only when the hue or its size has changed. Saturation increases to
        // the right, and lightness runs from 1 at the top to 0 at the bottom.
        if (fieldHue_ != hsl_.H || field_.size() != field.size()) {
            field_ = QImage(field.size(), QImage::Format_RGB32);
            for (int y = 0; y < field.height(); ++y) {
                auto* line = reinterpret_cast<quint32*>(field_.scanLine(y));
                const float l = 1.0f - fraction(y, 0, field.height());
                // Each pixel is an opaque colour from HSLtoRGB, whose top byte is 0xFF as
                // Format_RGB32 expects.
                for (int x = 0; x < field.width(); ++x)
                    line[x] = HSLtoRGB(hsl_.H, fraction(x, 0, field.width()), l);
            }
            fieldHue_ = hsl_.H;
        }
        painter.drawImage(field.topLeft(), field_);
        // This is the inverse of pickAt's mapping for the square, so the mark sits exactly where a
        // click would set this colour.
        const QPointF mark(field.left() + hsl_.S * (field.width() - 1),
                           field.top() + (1.0f - hsl_.L) * (field.height() - 1));
        painter.setRenderHint(QPainter::Antialiasing);
        // A black ring on light colours and a white one on dark colours keeps the mark visible.
        painter.setPen(QPen(hsl_.L > 0.6f ? Qt::black : Qt::white, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(mark, 4.0, 4.0);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    const QRect hue = HueRect();
    for (int y = 0; y < hue.height(); ++y) {
        // Hue 0 is at the top of the strip and hue 1 at the bottom, painted at full saturation and
        // half lightness.
        painter.setPen(QColor::fromRgb(HSLtoRGB(fraction(y, 0, hue.height()), 1.0f, 0.5f)));
        painter.drawLine(hue.left(), y, hue.right(), y);
    }
    const int hueMark = hue.top() + int(std::lround(hsl_.H * (hue.height() - 1)));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(hue.left(), hueMark - 2, hue.width() - 1, 4);

    if (useAlpha_) {
        const QRect alpha = AlphaRect();
        drawCheckers(painter, alpha);
        QLinearGradient gradient(alpha.topLeft(), alpha.bottomLeft());
        const QColor opaque = QColor::fromRgb(HSLtoRGB(hsl_.H, hsl_.S, hsl_.L));
        QColor clear = opaque;
        clear.setAlpha(0);
        gradient.setColorAt(0.0, opaque);
        gradient.setColorAt(1.0, clear);
        painter.fillRect(alpha, gradient);
        // Alpha 255 is at the top of the strip. For example, alpha 128 in a strip 201 pixels high
        // puts the mark at 127 / 255 * 200 ≈ 100.
        const int alphaMark = alpha.top() + int(std::lround((255 - alpha_) / 255.0 * (alpha.height() - 1)));
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.drawRect(alpha.left(), alphaMark - 2, alpha.width() - 1, 4);
    }
    // A translucent white wash greys out the whole control while it is disabled.
    if (!isEnabled())
        painter.fillRect(rect(), QColor(255, 255, 255, 120));
    if (hasFocus())
        PaintFocusMark(painter, palette(), rect());
}

void TColorChooserView::keyPressEvent(QKeyEvent* event)
{
    // Arrows move the mark in the square; with Ctrl, Up and Down move the hue.
    const bool hue = event->modifiers() & Qt::ControlModifier;
    float along = 0;
    float across = 0;
    switch (event->key()) {
    case Qt::Key_Left: along = -KeyStep; break;
    case Qt::Key_Right: along = KeyStep; break;
    // Hue 0 is at the top of its strip, so Ctrl+Up lowers the hue. Without Ctrl, Up raises the
    // lightness, because the top of the square is L = 1.
    case Qt::Key_Up: across = hue ? -KeyStep : KeyStep; break;
    case Qt::Key_Down: across = hue ? KeyStep : -KeyStep; break;
    // Any other key goes to the base class and returns, so it picks nothing.
    default: QWidget::keyPressEvent(event); return;
    }
    // The Pick* functions clamp through unit, so holding an arrow key stops at the ends of the
    // range.
    GuardedCall([&] {
        if (hue)
            PickHue(hsl_.H + across);
        else
            PickSatLum(hsl_.S + along, hsl_.L + across);
    });
}

void TColorChooserView::pickAt(Part part, QPointF at)
{
    switch (part) {
    case Part::Field: {
        const QRect field = FieldRect();
        PickSatLum(fraction(at.x(), field.left(), field.width()),
                   1.0f - fraction(at.y(), field.top(), field.height()));
        break;
    }
    case Part::Hue: {
        const QRect hue = HueRect();
        PickHue(fraction(at.y(), hue.top(), hue.height()));
        break;
    }
    case Part::Alpha: {
        const QRect alpha = AlphaRect();
        // The y position is inverted, so the top of the strip gives 255 and the bottom gives 0.
        PickAlpha(quint8(std::lround(255.0f * (1.0f - fraction(at.y(), alpha.top(), alpha.height())))));
        break;
    }
    case Part::None:
        break;
    }
}

void TColorChooserView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // The part is chosen at the press and kept for the whole drag, so moving outside it keeps
    // editing that part, clamped to its edge. A press outside every part sets None, which picks
    // nothing.
    if (FieldRect().contains(at))
        dragging_ = Part::Field;
    else if (HueRect().contains(at))
        dragging_ = Part::Hue;
    else if (useAlpha_ && AlphaRect().contains(at))
        dragging_ = Part::Alpha;
    else
        dragging_ = Part::None;
    GuardedCall([&] { pickAt(dragging_, event->position()); });
}

void TColorChooserView::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ != Part::None && (event->buttons() & Qt::LeftButton))
        GuardedCall([&] { pickAt(dragging_, event->position()); });
}

void TColorChooserView::mouseReleaseEvent(QMouseEvent*)
{
    // Clearing the part ends the drag, so later moves without a press change nothing.
    dragging_ = Part::None;
}

// --- TColorPanel ---

TColorPanel::TColorPanel(TControl* parent)
    : TControl(parent, new TColorChooserView(parent->HostWidget())), view_(static_cast<TColorChooserView*>(Widget()))
{
    view_->ShowColor(reported_);
    // Only a real change in the resulting colour is reported. For example, moving the hue of a
    // grey leaves its RGB unchanged and raises no OnChange.
    view_->OnPick = [this] {
        const TAlphaColor now = view_->Color();
        if (now == reported_)
            return;
        reported_ = now;
        Raise(OnChange, this);
    };
}

TAlphaColor TColorPanel::Color() const
{
    return reported_;
}

void TColorPanel::SetColor(TAlphaColor color)
{
    // Without alpha the colour is made opaque before comparing, so a colour that differs only in
    // alpha counts as no change.
    if (!view_->UseAlpha())
        color |= 0xFF000000u;
    if (color == reported_)
        return;
    view_->ShowColor(color);
    // Stores the view's rounded colour from HSL rather than the argument, so later OnPick
    // comparisons are made against the same value.
    reported_ = view_->Color();
    Raise(OnChange, this);
}

bool TColorPanel::UseAlpha() const
{
    return view_->UseAlpha();
}

void TColorPanel::SetUseAlpha(bool useAlpha)
{
    view_->SetUseAlpha(useAlpha);
    // The reported colour follows the new alpha setting, but no OnChange is raised for it.
    reported_ = view_->Color();
}

}  // namespace fmx

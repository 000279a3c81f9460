#pragma once

// A colour chooser: a hue strip beside a saturation/lightness field, and an
// alpha strip when alpha is in use.

#include "framework/controls/Controls.h"
#include "framework/graphics/AlphaColor.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace fmx {

// Hue, saturation and lightness, each 0..1 (hue 1 is red again).
struct THSL {
    float H = 0;
    float S = 0;
    float L = 0;
};

// Single precision, rounded to the nearest byte on the way back, so that
// HSLtoRGB(RGBtoHSL(c)) gives every opaque colour back unchanged.
THSL RGBtoHSL(TAlphaColor color);
// Alpha of the result is FF.
TAlphaColor HSLtoRGB(float h, float s, float l);

// The drawing, mouse and keyboard half of the chooser, shared by TColorPanel
// and the drop-down of TComboColorBox. It holds the chooser's position (hue,
// saturation, lightness, alpha) and reports only the user's picks. Arrow
// keys move in the square, Ctrl+Up and Ctrl+Down along the hue strip.
class TColorChooserView : public QWidget {
public:
    explicit TColorChooserView(QWidget* parent = nullptr);

    bool UseAlpha() const { return useAlpha_; }
    void SetUseAlpha(bool useAlpha);

    // The colour at the current position (alpha FF without alpha in use).
    TAlphaColor Color() const;
    // Moves to the colour; a grey keeps the hue, so the strip does not jump.
    void ShowColor(TAlphaColor color);

    THSL Position() const { return hsl_; }
    quint8 Alpha() const { return alpha_; }
    // The user's picks, as the mouse makes them; each reports afterwards.
    void PickHue(float hue);
    void PickSatLum(float saturation, float lightness);
    void PickAlpha(quint8 alpha);

    // Called after every pick of the user, inside the pick.
    std::function<void()> OnPick;

    // Where the parts lie in the widget (for drawing, the mouse and tests).
    QRect FieldRect() const;
    QRect HueRect() const;
    QRect AlphaRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Part { None, Field, Hue, Alpha };
    void pickAt(Part part, QPointF at);
    void picked();
    // A screen reader reads the colour as "#RRGGBB".
    void showAccessibleValue();

    THSL hsl_{0.0f, 0.0f, 1.0f};
    quint8 alpha_ = 0xFF;
    bool useAlpha_ = false;
    Part dragging_ = Part::None;
    // The field for the current hue, redrawn when the hue or size changes.
    QImage field_;
    float fieldHue_ = -1.0f;
};

// The colour panel. Alpha is off unless turned on, and then every colour it
// reports has alpha FF.
class TColorPanel : public TControl {
public:
    explicit TColorPanel(TControl* parent);
    QString DefaultStyleLookup() const override { return QStringLiteral("colorpanelstyle"); }

    TAlphaColor Color() const;
    // Raises OnChange when the colour differs from the one the panel reports.
    void SetColor(TAlphaColor color);

    bool UseAlpha() const;
    void SetUseAlpha(bool useAlpha);

    TColorChooserView* View() const { return view_; }

    // Raised when the user picks another colour and when a different colour is set.
    TNotifyEvent OnChange;

private:
    TColorChooserView* view_;
    // The colour reported before the user's pick, to see whether it changed.
    TAlphaColor reported_ = TAlphaColors::White;
};

}  // namespace fmx

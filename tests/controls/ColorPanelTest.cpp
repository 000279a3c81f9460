#include "framework/controls/ColorPanel.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <vector>

using namespace fmx;

namespace {

// Presses the left button at a point of the widget, as the user would.
void press(QWidget* widget, QPointF at)
{
    QMouseEvent down(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
}

class ColorPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = form.Create<TColorPanel>(QStringLiteral("ColorPanel1"));
        panel->SetSize(200, 150);
        panel->Widget()->resize(200, 150);
        panel->OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, panel);
            seen.push_back(panel->Color());
        };
    }

    TForm form;
    TColorPanel* panel = nullptr;
    std::vector<TAlphaColor> seen;
};

}  // namespace

// The panel must report exactly the colour it was given, or setting the colour
// of the offsets would come back different and raise changes of its own.
TEST(ColorPanelMath, EveryOpaqueColourSurvivesTheRoundTrip)
{
    int wrong = 0;
    TAlphaColor firstWrong = 0;
    for (TAlphaColor rgb = 0; rgb < 0x1000000u; ++rgb) {
        const TAlphaColor color = 0xFF000000u | rgb;
        const THSL hsl = RGBtoHSL(color);
        if (HSLtoRGB(hsl.H, hsl.S, hsl.L) != color && wrong++ == 0)
            firstWrong = color;
    }
    EXPECT_EQ(wrong, 0) << "first: " << std::hex << firstWrong;
}

TEST(ColorPanelMath, KnownPositions)
{
    struct Case {
        const char* name;
        TAlphaColor color;
        THSL hsl;
    };
    const Case cases[] = {
        {"red", 0xFFFF0000, {0.0f, 1.0f, 0.5f}},
        {"green", 0xFF00FF00, {1.0f / 3.0f, 1.0f, 0.5f}},
        {"blue", 0xFF0000FF, {2.0f / 3.0f, 1.0f, 0.5f}},
        {"white", 0xFFFFFFFF, {0.0f, 0.0f, 1.0f}},
        {"black", 0xFF000000, {0.0f, 0.0f, 0.0f}},
        {"magenta side of red", 0xFFFF0180, {330.0f / 360.0f, 1.0f, 128.0f / 255.0f}},
        {"one step off red", 0xFFFF0101, {0.0f, 1.0f, 128.0f / 255.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const THSL hsl = RGBtoHSL(c.color);
        EXPECT_NEAR(hsl.H, c.hsl.H, 1e-6);
        EXPECT_NEAR(hsl.S, c.hsl.S, 1e-6);
        EXPECT_NEAR(hsl.L, c.hsl.L, 1e-6);
        EXPECT_EQ(HSLtoRGB(c.hsl.H, c.hsl.S, c.hsl.L), c.color);
    }
    // Hue 1 is red again; out-of-range parts are limited, never wrapped into garbage.
    EXPECT_EQ(HSLtoRGB(1.0f, 1.0f, 0.5f), 0xFFFF0000u);
    EXPECT_EQ(HSLtoRGB(0.0f, 0.0f, 0.5f), 0xFF808080u);
}

TEST_F(ColorPanelTest, StartsWhiteWithoutAlpha)
{
    EXPECT_EQ(panel->Color(), TAlphaColors::White);
    EXPECT_FALSE(panel->UseAlpha());
    EXPECT_TRUE(panel->View()->AlphaRect().isEmpty());
}

TEST_F(ColorPanelTest, SettingRaisesOnlyForADifferentReportedColour)
{
    panel->SetColor(TAlphaColors::White);
    EXPECT_TRUE(seen.empty());

    panel->SetColor(0xFFFF8080);
    ASSERT_EQ(seen, std::vector<TAlphaColor>{0xFFFF8080});
    panel->SetColor(0xFFFF8080);
    EXPECT_EQ(seen.size(), 1u);

    // Without alpha every colour is reported opaque, so only the RGB part counts.
    panel->SetColor(0x80FF0000);
    EXPECT_EQ(panel->Color(), 0xFFFF0000u);
    panel->SetColor(0x00FF0000);
    EXPECT_EQ(seen, (std::vector<TAlphaColor>{0xFFFF8080, 0xFFFF0000}));
}

// The steps the offsets take when pure red is chosen: each colour set is the
// one reported afterwards, with exactly one change event each.
TEST_F(ColorPanelTest, OffsetColoursAreReportedAsSet)
{
    for (const TAlphaColor color : {0xFF808080u, 0xFFFF8080u, 0xFFFF0180u, 0xFFFF0101u, 0xFF01FF01u, 0xFF010101u}) {
        panel->SetColor(color);
        EXPECT_EQ(panel->Color(), color);
    }
    EXPECT_EQ(seen, (std::vector<TAlphaColor>{0xFF808080u, 0xFFFF8080u, 0xFFFF0180u, 0xFFFF0101u, 0xFF01FF01u,
                                              0xFF010101u}));
}

TEST_F(ColorPanelTest, UserPicksInTheFieldAndTheStrip)
{
    TColorChooserView* view = panel->View();
    panel->SetColor(0xFF808080);
    seen.clear();

    // Right edge, half way down: full saturation, lightness one half, hue of the grey (0): red.
    const QRect field = view->FieldRect();
    ASSERT_FALSE(field.isEmpty());
    press(view, QPointF(field.right(), field.top() + (field.height() - 1) / 2.0));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(redOf(seen[0]), 255);
    EXPECT_LE(greenOf(seen[0]), 1);
    EXPECT_EQ(greenOf(seen[0]), blueOf(seen[0]));
    EXPECT_EQ(alphaOf(seen[0]), 255);

    // The same place again is the same colour: no change.
    press(view, QPointF(field.right(), field.top() + (field.height() - 1) / 2.0));
    EXPECT_EQ(seen.size(), 1u);

    // Moving the hue changes a saturated colour ...
    const QRect hue = view->HueRect();
    press(view, QPointF(hue.center().x(), hue.top() + (hue.height() - 1) / 3.0));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GT(greenOf(seen[1]), 250);
    EXPECT_LT(redOf(seen[1]), 5);

    // ... but not a grey, which has no hue.
    panel->SetColor(0xFF808080);
    seen.clear();
    press(view, QPointF(hue.center().x(), hue.top() + (hue.height() - 1) * 2 / 3.0));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(panel->Color(), 0xFF808080u);
}

// A grey keeps the hue the user chose, so the strip does not jump back to red.
TEST_F(ColorPanelTest, GreyKeepsTheHue)
{
    panel->SetColor(0xFF0000FF);
    const float blueHue = panel->View()->Position().H;
    panel->SetColor(0xFF808080);
    EXPECT_FLOAT_EQ(panel->View()->Position().H, blueHue);
    EXPECT_EQ(panel->Color(), 0xFF808080u);
}

TEST_F(ColorPanelTest, WithAlphaTheAlphaIsKeptAndPickable)
{
    panel->SetUseAlpha(true);
    EXPECT_FALSE(panel->View()->AlphaRect().isEmpty());
    panel->SetColor(0x80FF0000);
    EXPECT_EQ(panel->Color(), 0x80FF0000u);
    panel->SetColor(0x00000000);
    EXPECT_EQ(panel->Color(), 0x00000000u);
    seen.clear();

    const QRect alpha = panel->View()->AlphaRect();
    press(panel->View(), QPointF(alpha.center().x(), alpha.top()));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 0xFF000000u);
}

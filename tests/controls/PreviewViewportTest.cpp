/*
 * Tests the image and scroll-box controls the preview is built from, driving them through Qt
 * widget events and screen grabs. The zoom cases put a scale on a TImage and check that a press on
 * its widget reaches OnMouseDown as a bitmap pixel. A fixture builds a scroll box holding two
 * things: a tiled checkerboard TImage, which the OnViewportPositionChange handler keeps under the
 * visible area, and a TLayout whose bounds give the content its extent. Each scroll test calls
 * LayOut first, then moves the viewport and checks clamping, the reports and where the background
 * sits. The painting tests grab the widget and compare pixels with the checkerboard's grey and
 * white squares.
 */
#include "framework/controls/ImageControl.h"
#include "framework/controls/Layouts.h"
#include "framework/controls/ScrollBox.h"
#include "resources/Checkerboard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStyle>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace fmx;

namespace {

// Builds a left-button event at a widget-local point, together with its matching global position.
// sendEvent delivers it synchronously, so the handler has run before Press returns. Passing
// MouseButtonDblClick gives a double click instead of a press.
void Press(QWidget* widget, QPointF at, QEvent::Type type = QEvent::MouseButtonPress)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Returns a bitmap of the given size with every pixel set to one colour value. The write mapping
// is released with Unmap before the bitmap is returned.
TBitmap Filled(int width, int height, quint32 color)
{
    TBitmap bitmap(width, height);
    TBitmapData data;
    bitmap.Map(TMapAccess::Write, data);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            data.SetPixel(x, y, color);
    bitmap.Unmap(data);
    return bitmap;
}

// One zoom, a point in widget coordinates, and the bitmap pixel the point must land on. That pixel
// is the point divided by the zoom and truncated: at zoom 4, 13/4 = 3.25 and 9/4 = 2.25 give (3,
// 2).
struct ZoomCase {
    float zoom;
    QPointF widgetPoint;
    QPoint pixel;
};

class ImageZoom : public testing::TestWithParam<ZoomCase> {};

// The zoom is a scale of the control: its bounds keep the bitmap's size, its
// widget covers the zoomed size, and a mouse position is a bitmap pixel.
TEST_P(ImageZoom, MapsTheMouseToBitmapPixels)
{
    const ZoomCase c = GetParam();
    TForm form;
    form.SetClientSize(400, 300);
    auto* layout = form.Create<TLayout>("ImageLayout");
    auto* image = layout->Create<TImage>("ViewImage");
    image->Bitmap().Assign(Filled(40, 30, 0xFF102030));
    image->SetBounds(0, 0, 40, 30);
    image->SetScale(QPointF(c.zoom, c.zoom));
    // The bitmap and the control's bounds stay 40×30 at every zoom. Only the layout is sized by
    // the zoom so that the scaled image fits, for example 160×120 at zoom 4.
    layout->SetBounds(0, 0, 40 * c.zoom, 30 * c.zoom);
    layout->Realign();

    EXPECT_EQ(image->Width(), 40);
    EXPECT_EQ(image->Height(), 30);
    // The widget takes the zoomed size rounded, so zoom 0.5 gives 20×15.
    EXPECT_EQ(image->Widget()->size(), QSize(std::lround(40 * c.zoom), std::lround(30 * c.zoom)));

    std::vector<QPointF> downs;
    // Collects every press so that the test can tell exactly one event from none or several.
    image->OnMouseDown = [&](TObject* sender, TMouseButton button, TShiftState, float x, float y) {
        EXPECT_EQ(sender, image);
        EXPECT_EQ(button, TMouseButton::mbLeft);
        downs.emplace_back(x, y);
    };
    Press(image->Widget(), c.widgetPoint);
    ASSERT_EQ(downs.size(), 1u);
    // The handler receives float coordinates; truncating them to int picks the pixel that contains
    // the mapped point.
    EXPECT_EQ(QPoint(int(downs[0].x()), int(downs[0].y())), c.pixel);
}

// The last case presses near the far corner of a 160×120 widget. There 159.5/4 = 39.875 and
// 119.5/4 = 29.875 truncate to (39, 29), the last pixel of the 40×30 bitmap. At zoom 0.5 the point
// (13, 9) doubles to (26, 18).
INSTANTIATE_TEST_SUITE_P(, ImageZoom,
                         testing::Values(ZoomCase{0.5f, QPointF(13, 9), QPoint(26, 18)},
                                         ZoomCase{1, QPointF(13, 9), QPoint(13, 9)},
                                         ZoomCase{4, QPointF(13, 9), QPoint(3, 2)},
                                         ZoomCase{4, QPointF(159.5, 119.5), QPoint(39, 29)}));

// A double-click event sent to the widget must raise OnDblClick exactly once, with the image as
// its sender.
TEST(Image, DoubleClickRaisesOnDblClick)
{
    TForm form;
    auto* image = form.Create<TImage>("ViewImage");
    int clicks = 0;
    image->OnDblClick = [&](TObject* sender) {
        EXPECT_EQ(sender, image);
        ++clicks;
    };
    Press(image->Widget(), QPointF(1, 1), QEvent::MouseButtonDblClick);
    EXPECT_EQ(clicks, 1);
}

// The tile is 16×16 with 8-pixel squares. A pixel is grey when x/8 + y/8 is even and white
// otherwise, so (8,7) and (7,8) are white while (7,7) and (8,8) are grey.
TEST(CheckerboardTile, HasFourSquaresOfGreyAndWhite)
{
    const TBitmap tile = resources::CheckerboardTile();
    ASSERT_EQ(tile.Width(), 16);
    ASSERT_EQ(tile.Height(), 16);
    const QImage& image = tile.image();
    EXPECT_EQ(image.pixel(0, 0), 0xFFCECECEu);
    EXPECT_EQ(image.pixel(7, 7), 0xFFCECECEu);
    EXPECT_EQ(image.pixel(8, 8), 0xFFCECECEu);
    EXPECT_EQ(image.pixel(15, 15), 0xFFCECECEu);
    EXPECT_EQ(image.pixel(8, 7), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(7, 8), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(15, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(0, 15), 0xFFFFFFFFu);
}

// Records one call of OnViewportPositionChange: the new viewport position and whether the handler
// was told the content changed.
struct Report {
    QPointF position;
    bool contentSizeChanged;
};

// A scroll box holding a tiled background that follows the visible area, and
// a layout giving the content its extent, as the preview uses them.
class ScrollBoxFixture : public testing::Test {
protected:
    void SetUp() override
    {
        form.SetClientSize(300, 200);
        box = form.Create<TScrollBox>("ImageScrollBox");
        box->SetAlign(TAlignLayout::Client);
        back = box->Create<TImage>("BackImage");
        back->SetHitTest(false);
        back->SetWrapMode(TImageWrapMode::Tile);
        back->Bitmap().Assign(resources::CheckerboardTile());
        layout = box->Create<TLayout>("ImageLayout");
        // The handler moves the background only when it is told the content changed. A report
        // without that flag leaves the background where it was.
        box->OnViewportPositionChange = [this](TObject*, const QPointF&, const QPointF& now, bool contentChanged) {
            reports.push_back({now, contentChanged});
            if (!contentChanged)
                return;
            // The background is placed at the viewport position and given the client size, so it
            // covers exactly the visible area; ExpectBackgroundCoversTheVisibleArea checks this.
            back->SetBounds(float(now.x()), float(now.y()), box->ClientWidth(), box->ClientHeight());
        };
        // The style's scroll-bar thickness, used to predict the client size once bars appear: 300
        // − bar wide by 200 − bar high.
        bar = float(box->Widget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }

    // What the preview does on every zoom, resize and selection.
    void LayOut(float width, float height)
    {
        layout->SetBounds(0, 0, width, height);
        // Between BeginUpdate and EndUpdate the box holds back its reports. The new content size
        // and the reset to the origin therefore arrive as a single report after EndUpdate.
        box->BeginUpdate();
        box->InvalidateContentSize();
        box->SetViewportPosition(QPointF(0, 0));
        box->EndUpdate();
    }

    void ExpectBackgroundCoversTheVisibleArea()
    {
        EXPECT_FLOAT_EQ(float(back->Position().x()), float(box->ViewportPosition().x()));
        EXPECT_FLOAT_EQ(float(back->Position().y()), float(box->ViewportPosition().y()));
        EXPECT_FLOAT_EQ(back->Width(), box->ClientWidth());
        EXPECT_FLOAT_EQ(back->Height(), box->ClientHeight());
    }

    TForm form;
    TScrollBox* box = nullptr;
    TImage* back = nullptr;
    TLayout* layout = nullptr;
    std::vector<Report> reports;
    float bar = 0;
};

TEST_F(ScrollBoxFixture, ReportsTheNewContentOnceAfterTheUpdate)
{
    // The client-aligned box fills the form's 300×200 client area.
    ASSERT_EQ(box->Width(), 300);
    ASSERT_EQ(box->Height(), 200);
    reports.clear();
    layout->SetBounds(0, 0, 1000, 800);
    box->BeginUpdate();
    box->InvalidateContentSize();
    box->SetViewportPosition(QPointF(0, 0));
    EXPECT_TRUE(reports.empty());
    box->EndUpdate();

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].contentSizeChanged);
    EXPECT_EQ(reports[0].position, QPointF(0, 0));
    // Content of 1000×800 is larger than the box in both directions, so both bars show and each
    // takes bar pixels off the client area.
    EXPECT_FLOAT_EQ(box->ClientWidth(), 300 - bar);
    EXPECT_FLOAT_EQ(box->ClientHeight(), 200 - bar);
    EXPECT_EQ(box->ContentSize(), QSizeF(1000, 800));
    ExpectBackgroundCoversTheVisibleArea();
}

TEST_F(ScrollBoxFixture, KeepsTheBackgroundUnderTheFarCorner)
{
    LayOut(1000, 800);
    // A position far past the content is clamped to the content size minus the client size, for
    // example 1000 − (300 − bar) across.
    box->SetViewportPosition(QPointF(5000, 5000));
    EXPECT_FLOAT_EQ(float(box->ViewportPosition().x()), 1000 - box->ClientWidth());
    EXPECT_FLOAT_EQ(float(box->ViewportPosition().y()), 800 - box->ClientHeight());
    ExpectBackgroundCoversTheVisibleArea();
    EXPECT_EQ(box->ContentSize(), QSizeF(1000, 800));
}

// Zooming out while scrolled: the stale background first makes the content
// look large; the box settles with no bars and the background everywhere.
TEST_F(ScrollBoxFixture, SmallContentCannotScrollAndIsCoveredWhole)
{
    LayOut(1000, 800);
    // Scrolling to (600, 500) first means the zoom-out starts from a position the small content
    // cannot hold.
    box->SetViewportPosition(QPointF(600, 500));
    LayOut(50, 40);

    // Content of 50×40 inside a 300×200 box needs no bars. The client area is therefore the whole
    // box, and the position returns to the origin.
    EXPECT_EQ(box->ViewportPosition(), QPointF(0, 0));
    EXPECT_FLOAT_EQ(box->ClientWidth(), 300);
    EXPECT_FLOAT_EQ(box->ClientHeight(), 200);
    ExpectBackgroundCoversTheVisibleArea();
    // Content smaller than the client area leaves no room to scroll, so any requested position
    // clamps back to the origin.
    box->SetViewportPosition(QPointF(30, 30));
    EXPECT_EQ(box->ViewportPosition(), QPointF(0, 0));
}

TEST_F(ScrollBoxFixture, TinyMovesDoNotCountAsContentChanges)
{
    LayOut(1000, 800);
    box->SetViewportPosition(QPointF(100, 100));
    // Three moves follow from (100, 100). A move of 0.2 reports without the content flag, a move
    // of 0.0004 reports nothing, and a further move of 0.8 reports with the flag. After that last
    // move the handler has placed the background again.
    reports.clear();
    box->SetViewportPosition(QPointF(100.2, 100));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].contentSizeChanged);
    box->SetViewportPosition(QPointF(100.2004, 100));
    EXPECT_EQ(reports.size(), 1u) << "moves of 0.001 or less raise nothing";
    box->SetViewportPosition(QPointF(101, 100));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[1].contentSizeChanged);
    ExpectBackgroundCoversTheVisibleArea();
}

// The user's scrolling arrives through the bars and the wheel.
TEST_F(ScrollBoxFixture, BarsAndWheelMoveTheViewport)
{
    // The form is shown so that the scroll bar can report itself visible.
    form.Show();
    LayOut(1000, 800);
    QScrollBar* vertical = nullptr;
    // The box's scroll bars are Qt children of its widget; the vertical one is picked out by its
    // orientation.
    for (QScrollBar* bar : box->Widget()->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Vertical)
            vertical = bar;
    ASSERT_NE(vertical, nullptr);
    EXPECT_TRUE(vertical->isVisible());
    // The bar's range runs up to the content height minus the client height, rounded to the bar's
    // integer steps.
    EXPECT_EQ(vertical->maximum(), std::lround(800 - box->ClientHeight()));

    // Setting the bar value as the user would must move the viewport by the same amount.
    vertical->setValue(250);
    EXPECT_EQ(box->ViewportPosition(), QPointF(0, 250));
    ExpectBackgroundCoversTheVisibleArea();

    // A wheel delta of −120 is one notch toward the end of the content. The position therefore
    // grows past 250, and the bar value follows it.
    QWheelEvent wheel(QPointF(50, 50), box->Widget()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent events do not travel up from the child the mouse is over, as real ones do.
    QApplication::sendEvent(box->Widget(), &wheel);
    EXPECT_GT(box->ViewportPosition().y(), 250);
    EXPECT_EQ(box->ViewportPosition().y(), vertical->value());
    ExpectBackgroundCoversTheVisibleArea();
}

// Drawn on screen: scrolling moves the image but not the checkerboard.
TEST_F(ScrollBoxFixture, CheckerboardStaysStillWhileTheImageScrolls)
{
    auto* image = layout->Create<TImage>("ViewImage");
    // The bitmap is filled with zero, which includes a zero alpha. It is therefore transparent
    // everywhere except row 20, and the checkerboard shows through.
    TBitmap bitmap = Filled(1000, 800, 0);
    {
        TBitmapData data;
        bitmap.Map(TMapAccess::Write, data);
        for (int x = 0; x < 1000; ++x)
            data.SetPixel(x, 20, 0xFF0000FF);  // one opaque blue row
        bitmap.Unmap(data);
    }
    image->Bitmap().Assign(bitmap);
    image->SetBounds(0, 0, 1000, 800);
    form.Show();
    LayOut(1000, 800);
    // Grabs are taken before and after a scroll of (3, 5).
    const QImage before = box->Widget()->grab().toImage();
    box->SetViewportPosition(QPointF(3, 5));
    const QImage after = box->Widget()->grab().toImage();

    EXPECT_EQ(before.pixel(10, 20), 0xFF0000FFu);
    EXPECT_EQ(after.pixel(10, 15), 0xFF0000FFu) << "the image moved up by 5";
    // The points cover both colours: (1,1) gives 0 + 0 and is grey, (9,1) gives 1 + 0 and is
    // white, and (57,42) gives 7 + 5 = 12 and is grey. Each point must follow the tile pattern in
    // screen coordinates and must not change after the scroll.
    for (QPoint p : {QPoint(1, 1), QPoint(9, 1), QPoint(100, 100), QPoint(57, 42)}) {
        EXPECT_EQ(before.pixel(p), after.pixel(p)) << p.x() << ',' << p.y();
        const bool grey = ((p.x() / 8) + (p.y() / 8)) % 2 == 0;
        EXPECT_EQ(after.pixel(p), grey ? 0xFFCECECEu : 0xFFFFFFFFu) << p.x() << ',' << p.y();
    }
}

// Recolouring may store a channel above its alpha (808C3232). The preview
// blends it as a graphics card does, saturating: never wrapped around into
// another colour, and over black exactly the stored channels.
TEST_F(ScrollBoxFixture, PixelsWithAChannelAboveAlphaSaturateAtEveryZoom)
{
    // Device pixels are measured in the grabbed widget, and each pair lies inside the image at its
    // zoom. At zoom 0.5 the 40×40 bitmap covers 20×20, so (1,1) falls on the first grey square and
    // (9,1) on the first white one. At zoom 4, (12,3) gives 12/8 = 1 and is white.
    struct Case {
        float zoom;
        QPoint overGrey, overWhite;  // device pixels over the checkerboard's squares
    };
    auto* image = layout->Create<TImage>("ViewImage");
    image->Bitmap().Assign(Filled(40, 40, 0x808C3232));
    image->SetBounds(0, 0, 40, 40);
    form.Show();
    for (const Case& c : {Case{1, {3, 3}, {11, 3}}, Case{4, {3, 3}, {12, 3}}, Case{0.5f, {1, 1}, {9, 1}}}) {
        SCOPED_TRACE(c.zoom);
        image->SetScale(QPointF(c.zoom, c.zoom));
        // Each zoom lays the content out again at 40 × zoom on each side before the grab.
        LayOut(40 * c.zoom, 40 * c.zoom);
        const QImage shown = box->Widget()->grab().toImage();
        // White: 8C + 7F and 32 + 7F; grey CE: 8C + 67 and 32 + 67.
        const QRgb white = shown.pixel(c.overWhite);
        // Over white, red is 0x8C + 0x7F = 267. That is above 255, so it is held at 255 instead of
        // wrapping. Green and blue, 0x32 + 0x7F = 0xB1, allow ±1 for rounding.
        EXPECT_EQ(qRed(white), 255) << std::hex << white;
        EXPECT_NEAR(qGreen(white), 0xB1, 1) << std::hex << white;
        EXPECT_NEAR(qBlue(white), 0xB1, 1) << std::hex << white;
        const QRgb grey = shown.pixel(c.overGrey);
        // Over grey, 0x8C + 0x67 = 0xF3 and 0x32 + 0x67 = 0x99.
        EXPECT_NEAR(qRed(grey), 0xF3, 1) << std::hex << grey;
        EXPECT_NEAR(qGreen(grey), 0x99, 1) << std::hex << grey;
    }
    EXPECT_EQ(image->Bitmap().image().pixel(5, 5), 0x808C3232u) << "the stored value is never corrected";
}

// Over an opaque black window, the stored colour channels must appear unchanged, with full alpha.
TEST(ImagePainting, OverBlackShowsTheStoredChannels)
{
    TForm form;
    form.SetClientSize(20, 20);
    // Auto-fill with a black Window colour gives the form an opaque black background under the
    // image.
    form.Widget()->setAutoFillBackground(true);
    QPalette palette = form.Widget()->palette();
    palette.setColor(QPalette::Window, Qt::black);
    form.Widget()->setPalette(palette);
    auto* image = form.Create<TImage>("ViewImage");
    image->SetWrapMode(TImageWrapMode::Original);
    image->Bitmap().Assign(Filled(20, 20, 0x808C3232));
    image->SetBounds(0, 0, 20, 20);
    form.Show();
    EXPECT_EQ(form.Widget()->grab().toImage().pixel(10, 10), 0xFF8C3232u);
}

}  // namespace

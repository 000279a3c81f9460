/*
 * Drives the main window through its preview. The fixture builds the form with a temporary
 * executable path and a font enumerator that reports nothing, then runs its show handler. On
 * request it writes a text style holding three images and opens it through the scripted file
 * dialog. Tests then change the mode radio buttons, colour sliders, zoom track bar and list
 * selection. They check the preview bitmap, which panels are enabled, the zoom label, the scroll
 * box viewport and the checkerboard background against values computed here. Mouse presses and
 * double clicks reach the preview widget as real Qt events, so the form's own handlers map widget
 * points to bitmap pixels.
 */
#include "app/Main.h"
#include "framework/graphics/Bitmap.h"
#include "framework/platform/ScriptedDialogs.h"
#include "services/AdjustColor.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace fmx;

namespace {

// Encodes the image as PNG in memory and returns its bytes as upper-case hex, the form imageObject
// places between the braces of a PNG property.
QString pngHex(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString imageObject(const QString& styleName, const QImage& image)
{
    // Indented two spaces so the object sits inside the TStyleContainer that openStyle writes
    // around it; %1 takes the style name and %2 the PNG hex of the single MultiResBitmap item.
    return QStringLiteral("  object TImage\n    StyleName = '%1'\n    MultiResBitmap = <\n      item\n"
                          "        PNG = {%2}\n      end>\n  end\n")
        .arg(styleName, pngHex(image));
}

// 40 x 30, opaque, every pixel telling its own position.
QImage positionImage()
{
    // Red is x*5 and green is y*7, so the largest values, 39*5 = 195 and 29*7 = 203, stay below
    // 256 and no two pixels share a colour. For example, pixel (13, 9) reads red 65 and green 63.
    // The mouse test checks picked colours against this formula.
    QImage image(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, qRgba(x * 5, y * 7, 0x40, 0xFF));
    return image;
}

// Semi-transparent colours, some pixels fully transparent.
QImage translucentImage()
{
    // Columns x = 0, 4, 8 and 12 hold the all-zero pixel. Elsewhere alpha runs from 40 + 13 = 53
    // up to 40 + 15*13 = 235, red is x*16 up to 240, and green falls by 30 per row from 255 to 45
    // at y = 7.
    QImage image(16, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, x % 4 == 0 ? 0 : qRgba(x * 16, 255 - y * 30, 100, 40 + x * 13));
    return image;
}

QImage largeImage()
{
    // Fully transparent at 1200 by 900; the scroll tests expect the viewport to stop at these
    // sizes minus the client size.
    QImage image(1200, 900, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 0, 0));
    return image;
}

quint32 pixelAt(const TBitmap& bitmap, int x, int y)
{
    // Reads the raw 32-bit word of the image row with no format conversion, so results compare
    // directly with AdjustColor output or with 0. Callers keep x and y inside the image.
    return reinterpret_cast<const quint32*>(bitmap.image().constScanLine(y))[x];
}

void SendMouse(QWidget* widget, QEvent::Type type, QPointF at)
{
    // The global point is mapped from the widget point. sendEvent delivers synchronously, so the
    // form's handler has finished when this returns, and fractional points such as 159.5, 119.5
    // arrive unrounded.
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The window with one style open: entries "pos.png=1", "glass.png=1" and
// "large.png=1", the first selected.
struct MainPreviewTest : ::testing::Test {
    // Holds the fake executable path and the written style file; it is removed with the fixture.
    QTemporaryDir dir;
    std::shared_ptr<TScriptedDialogs> dialogs = std::make_shared<TScriptedDialogs>();
    // Declared after dialogs, so the scripted dialogs are installed as the provider before the
    // form is built. Destruction runs in reverse, so the form goes first and the scope is released
    // before dialogs.
    TScopedDialogProvider dialogScope{dialogs};
    std::unique_ptr<TMainForm> form;

    MainPreviewTest()
    {
        TMainFormEnvironment environment;
        environment.ExecutablePath = dir.filePath("tintlathe");
        // The callback never calls its argument, so no font family is reported.
        environment.FontFamilies = [](const std::function<int(const QString&)>&) {};
        form = std::make_unique<TMainForm>(environment);
        // Calls the show handler directly, so the tests start from the window's shown state
        // without displaying it.
        form->FormShow(form.get());
    }

    void openStyle()
    {
        const QString path = dir.filePath("test.style");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((QStringLiteral("object TStyleContainer\n  object TStyleDescription\n"
                                   "    StyleName = 'Description'\n  end\n") +
                    imageObject("pos.png", positionImage()) + imageObject("glass.png", translucentImage()) +
                    imageObject("large.png", largeImage()) + QStringLiteral("end\n"))
                       .toUtf8());
        file.close();
        // Queues this path as the answer to the next file dialog, so clicking Open Style reads the
        // file without user input.
        dialogs->answerFile(path);
        static_cast<QPushButton*>(form->OpenStyleButton->Widget())->click();
        // A load problem would appear as a scripted error. After that, the list must hold the
        // three images in file order, with the first selected.
        ASSERT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join("\n").toStdString();
        ASSERT_EQ(form->ListBox1->Count(), 3);
        ASSERT_EQ(form->ListBox1->ItemIndex(), 0);
    }

    // std::as_const selects the const overload of Bitmap.
    const TBitmap& preview() { return std::as_const(*form->ViewImage).Bitmap(); }

    void expectBackgroundUnderTheVisibleArea()
    {
        const TScrollBox* box = form->ImageScrollBox;
        // The checkerboard must sit at the scroll offset and match the client size, so it covers
        // exactly the visible area.
        EXPECT_EQ(form->BackImage->Position(), box->ViewportPosition());
        EXPECT_FLOAT_EQ(form->BackImage->Width(), box->ClientWidth());
        EXPECT_FLOAT_EQ(form->BackImage->Height(), box->ClientHeight());
    }
};

TEST_F(MainPreviewTest, EachModeEnablesOnlyItsOwnPanel)
{
    struct Case {
        TRadioButton* button;
        bool adjust;
        bool replace;
    };
    EXPECT_FALSE(form->ColorAdjRectangle->Enabled()) << "None at show";
    EXPECT_FALSE(form->ReplaceColorRectangle->Enabled());
    // Each case checks one button and then both panels. Ending on Color Adjust again confirms that
    // leaving None re-enables the adjust panel.
    for (const Case& c : {Case{form->ColorAdjRB, true, false}, Case{form->ColorReplaceRB, false, true},
                          Case{form->NoneRB, false, false}, Case{form->ColorAdjRB, true, false}}) {
        c.button->SetIsChecked(true);
        EXPECT_EQ(form->ColorAdjRectangle->Enabled(), c.adjust) << c.button->Name.toStdString();
        EXPECT_EQ(form->ReplaceColorRectangle->Enabled(), c.replace) << c.button->Name.toStdString();
    }
}

TEST_F(MainPreviewTest, NoneShowsTheSelectedBitmapAndColorAdjustItsAdjustment)
{
    openStyle();
    EXPECT_TRUE(form->ColorAdjRB->IsChecked()) << "opening a style turns Color Adjust on";
    form->ListBox1->SetItemIndex(1);
    form->NoneRB->SetIsChecked(true);
    // A copy of glass.png as shown under None; every later comparison uses this copy.
    const TBitmap original = preview();
    ASSERT_EQ(original.Width(), 16);
    // Pixel (0, 0) lies in one of the fully transparent columns.
    ASSERT_EQ(pixelAt(original, 0, 0), 0u);

    form->ColorAdjRB->SetIsChecked(true);
    form->RTrackBar->SetValue(60);
    form->GTrackBar->SetValue(-20.25f);
    form->BTrackBar->SetValue(3.75f);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const quint32 before = pixelAt(original, x, y);
            // Transparent pixels must stay 0, and every other pixel must equal AdjustColor with
            // the same three values, fractional ones included.
            EXPECT_EQ(pixelAt(preview(), x, y), before == 0 ? 0 : AdjustColor(before, 60, -20.25f, 3.75f))
                << x << ',' << y;
        }

    form->NoneRB->SetIsChecked(true);
    EXPECT_EQ(preview().image(), original.image()) << "None shows the selected bitmap unchanged";
    form->ColorAdjRB->SetIsChecked(true);
    EXPECT_EQ(pixelAt(preview(), 1, 1), AdjustColor(pixelAt(original, 1, 1), 60, -20.25f, 3.75f))
        << "back in Color Adjust with the sliders' current values";
    for (TTrackBar* bar : {form->RTrackBar, form->GTrackBar, form->BTrackBar})
        bar->SetValue(0);
    EXPECT_EQ(preview().image(), original.image()) << "sliders back at 0 restore the picture";
}

TEST_F(MainPreviewTest, ZoomLabelTruncatesThePercentage)
{
    EXPECT_EQ(form->ScaleLabel->Text(), "") << "empty until the first zoom change";
    struct Case {
        float zoom;
        const char* label;
    };
    // The label shows the zoom times 100, truncated. 0.29f is slightly below 0.29, so 100 times it
    // is just under 29 and shows 28 %. Setting 0 shows 10 %, the same as 0.1.
    for (const Case& c : {Case{0.1f, "10 %"}, Case{1, "100 %"}, Case{10, "1000 %"}, Case{0.29f, "28 %"},
                          Case{0.0f, "10 %"}}) {
        form->ScaleTrackBar->SetValue(c.zoom);
        EXPECT_EQ(form->ScaleLabel->Text(), c.label) << c.zoom;
    }
}

TEST_F(MainPreviewTest, MousePositionsAreBitmapPixelsAtEveryZoom)
{
    openStyle();
    struct Case {
        float zoom;
        QPointF at;
        int x, y;
    };
    // The pixel is the widget point divided by the zoom, truncated. At 0.5, (13, 9) gives (26,
    // 18). At 4 it gives (3.25, 2.25), which becomes (3, 2). At 4, (159.5, 119.5) gives (39.875,
    // 29.875), which becomes (39, 29), the last pixel of the 40 by 30 image.
    for (const Case& c : {Case{0.5f, QPointF(13, 9), 26, 18}, Case{1, QPointF(13, 9), 13, 9},
                          Case{4, QPointF(13, 9), 3, 2}, Case{4, QPointF(159.5, 119.5), 39, 29}}) {
        form->ScaleTrackBar->SetValue(c.zoom);
        // The image control keeps the bitmap's size and zooms through Scale, while the layout and
        // the Qt widget take 40 times the zoom, rounded for the widget.
        EXPECT_EQ(form->ViewImage->Width(), 40);
        EXPECT_EQ(form->ViewImage->Height(), 30);
        EXPECT_EQ(form->ViewImage->Scale(), QPointF(c.zoom, c.zoom));
        EXPECT_FLOAT_EQ(form->ImageLayout->Width(), 40 * c.zoom);
        EXPECT_EQ(form->ViewImage->Widget()->size(), QSize(std::lround(40 * c.zoom), std::lround(30 * c.zoom)));

        // Arms the picker before each press; the press then puts the pixel under the point into
        // FindColorCB.
        form->PickerColorSB->Click();
        SendMouse(form->ViewImage->Widget(), QEvent::MouseButtonPress, c.at);
        EXPECT_EQ(form->FindColorCB->Color(), qRgba(c.x * 5, c.y * 7, 0x40, 0xFF)) << c.zoom;
    }
}

TEST_F(MainPreviewTest, DoubleClickReturnsToOneToOneAndTheTopLeftCorner)
{
    openStyle();
    // Selects large.png so the viewport has room to move to (300, 200).
    form->ListBox1->SetItemIndex(2);
    form->ScaleTrackBar->SetValue(2);
    form->ImageScrollBox->SetViewportPosition(QPointF(300, 200));
    ASSERT_EQ(form->ImageScrollBox->ViewportPosition(), QPointF(300, 200));

    // At zoom 2, one double click resets the track bar, label, scale and scroll position together.
    SendMouse(form->ViewImage->Widget(), QEvent::MouseButtonDblClick, QPointF(5, 5));
    EXPECT_EQ(form->ScaleTrackBar->Value(), 1);
    EXPECT_EQ(form->ScaleLabel->Text(), "100 %");
    EXPECT_EQ(form->ViewImage->Scale(), QPointF(1, 1));
    EXPECT_EQ(form->ImageScrollBox->ViewportPosition(), QPointF(0, 0));

    // At 1 a double click changes nothing, not even the scroll position.
    form->ImageScrollBox->SetViewportPosition(QPointF(300, 200));
    SendMouse(form->ViewImage->Widget(), QEvent::MouseButtonDblClick, QPointF(5, 5));
    EXPECT_EQ(form->ImageScrollBox->ViewportPosition(), QPointF(300, 200));
    EXPECT_EQ(form->ScaleLabel->Text(), "100 %");
    expectBackgroundUnderTheVisibleArea();
}

TEST_F(MainPreviewTest, TheCheckerboardFollowsScrollingAndResizeReturnsToTheTopLeft)
{
    openStyle();
    form->ListBox1->SetItemIndex(2);
    TScrollBox* box = form->ImageScrollBox;
    // A far-out request is clamped to the largest offset: image size minus client size on each
    // axis.
    box->SetViewportPosition(QPointF(1e6, 1e6));
    EXPECT_FLOAT_EQ(float(box->ViewportPosition().x()), 1200 - box->ClientWidth());
    EXPECT_FLOAT_EQ(float(box->ViewportPosition().y()), 900 - box->ClientHeight());
    expectBackgroundUnderTheVisibleArea();

    // Resizing the window sends the viewport back to the origin.
    form->SetClientSize(1000, 700);
    EXPECT_EQ(box->ViewportPosition(), QPointF(0, 0));
    expectBackgroundUnderTheVisibleArea();

    // A small image at a small zoom cannot scroll; the checkerboard fills the area.
    box->SetViewportPosition(QPointF(400, 300));
    // pos.png at 0.5 is 20 by 15, so the client size equals the box size and every requested
    // offset stays at the origin.
    form->ListBox1->SetItemIndex(0);
    form->ScaleTrackBar->SetValue(0.5f);
    EXPECT_EQ(box->ViewportPosition(), QPointF(0, 0));
    EXPECT_FLOAT_EQ(box->ClientWidth(), box->Width());
    EXPECT_FLOAT_EQ(box->ClientHeight(), box->Height());
    expectBackgroundUnderTheVisibleArea();
    box->SetViewportPosition(QPointF(10, 10));
    EXPECT_EQ(box->ViewportPosition(), QPointF(0, 0));
}

TEST_F(MainPreviewTest, ANewSelectionKeepsTheZoomAndTakesItsOwnSize)
{
    openStyle();
    form->ScaleTrackBar->SetValue(3);
    form->ListBox1->SetItemIndex(1);
    EXPECT_EQ(form->ScaleTrackBar->Value(), 3);
    EXPECT_EQ(form->ViewImage->Width(), 16);
    EXPECT_EQ(form->ViewImage->Height(), 8);
    // Zoom 3 carries over to glass.png, whose 16 by 8 pixels give a 48 by 24 layout.
    EXPECT_FLOAT_EQ(form->ImageLayout->Width(), 48);
    EXPECT_FLOAT_EQ(form->ImageLayout->Height(), 24);
}

}  // namespace

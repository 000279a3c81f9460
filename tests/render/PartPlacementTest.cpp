// Controls find their parts by the names real styles give them: a track bar's
// thumb sits at its value with the filled part up to it, a scroll bar's thumb
// where Qt puts it, and the other orientation's parts stay hidden.

#include "Grab.h"

#include "framework/controls/ComboColorBox.h"
#include "framework/controls/Controls.h"
#include "framework/controls/Layouts.h"
#include "framework/controls/StdCtrls.h"
#include "framework/render/StyleBookStyle.h"
#include "framework/style/StyleBook.h"

#include <QBuffer>
#include <QImage>
#include <QScrollBar>
#include <QStyleOption>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace fmx;

// One pixel per part colour in the style's only bitmap.
const QRgb kTrack = qRgb(255, 0, 0);
const QRgb kFilled = qRgb(0, 255, 0);
const QRgb kThumb = qRgb(0, 0, 255);
const QRgb kWrongOrientation = qRgb(255, 255, 0);
// Each colour's index here is its x in the atlas bitmap. Vertical parts draw kWrongOrientation, so
// that colour must never show in a horizontal control.
const QRgb kColors[] = {kTrack, kFilled, kThumb, kWrongOrientation};

// The bitmap is stored as PNG bytes in a MultiResBitmap collection item, under the style name that
// parts name in SourceLookup.
std::unique_ptr<StyleObject> atlasImage()
{
    QImage pixels(4, 1, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 4; ++x)
        pixels.setPixel(x, 0, kColors[x]);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixels.save(&buffer, "PNG");
    auto image = std::make_unique<StyleObject>(QStringLiteral("TImage"));
    image->setProperty(QStringLiteral("StyleName"), QStringLiteral("atlas.png"));
    CollectionItem item;
    item.set(QStringLiteral("PNG"), BinaryValue{png});
    image->setProperty(QStringLiteral("MultiResBitmap"), CollectionValue{{item}});
    return image;
}

// A style object drawing the atlas pixel of that colour, stretched.
StyleObject& addPart(StyleObject& parent, const char* className, const char* name, const char* align, QRgb color)
{
    auto part = std::make_unique<StyleObject>(QLatin1String(className));
    part->setProperty(QStringLiteral("StyleName"), QLatin1String(name));
    part->setProperty(QStringLiteral("Align"), Ident{QLatin1String(align)});
    part->setProperty(QStringLiteral("SourceLookup"), QStringLiteral("atlas.png"));
    // The colour's index becomes a one-pixel source rectangle; kThumb at index 2 gives (2, 0)-(3,
    // 1), stretched over the part.
    const long double x = std::find(std::begin(kColors), std::end(kColors), color) - std::begin(kColors);
    CollectionItem link;
    link.set(QStringLiteral("SourceRect.Left"), FloatValue{x});
    link.set(QStringLiteral("SourceRect.Top"), FloatValue{0});
    link.set(QStringLiteral("SourceRect.Right"), FloatValue{x + 1});
    link.set(QStringLiteral("SourceRect.Bottom"), FloatValue{1});
    // TButtonStyleObject takes its picture through NormalLink, while the other classes use
    // SourceLink.
    part->setProperty(QLatin1String(QLatin1String(className) == QLatin1String("TButtonStyleObject") ? "NormalLink" : "SourceLink"),
                      CollectionValue{{link}});
    return parent.addChild(std::move(part));
}

StyleObject& addLookup(StyleObject& root, const char* name)
{
    auto lookup = std::make_unique<StyleObject>(QStringLiteral("TLayout"));
    lookup->setProperty(QStringLiteral("StyleName"), QLatin1String(name));
    return root.addChild(std::move(lookup));
}

// The root holds the atlas and a track bar lookup with horizontal and vertical tracks and thumbs;
// the horizontal thumb is 10 by 20. It also has a scroll bar lookup, plus lookups for plain
// controls, each holding one full background part.
std::unique_ptr<StyleObject> barStyle()
{
    auto root = std::make_unique<StyleObject>(QStringLiteral("TStyleContainer"));
    root->addChild(atlasImage());
    StyleObject& track = addLookup(*root, "trackbarstyle");
    // highlight is a child of htrack, so the filled part is drawn inside the track's area.
    addPart(addPart(track, "TStyleObject", "htrack", "Client", kTrack), "TStyleObject", "highlight", "Contents", kFilled);
    addPart(track, "TStyleObject", "vtrack", "Client", kWrongOrientation);
    StyleObject& thumb = addPart(track, "TButtonStyleObject", "hthumb", "None", kThumb);
    thumb.setProperty(QStringLiteral("Width"), FloatValue{10});
    thumb.setProperty(QStringLiteral("Height"), FloatValue{20});
    addPart(track, "TButtonStyleObject", "vthumb", "None", kWrongOrientation);
    // Each plain lookup paints kTrack over its whole area, so any pixel inside the control shows
    // it.
    for (const char* plain : {"backgroundstyle", "panelstyle", "toolbarstyle", "splitterstyle", "colorcomboboxstyle"})
        addPart(addLookup(*root, plain), "TStyleObject", "background", "Contents", kTrack);
    StyleObject& bar = addLookup(*root, "scrollbarstyle");
    addPart(bar, "TStyleObject", "htrack", "Client", kTrack);
    addPart(bar, "TStyleObject", "vtrack", "Client", kWrongOrientation);
    addPart(bar, "TButtonStyleObject", "thumb", "None", kThumb);
    return root;
}

// Scans every pixel and stops at the first match.
bool contains(const QImage& image, QRgb color)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == color)
                return true;
        }
    }
    return false;
}

class PartPlacementTest : public ::testing::Test {
protected:
    // The style book look is installed once, before any test in the suite.
    static void SetUpTestSuite() { InstallStyleBookLook(); }
    void SetUp() override
    {
        form.SetClientSize(300, 100);
        // Each test gets a freshly built style.
        book.setStyle(barStyle());
    }

    TForm form;
    TStyleBook book;
};

// The bar is 210 wide and the thumb 10, leaving 200 pixels of travel, so value 50 of 100 puts the
// thumb at x = 100. The filled part reaches the thumb's centre, but the thumb covers that stretch.
// Only x < thumbLeft shows kFilled, none at value 0. Row 10 is the middle of the 20-high bar.
TEST_F(PartPlacementTest, TrackBarThumbSitsAtItsValueWithTheFilledPartUpToIt)
{
    TTrackBar* track = form.Create<TTrackBar>(QStringLiteral("TrackBar1"));
    track->SetBounds(0, 0, 210, 20);
    track->SetMax(100);
    form.SetStyleBook(&book);
    const struct {
        float value;
        int thumbLeft;
    } cases[] = {{0, 0}, {50, 100}, {100, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        track->SetValue(c.value);
        const QImage drawn = grab(track->Widget());
        for (int x = 0; x < 210; ++x) {
            const QRgb expected = x >= c.thumbLeft && x < c.thumbLeft + 10 ? kThumb
                                  : x < c.thumbLeft + 5                   ? kFilled
                                                                          : kTrack;
            ASSERT_EQ(drawn.pixel(x, 10), expected) << x;
        }
        EXPECT_FALSE(contains(drawn, kWrongOrientation));
    }
}

TEST_F(PartPlacementTest, ScrollBarThumbGoesWhereQtPutsIt)
{
    auto* bar = new QScrollBar(Qt::Horizontal, form.Widget());
    bar->setGeometry(0, 0, 200, 16);
    bar->setRange(0, 100);
    bar->setValue(100);
    form.SetStyleBook(&book);
    // The slider rectangle is computed from the same options a scroll bar gives its style, so the
    // expected thumb position comes from the running QStyle; value 100 puts it at the right end.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = 0;
    option.maximum = 100;
    option.sliderPosition = option.sliderValue = 100;
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    ASSERT_FALSE(thumb.isEmpty());
    const QImage drawn = grab(bar);
    EXPECT_EQ(drawn.pixel(thumb.center()), kThumb);
    // Two pixels left of the thumb must show the track, so the thumb is drawn at its place and not
    // stretched across the bar.
    EXPECT_EQ(drawn.pixel(thumb.left() - 2, thumb.center().y()), kTrack);
    EXPECT_FALSE(contains(drawn, kWrongOrientation));
}

TEST_F(PartPlacementTest, ContainersSplittersAndTheWindowDrawTheirLookups)
{
    // Each case builds its control in a fresh window; for the "window" case the control is the
    // form itself.
    const std::pair<const char*, std::function<TControl*(TForm&)>> cases[] = {
        {"window", [](TForm& form) { return &form; }},
        {"panel", [](TForm& form) { return form.Create<TPanel>(QStringLiteral("Panel1")); }},
        {"tool bar", [](TForm& form) { return form.Create<TToolBar>(QStringLiteral("ToolBar1")); }},
        {"splitter", [](TForm& form) { return form.Create<TSplitter>(QStringLiteral("Splitter1")); }},
        {"colour combo box", [](TForm& form) { return form.Create<TComboColorBox>(QStringLiteral("ColorBox1")); }},
    };
    for (const auto& [name, create] : cases) {
        SCOPED_TRACE(name);
        TForm window;
        window.SetClientSize(200, 100);
        TControl* control = create(window);
        // The form keeps its 200 by 100 client size; the other controls get 60 by 30 at the
        // origin.
        if (control != &window)
            control->SetBounds(0, 0, 60, 30);
        window.SetStyleBook(&book);
        // Pixel (2, 2) lies inside every control, so it must show the background part from the
        // control's lookup.
        EXPECT_EQ(grab(control->Widget()).pixel(2, 2), kTrack);
    }
}

}  // namespace

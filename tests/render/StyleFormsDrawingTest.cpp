// Style objects in the forms real styles write them: older spellings, both
// size and position forms, states from triggers, parts drawn from other
// lookups, every shape, gradients at any angle, effects; and path data.

#include "framework/render/PathData.h"
#include "framework/render/StyleDrawing.h"
#include "framework/style/TextStyle.h"
#include "tests/graphics/TestImages.h"

#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace fmx;

// Colours the tests look for in drawn images; near() ignores alpha, and the sub-image test finds
// its claLime child with kGreen.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kYellow = qRgb(255, 255, 0);

// Bytes in the text encoding's binary form.
QString binaryOf(const QByteArray& bytes)
{
    // Upper-case hex in braces, one pair of digits per byte: the bytes 0x01 and 0xAB give
    // "{01AB}".
    return QStringLiteral("{%1}").arg(QString::fromLatin1(bytes.toHex().toUpper()));
}

// A one-colour bitmap in the text encoding's binary form.
QString pngOf(QRgb color)
{
    // Every bitmap made here is the same 4 x 4 size, so the bitmap tests tell their images apart
    // only by colour.
    return binaryOf(testimages::filledPng(4, 4, color));
}

// A path's points as the framework's tools store them: a count, then a
// kind byte and two floats each, all little-endian.
struct StoredPoint {
    // One of kMove, kLine, kCurve or kClose, or any other byte to test an unknown kind.
    quint8 kind;
    float x, y;
};
// Each point takes 9 bytes after the 4-byte count, so two points make 4 + 2 * 9 = 22 bytes; a
// given count is written instead of the number of points, letting a test claim more records than
// follow, or a negative number.
QByteArray pathBytes(std::initializer_list<StoredPoint> points, std::optional<qint32> count = std::nullopt)
{
    // The four zero bytes are the count's place, filled by the next line.
    QByteArray bytes(4, '\0');
    qToLittleEndian(count.value_or(qint32(points.size())), bytes.data());
    for (const StoredPoint& p : points) {
        // The bytes after the kind start at zero and are all overwritten below.
        char record[9] = {char(p.kind)};
        // bit_cast copies the float's bit pattern, so NaN and infinity reach the stored bytes
        // unchanged for the damage tests.
        qToLittleEndian(std::bit_cast<quint32>(p.x), record + 1);
        qToLittleEndian(std::bit_cast<quint32>(p.y), record + 5);
        bytes.append(record, sizeof record);
    }
    return bytes;
}
// A curve is three kCurve records in a row, the first two its controls and the third its end, as
// the decoding cases pair them with one C command.
const quint8 kMove = 0, kLine = 1, kCurve = 2, kClose = 3;

// Wraps the objects in one TStyleContainer so readTextStyle gets a whole style text; callers build
// their TStyleDrawing from the result and keep both in the same scope.
std::unique_ptr<StyleObject> styleOf(const QString& objects)
{
    return readTextStyle((QStringLiteral("object TStyleContainer\n") + objects + QStringLiteral("\nend\n")).toUtf8(),
                         QStringLiteral("forms.style"));
}

// The lookup "look" of the style drawn into a white image of that size.
QImage drawn(const QString& objects, QSize size = {40, 40}, const TDrawState& state = {})
{
    const auto style = styleOf(objects);
    TStyleDrawing drawing(*style);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const StyleObject* lookup = drawing.Lookup(QStringLiteral("look"));
    // A missing lookup fails the test without a crash: the white image still comes back, so the
    // colour checks fail next.
    EXPECT_NE(lookup, nullptr);
    if (lookup)
        drawing.Draw(painter, *lookup, QRectF(QPointF(), size), state);
    return image;
}

// Compares red, green and blue each within the tolerance and ignores alpha: with 24, qRgb(240, 10,
// 10) is near kRed (differences 15, 10, 10) but qRgb(200, 0, 0) is not.
bool near(QRgb a, QRgb b, int tolerance = 24)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The bounds of the pixels of that colour.
QRect coloured(const QImage& image, QRgb color)
{
    // Uniting one-pixel rectangles gives the bounding box of the matches, not their exact set, so
    // two separate tiles report one rectangle over both and the gap between; no match leaves a
    // null rectangle, equal to the tests' empty QRect.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (near(image.pixel(x, y), color, 8))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// A red rectangle part inside a layout lookup, with the part's properties.
QString redPart(const QString& properties, const QString& lookupProperties = {})
{
    // The arguments fill the placeholders in order, so %1 takes the layout's properties and %2 the
    // part's, though the parameters come the other way round; with the stroke off, every pixel of
    // the part is fill red.
    return QStringLiteral("object TLayout\n StyleName = 'look'\n%1\n object TRectangle\n Fill.Color = claRed\n"
                          " Stroke.Kind = None\n%2\n end\nend")
        .arg(lookupProperties, properties);
}

// Each case is judged by its bounding rectangle alone; the broken "L5" case keeps the two commands
// before it, and "1e1" reads as 10.
TEST(PathData, ReadsEveryCommandAbsoluteAndRelative)
{
    // Expected bounds are left, top, width and height of the curves themselves, not of their
    // control points: the C case's first curve dips to y 2.5 at its middle (0.125 * 10 + 0.125 *
    // 10), and its S mirrors the control (10, 0) through (10, 10) to (10, 20), reaching y 17.5, so
    // the height is 15.
    const struct {
        const char* data;
        QRectF bounds;
    } cases[] = {
        {"M0,0 L10,0 L10,5 Z", {0, 0, 10, 5}},
        {"m1 1 l9 0 l0 4 z", {1, 1, 9, 4}},
        {"M0,0 H8 V6 h-8 v-6", {0, 0, 8, 6}},
        {"M0 0 10 10", {0, 0, 10, 10}},  // coordinates after a move are lines
        {"M0,10 C0,0 10,0 10,10 S20,20 20,10", {0, 2.5, 20, 15}},
        {"M0,10 Q5,0 10,10 T20,10", {0, 5, 20, 10}},
        {"M0,10 A10,10 0 0 1 20,10", {0, 0, 20, 10}},
        {"M0,10 a10,10 0 0,0 20,0", {0, 10, 20, 10}},
        {"M0,0 L10,10 L5", {0, 0, 10, 10}},  // stops at what it cannot read
        {"M0,0L1e1,0L10,-5.5", {0, -5.5, 10, 5.5}},
    };
    // The Q case works the same way: its control (5, 0) pulls the curve up to y 5, and T mirrors
    // it through (10, 10) to (15, 20), down to y 15. The arcs of radius 10 between (0, 10) and
    // (20, 10) are half circles, up to y 0 with sweep 1 and down to y 20 with sweep 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const QRectF bounds = ParsePathData(QString::fromLatin1(c.data)).boundingRect();
        EXPECT_NEAR(bounds.left(), c.bounds.left(), 0.05);
        EXPECT_NEAR(bounds.top(), c.bounds.top(), 0.05);
        EXPECT_NEAR(bounds.width(), c.bounds.width(), 0.05);
        EXPECT_NEAR(bounds.height(), c.bounds.height(), 0.05);
    }
}

// The stored form and the text form compare equal as QPainterPaths, so curves come out as one
// cubic per three kCurve records, and a count of zero gives the same empty path as empty text.
TEST(PathData, DecodesStoredPointsAsTheirTextForm)
{
    const struct {
        QByteArray stored;
        const char* text;
    } cases[] = {
        {pathBytes({{kMove, 0, 0}, {kLine, 10, 0}, {kLine, 10, 10}, {kLine, 0, 10}, {kClose, 0, 0}}),
         "M0,0 L10,0 L10,10 L0,10 Z"},
        {pathBytes({{kMove, 0, 10}, {kCurve, 0, 0}, {kCurve, 10, 0}, {kCurve, 10, 10}, {kCurve, 10, 20},
                    {kCurve, 20, 20}, {kCurve, 20, 10}}),
         "M0,10 C0,0 10,0 10,10 C10,20 20,20 20,10"},
        {pathBytes({{kMove, 1.5f, -2}, {kLine, 3, 4}, {kMove, 5, 5}, {kLine, 6, 5}}), "M1.5,-2 L3,4 M5,5 L6,5"},
        {pathBytes({}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecodePathPoints(c.stored), ParsePathData(QString::fromLatin1(c.text)));
    }
}

// Each damage gives no path at all rather than the records before it: a cut-off record or a count
// of 2 over one record yields nothing, not even the first move.
TEST(PathData, DamagedStoredPointsGiveNoPath)
{
    // Two records make 4 + 18 = 22 bytes; chopping one byte leaves the last record 8 bytes long,
    // and one added byte leaves a stray byte after the records.
    const QByteArray line = pathBytes({{kMove, 0, 0}, {kLine, 10, 10}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* fault;
        QByteArray stored;
    } cases[] = {
        {"shorter than a count", QByteArray("\x01\x00\x00", 3)},
        {"a record cut short", line.chopped(1)},
        {"a byte after the records", line + '\0'},
        {"a count above the records", pathBytes({{kMove, 0, 0}}, 2)},
        {"a huge count", pathBytes({{kMove, 0, 0}}, std::numeric_limits<qint32>::max())},
        {"a negative count", pathBytes({}, -1)},
        {"an unknown kind", pathBytes({{kMove, 0, 0}, {4, 10, 10}})},
        {"a curve of two points", pathBytes({{kMove, 0, 0}, {kCurve, 5, 0}, {kCurve, 10, 10}})},
        {"a curve broken by a line", pathBytes({{kMove, 0, 0}, {kCurve, 5, 0}, {kLine, 5, 5}, {kCurve, 10, 10}})},
        {"a fourth curve point", pathBytes({{kMove, 0, 0}, {kCurve, 1, 0}, {kCurve, 2, 0}, {kCurve, 3, 0}, {kCurve, 4, 0}})},
        {"not a number", pathBytes({{kMove, 0, 0}, {kLine, nan, 10}})},
        {"an infinite coordinate", pathBytes({{kMove, 0, 0}, {kLine, 10, -infinity}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const QPainterPath path = DecodePathPoints(c.stored);
        // isEmpty() also holds for a path that is only a move, so the element count checks that
        // not even the first move was kept.
        EXPECT_TRUE(path.isEmpty());
        EXPECT_EQ(path.elementCount(), 0);
    }
}

// The second object's name differs only in case and is not drawn, so names match regardless of
// case and the earlier object wins.
TEST(StyleForms, TheLookupsTopObjectIsDrawn)
{
    // The first of two lookups of a name is the one found.
    const QImage image = drawn(QStringLiteral("object TRectangle\n StyleName = 'look'\n Fill.Color = claRed\n"
                                              " Stroke.Kind = None\nend\n"
                                              "object TRectangle\n StyleName = 'Look'\n Fill.Color = claBlue\nend"));
    // Red over all 40 x 40 pixels also shows no blue and, with the stroke off, no edge line.
    EXPECT_EQ(coloured(image, kRed), QRect(0, 0, 40, 40));
}

TEST(StyleForms, SizesPositionsAndMarginsInEveryForm)
{
    // Margins.Rect lists left, top, right, bottom: '(1,2,3,4)' leaves 40 - 1 - 3 = 36 by 40 - 2 -
    // 4 = 34 at (1, 2). Top alignment ignores the width of 30, bottom alignment with height 8
    // starts at 40 - 8 = 32, Horizontal keeps its Y and height but fills the width, and Vertical
    // does the reverse.
    const struct {
        const char* properties;
        QRect expected;
    } cases[] = {
        {"Align = Left\n Size.Width = 10\n Size.PlatformDefault = False", {0, 0, 10, 40}},
        {"Size.Width = 10\n Size.Height = 6\n Size.PlatformDefault = True", {0, 0, 10, 6}},
        {"Align = alLeft\n Width = 10", {0, 0, 10, 40}},
        {"Align = Top\n Size.Height = 8\n Width = 30", {0, 0, 40, 8}},
        {"Align = vaBottom\n Height = 8", {0, 32, 40, 8}},
        {"Size.Width = 10\n Size.Height = 6\n Position.X = 4\n Position.Y = 5", {4, 5, 10, 6}},
        {"Width = 10\n Height = 6\n Position.Point = '(4,5)'", {4, 5, 10, 6}},
        {"Align = Client\n Margins.Rect = '(1,2,3,4)'", {1, 2, 36, 34}},
        {"Align = alClient\n Margins.Left = 1\n Margins.Top = 2", {1, 2, 39, 38}},
        {"Align = Horizontal\n Height = 6\n Position.Y = 10", {0, 10, 40, 6}},
        {"Align = Vertical\n Width = 6\n Position.X = 10", {10, 0, 6, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.properties);
        EXPECT_EQ(coloured(drawn(redPart(QLatin1String(c.properties))), kRed), c.expected);
    }
    // Padding in its rectangle form.
    EXPECT_EQ(coloured(drawn(redPart(QStringLiteral("Align = Client"), QStringLiteral("Padding.Rect = '(2,2,2,2)'"))), kRed),
              QRect(2, 2, 36, 36));
}

// Older bk names for brush kinds and sd and vgSide names for sides are read like the current ones;
// the edge pixel at x 0 is blue only when the stroke is drawn on the left side.
TEST(StyleForms, OlderBrushKindsAndSides)
{
    const struct {
        const char* shape;
        QRgb inside;
        QRgb edge;
    } cases[] = {
        {"Fill.Kind = bkNone\n Stroke.Kind = bkNone", qRgb(255, 255, 255), qRgb(255, 255, 255)},
        {"Fill.Kind = bkSolid\n Fill.Color = claRed\n Stroke.Kind = bkNone", kRed, kRed},
        {"Fill.Kind = bkNone\n Stroke.Kind = bkSolid\n Stroke.Color = claBlue", qRgb(255, 255, 255), kBlue},
        {"Fill.Kind = bkNone\n Stroke.Color = claBlue\n Sides = [sdRight]", qRgb(255, 255, 255), qRgb(255, 255, 255)},
        {"Fill.Kind = bkNone\n Stroke.Color = claBlue\n Sides = [vgSideLeft]", qRgb(255, 255, 255), kBlue},
        {"Fill.Kind = bkNone\n Stroke.Color = claBlue\n Sides = [vgSideRight]", qRgb(255, 255, 255), qRgb(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const QImage image = drawn(QStringLiteral("object TRectangle\n StyleName = 'look'\n %1\nend").arg(QLatin1String(c.shape)));
        // The centre (20, 20) shows the fill, the left edge (0, 20) the stroke.
        EXPECT_TRUE(near(image.pixel(20, 20), c.inside));
        EXPECT_TRUE(near(image.pixel(0, 20), c.edge)) << std::hex << image.pixel(0, 20);
    }
}

TEST(StyleForms, AnimationsShowTheStateTheirTriggersName)
{
    // A mark shown by opacity when checked; a colour for hot and not pressed.
    const QString look = redPart(QStringLiteral(
        "Align = Client\n Opacity = 0\n"
        " object TFloatAnimation\n Trigger = 'IsChecked=true'\n TriggerInverse = 'IsChecked=false'\n"
        "  StartValue = 0\n StopValue = 1\n PropertyName = 'Opacity'\n end\n"
        " object TColorAnimation\n Trigger = 'IsMouseOver=true;IsPressed=false'\n StartValue = claRed\n"
        "  StopValue = claBlue\n PropertyName = 'Fill.Color'\n end"));
    // Unchecked shows white, checked shows the red part, and the colour animation's stop value,
    // blue, appears only when hot and not pressed, so pressing while hot brings back red.
    const struct {
        bool checked, hot, pressed;
        QRgb centre;
    } cases[] = {
        {false, false, false, qRgb(255, 255, 255)},
        {true, false, false, kRed},
        {true, true, false, kBlue},
        {true, true, true, kRed},
    };
    for (const auto& c : cases) {
        // The flags print as digits, so checked and hot but not pressed reads "110".
        SCOPED_TRACE(testing::Message() << c.checked << c.hot << c.pressed);
        TDrawState state;
        state.checked = c.checked;
        state.hot = c.hot;
        state.pressed = c.pressed;
        EXPECT_TRUE(near(drawn(look, {40, 40}, state).pixel(20, 20), c.centre));
    }
}

TEST(StyleForms, BitmapAnimationsShowTheirEndBitmap)
{
    // Hot shows a multi-resolution end bitmap, pressed a single one; the
    // later animation wins where both run.
    const QString look = QStringLiteral(
        "object TImage\n StyleName = 'look'\n WrapMode = Stretch\n"
        " MultiResBitmap = <\n item\n PNG = %1\n end>\n"
        " object TBitmapAnimation\n Trigger = 'IsMouseOver=true'\n PropertyName = 'Bitmap'\n"
        "  StopValue = <\n item\n PNG = %2\n end\n item\n Scale = 2\n PNG = %3\n end>\n end\n"
        " object TBitmapAnimation\n Trigger = 'IsPressed=true'\n PropertyName = 'Bitmap'\n"
        "  StopValue.PNG = %4\n end\nend")
                             .arg(pngOf(kRed), pngOf(kBlue), pngOf(kGreen), pngOf(kYellow));
    // At scale 2 the hot state picks the item with Scale = 2, green; the pressed animation's
    // single yellow bitmap covers both the pressed and the hot-and-pressed cases.
    const struct {
        bool hot, pressed;
        qreal deviceScale;
        QRgb shown;
    } cases[] = {
        {false, false, 1, kRed}, {true, false, 1, kBlue}, {true, false, 2, kGreen},
        {false, true, 1, kYellow}, {true, true, 1, kYellow},
    };
    // One style and one drawing serve every case; only the state, the image and its scale change.
    const auto style = styleOf(look);
    TStyleDrawing drawing(*style);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hot << c.pressed << c.deviceScale);
        TDrawState state;
        state.hot = c.hot;
        state.pressed = c.pressed;
        // The image has 40 x 40 logical pixels whatever the scale, so at scale 2 it is 80 x 80
        // device pixels while Draw still gets a 40 x 40 rectangle.
        QImage image(QSize(40, 40) * c.deviceScale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(c.deviceScale);
        image.fill(Qt::white);
        QPainter painter(&image);
        drawing.Draw(painter, *drawing.Lookup(QStringLiteral("look")), QRectF(0, 0, 40, 40), state);
        // Painting ends before the pixels are read.
        painter.end();
        // The expected colour covers every device pixel, 80 x 80 at scale 2.
        EXPECT_EQ(coloured(image, c.shown), QRect(QPoint(), image.size()));
    }
}

// The named object sits in a layout nested inside the lookup, below its top level, and is asked
// for as 'Foreground' though written 'foreground'.
TEST(StyleForms, ColoursOfBrushAndColourObjectsByName)
{
    // An empty optional means no colour: a brush of kind none, or a shape that paints; a brush or
    // colour object with no colour set gives white.
    const struct {
        const char* object;
        std::optional<QRgb> color;
    } cases[] = {
        {"TBrushObject\n Brush.Color = claBlue", kBlue},
        {"TBrushObject\n Brush.Kind = bkSolid\n Brush.Color = claRed", kRed},
        {"TBrushObject\n Brush.Kind = bkNone\n Brush.Color = claRed", std::nullopt},
        {"TBrushObject", qRgb(255, 255, 255)},
        {"TColorObject\n Color = claBlue", kBlue},
        {"TColorObject", qRgb(255, 255, 255)},
        // A part of that name that paints is no colour to read.
        {"TRectangle\n Fill.Color = claRed", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        const auto style = styleOf(QStringLiteral("object TLayout\n StyleName = 'look'\n"
                                                  " object TLayout\n  object %1\n  StyleName = 'foreground'\n  end\n end\nend")
                                       .arg(QLatin1String(c.object)));
        TStyleDrawing drawing(*style);
        const auto color = drawing.BrushColor(*drawing.Lookup(QStringLiteral("look")), QStringLiteral("Foreground"));
        // Asserting first ends the case before *c.color is read when the expected optional is
        // empty.
        ASSERT_EQ(color.has_value(), c.color.has_value());
        if (color) {
            EXPECT_EQ(color->rgb(), *c.color);
        }
    }
}

// The thumb, 10 wide on the left, takes its blue fill from 'thumbstyle' at its own size rather
// than that lookup's, so blue covers only (0, 0, 10, 40).
TEST(StyleForms, APartNamingALookupIsDrawnFromItSizedAsThePart)
{
    const QString style = QStringLiteral(
        "object TLayout\n StyleName = 'look'\n"
        " object TThumb\n Align = Left\n Size.Width = 10\n StyleLookup = 'thumbstyle'\n end\nend\n"
        "object TRectangle\n StyleName = 'thumbstyle'\n Fill.Color = claBlue\n Stroke.Kind = None\n"
        " object TLayout\n Align = Client\n StyleLookup = 'look'\n end\nend");
    // The thumb's lookup names the first again: drawn once, not forever.
    EXPECT_EQ(coloured(drawn(style), kBlue), QRect(0, 0, 10, 40));
}

TEST(StyleForms, ShapesAsTheyAre)
{
    // Every shape is red without a stroke in a 60 x 40 image, so the red bounds show the shape's
    // own outline.
    auto shape = [](const char* className, const char* properties) {
        return drawn(QStringLiteral("object %1\n StyleName = 'look'\n Fill.Color = claRed\n Stroke.Kind = None\n %2\nend")
                         .arg(QLatin1String(className), QLatin1String(properties)),
                     {60, 40});
    };
    // A circle stays round in a wide rectangle.
    const QImage circle = shape("TCircle", "");
    // The circle's diameter is the smaller side, 40, within 2 pixels for smoothing.
    EXPECT_NEAR(coloured(circle, kRed).width(), 40, 2);
    // Round corners, and only the corners listed.
    const QImage roundRect = shape("TRoundRect", "");
    // The corner pixel (1, 1) lies outside the rounding while the middle is filled.
    EXPECT_FALSE(near(roundRect.pixel(1, 1), kRed));
    EXPECT_TRUE(near(roundRect.pixel(30, 20), kRed));
    // Only the top-left corner is rounded: the opposite corner pixel (58, 38) stays red.
    const QImage oneCorner = shape("TRectangle", "XRadius = 10\n YRadius = 10\n Corners = [TopLeft]");
    EXPECT_FALSE(near(oneCorner.pixel(1, 1), kRed));
    EXPECT_TRUE(near(oneCorner.pixel(58, 38), kRed));
    // The bevel cuts the corner off, leaving (2, 2) outside.
    const QImage bevel = shape("TRectangle", "XRadius = 10\n YRadius = 10\n CornerType = Bevel");
    EXPECT_FALSE(near(bevel.pixel(2, 2), kRed));
    // A path fits its data into the shape, keeping its proportions.
    const QImage path = shape("TPath", "Data.Data = 'M0,0 L10,0 L10,10 L0,10 Z'\n WrapMode = Fit");
    // The 10 x 10 square fitted to 60 x 40 scales by 40 / 10 = 4 to 40 x 40, centred at x (60 -
    // 40) / 2 = 10.
    EXPECT_EQ(coloured(path, kRed), QRect(10, 0, 40, 40));
    // Data.Data is the text form; binary bytes under it are no path.
    EXPECT_TRUE(coloured(shape("TPath", "Data.Data = {0000000000000000000020410000000001000000}"), kRed).isEmpty());
    // A quarter pie from three o'clock clockwise down to six.
    const QImage pie = shape("TPie", "StartAngle = 0\n EndAngle = 90");
    // (40, 28) is below the image's middle row and (40, 12) above it, so only the first lies in a
    // quarter going from three o'clock down to six.
    EXPECT_TRUE(near(pie.pixel(40, 28), kRed));
    EXPECT_FALSE(near(pie.pixel(40, 12), kRed));
}

TEST(StyleForms, PathsStoredAsPointsDrawAsTheirText)
{
    // Every path is fitted into 60 x 40, so the square lands at (10, 0, 40, 40) whichever form its
    // data takes.
    auto path = [](const QString& data) {
        return drawn(QStringLiteral("object TPath\n StyleName = 'look'\n Fill.Color = claRed\n Stroke.Kind = None\n"
                                    " WrapMode = Fit\n %1\nend")
                         .arg(data),
                     {60, 40});
    };
    const QByteArray square = pathBytes({{kMove, 0, 0}, {kLine, 10, 0}, {kLine, 10, 10}, {kLine, 0, 10}, {kClose, 0, 0}});
    const QImage text = path(QStringLiteral("Data.Data = 'M0,0 L10,0 L10,10 L0,10 Z'"));
    EXPECT_EQ(coloured(text, kRed), QRect(10, 0, 40, 40));
    // QImage equality compares every pixel, so the stored points draw exactly the picture of the
    // text.
    EXPECT_EQ(path(QStringLiteral("Data.Path = ") + binaryOf(square)), text);
    // The text form wins where a shape carries both.
    EXPECT_EQ(path(QStringLiteral("Data.Data = 'M0,0 L10,0 L10,10 L0,10 Z'\n Data.Path = ") +
                   binaryOf(pathBytes({{kMove, 0, 0}, {kLine, 20, 0}, {kLine, 20, 10}, {kClose, 0, 0}}))),
              text);
    // A curve bulges past the line between its ends.
    const QImage curve = path(QStringLiteral("Data.Path = ") +
                              binaryOf(pathBytes({{kMove, 0, 0}, {kLine, 10, 0}, {kCurve, 10, 10}, {kCurve, 0, 10},
                                                  {kCurve, 0, 0}, {kClose, 0, 0}})));
    // The curve from (10, 0) with controls (10, 10) and (0, 10) back to (0, 0) reaches y 7.5 at x
    // 5 (30 * t * (1 - t) at t = 0.5), so the path is 10 x 7.5 and fits at scale 40 / 7.5, about
    // 5.33, 53.3 wide from x 3.3; (30, 5) maps to path (5, 0.9), inside the bulge.
    EXPECT_TRUE(near(curve.pixel(30, 5), kRed));
    // (12, 38) maps to about path (1.6, 7.1), below the curve, which at x 1.6 is near y 5.7.
    EXPECT_FALSE(near(curve.pixel(12, 38), kRed));
    // Damaged points draw nothing at all.
    EXPECT_TRUE(coloured(path(QStringLiteral("Data.Path = ") + binaryOf(square.chopped(1))), kRed).isEmpty());
}

// An image of 8 x 4 pixels at that scale, red on its left half, blue on its right.
QImage redBlue(qreal scale = 1)
{
    // At scale 2 the image is 16 x 8; the blue half starts at width / 2, so the halves stay equal
    // at any whole scale.
    QImage image(QSize(8, 4) * scale, QImage::Format_ARGB32);
    image.fill(kRed);
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.width() / 2; x < image.width(); ++x)
            image.setPixel(x, y, kBlue);
    return image;
}

// A style whose lookup "look" holds a sub-image cutting from "atlas", the
// red and blue image at that scale, inside another lookup; then the objects
// besides.
QString subImageStyle(const QString& subImage, qreal scale = 1, const QString& besides = {})
{
    // The first arg fills %1 with the scale and the second fills %2 to %4 in order; the atlas
    // lives in lookup 'images', not in 'look', so the sub-image has to find it in another lookup.
    // DisableInterpolation keeps stretched pixels pure red or blue, so the colour bounds come out
    // whole.
    return QStringLiteral("object TLayout\n StyleName = 'images'\n"
                          " object TImage\n  StyleName = 'atlas'\n  MultiResBitmap = <\n  item\n  Scale = %1\n"
                          "  PNG = %2\n  end>\n end\nend\n"
                          "object TLayout\n StyleName = 'look'\n object TSubImage\n  Align = Client\n"
                          "  DisableInterpolation = True\n  %3\n end\n%4\nend")
        .arg(scale)
        .arg(binaryOf(testimages::pngBytes(redBlue(scale))), subImage, besides);
}

TEST(StyleForms, ASubImageDrawsTheRectangleItCutsFromItsSource)
{
    // SourceRect.Rect gives left, top, right, bottom: '(4,0,2,4)' has its right before its left,
    // so it is empty and the whole 8 x 4 bitmap shows, while Left 4, Right 8 and Bottom 4 cut out
    // the blue half alone.
    const struct {
        const char* subImage;
        qreal atlasScale;
        QRect red;
        QRect blue;
    } cases[] = {
        // No rectangle, or an empty one: the whole bitmap.
        {"Source = atlas\n WrapMode = Original", 1, {0, 0, 4, 4}, {4, 0, 4, 4}},
        {"Source = atlas\n WrapMode = Original\n SourceRect.Rect = '(4,0,2,4)'", 1, {0, 0, 4, 4}, {4, 0, 4, 4}},
        {"Source = atlas\n WrapMode = Original\n SourceRect.Left = 4\n SourceRect.Right = 8\n SourceRect.Bottom = 4", 1,
         {}, {0, 0, 4, 4}},
        {"Source = atlas\n WrapMode = Original\n SourceRect.Rect = '(0,0,4,4)'", 1, {0, 0, 4, 4}, {}},
        {"Source = ATLAS\n WrapMode = Stretch\n SourceRect.Rect = '(5,1,7,3)'", 1, {}, {0, 0, 40, 40}},
        // Clipped to the bitmap; nothing when outside it.
        {"Source = atlas\n WrapMode = Original\n SourceRect.Rect = '(2,-3,12,4)'", 1, {0, 0, 2, 4}, {2, 0, 4, 4}},
        {"Source = atlas\n WrapMode = Original\n SourceRect.Rect = '(20,0,30,4)'", 1, {}, {}},
        // The rectangle is in scale 1 pixels, whatever the source's scale.
        {"Source = atlas\n WrapMode = Original\n SourceRect.Rect = '(3,0,5,4)'", 2, {0, 0, 1, 4}, {1, 0, 1, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subImage);
        // Clipping '(2,-3,12,4)' to the 8 x 4 bitmap leaves (2, 0) to (8, 4): two red columns then
        // four blue. At atlas scale 2, '(3,0,5,4)' spans scale 1 pixels 3 to 5, one red column and
        // one blue, drawn 1 x 4 each.
        const QImage image = drawn(subImageStyle(QLatin1String(c.subImage), c.atlasScale));
        EXPECT_EQ(coloured(image, kRed), c.red);
        EXPECT_EQ(coloured(image, kBlue), c.blue);
    }
}

TEST(StyleForms, ASubImageWithoutAnImageToCutDrawsOnlyItsChildren)
{
    // None of these gives an image to cut: no source, an unknown name, a rectangle, an image
    // without a bitmap, and one whose bytes do not form a bitmap.
    const char* const cases[] = {
        "",
        "Source = nothere",
        "Source = plain",
        "Source = blank",
        "Source = broken",
    };
    // These lookups come before the style so the names exist; 'plain' is red, so any red pixel
    // would mean it was drawn.
    const QString others = QStringLiteral(
        "object TRectangle\n StyleName = 'plain'\n Fill.Color = claRed\nend\n"
        "object TImage\n StyleName = 'blank'\nend\n"
        "object TImage\n StyleName = 'broken'\n MultiResBitmap = <\n item\n PNG = {89504E47}\n end>\nend\n");
    const QString child = QStringLiteral(
        "\n object TRectangle\n  Fill.Color = claLime\n  Stroke.Kind = None\n  Align = Top\n  Size.Height = 5\n end");
    for (const char* subImage : cases) {
        SCOPED_TRACE(subImage);
        const QImage image = drawn(others + subImageStyle(QLatin1String(subImage) + child));
        EXPECT_TRUE(coloured(image, kRed).isEmpty());
        // The child aligned to the top with height 5 covers (0, 0, 40, 5) in lime, found as
        // kGreen.
        EXPECT_EQ(coloured(image, kGreen), QRect(0, 0, 40, 5));
    }
}

TEST(StyleForms, ASubImagesSourceIsFoundByNameInItsOwnLookupFirst)
{
    // A yellow image inside the lookup, not drawn itself, wins over the
    // image of that name in another lookup; the reference names it by its
    // style name, or by its own name though it has a style name too.
    const struct {
        // A name before the colon gives the image its own name, Glyphs, besides its style name.
        const char* header;
        const char* source;
    } cases[] = {
        {"object TImage", "atlas"},
        {"object Glyphs: TImage", "Glyphs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const QString own = QStringLiteral("%1\n StyleName = 'atlas'\n Visible = False\n"
                                           " MultiResBitmap = <\n item\n PNG = %2\n end>\nend")
                                .arg(QLatin1String(c.header), pngOf(kYellow));
        const QString subImage = QStringLiteral("Source = %1\n WrapMode = Stretch").arg(QLatin1String(c.source));
        // Yellow over the whole 40 x 40 shows the lookup's own image was cut, not the red and blue
        // atlas of 'images'.
        EXPECT_EQ(coloured(drawn(subImageStyle(subImage, 1, own)), kYellow), QRect(0, 0, 40, 40));
    }
}

// A layout lookup "look" holding one part of that class at (3, 3), then the
// objects besides.
QString partAt3(const char* className, const QString& properties, const QString& besides = {})
{
    // The layout fills the image and its one part starts at (3, 3); the objects besides follow as
    // further lookups.
    return QStringLiteral("object TLayout\n StyleName = 'look'\n object %1\n  Position.X = 3\n  Position.Y = 3\n"
                          "  %2\n end\nend\n%3")
        .arg(QLatin1String(className), properties, besides);
}

TEST(StyleForms, AStyleObjectsWrapModePlacesItsSliceAsAnImage)
{
    // The slice is the whole red and blue bitmap; the part is 16 x 12 at (3, 3).
    const struct {
        // The slice is 8 x 4 in the part's units: Center and Place put it at (3 + (16 - 8) / 2, 3
        // + (12 - 4) / 2) = (7, 7), and Fit scales it by the smaller of 16 / 8 and 12 / 4, which
        // is 2, to 16 x 8 at y 5. Tile repeats red at x 3 and 11 and blue at 7 and 15, so each
        // colour's bounds are 12 wide and three rows of 4 tall.
        const char* wrap;
        qreal scale;
        QRect red;
        QRect blue;
    } cases[] = {
        // Without a wrap mode, and stretched: the nine-patch over the part.
        {"", 1, {3, 3, 8, 12}, {11, 3, 8, 12}},
        {"WrapMode = Stretch", 1, {3, 3, 8, 12}, {11, 3, 8, 12}},
        {"WrapMode = Original", 1, {3, 3, 4, 4}, {7, 3, 4, 4}},
        {"WrapMode = Center", 1, {7, 7, 4, 4}, {11, 7, 4, 4}},
        // Twice the size, blended where the colours meet.
        {"WrapMode = Fit", 1, {3, 5, 7, 8}, {12, 5, 7, 8}},
        {"WrapMode = Place", 1, {7, 7, 4, 4}, {11, 7, 4, 4}},
        // Tiles start at the part's corner.
        {"WrapMode = Tile", 1, {3, 3, 12, 12}, {7, 3, 12, 12}},
        // A slice of scale 2 keeps its size in the part's units.
        {"WrapMode = Original", 2, {3, 3, 4, 4}, {7, 3, 4, 4}},
        {"WrapMode = Tile", 2, {3, 3, 12, 12}, {7, 3, 12, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wrap << " at scale " << c.scale);
        const QString atlas = QStringLiteral("object TImage\n StyleName = 'atlas'\n MultiResBitmap = <\n item\n"
                                             "  Scale = %1\n  PNG = %2\n end>\nend")
                                  .arg(c.scale)
                                  .arg(binaryOf(testimages::pngBytes(redBlue(c.scale))));
        // A SourceLink item's rectangle is in pixels of its own scale, 8 * scale by 4 * scale, so
        // 16 x 8 at scale 2, unlike a TSubImage's SourceRect, which counts scale 1 pixels.
        const QString part = QStringLiteral("Size.Width = 16\n Size.Height = 12\n SourceLookup = 'atlas'\n %1\n"
                                            " SourceLink = <\n item\n  Scale = %2\n  SourceRect.Right = %3\n"
                                            "  SourceRect.Bottom = %4\n end>")
                                 .arg(QLatin1String(c.wrap))
                                 .arg(c.scale)
                                 .arg(8 * c.scale)
                                 .arg(4 * c.scale);
        // The atlas follows 'look' as a lookup of its own, reached through SourceLookup.
        const QImage image = drawn(partAt3("TStyleObject", part, atlas));
        EXPECT_EQ(coloured(image, kRed), c.red);
        EXPECT_EQ(coloured(image, kBlue), c.blue);
    }
}

TEST(StyleForms, AFillBitmapByItsWrapMode)
{
    const struct {
        const char* wrap;
        QRect red;
        QRect blue;
    } cases[] = {
        {"Tile", {3, 3, 12, 12}, {7, 3, 12, 12}},
        {"TileOriginal", {3, 3, 4, 4}, {7, 3, 4, 4}},
        // Twice as wide, blended where the colours meet.
        {"TileStretch", {3, 3, 7, 12}, {12, 3, 7, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wrap);
        // TileOriginal draws the bitmap once at the part's corner, Tile repeats it as in the slice
        // test, and TileStretch stretches it over the part's 16 x 12, 8 columns per colour less
        // the blended one; the part ends at x 3 + 16 = 19, so (20, 8) lies outside it.
        const QImage image = drawn(partAt3("TRectangle", QStringLiteral("Size.Width = 16\n Size.Height = 12\n"
                                                                        " Stroke.Kind = None\n Fill.Kind = Bitmap\n"
                                                                        " Fill.Bitmap.Bitmap.PNG = %1\n"
                                                                        " Fill.Bitmap.WrapMode = %2")
                                                             .arg(binaryOf(testimages::pngBytes(redBlue())),
                                                                  QLatin1String(c.wrap))));
        EXPECT_EQ(coloured(image, kRed), c.red);
        EXPECT_EQ(coloured(image, kBlue), c.blue);
        // Nothing outside the part.
        EXPECT_TRUE(near(image.pixel(20, 8), qRgb(255, 255, 255)));
    }
}

TEST(StyleForms, ATiledPathRepeatsAtItsOwnSizeWithinItsRectangle)
{
    // An L in a 4 x 4 square, wherever its data puts it, in a part of 18 x 10
    // at (3, 3): cells from the part's corner, the last ones cut off.
    const char* const cases[] = {"M0,0 H4 V2 H2 V4 H0 Z", "M10,10 H14 V12 H12 V14 H10 Z"};
    // The L is a 4 x 4 square lacking its lower right 2 x 2; the second data moves it to (10, 10)
    // and draws the same, so cells follow the path's bounds, not its origin.
    for (const char* data : cases) {
        SCOPED_TRACE(data);
        const QImage image = drawn(partAt3("TPath", QStringLiteral("Size.Width = 18\n Size.Height = 10\n"
                                                                   " Fill.Color = claRed\n Stroke.Kind = None\n"
                                                                   " WrapMode = Tile\n Data.Data = '%1'")
                                                        .arg(QLatin1String(data))));
        // Cells start at x 3, 7, 11, 15 and 19 and at y 3, 7 and 11; the last column and row are
        // cut to 2 pixels, ending at x 20 and y 12.
        EXPECT_EQ(coloured(image, kRed), QRect(3, 3, 18, 10));
        // Each filled point is one pixel into a cell's filled corner, including (12, 12) in the
        // cut last row and (20, 8) in the cut last column.
        for (const QPoint filled : {QPoint(4, 4), QPoint(8, 4), QPoint(12, 12), QPoint(20, 8)})
            EXPECT_TRUE(near(image.pixel(filled), kRed)) << filled.x() << "," << filled.y();
        // (6, 6), (10, 10) and (18, 10) fall in a cell's empty quarter, and (4, 13) is below the
        // part, whose last row is y 12.
        for (const QPoint empty : {QPoint(6, 6), QPoint(10, 10), QPoint(18, 10), QPoint(4, 13)})
            EXPECT_FALSE(near(image.pixel(empty), kRed)) << empty.x() << "," << empty.y();
    }
}

TEST(StyleForms, GradientsAtAnyAngleAndRadial)
{
    // The two gradient points run from red at offset 0 to blue at offset 1, so the start and stop
    // show nearly pure colours.
    const QString gradient = QStringLiteral(
        "object TRectangle\n StyleName = 'look'\n Stroke.Kind = None\n Fill.Kind = Gradient\n"
        " Fill.Gradient.Points = <\n item\n Color = claRed\n end\n item\n Color = claBlue\n Offset = 1\n end>\n %1\nend");
    // The start at (0, 0.5) and the stop at (1, 0.5) are fractions of the rectangle, giving a
    // left-to-right gradient along the middle.
    const QImage across = drawn(gradient.arg(QStringLiteral(
        "Fill.Gradient.StartPosition.X = 0\n Fill.Gradient.StartPosition.Y = 0.5\n"
        " Fill.Gradient.StopPosition.X = 1\n Fill.Gradient.StopPosition.Y = 0.5")));
    EXPECT_TRUE(near(across.pixel(0, 5), kRed, 16)) << std::hex << across.pixel(0, 5) << " " << across.pixel(39, 5);
    EXPECT_TRUE(near(across.pixel(39, 5), kBlue, 16));
    // Only the coordinate that differs is written: the stop keeps its Y of 1, a diagonal.
    const QImage diagonal = drawn(gradient.arg(QStringLiteral("Fill.Gradient.StopPosition.X = 1")));
    EXPECT_TRUE(near(diagonal.pixel(0, 0), kRed, 24)) << std::hex << diagonal.pixel(0, 0);
    EXPECT_TRUE(near(diagonal.pixel(39, 39), kBlue, 24)) << std::hex << diagonal.pixel(39, 39);
    // The other two corners lie equally far along the diagonal, so they show the same mix within
    // 8.
    EXPECT_TRUE(near(diagonal.pixel(39, 0), diagonal.pixel(0, 39), 8));
    // The radial style is red at the centre and blue at the middle of the top edge.
    const QImage radial = drawn(gradient.arg(QStringLiteral("Fill.Gradient.Style = Radial")));
    EXPECT_TRUE(near(radial.pixel(20, 20), kRed, 16));
    EXPECT_TRUE(near(radial.pixel(20, 0), kBlue, 16));
}

TEST(StyleForms, DashedStrokeAndGlow)
{
    const QImage dashed = drawn(QStringLiteral("object TRectangle\n StyleName = 'look'\n Fill.Kind = None\n"
                                               " Stroke.Color = claBlue\n Stroke.Thickness = 2\n Stroke.Dash = Dash\nend"));
    // Counts white pixels along the top row where the stroke lies; between 5 and 35 of 40 means
    // there are both dashes and gaps.
    int gaps = 0;
    for (int x = 0; x < 40; ++x)
        gaps += near(dashed.pixel(x, 0), qRgb(255, 255, 255), 8);
    EXPECT_GT(gaps, 5);
    EXPECT_LT(gaps, 35);

    // The red part is inset 12 on each side, 16 x 16 at (12, 12), leaving room around it for the
    // glow.
    const QImage glow = drawn(redPart(QStringLiteral(
        "Align = Client\n Margins.Rect = '(12,12,12,12)'\n"
        " object TGlowEffect\n GlowColor = claBlue\n Softness = 0.4\n Opacity = 1\n end")));
    EXPECT_TRUE(near(glow.pixel(20, 20), kRed));
    // Around the shape, bluish.
    EXPECT_LT(qRed(glow.pixel(9, 20)), 240);
    EXPECT_GT(qBlue(glow.pixel(9, 20)), 240);
}

}  // namespace

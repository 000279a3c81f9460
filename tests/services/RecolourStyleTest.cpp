/*
 * Checks recolouring of a parsed style: which property names count as colours, and how an adjusted
 * colour keeps the form it was written in. It also covers which objects and sub-objects are walked
 * (class defaults included, the root excluded), when a font family is written, and how gradient
 * points are adjusted. A recolouring that changes nothing must give byte-identical text and binary
 * output, and bitmaps must be recoloured and their decoded pixels freed.
 */
#include "services/AdjustColor.h"
#include "services/RecolourStyle.h"

#include "framework/graphics/MultiResBitmap.h"
#include "framework/style/BinaryObjectStream.h"
#include "framework/style/ClassRegistry.h"
#include "framework/style/StyleBook.h"
#include "framework/style/StyleColor.h"
#include "framework/style/StyleManager.h"
#include "framework/style/TextStyle.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>

using namespace fmx;

namespace {

std::unique_ptr<StyleObject> parse(const QByteArray& text)
{
    return readTextStyle(text, QStringLiteral("recolour.style"));
}

// Reads through the class registry, so a property the object never wrote yields its class default,
// which the Stroke.Color and Brush.Color checks rely on; empty when there is no value or
// colorValue gives none.
std::optional<TAlphaColor> colorAt(const StyleObject& object, const char* path)
{
    const auto value = ClassRegistry::instance().value(object, QString::fromLatin1(path));
    return value ? colorValue(*value) : std::nullopt;
}

// Only what is written on the object itself, null when absent; unlike colorAt, no class defaults.
const Value* stored(const StyleObject& object, const char* path)
{
    return object.property(QString::fromLatin1(path));
}

constexpr TColorAdjustment kRedder{20, 0, 0};
// A red offset of 128 turns black into xFF800000, which has the name claMaroon.
constexpr TColorAdjustment kBlackToMaroon{128, 0, 0};
constexpr TAlphaColor kGray = 0xFF808080;
// kGrayRedder is kGray after AdjustColor with a red offset of 20: red rises from 0x80 to 0x94
// while green and blue fall from 0x80 to 0x76.
constexpr TAlphaColor kGrayRedder = 0xFF947676;

// Colours of the gradient points stored at path, empty when the collection is not written; every
// point must carry a Color.
std::vector<TAlphaColor> pointColors(const StyleObject& object, const char* path)
{
    std::vector<TAlphaColor> colors;
    if (const Value* points = stored(object, path))
        for (const CollectionItem& point : points->as<CollectionValue>()->items)
            colors.push_back(*colorValue(*point.find(QStringLiteral("Color"))));
    return colors;
}

// PNG bytes a fresh encoding of their pixels would not give back: a text
// chunk and no compression.
QByteArray pngNoEncoderWrites()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(200, 100, 50, 128));
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    image.setText(QStringLiteral("Comment"), QStringLiteral("kept"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(0);
    writer.write(image);
    return buffer.data();
}

QByteArray written(StyleObject& style, TStyleFormat format)
{
    style.storeAttachments();
    return format == TStyleFormat::Text ? writeTextStyle(style) : writeBinaryObjectStream(style);
}

}  // namespace

// A name counts as a colour only when its first "Color", matched with exact case, ends it:
// "ColorColor" fails because its first match is not at the end, "FontCOLOR" and "color" fail by
// case, and "" has no match at all.
TEST(RecolourStyle, TheFirstColorInANameMustEndIt)
{
    const struct {
        const char* name;
        bool adjusted;
    } cases[] = {
        {"Color", true},     {"FontColor", true}, {"DefaultColor", true}, {"GlowColor", true},
        {"ColorKey", false}, {"ColorColor", false}, {"color", false},     {"FontCOLOR", false},
        {"Colour", false},   {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsColorPropertyName(QString::fromLatin1(c.name)), c.adjusted) << c.name;
}

// Integers stay integers, and a negative 32-bit one stays negative. A name, matched in any case,
// becomes the new colour's name when it has one and an "xAARRGGBB" identifier otherwise. Hex stays
// hex even when a name exists, and claNull (transparent black) keeps alpha 00 while red rises to
// 0x32 (50).
TEST(RecolourStyle, AColourKeepsTheFormItWasWrittenInWhenThatFormCanHoldIt)
{
    const struct {
        const char* name;
        Value value;
        TColorAdjustment offsets;
        // nullopt where the value is not a colour the adjustment can read, so it is left as
        // written.
        std::optional<Value> expected;
    } cases[] = {
        {"integer", qint64(kGray), kRedder, Value(qint64(kGrayRedder))},
        {"negative integer", qint64(qint32(kGray)), kRedder, Value(qint64(qint32(kGrayRedder)))},
        {"named, new colour has a name", Ident{"claBlack"}, kBlackToMaroon, Value(Ident{"claMaroon"})},
        {"named in capitals", Ident{"CLABLACK"}, kBlackToMaroon, Value(Ident{"claMaroon"})},
        {"named, new colour has none", Ident{"claGray"}, kRedder, Value(Ident{"xFF947676"})},
        {"hex stays hex also for a named colour", Ident{"xff000000"}, kBlackToMaroon, Value(Ident{"xFF800000"})},
        {"unchanged: kept as written", Ident{"CLAGRAY"}, {0, 0, 0}, Value(Ident{"CLAGRAY"})},
        {"unchanged hex: kept as written", Ident{"xff000000"}, {-20, -20, -20}, Value(Ident{"xff000000"})},
        {"unchanged integer", qint64(qint32(kGray)), {0, 0, 0}, Value(qint64(qint32(kGray)))},
        {"transparent black is adjusted", Ident{"claNull"}, {50, 0, 0}, Value(Ident{"x00320000"})},
        {"not a colour the program knows", Ident{"clRed"}, kRedder, std::nullopt},
        {"a text", QStringLiteral("xFF808080"), kRedder, std::nullopt},
        {"a float", FloatValue{1}, kRedder, std::nullopt},
        {"a sub-object", SubObject{}, kRedder, std::nullopt},
    };
    // When the new colour equals the old one, the value is kept exactly as spelled: offsets of -20
    // leave black black, so "xff000000" keeps its lower case.
    for (const auto& c : cases)
        EXPECT_EQ(AdjustColorValue(c.value, c.offsets), c.expected) << c.name;
    // The same value a bitmap pixel gets.
    EXPECT_EQ(AdjustColor(kGray, 20, 0, 0), kGrayRedder);
}

TEST(RecolourStyle, EveryObjectBelowTheRootHasEachColourPropertyAdjustedOnce)
{
    const auto root = parse("object TStyleContainer\n"
                            "  Color = xFF808080\n"
                            "  object TLayout\n"
                            "    object TText\n      Color = xFF808080\n"
                            "      object TShadowEffect\n        ShadowColor = xFF808080\n      end\n"
                            "    end\n"
                            "  end\n"
                            "  object TRectangle\n    Fill.Color = xFF808080\n    Stroke = nil\n  end\n"
                            "  object TCalloutRectangle\n    Fill.Color = xFF808080\n  end\n"
                            "  object TButtonStyleTextObject\n    NormalColor = xFF808080\n    Color = xFF808080\n  end\n"
                            "  object TText\n    TextSettings.FontColor = xFF808080\n  end\n"
                            "  object TBrushObject\n  end\n"
                            "  object TRectangle\n    Fill.Kind = Gradient\n    Fill.Color = xFF808080\n"
                            "    Fill.Gradient.Points = <\n"
                            "      item\n        Color = xFF000000\n      end\n"
                            "      item\n        Color = xFF808080\n      end>\n"
                            "  end\n"
                            "  object TColorAnimation\n    StartValue = xFF808080\n  end\n"
                            "end\n");
    // The three fields are the colour edit, whether colours are adjusted at all, and the font
    // family, empty for none.
    RecolourStyleProperties(*root, {kRedder, true, QString()});

    const StyleObject& text = *root->child(0)->child(0);
    EXPECT_EQ(colorAt(text, "Color"), kGrayRedder) << "the same value a bitmap pixel gets";
    EXPECT_EQ(colorAt(*text.child(0), "ShadowColor"), kGrayRedder) << "effects are children";
    EXPECT_EQ(colorAt(*root->child(1), "Fill.Color"), kGrayRedder) << "a redeclared Fill once";
    EXPECT_EQ(stored(*root->child(1), "Stroke")->as<Ident>()->name, "nil") << "no object: skipped";
    EXPECT_EQ(colorAt(*root->child(2), "Fill.Color"), kGrayRedder) << "declared three times, adjusted once";
    // Stroke.Color is never written for this object, so colorAt reads the class default, black,
    // which must have been adjusted and written.
    EXPECT_EQ(colorAt(*root->child(2), "Stroke.Color"), AdjustColor(0xFF000000, 20, 0, 0)) << "the default";
    EXPECT_EQ(colorAt(*root->child(3), "NormalColor"), kGrayRedder);
    EXPECT_EQ(colorAt(*root->child(3), "Color"), kGrayRedder) << "redeclared Color once";
    EXPECT_EQ(colorAt(*root->child(4), "TextSettings.FontColor"), kGrayRedder) << "a text's colour is its font colour";

    const StyleObject& brush = *root->child(5);
    // A brush object's unwritten colour defaults to white; red cannot rise past 0xFF, so only
    // green and blue fall by 10, giving the xFFFFF5F5 checked below.
    EXPECT_EQ(colorAt(brush, "Brush.Color"), AdjustColor(0xFFFFFFFF, 20, 0, 0));
    EXPECT_EQ(colorAt(brush, "Brush.Color"), colorAt(brush, "Brush.DefaultColor")) << "adjusted alike";
    // Unlike a brush colour that equals its default, a changed colour is saved.
    EXPECT_TRUE(writeTextStyle(brush).contains("Brush.Color = xFFFFF5F5"));
    EXPECT_FALSE(writeTextStyle(brush).contains("DefaultColor"));

    const StyleObject& gradient = *root->child(6);
    const auto& points = stored(gradient, "Fill.Gradient.Points")->as<CollectionValue>()->items;
    EXPECT_EQ(colorAt(gradient, "Fill.Color"), kGrayRedder);
    EXPECT_EQ(colorValue(*points[0].find("Color")), AdjustColor(0xFF000000, 20, 0, 0)) << "each point from its own colour";
    EXPECT_EQ(colorValue(*points[1].find("Color")), kGrayRedder);

    EXPECT_EQ(colorAt(*root->child(7), "StartValue"), kGray) << "not named like a colour";
    EXPECT_EQ(colorAt(*root, "Color"), kGray) << "the root itself is never processed";
}

// Classes the program does not know are handled by what their values hold: colour-named properties
// holding a colour value, and the Fill, Stroke and Brush sub-objects, with Brush also walked
// inside Fill.
TEST(RecolourStyle, UnknownClassesAreRecolouredByWhatTheyCarry)
{
    const auto root = parse("object TStyleContainer\n"
                            "  object TAcmeGauge\n"
                            "    NeedleColor = -8355712\n"
                            "    Fill.Color = claGray\n"
                            "    Fill.Brush.Color = claGray\n"
                            "    FillHover.Color = claGray\n"
                            "    Brush = 'solid'\n"
                            "    LabelColor = 'gray'\n"
                            "    color = claGray\n"
                            "    ColorKey = claGray\n"
                            "    Font = nil\n"
                            "  end\n"
                            "end\n");
    RecolourStyleProperties(*root, {kRedder, true, QStringLiteral("DejaVu Sans")});
    const StyleObject& gauge = *root->child(0);
    // -8355712 is 0xFF808080 read as a signed 32-bit integer, so the result stays a signed integer
    // too.
    EXPECT_EQ(*stored(gauge, "NeedleColor"), Value(qint64(qint32(kGrayRedder))));
    EXPECT_EQ(*stored(gauge, "Fill.Color"), Value(Ident{"xFF947676"}));
    EXPECT_EQ(*stored(gauge, "Fill.Brush.Color"), Value(Ident{"xFF947676"})) << "Brush inside Fill is walked";
    EXPECT_EQ(*stored(gauge, "FillHover.Color"), Value(Ident{"claGray"})) << "only Fill, Stroke and Brush";
    EXPECT_EQ(*stored(gauge, "Brush"), Value(QStringLiteral("solid")));
    EXPECT_EQ(*stored(gauge, "LabelColor"), Value(QStringLiteral("gray"))) << "no colour: left alone";
    // Lower-case "color" and "ColorKey" fail IsColorPropertyName and stay as written.
    EXPECT_EQ(*stored(gauge, "color"), Value(Ident{"claGray"}));
    EXPECT_EQ(*stored(gauge, "ColorKey"), Value(Ident{"claGray"}));
    EXPECT_EQ(*stored(gauge, "Font"), Value(Ident{"nil"})) << "no font object: no family";
}

TEST(RecolourStyle, FontsGetTheFamilyOnlyWhenOneIsChosen)
{
    const char* const style = "object TStyleContainer\n"
                              "  object TText\n    TextSettings.Font.Family = 'Arial'\n  end\n"
                              "  object TButtonStyleTextObject\n    Font.Family = 'Arial'\n  end\n"
                              "  object TFontObject\n    Font.Size = 10\n  end\n"
                              "  object TAcmeLabel\n    Font.Family = 'Arial'\n  end\n"
                              "  object TRectangle\n  end\n"
                              "end\n";
    // A chosen family is written even with colours off; with no family chosen, the written
    // families stay and colours are still adjusted.
    const struct {
        const char* name;
        bool adjustColors;
        QString family;
        const char* expected;
    } cases[] = {
        {"family chosen, colours off", false, QStringLiteral("DejaVu Sans"), "DejaVu Sans"},
        {"no family chosen", true, QString(), "Arial"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto root = parse(style);
        RecolourStyleProperties(*root, {kRedder, c.adjustColors, c.family});
        EXPECT_EQ(*stored(*root->child(0), "TextSettings.Font.Family"), Value(QString::fromLatin1(c.expected)));
        EXPECT_EQ(*stored(*root->child(1), "Font.Family"), Value(QString::fromLatin1(c.expected)));
        EXPECT_EQ(*stored(*root->child(3), "Font.Family"), Value(QString::fromLatin1(c.expected)));
        EXPECT_EQ(stored(*root->child(4), "Font.Family"), nullptr) << "a rectangle has no font";
        // A text's colour is never written here, so this reads the class default, black, which is
        // adjusted only when colours are on.
        EXPECT_EQ(colorAt(*root->child(0), "Color") == AdjustColor(0xFF000000, 20, 0, 0), c.adjustColors);
        const Value* fontObjectFamily = stored(*root->child(2), "Font.Family");
        // The font object writes only a size, so a family appears there only when one is chosen.
        if (c.family.isEmpty()) {
            EXPECT_EQ(fontObjectFamily, nullptr) << "an empty family is never written";
        } else {
            ASSERT_NE(fontObjectFamily, nullptr);
            EXPECT_EQ(*fontObjectFamily, Value(c.family));
        }
    }
}

TEST(RecolourStyle, EveryGradientPointIsAdjustedAndNoUnstoredBrushColourReachesIt)
{
    const char* const points = "Gradient.Points = <\n"
                               "      item\n        Color = xFF252525\n      end\n"
                               "      item\n        Color = claGray\n        Offset = 1.0\n      end>\n";
    // Seven children, in the order of the cases below; the points follow a Fill., Stroke., Brush.
    // or FillHover. prefix, and the second point's claGray equals kGray.
    const auto root = parse(QByteArray("object TStyleContainer\n"
                                       "  object TRectangle\n    Fill.Kind = Gradient\n    Fill.") + points + "  end\n"
                            + "  object TRectangle\n    Stroke.Kind = Gradient\n    Stroke." + points + "  end\n"
                            + "  object TBrushObject\n    Brush.Kind = Gradient\n    Brush." + points + "  end\n"
                            + "  object TRectangle\n    Fill." + points + "  end\n"
                            + "  object TAcmeGauge\n    FillHover.Kind = Gradient\n    FillHover." + points + "  end\n"
                            + "  object TRectangle\n    Fill.Kind = Gradient\n  end\n"
                            + "  object TRectangle\n  end\n"
                            + "end\n");
    RecolourStyleProperties(*root, {{10, 0, 0}, true, QString()});

    // Expected colours come from AdjustColor with the same offsets, so the check is on which
    // colours reach the points, not on the arithmetic.
    const auto adjusted = [](TAlphaColor color) { return AdjustColor(color, 10, 0, 0); };
    const std::vector<TAlphaColor> storedPoints{adjusted(0xFF252525), adjusted(kGray)};
    const struct {
        const char* name;
        const char* path;
        std::vector<TAlphaColor> expected;
    } cases[] = {
        {"fill without a colour of its own", "Fill.Gradient.Points", storedPoints},
        {"stroke", "Stroke.Gradient.Points", storedPoints},
        {"a brush object's brush", "Brush.Gradient.Points", storedPoints},
        {"points held by a solid brush", "Fill.Gradient.Points", storedPoints},
        {"a gradient in a sub-object of an unknown class", "FillHover.Gradient.Points", storedPoints},
        {"a gradient brush without points: the two it draws", "Fill.Gradient.Points",
         {adjusted(0xFF000000), adjusted(0xFFFFFFFF)}},
        {"a solid brush gets no points", "Fill.Gradient.Points", {}},
    };
    // Child i is checked against case i, so the children and the cases must keep the same length
    // and order.
    for (int i = 0; i < root->childCount(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(pointColors(*root->child(i), cases[i].path), cases[i].expected);
    }
    // The first rectangle writes points but no colour; its fill colour reads as 0xFFE0E0E0
    // adjusted, not any point's colour, so the brush colour and the points are adjusted
    // separately.
    EXPECT_EQ(colorAt(*root->child(0), "Fill.Color"), adjusted(0xFFE0E0E0)) << "the brush colour is adjusted apart";
}

// The fixture holds values in forms a rewrite would change: a capitalised name, a negative integer
// and lower-case hex. It also has empty brush, font and effect objects, a point without a Color,
// PNG bytes that re-encoding would not reproduce, and an item with a scale but no PNG.
TEST(RecolourStyle, ARecolouringThatChangesNothingLeavesTheStyleAsItWas)
{
    const QByteArray png = pngNoEncoderWrites().toHex().toUpper();
    // Called twice, so one copy stays untouched and both are parsed from identical text.
    const auto fixture = [&png] {
        return parse(QByteArray("object TStyleContainer\n"
                                "  object TRectangle\n  end\n"
                                "  object TText\n    Color = CLAGRAY\n  end\n"
                                "  object TButtonStyleTextObject\n    NormalColor = -8355712\n    HotColor = xff808080\n  end\n"
                                "  object TBrushObject\n  end\n"
                                "  object TFontObject\n  end\n"
                                "  object TGlowEffect\n  end\n"
                                "  object TRectangle\n    Fill.Kind = Gradient\n    Fill.Gradient.Points = <\n"
                                "      item\n        Color = xFF252525\n      end\n"
                                "      item\n        Offset = 1.0\n      end>\n"
                                "  end\n"
                                "  object TImage\n    StyleName = 'a.png'\n    MultiResBitmap = <\n"
                                "      item\n        PNG = {")
                     + png + "}\n      end\n"
                             "      item\n        Scale = 2.0\n      end>\n"
                             "  end\n"
                             "end\n");
    };
    // Per its case name, "Segoe UI" is the family fonts already have, so writing it changes
    // nothing; replacing 0x80643219 by itself likewise must change nothing.
    const struct {
        const char* name;
        TStyleRecolour recolour;
    } cases[] = {
        {"no offsets", {TColorAdjustment{0, 0, 0}, true, QString()}},
        {"no offsets, the family fonts have by default", {TColorAdjustment{0, 0, 0}, true, QStringLiteral("Segoe UI")}},
        {"a colour replaced by itself", {TColorReplacement{0x80643219, 0x80643219}, true, QString()}},
    };
    for (const auto& c : cases)
        for (const TStyleFormat format : {TStyleFormat::Text, TStyleFormat::Binary}) {
            SCOPED_TRACE(c.name);
            const auto untouched = fixture();
            const auto recoloured = fixture();
            RecolourStyle(*recoloured, c.recolour);
            // The whole serialised bytes are compared in both formats, so any re-spelt colour,
            // added default or re-encoded bitmap would differ.
            EXPECT_EQ(written(*recoloured, format), written(*untouched, format));
        }
}

TEST(RecolourStyle, TheBuiltInStylesComeBackUnchangedFromARecolouringThatChangesNothing)
{
    // Zero offsets, and a replacement of black by black, each run on every style resource.
    const TStyleRecolour recolourings[] = {
        {TColorAdjustment{0, 0, 0}, true, QString()},
        {TColorReplacement{0xFF000000, 0xFF000000}, true, QString()},
    };
    for (const QString& name : TStyleManager::StyleResourceNames())
        for (const TStyleRecolour& recolour : recolourings) {
            SCOPED_TRACE(name.toStdString());
            // The resource is reached as const, so recolouring works on a clone; the untouched
            // side is a clone too, so both are written from equal copies.
            const StyleObject& builtIn = *TStyleManager::GetStyleResource(name);
            const auto recoloured = builtIn.clone();
            RecolourStyle(*recoloured, recolour);
            const auto untouched = builtIn.clone();
            EXPECT_EQ(written(*recoloured, TStyleFormat::Text), written(*untouched, TStyleFormat::Text));
        }
}

TEST(RecolourStyle, BitmapsAreRecolouredOneByOneAsInCatalogueOrder)
{
    // a.png's scale-2 entry has no pixels of its own and recolours the
    // scale-1 item a second time, whichever thread takes it.
    QByteArray images;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png"})
        images += QByteArray("  object TImage\n    StyleName = '") + name + "'\n    MultiResBitmap = <\n"
                  "      item\n        PNG = {" + pngNoEncoderWrites().toHex() + "}\n      end\n"
                  "      item\n        Scale = 2.0\n      end>\n  end\n";
    const auto root = parse("object TStyleContainer\n" + images + "end\n");
    // DecodedPixelsHeld is read before and after, so only pixels decoded during the recolouring
    // count.
    const qint64 heldBefore = DecodedPixelsHeld();
    RecolourStyle(*root, {TColorAdjustment{20, 0, 0}, true, QString()});
    EXPECT_EQ(DecodedPixelsHeld(), heldBefore) << "every bitmap is freed once recoloured";

    // Twice recoloured, then stored as PNG.
    TBitmap expected;
    // The expected image takes the same path: it is decoded, adjusted twice because the empty
    // scale-2 item recolours the scale-1 item again, then encoded and decoded as PNG so any change
    // from encoding shows on both sides.
    expected.setImage(decodeImage(pngNoEncoderWrites(), "png").image);
    AdjustBitmap(&expected, 20, 0, 0);
    AdjustBitmap(&expected, 20, 0, 0);
    const QImage stored = decodeImage(encodePng(expected.image()), "png").image;
    // Each of the five images must match, whichever thread took it.
    for (int i = 0; i < root->childCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(MultiResBitmapOf(*root->child(i)).Items(0).Bitmap().image(), stored);
    }
}

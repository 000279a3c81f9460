#include "services/AdjustColor.h"
#include "services/RecolourStyle.h"

#include "framework/style/ClassRegistry.h"
#include "framework/style/StyleColor.h"
#include "framework/style/TextStyle.h"

#include <gtest/gtest.h>

using namespace fmx;

namespace {

std::unique_ptr<StyleObject> parse(const char* text)
{
    return readTextStyle(QByteArray(text), QStringLiteral("recolour.style"));
}

std::optional<TAlphaColor> colorAt(const StyleObject& object, const char* path)
{
    const auto value = ClassRegistry::instance().value(object, QString::fromLatin1(path));
    return value ? colorValue(*value) : std::nullopt;
}

const Value* stored(const StyleObject& object, const char* path)
{
    return object.property(QString::fromLatin1(path));
}

constexpr TColorAdjustment kRedder{20, 0, 0};
constexpr TAlphaColor kGray = 0xFF808080;
constexpr TAlphaColor kGrayRedder = 0xFF947676;

}  // namespace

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

TEST(RecolourStyle, AColourKeepsTheFormItWasWrittenInWhenThatFormCanHoldIt)
{
    const struct {
        const char* name;
        Value value;
        TColorAdjustment offsets;
        std::optional<Value> expected;
    } cases[] = {
        {"integer", qint64(kGray), kRedder, Value(qint64(kGrayRedder))},
        {"negative integer", qint64(qint32(kGray)), kRedder, Value(qint64(qint32(kGrayRedder)))},
        {"named, new colour has a name", Ident{"claBlack"}, {0, 0, 0}, Value(Ident{"claBlack"})},
        {"named in capitals", Ident{"CLAGRAY"}, {0, 0, 0}, Value(Ident{"claGray"})},
        {"named, new colour has none", Ident{"claGray"}, kRedder, Value(Ident{"xFF947676"})},
        {"hex stays hex also for a named colour", Ident{"xff000000"}, {0, 0, 0}, Value(Ident{"xFF000000"})},
        {"transparent black is adjusted", Ident{"claNull"}, {50, 0, 0}, Value(Ident{"x00320000"})},
        {"not a colour the program knows", Ident{"clRed"}, kRedder, std::nullopt},
        {"a text", QStringLiteral("xFF808080"), kRedder, std::nullopt},
        {"a float", FloatValue{1}, kRedder, std::nullopt},
        {"a sub-object", SubObject{}, kRedder, std::nullopt},
    };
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
    RecolourStyleProperties(*root, {kRedder, true, QString()});

    const StyleObject& text = *root->child(0)->child(0);
    EXPECT_EQ(colorAt(text, "Color"), kGrayRedder) << "the same value a bitmap pixel gets";
    EXPECT_EQ(colorAt(*text.child(0), "ShadowColor"), kGrayRedder) << "effects are children";
    EXPECT_EQ(colorAt(*root->child(1), "Fill.Color"), kGrayRedder) << "a redeclared Fill once";
    EXPECT_EQ(stored(*root->child(1), "Stroke")->as<Ident>()->name, "nil") << "no object: skipped";
    EXPECT_EQ(colorAt(*root->child(2), "Fill.Color"), kGrayRedder) << "declared three times, adjusted once";
    EXPECT_EQ(colorAt(*root->child(2), "Stroke.Color"), AdjustColor(0xFF000000, 20, 0, 0)) << "the default";
    EXPECT_EQ(colorAt(*root->child(3), "NormalColor"), kGrayRedder);
    EXPECT_EQ(colorAt(*root->child(3), "Color"), kGrayRedder) << "redeclared Color once";
    EXPECT_EQ(colorAt(*root->child(4), "TextSettings.FontColor"), kGrayRedder) << "a text's colour is its font colour";

    const StyleObject& brush = *root->child(5);
    EXPECT_EQ(colorAt(brush, "Brush.Color"), AdjustColor(0xFFFFFFFF, 20, 0, 0));
    EXPECT_EQ(colorAt(brush, "Brush.Color"), colorAt(brush, "Brush.DefaultColor")) << "adjusted alike";
    // Unlike a brush colour that equals its default, a changed colour is saved.
    EXPECT_TRUE(writeTextStyle(brush).contains("Brush.Color = xFFFFF5F5"));
    EXPECT_FALSE(writeTextStyle(brush).contains("DefaultColor"));

    const StyleObject& gradient = *root->child(6);
    const auto& points = stored(gradient, "Fill.Gradient.Points")->as<CollectionValue>()->items;
    EXPECT_EQ(colorValue(*points[0].find("Color")), kGrayRedder) << "the first point takes the brush colour";
    EXPECT_EQ(colorValue(*points[1].find("Color")), kGray) << "other points stay";

    EXPECT_EQ(colorAt(*root->child(7), "StartValue"), kGray) << "not named like a colour";
    EXPECT_EQ(colorAt(*root, "Color"), kGray) << "the root itself is never processed";
}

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
    EXPECT_EQ(*stored(gauge, "NeedleColor"), Value(qint64(qint32(kGrayRedder))));
    EXPECT_EQ(*stored(gauge, "Fill.Color"), Value(Ident{"xFF947676"}));
    EXPECT_EQ(*stored(gauge, "Fill.Brush.Color"), Value(Ident{"xFF947676"})) << "Brush inside Fill is walked";
    EXPECT_EQ(*stored(gauge, "FillHover.Color"), Value(Ident{"claGray"})) << "only Fill, Stroke and Brush";
    EXPECT_EQ(*stored(gauge, "Brush"), Value(QStringLiteral("solid")));
    EXPECT_EQ(*stored(gauge, "LabelColor"), Value(QStringLiteral("gray"))) << "no colour: left alone";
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
        EXPECT_EQ(colorAt(*root->child(0), "Color") == AdjustColor(0xFF000000, 20, 0, 0), c.adjustColors);
        const Value* fontObjectFamily = stored(*root->child(2), "Font.Family");
        if (c.family.isEmpty()) {
            EXPECT_EQ(fontObjectFamily, nullptr) << "an empty family is never written";
        } else {
            ASSERT_NE(fontObjectFamily, nullptr);
            EXPECT_EQ(*fontObjectFamily, Value(c.family));
        }
    }
}

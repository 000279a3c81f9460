/*
 * Tests that check the shared ClassRegistry against style objects that are built by hand or parsed
 * from text. The tests cover how properties are listed along the class chain, each property's kind
 * and object class, inheritance checks, defaults that depend on the owning class, and how setValue
 * decides where a value is stored. Properties that a file holds but the registry does not know are
 * also listed. For a text object that carries TextSettings, reads and writes are routed through
 * those settings.
 */
#include "framework/style/ClassRegistry.h"
#include "framework/style/StyleColor.h"
#include "framework/style/TextStyle.h"

#include <gtest/gtest.h>

using namespace fmx;

namespace {

const ClassRegistry& registry() { return ClassRegistry::instance(); }

// Keeps only the names, in the order the registry gave them, so a whole list can be compared in
// one assertion.
QStringList names(const std::vector<ObjectProperty>& list)
{
    QStringList out;
    for (const auto& p : list)
        out.append(p.name);
    return out;
}

// Parses a text style held in memory and returns its root object; the tests index its children in
// the order they appear in the text.
std::unique_ptr<StyleObject> parse(const char* text)
{
    return readTextStyle(QByteArray(text), QStringLiteral("registry.style"));
}

// Returns empty when the registry has no value for the path, and otherwise whatever colorValue
// makes of that value.
std::optional<TAlphaColor> colorAt(const StyleObject& o, const char* path)
{
    const auto v = registry().value(o, QString::fromLatin1(path));
    return v ? colorValue(*v) : std::nullopt;
}

}  // namespace

// A class's own properties come first and its ancestors' follow; a name declared again higher up
// keeps its first position and is not repeated.
TEST(ClassRegistry, PropertiesRunFromTheClassUpToItsAncestorsOncePerName)
{
    const StyleObject description(QStringLiteral("TStyleDescription"));
    EXPECT_EQ(names(registry().enumerateProperties(description)),
              QStringList({"Author", "AuthorEMail", "AuthorURL", "PlatformTarget", "MobilePlatform", "Title",
                           "Version", "StyleName"}));

    const StyleObject callout(QStringLiteral("TCalloutRectangle"));
    const QStringList calloutNames = names(registry().enumerateProperties(callout));
    // Fill and Stroke appear among TCalloutRectangle's own six properties, so the counts below
    // prove that the ancestor's copies were dropped rather than listed twice.
    EXPECT_EQ(calloutNames.mid(0, 6),
              QStringList({"Fill", "Stroke", "CalloutWidth", "CalloutLength", "CalloutPosition", "CalloutOffset"}));
    EXPECT_EQ(calloutNames.count(QStringLiteral("Fill")), 1);
    EXPECT_EQ(calloutNames.count(QStringLiteral("Stroke")), 1);
    EXPECT_EQ(calloutNames.indexOf(QStringLiteral("XRadius")), 9);
    // StyleName sits at the top of the chain, so it closes every list.
    EXPECT_EQ(calloutNames.last(), QStringLiteral("StyleName"));

    const StyleObject line(QStringLiteral("TLine"));
    const QStringList lineNames = names(registry().enumerateProperties(line));
    // TLine lists LineType, Stroke, Fill, which is its own order and not the Fill, Stroke order
    // seen for the callout.
    EXPECT_EQ(lineNames.mid(0, 3), QStringList({"LineType", "Stroke", "Fill"}));

    const StyleObject buttonText(QStringLiteral("TButtonStyleTextObject"));
    const QStringList textNames = names(registry().enumerateProperties(buttonText));
    // Color comes fifth here and only once, even though TText further up declares it too.
    EXPECT_EQ(textNames.mid(0, 6),
              QStringList({"HotColor", "FocusedColor", "NormalColor", "PressedColor", "Color", "AutoSize"}));
    EXPECT_EQ(textNames.count(QStringLiteral("Color")), 1);
    EXPECT_TRUE(textNames.contains(QStringLiteral("Font")));
}

TEST(ClassRegistry, KindsAndClassesOfTheWalkedProperties)
{
    // Object properties name the class of their value; colour properties leave objectClass empty;
    // Other properties may name an item class (collections, bitmap links) or nothing.
    const struct {
        const char* cls;
        const char* property;
        PropertyKind kind;
        const char* objectClass;
    } cases[] = {
        {"TRectangle", "Fill", PropertyKind::Object, "TBrush"},
        {"TPie", "Stroke", PropertyKind::Object, "TStrokeBrush"},
        {"TBrushObject", "Brush", PropertyKind::Object, "TBrush"},
        {"TFontObject", "Font", PropertyKind::Object, "TFont"},
        {"TText", "Font", PropertyKind::Object, "TFont"},
        {"TText", "Color", PropertyKind::Color, ""},
        {"TActiveStyleTextObject", "ActiveColor", PropertyKind::Color, ""},
        {"TColorObject", "Color", PropertyKind::Color, ""},
        {"TGlowEffect", "GlowColor", PropertyKind::Color, ""},
        {"TInnerGlowEffect", "GlowColor", PropertyKind::Color, ""},
        {"TShadowEffect", "ShadowColor", PropertyKind::Color, ""},
        {"TColorAnimation", "StartValue", PropertyKind::Color, ""},
        {"TColorAnimation", "StopValue", PropertyKind::Color, ""},
        {"TBrush", "DefaultColor", PropertyKind::Color, ""},
        {"TBrush", "Gradient", PropertyKind::Object, "TGradient"},
        {"TGradient", "Points", PropertyKind::Other, "TGradientPoint"},
        {"TGradientPoint", "Color", PropertyKind::Color, ""},
        {"TImage", "MultiResBitmap", PropertyKind::Other, "TFixedBitmapItem"},
        {"TCheckStyleObject", "ActiveLink", PropertyKind::Other, "TBitmapLink"},
        {"TButtonStyleObject", "SourceLink", PropertyKind::Other, "TBitmapLink"},
        {"TStyleObject", "SourceLookup", PropertyKind::Other, ""},
        {"TCheckStyleObject", "WrapMode", PropertyKind::Other, ""},
    };
    // SCOPED_TRACE labels any failure with "Class.Property", so a bad row can be found without
    // counting rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.property);
        const PropertyInfo* info = registry().findProperty(QString::fromLatin1(c.cls), QString::fromLatin1(c.property));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->kind, c.kind);
        EXPECT_EQ(info->objectClass, QLatin1String(c.objectClass));
    }
    EXPECT_TRUE(registry().inheritsFrom(u"TCircle", u"TShape"));
    // Class names are matched without regard to case: "timage" is found as TImage.
    EXPECT_TRUE(registry().inheritsFrom(u"timage", u"TImage"));
    EXPECT_TRUE(registry().inheritsFrom(u"TButtonStyleTextObject", u"TText"));
    EXPECT_TRUE(registry().inheritsFrom(u"TStrokeBrush", u"TBrush"));
    // A name the registry does not hold has no ancestors, so it inherits from nothing, even when
    // its spelling ends in "Image".
    EXPECT_FALSE(registry().inheritsFrom(u"TAcmeImage", u"TImage"));
    EXPECT_FALSE(registry().inheritsFrom(u"TLayout", u"TImage"));
    EXPECT_EQ(registry().findClass(u"TAcmeImage"), nullptr);
}

TEST(ClassRegistry, DefaultsDependOnTheOwnerAndStoredValuesWin)
{
    const auto root = parse("object TStyleContainer\n"
                            "  object TRectangle\n    Stroke.Color = xFF123456\n  end\n"
                            "  object TBrushObject\n  end\n"
                            "  object TText\n  end\n"
                            "  object TGlowEffect\n  end\n"
                            "  object TStyleDescription\n  end\n"
                            "end");
    // The rectangle stores only Stroke.Color, so every other path read below has to come from a
    // default.
    const StyleObject& rect = *root->child(0);
    // The Fill colour and DefaultColor of a TRectangle both default to 0xFFE0E0E0, while the Brush
    // colour of TBrushObject (child 1) defaults to white: the same brush class takes its default
    // from the class that owns it.
    EXPECT_EQ(colorAt(rect, "Fill.Color"), 0xFFE0E0E0u);
    EXPECT_EQ(colorAt(rect, "Fill.DefaultColor"), 0xFFE0E0E0u);
    // A stored value wins over the default for the same path, while the sibling DefaultColor still
    // reports its own black default.
    EXPECT_EQ(colorAt(rect, "Stroke.Color"), 0xFF123456u);
    EXPECT_EQ(colorAt(rect, "Stroke.DefaultColor"), 0xFF000000u);
    EXPECT_EQ(registry().value(rect, QStringLiteral("Stroke.Thickness")), Value(FloatValue{1}));
    EXPECT_EQ(registry().value(rect, QStringLiteral("Fill.Kind")), Value(Ident{QStringLiteral("Solid")}));
    // The gradient that a Fill has by default holds two points, even though the file stores no
    // gradient.
    EXPECT_EQ(registry().value(rect, QStringLiteral("Fill.Gradient.Points"))->as<CollectionValue>()->items.size(), 2u);
    EXPECT_EQ(colorAt(*root->child(1), "Brush.Color"), 0xFFFFFFFFu);
    EXPECT_EQ(colorAt(*root->child(2), "Color"), 0xFF000000u);
    EXPECT_EQ(colorAt(*root->child(3), "GlowColor"), 0xFFFFD700u);
    // Defaults have their own value types: an identifier for MobilePlatform and an empty string
    // for Title.
    EXPECT_EQ(registry().value(*root->child(4), QStringLiteral("MobilePlatform")), Value(Ident{QStringLiteral("False")}));
    EXPECT_EQ(registry().value(*root->child(4), QStringLiteral("Title")), Value(QString()));
    // A known property without a default, a name that no class declares, and an unknown
    // sub-property of a known object all give no value.
    EXPECT_FALSE(registry().value(rect, QStringLiteral("Width")));
    EXPECT_FALSE(registry().value(rect, QStringLiteral("NoSuchThing")));
    EXPECT_FALSE(registry().value(rect, QStringLiteral("Fill.NoSuchThing")));
}

TEST(ClassRegistry, ASetValueIsAlwaysWrittenAlsoWhenItEqualsADefault)
{
    // Built directly, with no stored properties, so every value present comes from the setValue
    // calls below.
    StyleObject rect(QStringLiteral("TRectangle"));
    registry().setValue(rect, QStringLiteral("Fill.Color"), colorToValue(0xFFE0E0E0));
    registry().setValue(rect, QStringLiteral("Fill.DefaultColor"), colorToValue(0xFFE0E0E0));
    // XRadius is set to zero and is still written out, as is the Fill colour that matches its
    // default.
    registry().setValue(rect, QStringLiteral("XRadius"), FloatValue{0});
    EXPECT_EQ(colorAt(rect, "Fill.DefaultColor"), 0xFFE0E0E0u);
    // DefaultColor is a run-time property: kept in memory, never written.
    EXPECT_EQ(writeTextStyle(rect), "object TRectangle\r\n  Fill.Color = xFFE0E0E0\r\n"
                                    "  XRadius = 0.000000000000000000\r\nend\r\n");

    // One that came from a file stays in the file.
    const auto read = parse("object TRectangle\n  Fill.DefaultColor = claRed\nend");
    // The DefaultColor from the file keeps its place when it is overwritten, and the new colour is
    // written under its name.
    registry().setValue(*read, QStringLiteral("Fill.DefaultColor"), colorToValue(0xFF00FF00));
    EXPECT_EQ(writeTextStyle(*read), "object TRectangle\r\n  Fill.DefaultColor = claLime\r\nend\r\n");
}

TEST(ClassRegistry, ABrushColourIsHeldApartFromItsGradient)
{
    // Written into the points, a colour the file never held (the default
    // fill) would replace the first point's own.
    const auto root = parse("object TStyleContainer\n"
                            "  object TRectangle\n    Fill.Kind = Gradient\n  end\n"
                            "  object TRectangle\n    Fill.Kind = bkGradient\n"
                            "    Fill.Gradient.Points = <\n"
                            "      item Color = claRed Offset = 0.0 end\n"
                            "      item Color = claLime Offset = 1.0 end>\n  end\n"
                            "  object TPie\n    Stroke.Kind = Gradient\n  end\n"
                            "end");
    // A deep copy taken before any change, so the gradient state after setValue can be compared
    // with the original.
    const auto before = root->clone();
    for (int i = 0; i < root->childCount(); ++i) {
        SCOPED_TRACE(i);
        // Child 2 is the TPie, whose brush is Stroke; the two rectangles use Fill.
        const QString brush = i == 2 ? QStringLiteral("Stroke") : QStringLiteral("Fill");
        registry().setValue(*root->child(i), brush + QStringLiteral(".Color"), colorToValue(0xFF000080));
        EXPECT_EQ(colorValue(*root->child(i)->property(brush + QStringLiteral(".Color"))), 0xFF000080u);
        const QString gradient = brush + QStringLiteral(".Gradient");
        // Setting the brush colour must leave the gradient points as they read before, whether
        // they were stored or came from defaults.
        EXPECT_EQ(registry().value(*root->child(i), gradient + QStringLiteral(".Points")),
                  registry().value(*before->child(i), gradient + QStringLiteral(".Points")));
        // It must also not create a Gradient property where none was stored, nor remove one that
        // was.
        EXPECT_EQ(root->child(i)->property(gradient) != nullptr, before->child(i)->property(gradient) != nullptr);
    }
}

TEST(ClassRegistry, CarriedPropertiesFollowTheRegistryOnes)
{
    const auto root = parse("object TStyleContainer\n"
                            "  object TRectangle\n    FillHover.Color = claRed\n    Tag = 3\n    Fill.Bitmap.WrapMode = Tile\n  end\n"
                            "  object TAcmeGlassPanel\n    Glass.Tint = claRed\n    Title = 'x'\n  end\n"
                            "end");
    // FillHover and Tag are not in the registry; they follow the registry's properties, in the
    // order the file holds them.
    const auto rect = registry().enumerateProperties(*root->child(0));
    ASSERT_GE(rect.size(), 3u);
    EXPECT_EQ(rect[rect.size() - 2].name, QStringLiteral("FillHover"));
    // A dotted name such as FillHover.Color makes the carried property an Object, while its info
    // stays null because no registry entry backs it.
    EXPECT_EQ(rect[rect.size() - 2].kind, PropertyKind::Object);
    EXPECT_EQ(rect[rect.size() - 2].info, nullptr);
    EXPECT_EQ(rect.back().name, QStringLiteral("Tag"));
    EXPECT_EQ(rect.back().kind, PropertyKind::Other);

    // Listing the properties under Fill shows the registry's four brush properties and then
    // Bitmap, which the file carries.
    EXPECT_EQ(names(registry().enumerateProperties(*root->child(0), QStringLiteral("Fill"))),
              QStringList({"Color", "DefaultColor", "Kind", "Gradient", "Bitmap"}));
    EXPECT_EQ(registry().classOf(*root->child(0), QStringLiteral("Fill.Gradient")), QStringLiteral("TGradient"));

    // For a class unknown to the registry, only the carried properties are listed; Glass is an
    // Object because of its dotted sub-property.
    const auto unknown = registry().enumerateProperties(*root->child(1));
    EXPECT_EQ(names(unknown), QStringList({"Glass", "Title"}));
    EXPECT_EQ(unknown[0].kind, PropertyKind::Object);
    EXPECT_EQ(names(registry().enumerateProperties(*root->child(1), QStringLiteral("Glass"))), QStringList({"Tint"}));
    // A path that names nothing gives an empty list rather than failing.
    EXPECT_TRUE(registry().enumerateProperties(*root->child(1), QStringLiteral("Missing")).empty());
}

TEST(ClassRegistry, TextColourAndFontLiveInTheTextSettingsTheTextCarries)
{
    const auto root = parse("object TStyleContainer\n"
                            "  object TText\n    TextSettings.FontColor = claRed\n    TextSettings.Font.Size = 9.0\n  end\n"
                            "  object TButtonStyleTextObject\n    Color = claBlue\n  end\n"
                            "  object TText\n  end\n"
                            "end");
    StyleObject& settings = *root->child(0);
    // This TText stores TextSettings.FontColor, so reading Color returns that red.
    EXPECT_EQ(colorAt(settings, "Color"), 0xFFFF0000u);
    registry().setValue(settings, QStringLiteral("Color"), colorToValue(0xFF00FF00));
    registry().setValue(settings, QStringLiteral("Font.Family"), QStringLiteral("Arial"));
    // The write goes into TextSettings: no plain Color property is created, and Font.Family lands
    // under TextSettings.Font.Family.
    EXPECT_EQ(settings.property(QStringLiteral("Color")), nullptr);
    EXPECT_EQ(colorValue(*settings.property(QStringLiteral("TextSettings.FontColor"))), 0xFF00FF00u);
    EXPECT_EQ(*settings.property(QStringLiteral("TextSettings.Font.Family")), Value(QStringLiteral("Arial")));
    EXPECT_EQ(registry().value(settings, QStringLiteral("Font.Size")), Value(FloatValue{9}));

    // A text object that stores Color directly has no TextSettings, so Font.Family is written at
    // the top level.
    StyleObject& direct = *root->child(1);
    EXPECT_EQ(colorAt(direct, "Color"), 0xFF0000FFu);
    registry().setValue(direct, QStringLiteral("Font.Family"), QStringLiteral("Arial"));
    EXPECT_EQ(*direct.property(QStringLiteral("Font.Family")), Value(QStringLiteral("Arial")));

    // A TText that holds no TextSettings at all takes Color as a plain property.
    StyleObject& bare = *root->child(2);
    registry().setValue(bare, QStringLiteral("Color"), colorToValue(0xFF00FF00));
    EXPECT_EQ(colorValue(*bare.property(QStringLiteral("Color"))), 0xFF00FF00u);
}

/*
 * Builds the table of every class the style code knows, in the order listed, each with its parent
 * (empty for roots and for the sub-object classes) and the properties it declares itself. Small
 * helpers wrap literals into Value forms, and Declare appends one declared property per chained
 * call to a single ClassInfo. alias and runtime change whichever property was declared last, so
 * each must directly follow the call it modifies. Classes are collected in a deque while their
 * Declare objects are still in use, then moved into the returned vector.
 */
#include "ClassTable.h"

#include "StyleColor.h"

#include <deque>

namespace fmx {

namespace {

// Numeric defaults are all stored as extended floats, integers such as 12 or 45 included.
Value F(long double v) { return FloatValue{v, FloatType::Extended}; }
// Enumeration-like defaults ("None", "Solid", "crDefault") are identifiers, not strings.
Value E(const char* name) { return Ident{QString::fromLatin1(name)}; }
// Booleans have no type of their own here: they become the identifiers "True" or "False".
Value B(bool v) { return Ident{v ? QStringLiteral("True") : QStringLiteral("False")}; }
Value S(const char* text) { return QString::fromLatin1(text); }
// A set default listing the given member names in order; an empty list, as for TFont.Style, gives
// an empty set.
Value Members(std::initializer_list<const char*> names)
{
    SetValue set;
    for (const char* n : names)
        set.members.append(QString::fromLatin1(n));
    return set;
}
// Colour defaults go through colorToValue, so they take whatever form that function gives colours.
Value C(TAlphaColor c) { return colorToValue(c); }

// A name and value pair, used for the defaults of sub-objects and of collection items.
Property P(const char* name, Value v) { return {QString::fromLatin1(name), std::move(v)}; }

constexpr TAlphaColor kBlack = 0xFF000000;
constexpr TAlphaColor kWhite = 0xFFFFFFFF;
constexpr TAlphaColor kShapeFill = 0xFFE0E0E0;
constexpr TAlphaColor kGold = 0xFFFFD700;

// The two points a new gradient has: black at 0, white at 1.
Value defaultGradientPoints()
{
    CollectionValue points;
    // Each item holds the properties of one TGradientPoint.
    points.items.push_back({std::nullopt, {P("Color", C(kBlack)), P("Offset", F(0))}});
    points.items.push_back({std::nullopt, {P("Color", C(kWhite)), P("Offset", F(1))}});
    return points;
}

// Defaults that the owner of a brush imposes on it: Color and DefaultColor take the same colour
// and Kind is Solid. A shape's Fill thus starts at kShapeFill, although a bare TBrush declares
// kWhite.
std::vector<Property> brushDefaults(TAlphaColor color)
{
    return {P("Color", C(color)), P("DefaultColor", C(color)), P("Kind", E("Solid"))};
}

// Chains declarations onto one ClassInfo through a reference. It stays valid only while that
// ClassInfo does not move in memory.
class Declare {
public:
    explicit Declare(ClassInfo& c) : c_(c) {}

    // A plain property. Without a default, as for Width, Height or PNG, the default stays
    // std::nullopt.
    Declare& other(const char* name, std::optional<Value> def = std::nullopt)
    {
        c_.declared.push_back({QString::fromLatin1(name), PropertyKind::Other, {}, std::move(def), {}, {}, true});
        return *this;
    }
    // Marked as a colour property so its default is held as a colour value.
    Declare& color(const char* name, TAlphaColor def)
    {
        c_.declared.push_back({QString::fromLatin1(name), PropertyKind::Color, {}, C(def), {}, {}, true});
        return *this;
    }
    // A sub-object of class cls. It has no default value of its own; defaults lists the values
    // this owner gives the sub-object's properties.
    Declare& object(const char* name, const char* cls, std::vector<Property> defaults = {})
    {
        c_.declared.push_back({QString::fromLatin1(name), PropertyKind::Object, QString::fromLatin1(cls),
                               std::nullopt, std::move(defaults), {}, true});
        return *this;
    }
    // Kind Other, but naming the class of its items. Without an explicit default it starts as an
    // empty collection.
    Declare& collection(const char* name, const char* itemClass, Value def = CollectionValue{})
    {
        c_.declared.push_back({QString::fromLatin1(name), PropertyKind::Other, QString::fromLatin1(itemClass),
                               std::move(def), {}, {}, true});
        return *this;
    }
    // Applies to the property declared last.
    Declare& alias(const char* path)
    {
        c_.declared.back().alias = QString::fromLatin1(path);
        return *this;
    }
    // Every property is declared as streamed. This clears that flag on the last one, as TBrush
    // does for DefaultColor.
    Declare& runtime()
    {
        c_.declared.back().streamed = false;
        return *this;
    }

private:
    ClassInfo& c_;
};

// The shapes' brushes: TShape declares them and the shape classes publish
// them again, so each class lists them once more.
Declare& shapeBrushes(Declare& d)
{
    return d.object("Fill", "TBrush", brushDefaults(kShapeFill)).object("Stroke", "TStrokeBrush", brushDefaults(kBlack));
}

}  // namespace

std::vector<ClassInfo> BuildClassTable()
{
    // A deque keeps each Declare's class in place while later classes are added.
    std::deque<ClassInfo> classes;
    // push_back on a deque leaves earlier elements where they are, so each returned Declare keeps
    // a valid reference. A vector could reallocate and leave it dangling.
    auto add = [&](const char* name, const char* parent) {
        classes.push_back({QString::fromLatin1(name), QString::fromLatin1(parent), {}});
        return Declare(classes.back());
    };

    // The root of the control hierarchy; its parent is empty.
    add("TFmxObject", "").other("StyleName", S(""));
    add("TControl", "TFmxObject")
        .other("Align", E("None"))
        .other("Anchors", Members({"akLeft", "akTop"}))
        .other("ClipChildren", B(false))
        .other("ClipParent", B(false))
        .other("Cursor", E("crDefault"))
        .other("Enabled", B(true))
        .other("Height")
        .other("HitTest", B(true))
        .other("Locked", B(false))
        .object("Margins", "TBounds")
        .other("Opacity", F(1))
        .object("Padding", "TBounds")
        .object("Position", "TPosition")
        .other("RotationAngle", F(0))
        .other("Visible", B(true))
        .other("Width");
    // Declares nothing itself and has only what TControl declares.
    add("TStyleContainer", "TControl");
    add("TLayout", "TControl");
    add("TStyleDescription", "TFmxObject")
        .other("Author", S(""))
        .other("AuthorEMail", S(""))
        .other("AuthorURL", S(""))
        .other("PlatformTarget", S(""))
        .other("MobilePlatform", B(false))
        .other("Title", S(""))
        .other("Version", S(""));

    // Sub-objects.
    add("TBounds", "").other("Left", F(0)).other("Top", F(0)).other("Right", F(0)).other("Bottom", F(0));
    // Positions, like bounds, default to zero on every coordinate.
    add("TPosition", "").other("X", F(0)).other("Y", F(0));
    add("TGradientPoint", "").color("Color", kBlack).other("Offset", F(0));
    // A new gradient starts with the two points from defaultGradientPoints rather than with an
    // empty collection.
    add("TGradient", "").collection("Points", "TGradientPoint", defaultGradientPoints()).other("Style", E("Linear"));
    // TBrush's own defaults are white; owners replace them through brushDefaults.
    add("TBrush", "")
        .color("Color", kWhite)
        .color("DefaultColor", kWhite)
        .runtime()
        .other("Kind", E("Solid"))
        .object("Gradient", "TGradient");
    // Inherits TBrush's properties and adds only the line-drawing ones.
    add("TStrokeBrush", "TBrush")
        .other("Thickness", F(1))
        .other("Cap", E("Flat"))
        .other("Dash", E("Solid"))
        .other("Join", E("Miter"));
    add("TFont", "").other("Family", S("Segoe UI")).other("Size", F(12)).other("Style", Members({}));
    add("TTextSettings", "")
        .object("Font", "TFont")
        .color("FontColor", kBlack)
        .other("HorzAlign", E("Center"))
        .other("VertAlign", E("Center"))
        .other("WordWrap", B(false))
        .other("Trimming", E("None"));
    // Width, Height and PNG have no defaults.
    add("TFixedBitmapItem", "")
        .other("Scale", F(1))
        .other("Width")
        .other("Height")
        .other("PNG")
        .other("FileName", S(""));
    add("TBitmapLink", "").other("Scale", F(1)).object("SourceRect", "TBounds").object("CapInsets", "TBounds");

    // Shapes.
    {
        // Each shape gets its own block so its Declare lives only while that class is being filled
        // in.
        Declare d = add("TShape", "TControl");
        shapeBrushes(d);
    }
    {
        Declare d = add("TRectangle", "TShape");
        shapeBrushes(d)
            .other("Corners", Members({"TopLeft", "TopRight", "BottomLeft", "BottomRight"}))
            .other("CornerType", E("Round"))
            .other("Sides", Members({"Top", "Left", "Bottom", "Right"}))
            .other("XRadius", F(0))
            .other("YRadius", F(0));
    }
    {
        Declare d = add("TRoundRect", "TShape");
        shapeBrushes(d).other("Corners", Members({"TopLeft", "TopRight", "BottomLeft", "BottomRight"}));
    }
    {
        Declare d = add("TEllipse", "TShape");
        shapeBrushes(d);
    }
    // Declares nothing itself: every property comes from TEllipse.
    add("TCircle", "TEllipse");
    // TPie and TArc share the same angles, 0 to -90.
    add("TPie", "TEllipse").other("StartAngle", F(0)).other("EndAngle", F(-90));
    add("TArc", "TEllipse").other("StartAngle", F(0)).other("EndAngle", F(-90));
    {
        Declare d = add("TPath", "TShape");
        shapeBrushes(d).object("Data", "TPathData").other("WrapMode", E("Stretch"));
    }
    // Only Stroke is declared again here, not Fill.
    add("TLine", "TShape").other("LineType", E("Diagonal")).object("Stroke", "TStrokeBrush", brushDefaults(kBlack));
    {
        // Declares the brushes again, as TRectangle does, but not TRectangle's corner and side
        // properties.
        Declare d = add("TCalloutRectangle", "TRectangle");
        shapeBrushes(d)
            .other("CalloutWidth", F(23))
            .other("CalloutLength", F(11))
            .other("CalloutPosition", E("Top"))
            .other("CalloutOffset", F(0));
    }

    // Texts.
    add("TText", "TControl")
        .other("AutoSize", B(false))
        .color("Color", kBlack)
        .alias("TextSettings.FontColor")
        .object("Font", "TFont")
        .alias("TextSettings.Font")
        .other("HorzTextAlign", E("Center"))
        .other("Text", S(""))
        .object("TextSettings", "TTextSettings")
        .other("Trimming", E("None"))
        .other("VertTextAlign", E("Center"))
        .other("WordWrap", B(true));
    // Declares Color again with the same alias as TText's Color.
    add("TStyleTextObject", "TText").color("Color", kBlack).alias("TextSettings.FontColor");
    // Adds an active colour, switched by the Selected trigger.
    add("TActiveStyleTextObject", "TStyleTextObject").color("ActiveColor", kBlack).other("ActiveTrigger", E("Selected"));
    // One colour per button state, all black by default.
    add("TButtonStyleTextObject", "TStyleTextObject")
        .color("HotColor", kBlack)
        .color("FocusedColor", kBlack)
        .color("NormalColor", kBlack)
        .color("PressedColor", kBlack);

    // Resource objects.
    add("TFontObject", "TFmxObject").object("Font", "TFont");
    // The brush held as a resource starts white, matching TBrush's own default.
    add("TBrushObject", "TFmxObject").object("Brush", "TBrush", brushDefaults(kWhite));
    // A colour held as a resource, white by default.
    add("TColorObject", "TFmxObject").color("Color", kWhite);

    // Effects and animations.
    add("TEffect", "TFmxObject").other("Enabled", B(true)).other("Trigger", S(""));
    // TGlowEffect and TInnerGlowEffect declare identical properties and defaults.
    add("TGlowEffect", "TEffect").color("GlowColor", kGold).other("Opacity", F(0.9L)).other("Softness", F(0.4L));
    add("TInnerGlowEffect", "TEffect").color("GlowColor", kGold).other("Opacity", F(0.9L)).other("Softness", F(0.4L));
    // A dark shadow at 45 and distance 3, by default.
    add("TShadowEffect", "TEffect")
        .other("Direction", F(45))
        .other("Distance", F(3))
        .other("Opacity", F(0.6L))
        .color("ShadowColor", kBlack)
        .other("Softness", F(0.3L));
    // Animations start disabled, with a duration of 0.2.
    add("TAnimation", "TFmxObject")
        .other("AnimationType", E("In"))
        .other("AutoReverse", B(false))
        .other("Delay", F(0))
        .other("Duration", F(0.2L))
        .other("Enabled", B(false))
        .other("Interpolation", E("Linear"))
        .other("Inverse", B(false))
        .other("Loop", B(false))
        .other("Trigger", S(""))
        .other("TriggerInverse", S(""));
    // Animates a colour property from StartValue to StopValue.
    add("TColorAnimation", "TAnimation")
        .other("PropertyName", S(""))
        .color("StartValue", kBlack)
        .other("StartFromCurrent", B(false))
        .color("StopValue", kBlack);

    // Images and bitmap style objects.
    add("TImage", "TControl")
        .other("DisableInterpolation", B(false))
        .collection("MultiResBitmap", "TFixedBitmapItem")
        .other("WrapMode", E("Fit"));
    // Source has no default.
    add("TSubImage", "TImage").other("Source").object("SourceRect", "TBounds");
    // Draws from linked bitmaps, looked up through SourceLookup.
    add("TStyleObject", "TControl")
        .other("SourceLookup", S(""))
        .collection("SourceLink", "TBitmapLink")
        .other("WrapMode", E("Stretch"));
    // Adds a second set of links, shown under the Selected trigger.
    add("TActiveStyleObject", "TStyleObject").collection("ActiveLink", "TBitmapLink").other("ActiveTrigger", E("Selected"));
    // One collection of bitmap links per button state.
    add("TButtonStyleObject", "TStyleObject")
        .collection("HotLink", "TBitmapLink")
        .collection("FocusedLink", "TBitmapLink")
        .collection("NormalLink", "TBitmapLink")
        .collection("PressedLink", "TBitmapLink");
    // Derives from TButtonStyleObject, not TActiveStyleObject, so ActiveLink is declared again
    // here, with the trigger Checked.
    add("TCheckStyleObject", "TButtonStyleObject")
        .collection("ActiveLink", "TBitmapLink")
        .other("ActiveTrigger", E("Checked"));
    // Moves the classes out in the order they were added. No Declare is used after this point.
    return {std::make_move_iterator(classes.begin()), std::make_move_iterator(classes.end())};
}

}  // namespace fmx

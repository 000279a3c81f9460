/*
 * Turns one Palette into a style object tree and then into indexed file bytes. buildStyle lays out
 * the atlases and adds one image object per atlas, with a PNG item per scale. It then adds the
 * description and the busy indicator strip, and adds the control styles last. The private Builder
 * walks the shared lookup recipes, skips those that do not reach the palette, and expands each
 * Recipe tree into objects. Along the way it resolves Ink values to palette colours and atlas
 * slots to bitmap links, scaled for each stored scale. Numbers pass through num() so they survive
 * a round trip through the text encoding.
 */
#include "StyleBuilder.h"

#include "Atlas.h"
#include "Lookups.h"
#include "framework/style/IndexedStyle.h"
#include "framework/style/StyleColor.h"

#include <QBuffer>
#include <QImageWriter>

#include <charconv>
#include <functional>
#include <stdexcept>

namespace stylegen {

using fmx::CollectionItem;
using fmx::CollectionValue;
using fmx::FloatValue;
using fmx::Ident;
using fmx::StyleObject;
using fmx::Value;

namespace {

// The extended value nearest the short decimal (0.1L, not the double 0.1
// widened), which is what reading the text encoding gives back.
Value num(double v)
{
    // 32 bytes is more than enough for any double at 15 significant digits, including sign, point
    // and exponent, so the result pointer always marks the end of the written text.
    char digits[32];
    // Fifteen significant digits drop binary noise, so 0.1 prints as "0.1", 1.5 as "1.5" and 12 as
    // "12" with no point.
    const auto end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 15).ptr;
    long double value = 0;
    // Parsing the short text as long double gives the extended value nearest the decimal. Where
    // long double is no wider than double, this just gives the same double back.
    std::from_chars(digits, end, value);
    return FloatValue{value, fmx::FloatType::Extended};
}
// Booleans are written as the identifiers True and False, not as numbers or strings.
Value flag(bool b) { return Ident{b ? QStringLiteral("True") : QStringLiteral("False")}; }
Value ident(const char* name) { return Ident{QString::fromLatin1(name)}; }
Value colour(QRgb c) { return fmx::colorToValue(c); }

// Sets the four sides of a dotted rectangle-like property (Margins, SourceRect...).
template <typename Target>
void sides(Target& target, const QString& name, double left, double top, double right, double bottom)
{
    // Values are edge coordinates, not a size. For example, name "Margins" yields Margins.Left,
    // Margins.Top, Margins.Right and Margins.Bottom.
    target.set(name + QStringLiteral(".Left"), num(left));
    target.set(name + QStringLiteral(".Top"), num(top));
    target.set(name + QStringLiteral(".Right"), num(right));
    target.set(name + QStringLiteral(".Bottom"), num(bottom));
}

// Adapts StyleObject to the set() of CollectionItem for sides().
struct ObjectProps {
    // Holds a reference, so the adapter must not outlive the object it wraps; margins() uses it
    // only within a single call.
    StyleObject& o;
    void set(const QString& path, Value v) { o.setProperty(path, std::move(v)); }
};

class Builder {
public:
    // Keeps references to the palette and layout, so both must outlive the Builder; buildStyle
    // creates it after the layout and drops it before returning.
    Builder(const Palette& palette, const AtlasLayout& layout) : p(palette), lay(layout) {}

    // Returns the new child by reference so callers can keep filling it. An empty styleName leaves
    // StyleName unset rather than writing an empty value.
    StyleObject& add(StyleObject& parent, const char* className, const QString& styleName = {})
    {
        StyleObject& o = parent.addChild(std::make_unique<StyleObject>(QString::fromLatin1(className)));
        if (!styleName.isEmpty())
            o.setProperty(QStringLiteral("StyleName"), styleName);
        return o;
    }

    // A part of a control style: placed by align, locked, takes no mouse input.
    StyleObject& part(StyleObject& parent, const char* className, const QString& styleName, const char* align)
    {
        StyleObject& o = add(parent, className, styleName);
        o.setProperty(QStringLiteral("Align"), ident(align));
        o.setProperty(QStringLiteral("HitTest"), flag(false));
        o.setProperty(QStringLiteral("Locked"), flag(true));
        return o;
    }

    void margins(StyleObject& o, double left, double top, double right, double bottom)
    {
        ObjectProps props{o};
        sides(props, QStringLiteral("Margins"), left, top, right, bottom);
    }

    // Both sides go through num(), so a 20x20 size becomes two extended values of 20.
    void size(StyleObject& o, QSize s)
    {
        o.setProperty(QStringLiteral("Width"), num(s.width()));
        o.setProperty(QStringLiteral("Height"), num(s.height()));
    }

    void font(StyleObject& o)
    {
        // Every text object and font resource gets the palette's family and size unchanged; there
        // is no per-recipe font override.
        o.setProperty(QStringLiteral("Font.Family"), p.fontFamily);
        o.setProperty(QStringLiteral("Font.Size"), num(p.fontSize));
    }

    // One TBitmapLink per scale of the atlas the slice lives in.
    CollectionValue links(const Slot& slot) const
    {
        // One item per scale, in the atlas's stored order. This keeps the link items in line with
        // the image's MultiResBitmap items, which addImage writes in the same order. Slot geometry
        // is in 1x logical pixels and is multiplied by each scale.
        CollectionValue links;
        for (double scale : p.atlases[size_t(slot.atlas)].scales) {
            CollectionItem item;
            // A null caps rect writes no CapInsets at all, instead of insets of zero.
            if (!slot.caps.isNull())
                sides(item, QStringLiteral("CapInsets"), slot.caps.left() * scale, slot.caps.top() * scale,
                      slot.caps.right() * scale, slot.caps.bottom() * scale);
            // Scale is left out at 1, just as addImage leaves it out of the matching image item.
            if (scale != 1)
                item.set(QStringLiteral("Scale"), num(scale));
            // Right and bottom are computed as left plus width, not QRect::right(), which is one
            // less. For example, rect (4, 6) of size 10x8 at scale 2 gives Left 8, Top 12, Right
            // 28 and Bottom 28.
            const QRect& r = slot.rect;
            sides(item, QStringLiteral("SourceRect"), r.left() * scale, r.top() * scale, (r.left() + r.width()) * scale,
                  (r.top() + r.height()) * scale);
            links.items.push_back(std::move(item));
        }
        return links;
    }

    // Names the atlas and sets each (link property, state) pair of one piece.
    // A state the piece lacks gets no link: the control falls back to the
    // normal one, as it does in real styles, and the style stays smaller.
    void slices(StyleObject& o, const Recipe& r, std::initializer_list<std::pair<const char*, State>> states)
    {
        // The atlas name comes from the piece's Normal slot only, so every state slot of a piece
        // has to sit in that same atlas for its links to match the lookup.
        o.setProperty(QStringLiteral("SourceLookup"), atlasName(p, lay.find(r.piece, State::Normal, r.glyph).atlas));
        for (const auto& [property, state] : states) {
            if (const Slot* slot = lay.findSlot(r.piece, state, r.glyph))
                o.setProperty(QString::fromLatin1(property), links(*slot));
        }
    }

    QRgb ink(Ink i) const
    {
        // Swaps the alpha byte and keeps the RGB; for example, selection 0xFFCCE8FF at alpha 0x30
        // gives 0x30CCE8FF for alternate rows.
        const auto alpha = [](QRgb c, unsigned a) { return (c & 0x00FFFFFF) | (a << 24); };
        switch (i) {
        case Ink::None:
        // None and Clear both give fully transparent black, which rectangle() treats as having no
        // stroke.
        case Ink::Clear: return 0x00000000;
        case Ink::Window: return p.window;
        case Ink::Bar: return p.bar;
        case Ink::Surface: return p.surface;
        case Ink::Text: return p.text;
        case Ink::Muted: return p.mutedText;
        case Ink::ButtonText: return p.buttonText;
        case Ink::ButtonTextPressed: return p.buttonTextPressed;
        // Android spinners read as fields, so their text keeps the field colour.
        case Ink::ComboText: return p.fieldLook == FieldLook::Underline ? p.text : p.buttonText;
        case Ink::Accent: return p.accent;
        case Ink::Field: return p.field;
        case Ink::FieldEdge: return p.fieldEdge;
        case Ink::Selection: return p.selection;
        case Ink::SelectionText: return p.selectionText;
        case Ink::SelectionHalf: return alpha(p.selection, 0x80);
        case Ink::AltRow: return alpha(p.selection, 0x30);
        case Ink::Line: return alpha(p.fieldEdge, 0x80);
        case Ink::Focus: return p.focus;
        case Ink::White: return 0xFFFFFFFF;
        }
        // Reached only for a value outside the listed enumerators, and gives transparent black.
        return 0;
    }

    // Hot and Focused reuse the normal colour, so only pressing changes the text colour.
    void buttonTextColours(StyleObject& t, QRgb normal, QRgb pressed)
    {
        t.setProperty(QStringLiteral("NormalColor"), colour(normal));
        t.setProperty(QStringLiteral("HotColor"), colour(normal));
        t.setProperty(QStringLiteral("PressedColor"), colour(pressed));
        t.setProperty(QStringLiteral("FocusedColor"), colour(normal));
    }

    StyleObject& rectangle(StyleObject& parent, const Recipe& r)
    {
        StyleObject& o = part(parent, "TRectangle", QString::fromLatin1(r.name), r.align);
        o.setProperty(QStringLiteral("Fill.Color"), colour(ink(r.ink)));
        // ink2 is the outline. An alpha of 0 turns the stroke off instead of drawing it in a clear
        // colour.
        if (qAlpha(ink(r.ink2)) == 0)
            o.setProperty(QStringLiteral("Stroke.Kind"), ident("None"));
        else
            o.setProperty(QStringLiteral("Stroke.Color"), colour(ink(r.ink2)));
        // A radius of zero or less leaves both corner radii unset.
        if (r.radius > 0) {
            o.setProperty(QStringLiteral("XRadius"), num(r.radius));
            o.setProperty(QStringLiteral("YRadius"), num(r.radius));
        }
        return o;
    }

    StyleObject& textObject(StyleObject& parent, const Recipe& r, const char* className)
    {
        StyleObject& t = part(parent, className, QString::fromLatin1(r.name), r.align);
        t.setProperty(QStringLiteral("HorzTextAlign"), ident(r.textAlign));
        font(t);
        return t;
    }

    // The object of one recipe, before its common properties and children.
    StyleObject& makeObject(StyleObject& parent, const Recipe& r)
    {
        const QString name = QString::fromLatin1(r.name);
        switch (r.make) {
        case Make::Layout: return part(parent, "TLayout", name, r.align);
        case Make::Slice: {
            StyleObject& o = part(parent, "TStyleObject", name, r.align);
            slices(o, r, {{"SourceLink", State::Normal}});
            return o;
        }
        case Make::Button: {
            StyleObject& o = part(parent, "TButtonStyleObject", name, r.align);
            // Buttons ask for four states; slices() skips any state whose slot is missing.
            slices(o, r, {{"NormalLink", State::Normal}, {"HotLink", State::Hot}, {"PressedLink", State::Pressed},
                          {"FocusedLink", State::Focused}});
            return o;
        }
        case Make::Check: {
            StyleObject& o = part(parent, "TCheckStyleObject", name, r.align);
            // Check objects add an Active state on top of the button's four, and it is switched by
            // the recipe's trigger.
            slices(o, r, {{"NormalLink", State::Normal}, {"HotLink", State::Hot}, {"PressedLink", State::Pressed},
                          {"FocusedLink", State::Focused}, {"ActiveLink", State::Active}});
            o.setProperty(QStringLiteral("ActiveTrigger"), ident(r.trigger));
            return o;
        }
        case Make::Active: {
            StyleObject& o = part(parent, "TActiveStyleObject", name, r.align);
            // Active objects pair the normal slice with whichever state the recipe names as
            // active.
            slices(o, r, {{"SourceLink", State::Normal}, {"ActiveLink", r.activeState}});
            o.setProperty(QStringLiteral("ActiveTrigger"), ident(r.trigger));
            return o;
        }
        case Make::Text: {
            StyleObject& t = textObject(parent, r, "TText");
            t.setProperty(QStringLiteral("Color"), colour(ink(r.ink)));
            return t;
        }
        case Make::ButtonText: {
            StyleObject& t = textObject(parent, r, "TButtonStyleTextObject");
            buttonTextColours(t, ink(r.ink), ink(r.ink2));
            return t;
        }
        case Make::ActiveText: {
            StyleObject& t = textObject(parent, r, "TActiveStyleTextObject");
            t.setProperty(QStringLiteral("Color"), colour(ink(r.ink)));
            t.setProperty(QStringLiteral("ActiveColor"), colour(ink(r.ink2)));
            t.setProperty(QStringLiteral("ActiveTrigger"), ident(r.trigger));
            return t;
        }
        case Make::Rect: return rectangle(parent, r);
        case Make::Brush: {
            // Brush and font objects are plain resources, so they are made with add() rather than
            // part() and get no Align, HitTest or Locked.
            StyleObject& b = add(parent, "TBrushObject", name);
            b.setProperty(QStringLiteral("Brush.Color"), colour(ink(r.ink)));
            return b;
        }
        case Make::Font: {
            StyleObject& f = add(parent, "TFontObject", name);
            font(f);
            return f;
        }
        }
        // Reached only if Make has a value that this switch does not cover.
        throw std::logic_error("unknown part maker");
    }

    void shadow(StyleObject& parent, double distance)
    {
        // Distance comes from the caller, while direction, softness, opacity and the black colour
        // stay fixed.
        StyleObject& s = add(parent, "TShadowEffect", QStringLiteral("shadow"));
        s.setProperty(QStringLiteral("Distance"), num(distance));
        s.setProperty(QStringLiteral("Direction"), num(90));
        s.setProperty(QStringLiteral("Softness"), num(0.3));
        s.setProperty(QStringLiteral("Opacity"), num(0.4));
        s.setProperty(QStringLiteral("ShadowColor"), colour(0xFF000000));
    }

    void extra(StyleObject& o, Extra e)
    {
        switch (e) {
        case Extra::None: break;
        case Extra::RaisedShadow:
            // RaisedShadow applies only to flat palettes that want shadows, and BarShadow only to
            // non-flat ones. With the shown table, androidstyle gets raised shadows, while
            // osxstyle and lionstyle get bar shadows.
            if (p.shadow && p.finish == Finish::Flat)
                shadow(o, 1);
            break;
        case Extra::BarShadow:
            if (p.shadow && p.finish != Finish::Flat)
                shadow(o, 0.5);
            break;
        case Extra::FocusGlow:
            // Only Gradient and Aqua finishes get a glow. It is added disabled, with an IsFocused
            // trigger and the palette's focus colour.
            if (p.finish == Finish::Gradient || p.finish == Finish::Aqua) {
                StyleObject& glow = add(o, "TGlowEffect", QStringLiteral("focusglow"));
                glow.setProperty(QStringLiteral("Softness"), num(0.2));
                glow.setProperty(QStringLiteral("GlowColor"), colour(p.focus));
                glow.setProperty(QStringLiteral("Opacity"), num(0.6));
                glow.setProperty(QStringLiteral("Trigger"), QStringLiteral("IsFocused=true"));
                glow.setProperty(QStringLiteral("Enabled"), flag(false));
            }
            break;
        case Extra::HoverAnimation: {
            StyleObject& anim = add(o, "TColorAnimation", QStringLiteral("hoveranimation"));
            anim.setProperty(QStringLiteral("Duration"), num(0.1));
            anim.setProperty(QStringLiteral("PropertyName"), QStringLiteral("Fill.Color"));
            anim.setProperty(QStringLiteral("StartValue"), colour(0x00000000));
            // The fade ends at the selection colour with alpha 0x50, so 0xFFCCE8FF becomes
            // 0x50CCE8FF.
            anim.setProperty(QStringLiteral("StopValue"), colour((p.selection & 0x00FFFFFF) | 0x50000000));
            anim.setProperty(QStringLiteral("Trigger"), QStringLiteral("IsMouseOver=true"));
            anim.setProperty(QStringLiteral("TriggerInverse"), QStringLiteral("IsMouseOver=false"));
            break;
        }
        }
    }

    void make(StyleObject& parent, const Recipe& r)
    {
        // Steps run in a fixed order: the object is made, then its size, margins, visibility and
        // effect are set, and then its children are built depth first, so effect objects come
        // before child parts.
        StyleObject& o = makeObject(parent, r);
        // ownSize takes the 1x size of the piece's Normal slot. An explicit width or height set
        // afterwards overrides only that dimension.
        if (r.ownSize)
            size(o, lay.find(r.piece, State::Normal, r.glyph).rect.size());
        if (r.width > 0)
            o.setProperty(QStringLiteral("Width"), num(r.width));
        if (r.height > 0)
            o.setProperty(QStringLiteral("Height"), num(r.height));
        // Margins are written only when at least one of the four is non-zero.
        if (r.margins != std::array<double, 4>{})
            margins(o, r.margins[0], r.margins[1], r.margins[2], r.margins[3]);
        if (r.hidden)
            o.setProperty(QStringLiteral("Visible"), flag(false));
        extra(o, r.extra);
        for (const Recipe& child : r.children)
            make(o, child);
    }

    // The busy indicator's part: the strip's first frame, sliced from the image itself.
    void spinnerPart(StyleObject& spinner)
    {
        StyleObject& ani = part(spinner, "TStyleObject", QStringLiteral("ani"), "Contents");
        // The part finds the strip image through the spinner object's own StyleName, so the two
        // names always match.
        ani.setProperty(QStringLiteral("SourceLookup"), spinner.styleName());
        // A Slot built in place that covers the first square frame at the origin. links() takes
        // its scales from the first atlas, the same list addImage gave the spinner image, so there
        // is one link item per strip item.
        ani.setProperty(QStringLiteral("SourceLink"),
                        links({Part::Glyph, State::Normal, Glyph::None, 0, QRect(0, 0, kSpinnerFrame, kSpinnerFrame), {}}));
    }

    void build(StyleObject& root)
    {
        for (const LookupRecipe& lookup : lookupRecipes()) {
            // Lookups that do not reach this palette are left out completely. Each remaining one
            // becomes a named TLayout under the root, holding its parts in recipe order.
            if (!reaches(lookup, p))
                continue;
            StyleObject& style = add(root, "TLayout", lookup.name);
            for (const Recipe& r : lookup.parts)
                make(style, r);
        }
    }

private:
    const Palette& p;
    const AtlasLayout& lay;
};

// An image object holding one PNG item per scale.
StyleObject& addImage(StyleObject& root, const QString& name, const std::vector<double>& scales,
                      const std::function<QImage(double)>& draw)
{
    // draw is called once per scale, in list order, and each item records the pixel size actually
    // drawn rather than a computed one.
    StyleObject& image = root.addChild(std::make_unique<StyleObject>(QStringLiteral("TImage")));
    image.setProperty(QStringLiteral("StyleName"), name);
    CollectionValue items;
    for (double scale : scales) {
        const QImage pixels = draw(scale);
        CollectionItem item;
        if (scale != 1)
            item.set(QStringLiteral("Scale"), num(scale));
        item.set(QStringLiteral("Width"), qint64(pixels.width()));
        item.set(QStringLiteral("Height"), qint64(pixels.height()));
        item.set(QStringLiteral("PNG"), fmx::BinaryValue{encodePng(pixels)});
        items.items.push_back(std::move(item));
    }
    image.setProperty(QStringLiteral("MultiResBitmap"), std::move(items));
    return image;
}

}  // namespace

QByteArray encodePng(const QImage& image)
{
    // Conversion to non-premultiplied ARGB32 makes the PNG hold straight alpha, whatever format
    // the drawing produced.
    QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    // 96 dpi whatever the machine says, so the pHYs chunk never varies.
    straight.setDotsPerMeterX(3780);
    straight.setDotsPerMeterY(3780);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // For PNG, quality 0 asks for the strongest compression.
    writer.setQuality(0);
    // A failed write throws with Qt's error text instead of returning partial bytes.
    if (!writer.write(straight))
        throw std::runtime_error("PNG encoding failed: " + writer.errorString().toStdString());
    return bytes;
}

std::unique_ptr<StyleObject> buildStyle(const Palette& p)
{
    // Children in the order a reader of the indexed file gives them (atlases
    // first), so reading and writing the embedded file again gives its bytes.
    auto root = std::make_unique<StyleObject>(QStringLiteral("TStyleContainer"));

    // The layout is computed once and shared by the atlas drawing and the Builder, so the rects in
    // the links always match the pixels drawn.
    const AtlasLayout layout = layoutAtlases(p);
    for (int a = 0; a < int(p.atlases.size()); ++a)
        addImage(*root, atlasName(p, a), p.atlases[size_t(a)].scales,
                 [&](double scale) { return drawAtlas(p, layout, a, scale); });
    StyleObject& d = root->addChild(std::make_unique<StyleObject>(QStringLiteral("TStyleDescription")));
    d.setProperty(QStringLiteral("StyleName"), QStringLiteral("Description"));
    d.setProperty(QStringLiteral("Author"), QStringLiteral("Tintlathe"));
    d.setProperty(QStringLiteral("PlatformTarget"), p.platformTarget);
    d.setProperty(QStringLiteral("MobilePlatform"), flag(p.mobile));
    d.setProperty(QStringLiteral("Title"), p.title);
    d.setProperty(QStringLiteral("Version"), QStringLiteral("1.0"));

    // The strip reuses the first atlas's scale list, the same list spinnerPart uses for its frame
    // link.
    StyleObject& spinner = addImage(*root, QStringLiteral("aniindicatorstyle"), p.atlases.front().scales,
                                    [&](double scale) { return drawSpinner(p, scale); });

    Builder builder(p, layout);
    // spinnerPart reads the image's StyleName, so it must follow the image's creation. The control
    // styles come last, after every image and the description.
    builder.spinnerPart(spinner);
    builder.build(*root);
    return root;
}

QByteArray buildStyleFile(const Palette& palette)
{
    // The tree lives only for this call, and the temporary unique_ptr frees it once the bytes are
    // written.
    return fmx::writeIndexedStyle(*buildStyle(palette));
}

}  // namespace stylegen

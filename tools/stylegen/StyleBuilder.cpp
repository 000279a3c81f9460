#include "StyleBuilder.h"

#include "Atlas.h"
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
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 15).ptr;
    long double value = 0;
    std::from_chars(digits, end, value);
    return FloatValue{value, fmx::FloatType::Extended};
}
Value flag(bool b) { return Ident{b ? QStringLiteral("True") : QStringLiteral("False")}; }
Value ident(const char* name) { return Ident{QString::fromLatin1(name)}; }
Value colour(QRgb c) { return fmx::colorToValue(c); }

// Sets the four sides of a dotted rectangle-like property (Margins, SourceRect...).
template <typename Target>
void sides(Target& target, const QString& name, double left, double top, double right, double bottom)
{
    target.set(name + QStringLiteral(".Left"), num(left));
    target.set(name + QStringLiteral(".Top"), num(top));
    target.set(name + QStringLiteral(".Right"), num(right));
    target.set(name + QStringLiteral(".Bottom"), num(bottom));
}

// Adapts StyleObject to the set() of CollectionItem for sides().
struct ObjectProps {
    StyleObject& o;
    void set(const QString& path, Value v) { o.setProperty(path, std::move(v)); }
};

class Builder {
public:
    Builder(const Palette& palette, const AtlasLayout& layout) : p(palette), lay(layout) {}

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

    void size(StyleObject& o, QSize s)
    {
        o.setProperty(QStringLiteral("Width"), num(s.width()));
        o.setProperty(QStringLiteral("Height"), num(s.height()));
    }

    void font(StyleObject& o)
    {
        o.setProperty(QStringLiteral("Font.Family"), p.fontFamily);
        o.setProperty(QStringLiteral("Font.Size"), num(p.fontSize));
    }

    // One TBitmapLink per scale of the atlas the slice lives in.
    CollectionValue links(const Slot& slot) const
    {
        CollectionValue links;
        for (double scale : p.atlases[size_t(slot.atlas)].scales) {
            CollectionItem item;
            if (!slot.caps.isNull())
                sides(item, QStringLiteral("CapInsets"), slot.caps.left() * scale, slot.caps.top() * scale,
                      slot.caps.right() * scale, slot.caps.bottom() * scale);
            if (scale != 1)
                item.set(QStringLiteral("Scale"), num(scale));
            const QRect& r = slot.rect;
            sides(item, QStringLiteral("SourceRect"), r.left() * scale, r.top() * scale, (r.left() + r.width()) * scale,
                  (r.top() + r.height()) * scale);
            links.items.push_back(std::move(item));
        }
        return links;
    }

    // Names the atlas and sets each (link property, state) pair of one part.
    void slices(StyleObject& o, Part part, std::initializer_list<std::pair<const char*, State>> states)
    {
        o.setProperty(QStringLiteral("SourceLookup"), atlasName(p, lay.find(part, states.begin()->second).atlas));
        for (const auto& [property, state] : states)
            o.setProperty(QString::fromLatin1(property), links(lay.find(part, state)));
    }

    void buttonSlices(StyleObject& o, Part part)
    {
        slices(o, part, {{"NormalLink", State::Normal}, {"HotLink", State::Hot}, {"PressedLink", State::Pressed},
                         {"FocusedLink", State::Focused}});
    }

    StyleObject& buttonText(StyleObject& parent, QRgb normal, QRgb pressed, const char* align = "Center")
    {
        StyleObject& t = part(parent, "TButtonStyleTextObject", QStringLiteral("text"), "Client");
        t.setProperty(QStringLiteral("HorzTextAlign"), ident(align));
        font(t);
        t.setProperty(QStringLiteral("NormalColor"), colour(normal));
        t.setProperty(QStringLiteral("HotColor"), colour(normal));
        t.setProperty(QStringLiteral("PressedColor"), colour(pressed));
        t.setProperty(QStringLiteral("FocusedColor"), colour(normal));
        return t;
    }

    StyleObject& rectangle(StyleObject& parent, const QString& name, const char* align, QRgb fill, QRgb stroke,
                           double radius = 0)
    {
        StyleObject& r = part(parent, "TRectangle", name, align);
        r.setProperty(QStringLiteral("Fill.Color"), colour(fill));
        if (qAlpha(stroke) == 0)
            r.setProperty(QStringLiteral("Stroke.Kind"), ident("None"));
        else
            r.setProperty(QStringLiteral("Stroke.Color"), colour(stroke));
        if (radius > 0) {
            r.setProperty(QStringLiteral("XRadius"), num(radius));
            r.setProperty(QStringLiteral("YRadius"), num(radius));
        }
        return r;
    }

    void brush(StyleObject& parent, const char* name, QRgb c)
    {
        StyleObject& b = add(parent, "TBrushObject", QString::fromLatin1(name));
        b.setProperty(QStringLiteral("Brush.Color"), colour(c));
    }

    void fontObject(StyleObject& parent)
    {
        StyleObject& f = add(parent, "TFontObject", QStringLiteral("font"));
        font(f);
    }

    void shadow(StyleObject& parent, double distance)
    {
        StyleObject& s = add(parent, "TShadowEffect", QStringLiteral("shadow"));
        s.setProperty(QStringLiteral("Distance"), num(distance));
        s.setProperty(QStringLiteral("Direction"), num(90));
        s.setProperty(QStringLiteral("Softness"), num(0.3));
        s.setProperty(QStringLiteral("Opacity"), num(0.4));
        s.setProperty(QStringLiteral("ShadowColor"), colour(0xFF000000));
    }

    bool macFocus() const { return p.finish == Finish::Gradient || p.finish == Finish::Aqua; }

    // Text fields: frame slices that switch on focus, text brushes and font.
    void textField(StyleObject& style)
    {
        StyleObject& bg = part(style, "TActiveStyleObject", QStringLiteral("background"), "Contents");
        slices(bg, Part::Field, {{"SourceLink", State::Normal}, {"ActiveLink", State::Focused}});
        bg.setProperty(QStringLiteral("ActiveTrigger"), ident("Focused"));
        if (macFocus()) {
            StyleObject& glow = add(bg, "TGlowEffect", QStringLiteral("focusglow"));
            glow.setProperty(QStringLiteral("Softness"), num(0.2));
            glow.setProperty(QStringLiteral("GlowColor"), colour(p.focus));
            glow.setProperty(QStringLiteral("Opacity"), num(0.6));
            glow.setProperty(QStringLiteral("Trigger"), QStringLiteral("IsFocused=true"));
            glow.setProperty(QStringLiteral("Enabled"), flag(false));
        }
        StyleObject& content = part(style, "TLayout", QStringLiteral("content"), "Client");
        margins(content, 4, 2, 4, 2);
        brush(style, "foreground", p.text);
        brush(style, "selection", (p.selection & 0x00FFFFFF) | 0x80000000);
        brush(style, "prompt", p.mutedText);
        fontObject(style);
    }

    void build(StyleObject& root)
    {
        StyleObject* style = nullptr;
        auto lookup = [&](const char* name) -> StyleObject& {
            style = &add(root, "TLayout", QString::fromLatin1(name));
            return *style;
        };

        lookup("backgroundstyle");
        rectangle(*style, QStringLiteral("background"), "Contents", p.window, 0);

        lookup("buttonstyle");
        {
            StyleObject& bg = part(*style, "TButtonStyleObject", QStringLiteral("background"), "Contents");
            buttonSlices(bg, Part::Button);
            if (p.shadow && p.finish == Finish::Flat)
                shadow(bg, 1);
            buttonText(*style, p.buttonText, p.buttonTextPressed);
        }

        for (const auto& [name, slicePart] : {std::pair{"checkboxstyle", Part::Check}, {"radiobuttonstyle", Part::Radio}}) {
            lookup(name);
            StyleObject& mark = part(*style, "TCheckStyleObject", QStringLiteral("background"), "Left");
            size(mark, lay.find(slicePart, State::Normal).rect.size());
            slices(mark, slicePart, {{"NormalLink", State::Normal}, {"HotLink", State::Hot}, {"PressedLink", State::Pressed},
                                     {"FocusedLink", State::Focused}, {"ActiveLink", State::Active}});
            mark.setProperty(QStringLiteral("ActiveTrigger"), ident("Checked"));
            StyleObject& text = buttonText(*style, p.text, p.text, "Leading");
            margins(text, 4, 0, 0, 0);
        }

        lookup("editstyle");
        textField(*style);

        // Android spinners read as fields, so their text keeps the field colour.
        const bool fieldCombo = p.fieldLook == FieldLook::Underline;
        lookup("comboboxstyle");
        {
            StyleObject& bg = part(*style, "TButtonStyleObject", QStringLiteral("background"), "Contents");
            buttonSlices(bg, Part::Combo);
            StyleObject& text = buttonText(*style, fieldCombo ? p.text : p.buttonText,
                                           fieldCombo ? p.text : p.buttonTextPressed, "Leading");
            margins(text, 6, 0, 24, 0);
        }

        lookup("colorcomboboxstyle");
        {
            StyleObject& bg = part(*style, "TButtonStyleObject", QStringLiteral("background"), "Contents");
            buttonSlices(bg, Part::Combo);
            StyleObject& swatch = rectangle(*style, QStringLiteral("color"), "Client", 0xFFFFFFFF, p.fieldEdge, 1);
            margins(swatch, 6, 6, 26, 6);
        }

        lookup("listboxstyle");
        {
            StyleObject& bg = part(*style, "TStyleObject", QStringLiteral("background"), "Contents");
            slices(bg, Part::ListFrame, {{"SourceLink", State::Normal}});
            StyleObject& content = part(*style, "TLayout", QStringLiteral("content"), "Client");
            margins(content, 2, 2, 2, 2);
        }

        lookup("listboxitemstyle");
        {
            StyleObject& hover = rectangle(*style, QStringLiteral("background"), "Contents", 0x00000000, 0);
            StyleObject& anim = add(hover, "TColorAnimation", QStringLiteral("hoveranimation"));
            anim.setProperty(QStringLiteral("Duration"), num(0.1));
            anim.setProperty(QStringLiteral("PropertyName"), QStringLiteral("Fill.Color"));
            anim.setProperty(QStringLiteral("StartValue"), colour(0x00000000));
            anim.setProperty(QStringLiteral("StopValue"), colour((p.selection & 0x00FFFFFF) | 0x50000000));
            anim.setProperty(QStringLiteral("Trigger"), QStringLiteral("IsMouseOver=true"));
            anim.setProperty(QStringLiteral("TriggerInverse"), QStringLiteral("IsMouseOver=false"));
            StyleObject& selection = part(*style, "TActiveStyleObject", QStringLiteral("selection"), "Contents");
            slices(selection, Part::ListItem, {{"SourceLink", State::Normal}, {"ActiveLink", State::Active}});
            selection.setProperty(QStringLiteral("ActiveTrigger"), ident("Selected"));
            StyleObject& text = part(*style, "TActiveStyleTextObject", QStringLiteral("text"), "Client");
            text.setProperty(QStringLiteral("HorzTextAlign"), ident("Leading"));
            font(text);
            text.setProperty(QStringLiteral("Color"), colour(p.text));
            text.setProperty(QStringLiteral("ActiveColor"), colour(p.selectionText));
            text.setProperty(QStringLiteral("ActiveTrigger"), ident("Selected"));
            margins(text, 6, 0, 4, 0);
        }

        lookup("trackbarstyle");
        {
            StyleObject& track = part(*style, "TStyleObject", QStringLiteral("htrack"), "VertCenter");
            track.setProperty(QStringLiteral("Height"), num(lay.find(Part::Groove, State::Normal).rect.height()));
            slices(track, Part::Groove, {{"SourceLink", State::Normal}});
            StyleObject& fill = part(track, "TStyleObject", QStringLiteral("hselection"), "Left");
            slices(fill, Part::TrackFill, {{"SourceLink", State::Normal}});
            StyleObject& thumb = add(*style, "TButtonStyleObject", QStringLiteral("thumb"));
            size(thumb, p.thumb);
            buttonSlices(thumb, Part::Thumb);
        }

        lookup("scrollbarstyle");
        {
            StyleObject& bg = part(*style, "TStyleObject", QStringLiteral("background"), "Contents");
            slices(bg, Part::ScrollTrack, {{"SourceLink", State::Normal}});
            StyleObject& thumb = add(*style, "TButtonStyleObject", QStringLiteral("thumb"));
            slices(thumb, Part::ScrollThumb, {{"NormalLink", State::Normal}, {"HotLink", State::Hot},
                                              {"PressedLink", State::Pressed}, {"FocusedLink", State::Normal}});
        }

        lookup("scrollboxstyle");
        {
            rectangle(*style, QStringLiteral("background"), "Contents", p.window, 0);
            part(*style, "TLayout", QStringLiteral("content"), "Client");
        }

        lookup("panelstyle");
        {
            StyleObject& bg = part(*style, "TStyleObject", QStringLiteral("background"), "Contents");
            slices(bg, Part::Panel, {{"SourceLink", State::Normal}});
        }

        lookup("toolbarstyle");
        {
            StyleObject& bg = part(*style, "TStyleObject", QStringLiteral("background"), "Contents");
            slices(bg, Part::Toolbar, {{"SourceLink", State::Normal}});
            if (p.shadow && p.finish != Finish::Flat)
                shadow(bg, 0.5);
        }

        lookup("labelstyle");
        {
            StyleObject& text = part(*style, "TText", QStringLiteral("text"), "Client");
            text.setProperty(QStringLiteral("HorzTextAlign"), ident("Leading"));
            text.setProperty(QStringLiteral("Color"), colour(p.text));
            font(text);
        }

        lookup("memostyle");
        textField(*style);

        lookup("splitterstyle");
        {
            StyleObject& bg = part(*style, "TStyleObject", QStringLiteral("background"), "Contents");
            slices(bg, Part::Splitter, {{"SourceLink", State::Normal}});
        }

        lookup("colorpanelstyle");
        {
            StyleObject& frame = part(*style, "TStyleObject", QStringLiteral("background"), "Contents");
            slices(frame, Part::ListFrame, {{"SourceLink", State::Normal}});
            StyleObject& marker = add(*style, "TStyleObject", QStringLiteral("marker"));
            size(marker, lay.find(Part::Ring, State::Normal).rect.size());
            slices(marker, Part::Ring, {{"SourceLink", State::Normal}});
            StyleObject& hue = rectangle(*style, QStringLiteral("huetrack"), "Right", 0x00000000, p.fieldEdge);
            hue.setProperty(QStringLiteral("Width"), num(20));
            StyleObject& thumb = add(*style, "TButtonStyleObject", QStringLiteral("huethumb"));
            size(thumb, p.thumb.transposed());
            buttonSlices(thumb, Part::Thumb);
        }
    }

private:
    const Palette& p;
    const AtlasLayout& lay;
};

// An image object holding one PNG item per scale.
void addImage(StyleObject& root, const QString& name, const std::vector<double>& scales,
              const std::function<QImage(double)>& draw)
{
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
}

}  // namespace

const QStringList& controlLookups()
{
    static const QStringList lookups{
        "backgroundstyle", "buttonstyle", "checkboxstyle", "radiobuttonstyle", "editstyle",
        "comboboxstyle", "colorcomboboxstyle", "listboxstyle", "listboxitemstyle", "trackbarstyle",
        "scrollbarstyle", "scrollboxstyle", "panelstyle", "toolbarstyle", "labelstyle",
        "memostyle", "splitterstyle", "colorpanelstyle",
    };
    return lookups;
}

QByteArray encodePng(const QImage& image)
{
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
    if (!writer.write(straight))
        throw std::runtime_error("PNG encoding failed: " + writer.errorString().toStdString());
    return bytes;
}

std::unique_ptr<StyleObject> buildStyle(const Palette& p)
{
    // Children in the order a reader of the indexed file gives them (atlases
    // first), so reading and writing the embedded file again gives its bytes.
    auto root = std::make_unique<StyleObject>(QStringLiteral("TStyleContainer"));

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

    addImage(*root, QStringLiteral("aniindicatorstyle"), p.atlases.front().scales,
             [&](double scale) { return drawSpinner(p, scale); });

    Builder(p, layout).build(*root);
    return root;
}

QByteArray buildStyleFile(const Palette& palette)
{
    return fmx::writeIndexedStyle(*buildStyle(palette));
}

}  // namespace stylegen

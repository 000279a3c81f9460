#pragma once

// The control styles of the built-in styles as data: each lookup a list of
// parts, each part the class to make, where it sits and what it draws (an
// atlas piece, a palette colour, a text).

#include "Atlas.h"

#include <array>
#include <vector>

namespace stylegen {

// The class a part is made of.
enum class Make {
    Layout,      // TLayout
    Slice,       // TStyleObject: SourceLink
    Button,      // TButtonStyleObject: NormalLink, HotLink, PressedLink, FocusedLink
    Check,       // TCheckStyleObject: the button's links and ActiveLink while checked
    Active,      // TActiveStyleObject: SourceLink and ActiveLink while its trigger holds
    Text,        // TText
    ButtonText,  // TButtonStyleTextObject
    ActiveText,  // TActiveStyleTextObject
    Rect,        // TRectangle
    Brush,       // TBrushObject
    Font,        // TFontObject
};

// Palette colours a part can take.
enum class Ink {
    None, Clear, Window, Bar, Surface, Text, Muted, ButtonText, ButtonTextPressed, ComboText, Accent, Field,
    FieldEdge, Selection, SelectionText, SelectionHalf, AltRow, Line, Focus, White,
};

// Effects and animations a part carries.
enum class Extra { None, RaisedShadow, BarShadow, FocusGlow, HoverAnimation };

struct Recipe {
    const char* name = "";
    Make make = Make::Layout;
    const char* align = "Contents";
    Part piece = Part::Button;
    Glyph glyph = Glyph::None;
    State activeState = State::Active;  // the state ActiveLink shows
    const char* trigger = nullptr;      // ActiveTrigger
    Ink ink = Ink::None;                // fill, text colour, brush colour
    Ink ink2 = Ink::None;               // stroke, pressed text colour
    bool ownSize = false;               // Width and Height of its piece
    double width = 0, height = 0;
    std::array<double, 4> margins{};
    const char* textAlign = "Center";
    double radius = 0;
    bool hidden = false;  // shown by the control when it needs it
    Extra extra = Extra::None;
    std::vector<Recipe> children{};

    Recipe at(const char* a) const { Recipe r = *this; r.align = a; return r; }
    Recipe sized() const { Recipe r = *this; r.ownSize = true; return r; }
    Recipe sizedAs(Part p) const { Recipe r = sized(); r.piece = p; return r; }
    Recipe size(double w, double h) const { Recipe r = *this; r.width = w; r.height = h; return r; }
    Recipe margin(double l, double t, double rt, double b) const { Recipe r = *this; r.margins = {l, t, rt, b}; return r; }
    Recipe hide() const { Recipe r = *this; r.hidden = true; return r; }
    Recipe with(Extra e) const { Recipe r = *this; r.extra = e; return r; }
    Recipe leading() const { Recipe r = *this; r.textAlign = "Leading"; return r; }
    Recipe trailing() const { Recipe r = *this; r.textAlign = "Trailing"; return r; }
    Recipe centred() const { Recipe r = *this; r.textAlign = "Center"; return r; }
    Recipe kids(std::vector<Recipe> c) const { Recipe r = *this; r.children = std::move(c); return r; }
};

// Which styles carry a lookup.
enum class Reach { All, Desktop, Mobile };

struct LookupRecipe {
    QString name;
    Reach reach = Reach::All;
    std::vector<Recipe> parts;
};

// Every lookup a built-in style may carry, in the order they are written.
const std::vector<LookupRecipe>& lookupRecipes();

bool reaches(const LookupRecipe& lookup, const Palette& palette);

}  // namespace stylegen

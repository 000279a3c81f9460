#pragma once

// Carrying a recolouring into a style: the bitmaps of its image catalogue
// and, for an adjustment, the colour properties and fonts of its objects.
// The window's Apply and Apply All and tintlathe-cli's recolour all come
// here, so a style recoloured either way is the same style.

#include "ColorShift.h"
#include "ReplaceColor.h"

#include "framework/core/Progress.h"
#include "framework/graphics/Bitmap.h"
#include "framework/style/StyleTree.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

struct TColorAdjustment {
    float red = 0;
    float green = 0;
    float blue = 0;
};

struct TColorReplacement {
    fmx::TAlphaColor find = 0;
    fmx::TAlphaColor replace = 0;
};

// What Apply All does to the objects besides their bitmaps.
struct TStylePropertyEdit {
    TColorAdjustment offsets;
    // Off: colour properties stay; fonts are still given the family.
    bool adjustColors = true;
    // Empty: fonts keep their families.
    QString fontFamily;
    // Set: colour properties are shifted by it instead of adjusted by the offsets.
    std::optional<TColorShift> shift = std::nullopt;
};

// The name's first "Color" (case-sensitive) ends it: "Color", "FontColor",
// but not "ColorKey", "ColorColor" or "color".
bool IsColorPropertyName(QStringView name);
// The brushes Apply All walks into for their colours: Fill, Stroke and Brush.
bool IsWalkedBrushName(QStringView name);

// The adjusted colour in the form the value had (integer, "cla" name, "x"
// hex) as far as that form can hold it; a name that the new colour lacks
// becomes "x" hex, and a colour that does not change keeps its value as
// written. Empty when the value holds no colour.
std::optional<fmx::Value> AdjustColorValue(const fmx::Value& value, const TColorAdjustment& offsets);
// The same with the hue, saturation and lightness shift.
std::optional<fmx::Value> ShiftColorValue(const fmx::Value& value, const TColorShift& shift);

// Every object below root (root itself is not touched), depth first, each
// before its children: colour properties adjusted, walking into the objects
// held in Fill, Stroke and Brush, and the points of every gradient an object
// holds (a brush's colour is apart from them); fonts given the family. Each
// property of an object is treated once; a colour-named property without a
// colour, and a Fill, Stroke, Brush or Font without an object, are left
// alone. A value that comes out unchanged is left as it was, in the form it
// was written, and is not added where the object did not hold it. A
// progress, when given, counts a step per object directly below root and
// is not started here.
void RecolourStyleProperties(fmx::StyleObject& root, const TStylePropertyEdit& edit,
                             fmx::TProgress* progress = nullptr);

// What a recolouring does to a bitmap.
using TBitmapEdit = std::variant<TColorAdjustment, TColorReplacement, TColorShift, TToleranceReplacement>;
void RecolourBitmap(fmx::TBitmap& bitmap, const TBitmapEdit& edit);

// Every bitmap of the style (FindStyleBitmaps) that the catalogue does not
// list, recoloured once: what "every bitmap in the style" adds to the
// window's Apply All after its catalogue loop.
void RecolourBitmapsBeyondCatalogue(fmx::StyleObject& root, const TBitmapEdit& edit);

// Apply All without a window: every catalogue entry's bitmap recoloured in
// catalogue order (an entry without an item of its own recolours the nearest
// one, which thus changes twice); with allBitmaps then every other bitmap of
// the style (FindStyleBitmaps) once; then, for an adjustment or a shift, the
// properties. The catalogue goes bitmap by bitmap on both cores: each item
// is decoded, recoloured, stored back as PNG bytes (its own bytes when its
// pixels did not change) and freed, so memory holds the style and a few bitmaps.
struct TStyleRecolour {
    TBitmapEdit bitmaps;
    bool adjustColors = true;
    QString fontFamily;
    bool allBitmaps = false;
};
// A progress, when given, counts a step per bitmap item, one for the other
// bitmaps and one per object directly below root for the properties.
void RecolourStyle(fmx::StyleObject& root, const TStyleRecolour& recolour, fmx::TProgress* progress = nullptr);

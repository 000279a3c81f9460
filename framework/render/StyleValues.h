#pragma once

// Reading what a style object says, in every form real styles write it:
// stored values or their class's defaults, enumeration values in older
// spellings, sizes as Size.Width or Width, positions as Position.Point or
// Position.X, margins and padding as .Rect or per side.

#include "framework/controls/Controls.h"
#include "framework/style/StyleTree.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace fmx {

// What the drawing does with an object of a class.
enum class TStyleClass { Resource, Animation, Effect, Control, Shape, Text, Image };

TStyleClass StyleClassOf(const StyleObject& object);
// True when the object's class is ancestor or derives from it; cached per class.
bool StyleInherits(const StyleObject& object, const char* ancestor);

// The stored value, else the class's default; nullptr when there is neither.
const Value* StyleValueOf(const StyleObject& object, const QString& path);
// A float or integer value as a number, or fallback when it is neither.
double NumberOf(const Value& value, double fallback);
// A number property of a style object (its class's default when it carries
// none), or fallback when it is no number.
double StyleNumber(const StyleObject& object, const QString& path, double fallback = 0);
// An identifier or text property, enumeration values in their current spelling.
QString StyleIdent(const StyleObject& object, const QString& path);
// A True/False property, or fallback when it is neither.
bool StyleFlag(const StyleObject& object, const QString& path, bool fallback);
std::optional<QColor> StyleColorOf(const StyleObject& object, const QString& path);
// Whether a set property holds member (older prefixed members count).
bool StyleHasMember(const StyleObject& object, const QString& path, const char* member);

// The size the object gives itself: Size.Width/Height unless it asks for the
// platform's default, else Width/Height.
QSizeF StyleSize(const StyleObject& object);
QPointF StylePosition(const StyleObject& object);
// Margins or Padding: the .Rect form '(l,t,r,b)' when carried, else per side.
TBounds StyleBounds(const StyleObject& object, const QString& name);

// The object's alignment; Horizontal and Vertical stretch one way and keep
// their place the other, which no TAlignLayout does.
struct TStyleAlign {
    TAlignLayout layout = TAlignLayout::None;
    Qt::Orientations stretched;
};
TStyleAlign StyleAlignOf(const StyleObject& object);

}  // namespace fmx

#pragma once

// How a colour property's value is held in the tree. The tree keeps what was
// read (an integer, claWhite, CLAWHITE, xFF1E1E1E, clRed) so that a file comes
// back as it was; these helpers interpret it and build the written form.

#include "ColorNames.h"
#include "StyleTree.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace fmx {

// "cla" + name in any case, or "x" + eight hex digits; nothing else.
std::optional<TAlphaColor> colorFromIdent(QStringView ident);

// "claWhite" when the colour has a name, otherwise "xAARRGGBB" in upper case.
QString colorIdent(TAlphaColor color);

// The colour a value holds: an integer (its low 32 bits) or an identifier that
// colorFromIdent reads. Empty for anything else (clRed, a string, a float).
std::optional<TAlphaColor> colorValue(const Value& value);

// The written form of a colour, as an identifier value.
Value colorToValue(TAlphaColor color);

}  // namespace fmx

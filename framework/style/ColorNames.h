#pragma once

// The colour-name table: the 147 CSS/SVG colour keywords plus Null.

#include <QString>
#include <QStringView>

#include <optional>

namespace fmx {

// A 32-bit colour AARRGGBB.
using TAlphaColor = quint32;

// "White", "Aqua", "Null" for 0; empty when the value has no name. Where two
// names share a value the alphabetically first is returned ("Aqua", not "Cyan").
QString colorName(TAlphaColor c);

// Case-insensitive name without the "cla" prefix ("white", "DarkGray", "null").
std::optional<TAlphaColor> colorFromName(QStringView name);

}  // namespace fmx

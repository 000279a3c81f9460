#pragma once

// TAlphaColor channel access and the colour texts shown to the user.

#include "framework/style/ColorNames.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace fmx {

namespace TAlphaColors {
inline constexpr TAlphaColor Null = 0x00000000;
inline constexpr TAlphaColor Black = 0xFF000000;
inline constexpr TAlphaColor White = 0xFFFFFFFF;
}  // namespace TAlphaColors

constexpr quint8 alphaOf(TAlphaColor c) { return quint8(c >> 24); }
constexpr quint8 redOf(TAlphaColor c) { return quint8(c >> 16); }
constexpr quint8 greenOf(TAlphaColor c) { return quint8(c >> 8); }
constexpr quint8 blueOf(TAlphaColor c) { return quint8(c); }
constexpr TAlphaColor makeAlphaColor(quint8 a, quint8 r, quint8 g, quint8 b)
{
    return TAlphaColor(a) << 24 | TAlphaColor(r) << 16 | TAlphaColor(g) << 8 | b;
}

// The colour's name ("White", "Aqua", "Null" for 0), otherwise "#AARRGGBB"
// with upper-case digits.
QString colorText(TAlphaColor c);
// Always "#AARRGGBB" with upper-case digits.
QString colorHexText(TAlphaColor c);

// Reads "#AARRGGBB" or "$AARRGGBB": exactly 9 characters, the 8 after the
// prefix hexadecimal digits of either case. Anything else gives no colour.
std::optional<TAlphaColor> colorFromHexText(QStringView text);

}  // namespace fmx

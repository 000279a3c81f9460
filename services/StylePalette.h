#pragma once

// The colours a style is made of: every distinct colour property value that
// Apply All would recolour, and the main colours of every bitmap the style
// holds, clustered so that anti-aliasing shades do not flood the list.

#include "framework/graphics/Bitmap.h"
#include "framework/style/StyleTree.h"

#include <QString>
#include <QStringList>

#include <vector>

enum class TPaletteKind { Property, Bitmap };

struct TPaletteColor {
    fmx::TAlphaColor color = 0;  // straight (a property's value, a bitmap colour un-premultiplied)
    TPaletteKind kind = TPaletteKind::Property;
    // Properties using the value, or pixels near the colour.
    qint64 count = 0;
    // "buttonstyle/text: Color", or the bitmaps' places, most used first.
    QStringList where;
};

// Property colours first, then bitmap colours, each most used first (ties
// by colour value). A bitmap colour is a colour present in the bitmaps that
// stands for every opaque-enough pixel within kPaletteClusterDistance of it;
// clusters holding less than 1/100 of such pixels are left out.
std::vector<TPaletteColor> StylePalette(fmx::StyleObject& root);

// OKLab distance (black to white 100) within which bitmap colours count as one.
inline constexpr float kPaletteClusterDistance = 6.0f;

QString PaletteKindName(TPaletteKind kind);

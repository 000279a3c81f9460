#pragma once

#include "framework/core/Classes.h"

#include <functional>

// Hands each enumerated face name to the callback, in the system's order;
// a callback result of 0 stops the enumeration.
using TFontFamilyEnumerator = std::function<void(const std::function<int(const QString& faceName)>& callback)>;

// The system's font families, through Qt's font database (fontconfig here).
void EnumerateSystemFontFamilies(const std::function<int(const QString& faceName)>& callback);

// Qt's family names in Qt's order as a style can use them: Qt tells a family
// offered by several foundries apart as "Nimbus Sans [urw]", and a style
// names the family alone, so the tag goes and each family comes once.
void EnumerateFontFamilies(const QStringList& qtFamilies, const std::function<int(const QString& faceName)>& callback);

// Adds one enumerated face name unless it equals the list's last entry
// (case-insensitive, in the user's locale), so a family reported several
// times in a row is listed once. Always returns 1: enumerate to the end.
int CollectFontFamily(const QString& faceName, fmx::TStringList& list);

// Fills the list with the installed font family names: the previous
// contents go, no name contains "@", sorted without regard to case.
void GetFontFamilyList(fmx::TStringList& list,
                       const TFontFamilyEnumerator& enumerate = EnumerateSystemFontFamilies);

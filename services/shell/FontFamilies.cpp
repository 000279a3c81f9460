/*
 * Builds the font family list a style can name: Qt's names lose their foundry tag and repeats, and
 * the collected list loses "@" names and is sorted.
 */
#include "FontFamilies.h"

#include <QFontDatabase>
#include <QSet>

namespace {

QString WithoutFoundry(const QString& family)
{
    // Only a trailing " [tag]" is cut: "Nimbus Sans [urw]" gives "Nimbus Sans", while " [" at the
    // very start keeps the name whole.
    const qsizetype tag = family.endsWith(u']') ? family.lastIndexOf(QLatin1String(" [")) : -1;
    return tag > 0 ? family.left(tag) : family;
}

}  // namespace

void EnumerateFontFamilies(const QStringList& qtFamilies, const std::function<int(const QString& faceName)>& callback)
{
    QSet<QString> seen;
    for (const QString& family : qtFamilies) {
        const QString name = WithoutFoundry(family);
        // Repeats are found by exact, case-sensitive comparison, and the callback never sees them.
        if (seen.contains(name))
            continue;
        seen.insert(name);
        if (callback(name) == 0)
            return;
    }
}

void EnumerateSystemFontFamilies(const std::function<int(const QString& faceName)>& callback)
{
    EnumerateFontFamilies(QFontDatabase::families(), callback);
}

int CollectFontFamily(const QString& faceName, fmx::TStringList& list)
{
    if (list.Count() > 0 && fmx::CompareTextLocale(faceName, list[list.Count() - 1]) == 0)
        return 1;
    list.Add(faceName);
    return 1;
}

void GetFontFamilyList(fmx::TStringList& list, const TFontFamilyEnumerator& enumerate)
{
    list.BeginUpdate();
    list.Clear();
    enumerate([&list](const QString& faceName) { return CollectFontFamily(faceName, list); });
    int i = 0;
    while (i < list.Count()) {
        // i stays put after a deletion, so the entry moving into that slot is tested too.
        if (list[i].contains(QLatin1Char('@')))
            list.Delete(i);
        else
            ++i;
    }
    list.Sort();
    list.EndUpdate();
}

#include "FontFamilies.h"

#include <QFontDatabase>

void EnumerateSystemFontFamilies(const std::function<int(const QString& faceName)>& callback)
{
    for (const QString& family : QFontDatabase::families()) {
        if (callback(family) == 0)
            return;
    }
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
        if (list[i].contains(QLatin1Char('@')))
            list.Delete(i);
        else
            ++i;
    }
    list.Sort();
    list.EndUpdate();
}

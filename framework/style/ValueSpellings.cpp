/*
 * Strips the older type prefix from an enumeration value. The last segment of the dotted path
 * names the property, and the table is walked in order. The first row whose prefix starts the
 * value, whose prefix is followed by an uppercase letter, and whose property matches ignoring case
 * decides the result.
 */
#include "ValueSpellings.h"

#include <iterator>

namespace fmx {

namespace {

struct Spelling {
    const char16_t* property;
    const char16_t* prefix;
};

// The first match wins, so order matters. For Sides, "vgSideTop" meets vgSide first and gives
// "Top"; if vg came first it would give "SideTop".
const Spelling kPrefixes[] = {
    {u"Align", u"al"},         {u"Align", u"va"},         {u"Kind", u"bk"},          {u"Sides", u"sd"},
    {u"Sides", u"vgSide"},     {u"Sides", u"vg"},         {u"Corners", u"cr"},       {u"CornerType", u"ct"},
    {u"HorzAlign", u"ta"},     {u"VertAlign", u"ta"},     {u"HorzTextAlign", u"ta"}, {u"VertTextAlign", u"ta"},
    {u"Trimming", u"tt"},      {u"WrapMode", u"iw"},      {u"WrapMode", u"pw"},      {u"WrapMode", u"wm"},
    {u"Style", u"gs"},         {u"Dash", u"sd"},          {u"Cap", u"sc"},           {u"Join", u"sj"},
};

}  // namespace

QString CurrentSpelling(QStringView path, const QString& value)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    // With no dot the whole path is the property; "Fill.Kind" gives "Kind".
    const QStringView property = dot < 0 ? path : path.mid(dot + 1);
    // A prefix stands before the value's capital: "sdTop", "vgSideTop".
    // The longer of two prefixes sharing a start comes first.
    for (const Spelling& spelling : kPrefixes) {
        const QStringView prefix(spelling.prefix);
        // The size check keeps the index in range and leaves a bare prefix such as "sd" unchanged.
        // The capital check leaves "alpha" alone under Align.
        if (value.size() > prefix.size() && value[prefix.size()].isUpper() && value.startsWith(prefix) &&
            property.compare(QStringView(spelling.property), Qt::CaseInsensitive) == 0)
            return value.mid(prefix.size());
    }
    return value;
}

}  // namespace fmx

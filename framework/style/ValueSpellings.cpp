#include "ValueSpellings.h"

#include <iterator>

namespace fmx {

namespace {

struct Spelling {
    const char16_t* property;
    const char16_t* prefix;
};

const Spelling kPrefixes[] = {
    {u"Align", u"al"},         {u"Align", u"va"},         {u"Kind", u"bk"},          {u"Sides", u"sd"},
    {u"Sides", u"vg"},         {u"Corners", u"cr"},       {u"CornerType", u"ct"},    {u"HorzAlign", u"ta"},
    {u"VertAlign", u"ta"},     {u"HorzTextAlign", u"ta"}, {u"VertTextAlign", u"ta"}, {u"Trimming", u"tt"},
    {u"WrapMode", u"iw"},      {u"WrapMode", u"pw"},      {u"Style", u"gs"},         {u"Dash", u"sd"},
    {u"Cap", u"sc"},           {u"Join", u"sj"},
};

}  // namespace

QString CurrentSpelling(QStringView path, const QString& value)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const QStringView property = dot < 0 ? path : path.mid(dot + 1);
    // A prefix is two lower-case letters before the value's capital.
    if (value.size() < 3 || !value[2].isUpper())
        return value;
    for (const Spelling& spelling : kPrefixes) {
        if (property.compare(QStringView(spelling.property), Qt::CaseInsensitive) == 0 &&
            QStringView(value).left(2) == QStringView(spelling.prefix))
            return value.mid(2);
    }
    return value;
}

}  // namespace fmx

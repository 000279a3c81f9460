/*
 * Converts colour identifiers to and from TAlphaColor. Names with a "cla" prefix go through the
 * colour-name lookups, and "x" forms are read as eight hex digits. colorValue and colorToValue
 * connect these forms to tree values.
 */
#include "StyleColor.h"

namespace fmx {

std::optional<TAlphaColor> colorFromIdent(QStringView ident)
{
    // The size must exceed 3, so "cla" alone is not looked up; it then fails the nine-character
    // check.
    if (ident.size() > 3 && ident.left(3).compare(u"cla", Qt::CaseInsensitive) == 0)
        return colorFromName(ident.mid(3));
    if (ident.size() != 9 || (ident[0] != u'x' && ident[0] != u'X'))
        return std::nullopt;
    TAlphaColor color = 0;
    for (QChar c : ident.mid(1)) {
        const int digit = c.isDigit() ? c.unicode() - u'0'
                          : (c >= u'a' && c <= u'f') ? c.unicode() - u'a' + 10
                          : (c >= u'A' && c <= u'F') ? c.unicode() - u'A' + 10
                                                     : -1;
        if (digit < 0)
            return std::nullopt;
        // Each digit shifts four more bits in, so "xFF1E1E1E" gives 0xFF1E1E1E.
        color = (color << 4) | TAlphaColor(digit);
    }
    return color;
}

QString colorIdent(TAlphaColor color)
{
    const QString name = colorName(color);
    if (!name.isEmpty())
        return QStringLiteral("cla") + name;
    // Hex is padded to eight digits, so 0x1E becomes "x0000001E".
    return u'x' + QString::number(color, 16).rightJustified(8, u'0').toUpper();
}

std::optional<TAlphaColor> colorValue(const Value& value)
{
    // A negative integer keeps its low 32 bits, so -1 gives 0xFFFFFFFF.
    if (const auto* integer = value.as<qint64>())
        return TAlphaColor(quint64(*integer) & 0xFFFFFFFFu);
    if (const auto* ident = value.as<Ident>())
        return colorFromIdent(ident->name);
    return std::nullopt;
}

Value colorToValue(TAlphaColor color)
{
    return Ident{colorIdent(color)};
}

}  // namespace fmx

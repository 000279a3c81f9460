/*
 * Formats a colour as its name when it has one, otherwise as eight upper-case hexadecimal digits,
 * and parses that hexadecimal form back.
 */
#include "framework/graphics/AlphaColor.h"

namespace fmx {

QString colorText(TAlphaColor c)
{
    if (QString name = colorName(c); !name.isEmpty())
        return name;
    return colorHexText(c);
}

QString colorHexText(TAlphaColor c)
{
    return QStringLiteral("#%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<TAlphaColor> colorFromHexText(QStringView text)
{
    if (text.size() != 9 || (text[0] != u'#' && text[0] != u'$'))
        return std::nullopt;
    TAlphaColor value = 0;
    for (QChar ch : text.mid(1)) {
        const char16_t u = ch.unicode();
        int digit;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else
            return std::nullopt;
        // Each digit shifts in four bits, so eight digits fill the 32 bits exactly: "#FF000000"
        // gives 0xFF000000, which is Black.
        value = value << 4 | TAlphaColor(digit);
    }
    return value;
}

}  // namespace fmx

#include "FormatSettings.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace fmx {

TFormatSettings TFormatSettings::fromSystem()
{
    const QString separator = QLocale::system().decimalPoint();
    return TFormatSettings{separator.isEmpty() ? QChar(u'.') : separator.at(0)};
}

TFormatSettings& FormatSettings()
{
    static TFormatSettings settings = TFormatSettings::fromSystem();
    return settings;
}

namespace {

QString withSeparator(QString text, const TFormatSettings& settings)
{
    return settings.DecimalSeparator == u'.' ? text : text.replace(u'.', settings.DecimalSeparator);
}

}  // namespace

QString FloatToStr(double value, const TFormatSettings& settings)
{
    QString text = QString::number(value, 'g', 15);
    // Qt writes "1e+20"; the general format writes "1E20".
    if (const qsizetype e = text.indexOf(u'e'); e >= 0) {
        QString exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(u'-');
        exponent.remove(0, 1);
        while (exponent.size() > 1 && exponent.startsWith(u'0'))
            exponent.remove(0, 1);
        text = text.left(e) + QLatin1String(negative ? "E-" : "E") + exponent;
    }
    return withSeparator(text, settings);
}

QString FloatToStrF(double value, int decimals, const TFormatSettings& settings)
{
    return withSeparator(QString::number(value, 'f', decimals), settings);
}

std::optional<double> TryStrToFloat(const QString& text, const TFormatSettings& settings)
{
    QString plain = text.trimmed();
    if (plain.isEmpty())
        return std::nullopt;
    if (settings.DecimalSeparator != u'.') {
        if (plain.contains(u'.'))
            return std::nullopt;
        plain.replace(settings.DecimalSeparator, u'.');
    }
    // No thousands separators: "1,000" is not a number here.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(plain, &ok);
    // Qt reports a number beyond the double range as a failure holding an
    // infinity; it is still a number, so it comes back as the largest one and
    // the caller clamps it like any other large value.
    if (!ok && std::isinf(value))
        return std::copysign(std::numeric_limits<double>::max(), value);
    return ok ? std::optional<double>(value) : std::nullopt;
}

}  // namespace fmx

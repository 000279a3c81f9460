#pragma once

#include <QChar>
#include <QString>

#include <optional>

namespace fmx {

// The user's regional settings as far as numbers shown or typed need them.
struct TFormatSettings {
    QChar DecimalSeparator = u'.';

    static TFormatSettings fromSystem();
};

// The settings read once at program start; tests may replace them.
TFormatSettings& FormatSettings();

// General number format with 15 significant digits: no trailing zeros, no
// thousands separator, an exponent only for very large or small values.
QString FloatToStr(double value, const TFormatSettings& settings = FormatSettings());
// Fixed format with the given number of decimals.
QString FloatToStrF(double value, int decimals, const TFormatSettings& settings = FormatSettings());
// Surrounding blanks allowed; the decimal separator must be the settings' own.
// A number beyond the double range comes back as the largest double of its sign.
std::optional<double> TryStrToFloat(const QString& text, const TFormatSettings& settings = FormatSettings());

}  // namespace fmx

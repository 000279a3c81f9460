#include "TextFloat.h"

#include "TextStyle.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace fmx {

namespace {

QByteArray formatDigits(long double v)
{
    if (std::isnan(v))
        return QByteArrayLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QByteArrayLiteral("-INF") : QByteArrayLiteral("INF");
    if (v == 0)
        return std::signbit(v) ? QByteArrayLiteral("-0.000000000000000000") : QByteArrayLiteral("0.000000000000000000");

    char sci[64];
    const auto end = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, 15).ptr;
    *end = '\0';  // atoi below reads the exponent up to a terminator; to_chars writes none
    // sci is "[-]d.ddddddddddddddde[+-]xx": 16 significant digits.
    const bool negative = sci[0] == '-';
    const char* p = sci + (negative ? 1 : 0);
    char digits[16];
    int count = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    const int exponent = std::atoi(p + 1);

    if (exponent >= 15 || std::fabs(v) < 1e-18L) {
        QByteArray text(sci, int(end - sci));
        text.replace('e', 'E');
        return text;
    }
    QByteArray text;
    text.reserve(40);
    if (negative)
        text.append('-');
    if (exponent < -3) {
        // 16 significant digits would need more than 18 decimals: round at the 18th.
        char fixed[64];
        const auto fixedEnd = std::to_chars(fixed, fixed + sizeof fixed, std::fabs(v), std::chars_format::fixed, 18).ptr;
        text.append(fixed, int(fixedEnd - fixed));
        return text;
    }
    if (exponent >= 0) {
        text.append(digits, exponent + 1);
        text.append('.');
        text.append(digits + exponent + 1, 16 - exponent - 1);
    } else {
        text.append("0.");
        text.append(QByteArray(-exponent - 1, '0'));
        text.append(digits, 16);
    }
    const qsizetype decimals = text.size() - text.indexOf('.') - 1;
    text.append(QByteArray(18 - decimals, '0'));
    return text;
}

}  // namespace

long double narrowTo(FloatType type, long double v)
{
    switch (type) {
    case FloatType::Single: return static_cast<float>(v);
    case FloatType::Double:
    case FloatType::Date: return static_cast<double>(v);
    case FloatType::Currency: return std::roundl(v * 10000.0L) / 10000.0L;
    case FloatType::Extended: break;
    }
    return v;
}

bool parseLongDouble(const char* begin, const char* end, long double& out)
{
    const auto result = std::from_chars(begin, end, out, std::chars_format::general);
    return result.ec == std::errc() && result.ptr == end;
}

long double canonicalFloat(FloatType type, long double v)
{
    v = narrowTo(type, v);
    for (int round = 0; round < 4; ++round) {
        const QByteArray text = formatDigits(v);
        long double back = 0;
        if (!parseLongDouble(text.constData(), text.constData() + text.size(), back))
            break;
        back = narrowTo(type, back);
        if (back == v)
            break;
        v = back;
    }
    return v;
}

QByteArray formatTextFloat(const FloatValue& value)
{
    QByteArray text = formatDigits(value.value);
    switch (value.type) {
    case FloatType::Single: text.append('s'); break;
    case FloatType::Currency: text.append('c'); break;
    case FloatType::Date: text.append('d'); break;
    case FloatType::Extended:
    case FloatType::Double: break;
    }
    return text;
}

}  // namespace fmx

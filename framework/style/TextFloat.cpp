#include "TextFloat.h"

#include "TextStyle.h"

#include <QtGlobal>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace fmx {

namespace {

// The framework's form: 16 significant digits, fixed with 18 decimals.
QByteArray formatFrameworkDigits(long double v)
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

bool readsBackAs(const QByteArray& text, FloatType type, long double v)
{
    long double back = 0;
    if (!parseLongDouble(text.constData(), text.constData() + text.size(), back))
        return false;
    back = narrowTo(type, back);
    return back == v && std::signbit(back) == std::signbit(v);
}

// The fewest digits that read back exactly, in the notation the framework's
// form chose, fixed with at least 18 decimals.
QByteArray formatShortestDigits(long double v, bool scientific)
{
    char buffer[128];  // fixed is only chosen from 1e-18 to 1e15
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v,
                                   scientific ? std::chars_format::scientific : std::chars_format::fixed).ptr;
    QByteArray text(buffer, int(end - buffer));
    if (scientific)
        return text.replace('e', 'E');
    qsizetype point = text.indexOf('.');
    if (point < 0) {
        point = text.size();
        text.append('.');
    }
    const qsizetype decimals = text.size() - point - 1;
    if (decimals < 18)
        text.append(QByteArray(18 - decimals, '0'));
    return text;
}

// Whole numbers, the most common floats in styles, read back exactly in the
// framework's form and need no digit search.
bool isSmallWholeNumber(long double v) { return v != 0 && std::fabs(v) < 1e15L && v == std::truncl(v); }

QByteArray formatWholeNumber(long double v)
{
    char text[40];
    char* end = std::to_chars(text, text + 20, static_cast<long long>(v)).ptr;
    static constexpr char kDecimals[] = ".000000000000000000";
    std::memcpy(end, kDecimals, sizeof kDecimals - 1);
    return QByteArray(text, int(end - text) + int(sizeof kDecimals - 1));
}

// The framework's form wherever it reads back to the same value; more digits
// where it does not (a Single widened to Extended needs them).
QByteArray formatDigits(long double v, FloatType type)
{
    if (isSmallWholeNumber(v))
        return formatWholeNumber(v);
    QByteArray text = formatFrameworkDigits(v);
    if (!std::isfinite(v) || readsBackAs(text, type, v))
        return text;
    return formatShortestDigits(v, text.contains('E'));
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

namespace {

// Written floats are mostly a few digits padded to 18 decimals. Without the
// padding such a number is a whole m of at most 19 digits over 10^k, both
// exact in a long double, and one division rounds the quotient correctly,
// as reading the digits would.
bool parseShortDecimal(const char* begin, const char* end, long double& out)
{
    const bool negative = begin < end && *begin == '-';
    const char* p = begin + (negative ? 1 : 0);
    const char* point = std::find(p, end, '.');
    if (point == end)
        return false;
    const char* last = end;
    while (last > point + 1 && last[-1] == '0')
        --last;
    quint64 m = 0;
    int digits = 0;
    int decimals = 0;
    for (const char* q = p; q < last; ++q) {
        if (q == point)
            continue;
        if (*q < '0' || *q > '9')
            return false;
        if (m != 0 || *q != '0')
            ++digits;
        m = m * 10 + quint64(*q - '0');
        if (q > point)
            ++decimals;
    }
    constexpr int kMaxDecimals = 27;  // 10^27 = 2^27 * 5^27 still fits the 64-bit mantissa
    if (digits > 19 || decimals > kMaxDecimals)
        return false;
    long double power = 1;
    for (int i = 0; i < decimals; ++i)
        power *= 10;
    const long double value = static_cast<long double>(m) / power;
    out = negative ? -value : value;
    return true;
}

}  // namespace

bool parseLongDouble(const char* begin, const char* end, long double& out)
{
    if (parseShortDecimal(begin, end, out))
        return true;
    const auto result = std::from_chars(begin, end, out, std::chars_format::general);
    if (result.ptr != end)
        return false;
    if (result.ec == std::errc())
        return true;
    // from_chars refuses denormals as out of range; strtold gives them, in the C locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::string text(begin, end);
    const long double value = strtold_l(text.c_str(), nullptr, cLocale);
    if (!std::isfinite(value))
        return false;
    out = value;
    return true;
}

QByteArray formatTextFloat(const FloatValue& value)
{
    QByteArray text = formatDigits(value.value, value.type);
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

/*
 * Converts sRGB bytes to Oklab through a linear-light table and a fast cube root, measures
 * distances between the results, and undoes premultiplication of stored pixels. The table is
 * filled once, on first use, and only read afterwards.
 */
#include "Oklab.h"

#include <array>
#include <bit>
#include <cmath>

namespace {

// sRGB byte to linear light.
const std::array<float, 256>& LinearTable()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const float c = float(i) / 255.0f;
            // The standard sRGB decoding curve: a straight line below 0.04045 and a 2.4 power
            // above it.
            t[size_t(i)] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
        }
        return t;
    }();
    return table;
}

// std::cbrt costs most of a tolerance replace on bitmaps of many colours; a
// bit-level guess and two Newton steps are exact to about 1e-6, far below
// what a byte channel can show.
float FastCubeRoot(float x)
{
    // Zero, negatives and NaN all give 0, so the bit-level guess below never sees them.
    if (!(x > 0.0f))
        return 0.0f;
    const float y0 = std::bit_cast<float>(std::bit_cast<quint32>(x) / 3u + 0x2a5137a0u);
    // Each of these lines is a Newton step for y³ = x, y ← (2y + x/y²)/3, refining the guess y0.
    const float y1 = (2.0f * y0 + x / (y0 * y0)) / 3.0f;
    return (2.0f * y1 + x / (y1 * y1)) / 3.0f;
}

}  // namespace

TOklab OklabOf(fmx::TAlphaColor color)
{
    const std::array<float, 256>& linear = LinearTable();
    const float r = linear[(color >> 16) & 0xFFu];
    const float g = linear[(color >> 8) & 0xFFu];
    const float b = linear[color & 0xFFu];
    // The standard Oklab matrices: linear RGB to cone responses, cube roots, then L, a and b. Each
    // row sums to 1, so white gives l = m = s = 1 and Lab ≈ (1, 0, 0), while black gives (0, 0,
    // 0); OklabDistance then puts them 100 apart.
    const float l = FastCubeRoot(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = FastCubeRoot(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = FastCubeRoot(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

float OklabDistance(const TOklab& x, const TOklab& y)
{
    const float dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
    return std::sqrt(dl * dl + da * da + db * db) * 100.0f;
}

fmx::TAlphaColor UnpremultipliedColor(fmx::TAlphaColor stored)
{
    const quint32 alpha = stored >> 24;
    if (alpha == 0 || alpha == 255)
        return stored;
    const auto channel = [&](int shift) {
        // Rounded division: at alpha 128 a stored 64 gives (16320 + 64) / 128 = 128; a stored byte
        // above alpha, 200 say, would give 398 and is capped at 255.
        const quint32 straight = (((stored >> shift) & 0xFFu) * 255 + alpha / 2) / alpha;
        return (straight > 255 ? 255 : straight) << shift;
    };
    return (stored & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

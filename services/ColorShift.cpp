/*
 * Shifts the hue, saturation and lightness of premultiplied pixels. One lane formula,
 * ColorShiftLanes.inc, is included twice: once over plain floats and once over eight-lane AVX2
 * vectors through the operator wrappers. Each pixel is unpremultiplied, shifted, and premultiplied
 * again with rounding. TPixelShifter holds the factors, with hue in sextants and the others as
 * fractions. It runs the AVX2 row loop when the processor has it and finishes the tail pixel by
 * pixel; the ShiftBitmap overloads feed it to the row walkers. MatchColorShift works backwards
 * from two colours to the shift that takes one to the other.
 */
#include "ColorShift.h"

#include "BitmapRows.h"

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TINTLATHE_SHIFT_AVX2 1
#include <immintrin.h>
#endif

using fmx::TAlphaColor;

namespace {

namespace scalar {
using F = float;
using M = bool;
inline F Select(M mask, F a, F b) { return mask ? a : b; }
// The operand order of the AVX2 min and max, so that both give the same bits.
inline F Min(F a, F b) { return a < b ? a : b; }
inline F Max(F a, F b) { return a > b ? a : b; }
#include "ColorShiftLanes.inc"
}  // namespace scalar

struct StraightColor {
    float r, g, b;
};

// Stored channels over alpha, as the AVX2 loop computes them.
StraightColor Unpremultiply(TAlphaColor stored)
{
    // Callers never reach this with alpha 0: shiftPixel skips transparent pixels, and ShiftColor
    // and HslOf force full alpha.
    const float inverseAlpha = 1.0f / float(stored >> 24);
    // A stored channel above its alpha is capped at 1.
    const auto channel = [&](int shift) { return scalar::Min(float((stored >> shift) & 0xFFu) * inverseAlpha, 1.0f); };
    return {channel(16), channel(8), channel(0)};
}

quint32 ToStoredChannel(float straight, float alpha)
{
    // Rounds half up: straight 0.5 at alpha 255 gives 127.5 + 0.5 = 128.
    return quint32(int(straight * alpha + 0.5f));
}

TAlphaColor ShiftStored(TAlphaColor stored, const TPixelShifter::Factors& factors)
{
    const float alpha = float(stored >> 24);
    StraightColor c = Unpremultiply(stored);
    scalar::ShiftLanes(c.r, c.g, c.b, factors);
    return (stored & 0xFF000000u) | ToStoredChannel(c.r, alpha) << 16 | ToStoredChannel(c.g, alpha) << 8
        | ToStoredChannel(c.b, alpha);
}

TPixelShifter::Factors FactorsOf(const TColorShift& shift)
{
    // A shift of 120 degrees, 50 and -25 gives the factors 2, 0.5 and -0.25.
    return {shift.hue / 60.0f, shift.saturation / 100.0f, shift.lightness / 100.0f};
}

#ifdef TINTLATHE_SHIFT_AVX2
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
struct F {
    __m256 v;
    F(__m256 value) : v(value) {}
    F(float value) : v(_mm256_set1_ps(value)) {}
};
struct M {
    __m256 v;
};
inline F operator+(F a, F b) { return _mm256_add_ps(a.v, b.v); }
inline F operator-(F a, F b) { return _mm256_sub_ps(a.v, b.v); }
inline F operator*(F a, F b) { return _mm256_mul_ps(a.v, b.v); }
inline F operator/(F a, F b) { return _mm256_div_ps(a.v, b.v); }
inline M operator>(F a, F b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)}; }
inline M operator>=(F a, F b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GE_OQ)}; }
inline M operator<(F a, F b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
inline M operator==(F a, F b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_EQ_OQ)}; }
// blendv takes b where the mask is clear and a where it is set, matching the scalar Select.
inline F Select(M mask, F a, F b) { return _mm256_blendv_ps(b.v, a.v, mask.v); }
inline F Min(F a, F b) { return _mm256_min_ps(a.v, b.v); }
inline F Max(F a, F b) { return _mm256_max_ps(a.v, b.v); }
#include "ColorShiftLanes.inc"

inline __m256 ChannelOf(__m256i pixels, int shift)
{
    return _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(pixels, shift), _mm256_set1_epi32(0xFF)));
}

inline __m256i ToStoredChannels(F straight, __m256 alpha)
{
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(straight.v, alpha), _mm256_set1_ps(0.5f)));
}

__m256i ShiftBlock(__m256i p, const TPixelShifter::Factors& factors)
{
    const __m256 alpha = _mm256_cvtepi32_ps(_mm256_srli_epi32(p, 24));
    // Transparent lanes divide by 1 instead of 0 and keep their stored value below.
    const __m256 inverseAlpha = _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_max_ps(alpha, _mm256_set1_ps(1.0f)));
    F r = Min(F(_mm256_mul_ps(ChannelOf(p, 16), inverseAlpha)), F(1.0f));
    F g = Min(F(_mm256_mul_ps(ChannelOf(p, 8), inverseAlpha)), F(1.0f));
    F b = Min(F(_mm256_mul_ps(ChannelOf(p, 0), inverseAlpha)), F(1.0f));
    ShiftLanes(r, g, b, factors);
    __m256i out = _mm256_and_si256(p, _mm256_set1_epi32(int(0xFF000000u)));
    out = _mm256_or_si256(out, _mm256_slli_epi32(ToStoredChannels(r, alpha), 16));
    out = _mm256_or_si256(out, _mm256_slli_epi32(ToStoredChannels(g, alpha), 8));
    out = _mm256_or_si256(out, ToStoredChannels(b, alpha));
    // Lanes with alpha 0 get their input back, as shiftPixel returns them unchanged.
    const __m256i transparent = _mm256_cmpeq_epi32(_mm256_srli_epi32(p, 24), _mm256_setzero_si256());
    return _mm256_blendv_epi8(out, p, transparent);
}

__m256i LastLane(__m256i v)
{
    return _mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(7));
}

// Returns how many leading pixels it did; the caller finishes the rest. UI
// bitmaps are mostly runs: eight pixels equal to the last one shifted take
// its result without the arithmetic.
qsizetype ShiftRow(const quint32* source, quint32* target, qsizetype count, const TPixelShifter::Factors& factors)
{
    if (count < 8)
        return 0;
    // Seeded with the first pixel's own result, so a row opening with a uniform run skips the
    // arithmetic from its first block.
    __m256i lastIn = _mm256_set1_epi32(int(source[0]));
    __m256i lastOut = ShiftBlock(lastIn, factors);
    qsizetype i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        // movemask is -1 only when all 32 bytes compare equal, that is, when all eight pixels
        // equal lastIn.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(p, lastIn)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i), lastOut);
            continue;
        }
        const __m256i out = ShiftBlock(p, factors);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i), out);
        // Only the last lane is broadcast as the next reference, so the next block is reused only
        // if every pixel equals this block's last pixel.
        lastIn = LastLane(p);
        lastOut = LastLane(out);
    }
    return i;
}
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

struct Hsl {
    float hue;         // sextants, 0 to 6
    float saturation;  // 0 to 1
    float lightness;   // 0 to 1
};

// The kernel's own forward conversion, so a match lands where the kernel goes.
Hsl HslOf(TAlphaColor color)
{
    // Forced opaque, so the unpremultiply divides by 255.
    const StraightColor c = Unpremultiply(color | 0xFF000000u);
    const float maxChannel = std::max({c.r, c.g, c.b});
    const float minChannel = std::min({c.r, c.g, c.b});
    const float chroma = maxChannel - minChannel;
    const float lightness = (maxChannel + minChannel) * 0.5f;
    // Greys have no hue or saturation; only lightness is carried.
    if (chroma <= 0)
        return {0, 0, lightness};
    float hue = maxChannel == c.r ? (c.g - c.b) / chroma : maxChannel == c.g ? (c.b - c.r) / chroma + 2 : (c.r - c.g) / chroma + 4;
    // Magenta gives (0 - 1) / 1 = -1, which wraps to 5 sextants; pure blue gives 4.
    if (hue < 0)
        hue += 6;
    // Chroma above 0 puts lightness strictly between 0 and 1, so the divisor is positive; the min
    // with 1 bounds rounding.
    const float saturation = std::min((maxChannel - lightness) / std::min(lightness, 1 - lightness), 1.0f);
    return {hue, saturation, lightness};
}

// The factor of the kernel's scaling that takes value to wanted, both 0..1:
// up along v + (1 - v) f, down along v (1 + f).
float LightnessFactor(float value, float wanted)
{
    // Example upward: 0.4 to 0.7 gives (0.7 - 0.4) / 0.6 = 0.5, and 0.4 + 0.6 × 0.5 = 0.7. A value
    // already at 1 cannot rise, so the factor is 0.
    if (wanted >= value)
        return value >= 1 ? 0 : (wanted - value) / (1 - value);
    // Here value exceeds wanted, which is at least 0, so value is positive. Example: 0.8 to 0.4
    // gives -0.5, and 0.8 × 0.5 = 0.4.
    return wanted / value - 1;
}

// Up along S / (S + (1 - S)(1 - f)), down along S (1 + f); 0 stays 0.
float SaturationFactor(float value, float wanted)
{
    // A grey source cannot gain saturation by scaling, so the factor is 0.
    if (value <= 0)
        return 0;
    if (wanted >= value) {
        if (value >= 1)
            return 0;
        // Solves the upward curve for f. Example: S 0.5 to 0.8 gives 1 - 0.1 / 0.4 = 0.75, and 0.5
        // / (0.5 + 0.5 × 0.25) = 0.8.
        return 1 - value * (1 - wanted) / (wanted * (1 - value));
    }
    return wanted / value - 1;
}

}  // namespace

bool IsIdentityShift(const TColorShift& shift)
{
    return shift.hue == 0 && shift.saturation == 0 && shift.lightness == 0;
}

TAlphaColor ShiftColor(TAlphaColor color, const TColorShift& shift)
{
    if (IsIdentityShift(shift))
        return color;
    return (color & 0xFF000000u) | (ShiftStored(color | 0xFF000000u, FactorsOf(shift)) & 0x00FFFFFFu);
}

TColorShift MatchColorShift(TAlphaColor from, TAlphaColor to)
{
    const Hsl source = HslOf(from);
    const Hsl target = HslOf(to);
    TColorShift shift;
    // With a grey source, only lightness is set below.
    if (source.saturation > 0) {
        float degrees = (target.hue - source.hue) * 60;
        // Takes the shorter way round the circle, so 300 degrees becomes -60.
        if (degrees > 180)
            degrees -= 360;
        else if (degrees < -180)
            degrees += 360;
        // A grey target gets a saturation factor of -1, that is -100, so its hue is left at 0.
        shift.hue = target.saturation > 0 ? degrees : 0;
        shift.saturation = SaturationFactor(source.saturation, target.saturation) * 100;
    }
    shift.lightness = LightnessFactor(source.lightness, target.lightness) * 100;
    return shift;
}

TPixelShifter::TPixelShifter(const TColorShift& shift) : factors_(FactorsOf(shift)), identity_(IsIdentityShift(shift))
{
}

TAlphaColor TPixelShifter::shiftPixel(TAlphaColor stored) const
{
    // Transparent pixels come back unchanged, which also keeps Unpremultiply from dividing by
    // zero.
    return identity_ || (stored >> 24) == 0 ? stored : ShiftStored(stored, factors_);
}

void TPixelShifter::applyToRow(const quint32* source, quint32* target, qsizetype count) const
{
    // The identity shift copies the row, or does nothing when working in place.
    if (identity_) {
        if (source != target)
            std::copy(source, source + count, target);
        return;
    }
    qsizetype done = 0;
#ifdef TINTLATHE_SHIFT_AVX2
    if (HasAvx2())
        done = avx2::ShiftRow(source, target, count, factors_);
#endif
    for (qsizetype i = done; i < count; ++i)
        target[i] = shiftPixel(source[i]);
}

void ShiftBitmap(fmx::TBitmap* bitmap, const TColorShift& shift)
{
    // An identity shift returns before the bitmap is even mapped.
    if (IsIdentityShift(shift))
        return;
    const TPixelShifter shifter(shift);
    PassRowsInPlace(bitmap, [&shifter](const quint32* from, quint32* to, qsizetype count) {
        shifter.applyToRow(from, to, count);
    });
}

void ShiftBitmap(const fmx::TBitmap& source, fmx::TBitmap& target, const TColorShift& shift, unsigned threads)
{
    if (IsIdentityShift(shift)) {
        // The identity shift copies source through Assign instead of running a row pass.
        target.Assign(source);
        return;
    }
    const TPixelShifter shifter(shift);
    // Each band's pass refers to the one shared shifter; applyToRow is const, so bands share it
    // without locks.
    PassRowBandsInto(source, target, threads, [&shifter] {
        return [&shifter](const quint32* from, quint32* to, qsizetype count) { shifter.applyToRow(from, to, count); };
    });
}

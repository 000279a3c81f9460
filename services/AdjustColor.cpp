/*
 * Recolours pixels by moving each channel by its own offset and by half of the other two offsets
 * the other way. AdjustColor is the reference for one colour. TPixelAdjuster repeats it over rows,
 * either through three tables filled by calling AdjustColor for every byte, or through an AVX2
 * loop doing its float steps eight pixels at a time, with the table finishing any tail. The
 * AdjustBitmap overloads build one adjuster and hand its row method to the in-place or
 * source-to-target row walker. The row paths keep value-0 pixels at 0; AdjustColor itself does
 * not.
 */
#include "AdjustColor.h"

#include "BitmapRows.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TINTLATHE_ADJUST_AVX2 1
#include <immintrin.h>
#endif

namespace {

quint32 ToChannel(float value)
{
    // Clamps to 0..255, then truncates toward zero, so 254.9 gives 254.
    if (value > 255.0f)
        value = 255.0f;
    else if (value < 0.0f)
        value = 0.0f;
    return static_cast<quint32>(static_cast<int>(value));
}

#ifdef TINTLATHE_ADJUST_AVX2
// Clamping after truncation gives the same byte as clamping before it: the
// values stay far inside the int range and (-1, 0) truncates to 0 either way.
__attribute__((target("avx2"))) inline __m256i ToChannels(__m256 value)
{
    const __m256i truncated = _mm256_cvttps_epi32(value);
    return _mm256_min_epi32(_mm256_max_epi32(truncated, _mm256_setzero_si256()), _mm256_set1_epi32(255));
}

// Returns how many leading pixels it did; the caller finishes the rest.
__attribute__((target("avx2"))) qsizetype AdjustRowAvx2(const quint32* source, quint32* target, qsizetype count,
                                                         float dR, float dG, float dB)
{
    const __m256 fullR = _mm256_set1_ps(dR), fullG = _mm256_set1_ps(dG), fullB = _mm256_set1_ps(dB);
    const __m256 halfR = _mm256_set1_ps(dR / 2), halfG = _mm256_set1_ps(dG / 2), halfB = _mm256_set1_ps(dB / 2);
    const __m256i byteMask = _mm256_set1_epi32(0xFF);
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    qsizetype i = 0;
    // Only whole blocks of eight are done here. With count 13 it does 8 and returns 8, and the
    // lookup does the last 5.
    for (; i + 8 <= count; i += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        __m256 r = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(p, 16), byteMask));
        __m256 g = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(p, 8), byteMask));
        __m256 b = _mm256_cvtepi32_ps(_mm256_and_si256(p, byteMask));
        // Per channel the same three steps, in the same order, as AdjustColor.
        r = _mm256_sub_ps(_mm256_sub_ps(_mm256_add_ps(r, fullR), halfG), halfB);
        g = _mm256_sub_ps(_mm256_add_ps(_mm256_sub_ps(g, halfR), fullG), halfB);
        b = _mm256_add_ps(_mm256_sub_ps(_mm256_sub_ps(b, halfR), halfG), fullB);
        // Alpha comes straight from the source pixel; each clamped channel is shifted back into
        // its byte.
        __m256i out = _mm256_or_si256(_mm256_and_si256(p, alphaMask), _mm256_slli_epi32(ToChannels(r), 16));
        out = _mm256_or_si256(out, _mm256_slli_epi32(ToChannels(g), 8));
        out = _mm256_or_si256(out, ToChannels(b));
        // Lanes whose source pixel is all zero are cleared, matching applyLookup's p == 0 case.
        out = _mm256_andnot_si256(_mm256_cmpeq_epi32(p, _mm256_setzero_si256()), out);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i), out);
    }
    return i;
}
#endif

}  // namespace

fmx::TAlphaColor AdjustColor(fmx::TAlphaColor color, float dR, float dG, float dB)
{
    // Example: 0xFF808080 with dR 10 gives r = 138 and g = b = 128 - 5 = 123, that is 0xFF8A7B7B.
    const quint32 a = color >> 24;
    float r = static_cast<float>((color >> 16) & 0xFFu);
    float g = static_cast<float>((color >> 8) & 0xFFu);
    float b = static_cast<float>(color & 0xFFu);

    // Each statement is one rounded single-precision step; the order matters.
    r = r + dR;
    g = g - dR / 2;
    b = b - dR / 2;
    r = r - dG / 2;
    g = g + dG;
    b = b - dG / 2;
    r = r - dB / 2;
    g = g - dB / 2;
    b = b + dB;

    return (a << 24) | (ToChannel(r) << 16) | (ToChannel(g) << 8) | ToChannel(b);
}

void AdjustBitmap(fmx::TBitmap* bitmap, float dR, float dG, float dB)
{
    const TPixelAdjuster adjuster(dR, dG, dB);
    PassRowsInPlace(bitmap, [&adjuster](const quint32* from, quint32* to, qsizetype count) {
        adjuster.applyToRow(from, to, count);
    });
}

void AdjustBitmap(const fmx::TBitmap& source, fmx::TBitmap& target, float dR, float dG, float dB)
{
    const TPixelAdjuster adjuster(dR, dG, dB);
    PassRowsInto(source, target, [&adjuster](const quint32* from, quint32* to, qsizetype count) {
        adjuster.applyToRow(from, to, count);
    });
}

TPixelAdjuster::TPixelAdjuster(float dR, float dG, float dB, TAdjustKernel kernel)
    : dR_(dR), dG_(dG), dB_(dB), kernel_(kernel == TAdjustKernel::Avx2 ? BestKernel() : kernel)
{
    // A grey input v, v, v gives every channel's result for byte v at once, because each channel's
    // result depends only on its own byte. The masks keep that channel's part.
    for (quint32 v = 0; v < 256; ++v) {
        const quint32 adjusted = AdjustColor((v << 16) | (v << 8) | v, dR, dG, dB);
        red_[v] = adjusted & 0x00FF0000u;
        green_[v] = adjusted & 0x0000FF00u;
        blue_[v] = adjusted & 0x000000FFu;
    }
}

TAdjustKernel TPixelAdjuster::BestKernel()
{
#ifdef TINTLATHE_ADJUST_AVX2
    // The processor is asked once; the answer is cached in a function-local static.
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    if (hasAvx2)
        return TAdjustKernel::Avx2;
#endif
    return TAdjustKernel::Lookup;
}

void TPixelAdjuster::applyToRow(const quint32* source, quint32* target, qsizetype count) const
{
    qsizetype done = 0;
#ifdef TINTLATHE_ADJUST_AVX2
    if (kernel_ == TAdjustKernel::Avx2)
        done = AdjustRowAvx2(source, target, count, dR_, dG_, dB_);
#endif
    // With the lookup kernel, done stays 0 and the whole row goes here; with AVX2, only the tail
    // of fewer than eight pixels.
    applyLookup(source + done, target + done, count - done);
}

void TPixelAdjuster::applyLookup(const quint32* source, quint32* target, qsizetype count) const
{
    for (qsizetype i = 0; i < count; ++i) {
        const quint32 p = source[i];
        target[i] = p == 0 ? 0 : lookup(p);
    }
}

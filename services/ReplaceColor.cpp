/*
 * Replaces colours in bitmaps, either one exact stored value by another or, with a tolerance,
 * every colour near find in Oklab, moved toward replace by a weight that falls with distance.
 * TToleranceReplacer works out find's straight channels, the find-to-replace move and find's Oklab
 * once, and keeps a pixel cache of its own, so applyToRow is not const and each band needs its own
 * replacer. applyToRow and both tolerant ReplaceBitmapColor overloads fall back to exact
 * replacement when the tolerance is not above 0.
 */
#include "ReplaceColor.h"

#include "BitmapRows.h"
#include "Oklab.h"

#include <algorithm>

void ReplaceColorInRow(quint32* pixels, qsizetype count, fmx::TAlphaColor find, fmx::TAlphaColor replace)
{
    // Source and target may alias, because each pixel is read before it is written at the same
    // index.
    ReplaceColorInRow(pixels, pixels, count, find, replace);
}

void ReplaceColorInRow(const quint32* source, quint32* target, qsizetype count, fmx::TAlphaColor find,
                       fmx::TAlphaColor replace)
{
    // Written as a select so that the compiler vectorises it.
    for (qsizetype i = 0; i < count; ++i)
        target[i] = source[i] == find ? replace : source[i];
}

void ReplaceBitmapColor(fmx::TBitmap* bitmap, fmx::TAlphaColor find, fmx::TAlphaColor replace)
{
    if (bitmap == nullptr || bitmap->IsEmpty())
        return;
    fmx::TBitmapMapping mapping(*bitmap, fmx::TMapAccess::Write);
    // Matching is on stored, premultiplied values, so a partly transparent pixel matches only a
    // find with the same alpha and the same premultiplied bytes.
    if (!mapping || find == replace)
        return;
    fmx::TBitmapData& data = mapping.Data();
    for (int y = 0; y < data.Height; ++y)
        ReplaceColorInRow(data.Scanline(y), data.Width, find, replace);
}

void ReplaceBitmapColor(const fmx::TBitmap& source, fmx::TBitmap& target, fmx::TAlphaColor find,
                        fmx::TAlphaColor replace)
{
    PassRowsInto(source, target, [find, replace](const quint32* from, quint32* to, qsizetype count) {
        ReplaceColorInRow(from, to, count, find, replace);
    });
}

namespace {

constexpr size_t kCacheSize = 4096;

size_t CacheSlot(quint32 stored)
{
    // The product wraps to 32 bits, and its top 12 bits pick one of the 4096 slots.
    return size_t((stored * 2654435761u) >> 20) & (kCacheSize - 1);
}

float StraightChannel(fmx::TAlphaColor color, int shift)
{
    const quint32 alpha = color >> 24;
    const float channel = float((color >> shift) & 0xFFu);
    // Divides by alpha and caps at 1, so alpha 128 with channel 64 gives 0.5. At alpha 0 the byte
    // is read over 255 instead.
    return alpha == 0 ? channel / 255.0f : std::min(channel / float(alpha), 1.0f);
}

quint32 StoredChannel(float straight, float alpha)
{
    // Premultiplies and rounds: 0.5 at alpha 128 gives 64.5, which truncates to 64.
    return quint32(int(std::clamp(straight, 0.0f, 1.0f) * alpha + 0.5f));
}

}  // namespace

float ToleranceWeight(float x)
{
    // Linear in the middle, where an anti-aliased edge's shades lie (they
    // then move by their share of find), with quadratic ends that meet it
    // smoothly: flat at find, so its quantised neighbours move fully, and
    // flat at the tolerance, so no contour shows where the move stops.
    constexpr float end = 0.1f, slope = 1.0f / (1.0f - end);
    // x is the distance over the tolerance, from 0 to 1. With slope 1/0.9 the pieces meet: at 0.1
    // both give about 0.944, the middle gives 0.5 at 0.5, and the end reaches 0 at 1.
    if (x <= end)
        return 1.0f - slope * x * x / (2.0f * end);
    if (x >= 1.0f - end) {
        const float left = 1.0f - x;
        return slope * left * left / (2.0f * end);
    }
    return 0.5f - slope * (x - 0.5f);
}

TToleranceReplacer::TToleranceReplacer(const TToleranceReplacement& replacement)
    : replacement_(replacement), cache_(replacement.tolerance > 0 ? kCacheSize : 0)
{
    const fmx::TAlphaColor find = replacement.find, replace = replacement.replace;
    find_ = {StraightChannel(find, 16), StraightChannel(find, 8), StraightChannel(find, 0)};
    // The move is replace minus find in each straight channel, so a pixel at find with weight 1
    // lands on replace's channels.
    move_ = {StraightChannel(replace, 16) - find_.r, StraightChannel(replace, 8) - find_.g,
             StraightChannel(replace, 0) - find_.b};
    const TOklab lab = OklabOf(UnpremultipliedColor(find));
    findL_ = lab.l;
    findA_ = lab.a;
    findB_ = lab.b;
}

fmx::TAlphaColor TToleranceReplacer::replacePixel(fmx::TAlphaColor stored) const
{
    const quint32 alpha = stored >> 24;
    if (alpha == 0)
        return stored;
    const float distance = OklabDistance(OklabOf(UnpremultipliedColor(stored)), {findL_, findA_, findB_});
    // Written negated so that a NaN distance or tolerance leaves the pixel as it is.
    if (!(distance < replacement_.tolerance))
        return stored;
    const float weight = ToleranceWeight(distance / replacement_.tolerance);
    const float a = float(alpha);
    // Alpha is kept and only the colour moves, with each channel clamped to 0–1 before it is
    // premultiplied again.
    return (stored & 0xFF000000u) | StoredChannel(StraightChannel(stored, 16) + weight * move_.r, a) << 16
        | StoredChannel(StraightChannel(stored, 8) + weight * move_.g, a) << 8
        | StoredChannel(StraightChannel(stored, 0) + weight * move_.b, a);
}

void TToleranceReplacer::applyToRow(const quint32* source, quint32* target, qsizetype count)
{
    if (!(replacement_.tolerance > 0)) {
        ReplaceColorInRow(source, target, count, replacement_.find, replacement_.replace);
        return;
    }
    // UI bitmaps are runs and a few hundred colours: the run and the cache
    // answer nearly every pixel.
    quint32 last = 0, lastReplaced = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const quint32 p = source[i];
        // Alpha-0 pixels pass through untouched and never update last. A repeat of the previous
        // pixel reuses its result without a cache lookup.
        if (p == last || (p >> 24) == 0) {
            target[i] = p == last ? lastReplaced : p;
            continue;
        }
        CacheEntry& entry = cache_[CacheSlot(p)];
        // Direct-mapped: a colliding colour overwrites the slot, and the colour that was there is
        // computed afresh when it comes back. Pixels that reach this point always have non-zero
        // alpha.
        if (entry.stored != p)
            entry = {p, replacePixel(p)};
        last = p;
        lastReplaced = entry.replaced;
        target[i] = lastReplaced;
    }
}

void ReplaceBitmapColor(fmx::TBitmap* bitmap, const TToleranceReplacement& replacement)
{
    if (!(replacement.tolerance > 0)) {
        ReplaceBitmapColor(bitmap, replacement.find, replacement.replace);
        return;
    }
    TToleranceReplacer replacer(replacement);
    // One replacer serves the whole bitmap, so its cache carries over from row to row.
    PassRowsInPlace(bitmap, [&replacer](const quint32* from, quint32* to, qsizetype count) {
        replacer.applyToRow(from, to, count);
    });
}

void ReplaceBitmapColor(const fmx::TBitmap& source, fmx::TBitmap& target, const TToleranceReplacement& replacement,
                        unsigned threads)
{
    if (!(replacement.tolerance > 0)) {
        ReplaceBitmapColor(source, target, replacement.find, replacement.replace);
        return;
    }
    // Each band its own replacer: the cache needs no lock.
    PassRowBandsInto(source, target, threads, [&replacement] {
        // The factory runs once per band, so each band's lambda owns its own replacer and cache.
        // The lambda is mutable because applyToRow changes the cache.
        return [replacer = TToleranceReplacer(replacement)](const quint32* from, quint32* to, qsizetype count) mutable {
            replacer.applyToRow(from, to, count);
        };
    });
}

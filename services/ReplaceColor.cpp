#include "ReplaceColor.h"

#include "BitmapRows.h"

void ReplaceColorInRow(quint32* pixels, qsizetype count, fmx::TAlphaColor find, fmx::TAlphaColor replace)
{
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

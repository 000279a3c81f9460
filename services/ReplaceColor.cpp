#include "ReplaceColor.h"

void ReplaceColorInRow(quint32* pixels, qsizetype count, fmx::TAlphaColor find, fmx::TAlphaColor replace)
{
    // Written as a select so that the compiler vectorises it.
    for (qsizetype i = 0; i < count; ++i)
        pixels[i] = pixels[i] == find ? replace : pixels[i];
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

#pragma once

#include <QStringView>

namespace fmx {

// Narrows text into out, which has room for text.size() bytes; false when a
// character is outside ASCII, and out then holds bytes to be overwritten.
// Names are nearly always ASCII, so one pass both checks and copies them.
inline bool narrowIfAscii(char* out, QStringView text)
{
    char16_t all = 0;
    const char16_t* in = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        all |= in[i];
        out[i] = char(in[i]);
    }
    return all < 0x80;
}

}  // namespace fmx

#pragma once

#include <QByteArray>

// Fixtures are written with "\n"; the written form ends lines with CR LF.
inline QByteArray crlf(const char* text)
{
    QByteArray bytes(text);
    bytes.replace("\n", "\r\n");
    return bytes;
}

#include "StyleReader.h"

#include "BinaryObjectStream.h"
#include "IndexedStyle.h"
#include "TextStyle.h"
#include "framework/core/Exception.h"

#include <algorithm>

namespace fmx {

std::unique_ptr<StyleObject> readStyle(QByteArrayView data, const QString& sourceName, QStringList* warnings)
{
    if (data.startsWith(kIndexedStyleSignature))
        return readIndexedStyle(data, sourceName);
    if (data.startsWith(kLegacyStyleSignature))
        return readLegacyBinaryStyle(data, sourceName);
    if (data.startsWith(kBinaryStreamSignature))
        return readBinaryObjectStream(data, sourceName);
    if (IsFmxStyleSignature(data))
        throw EReadError(QStringLiteral("%1: byte 0: unknown binary style version \"%2\"")
                             .arg(sourceName, QString::fromLatin1(data.first(std::min<qsizetype>(data.size(), 13)))));
    return readTextStyle(data, sourceName, warnings);
}

}  // namespace fmx

#include "StyleReader.h"

#include "TextStyle.h"

namespace fmx {

std::unique_ptr<StyleObject> readStyle(QByteArrayView data, const QString& sourceName)
{
    return readTextStyle(data, sourceName);
}

}  // namespace fmx

#pragma once

#include "StyleTree.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

namespace fmx {

// Reads a style in whichever encoding its first bytes announce; throws
// EReadError naming sourceName when the bytes are no style.
std::unique_ptr<StyleObject> readStyle(QByteArrayView data, const QString& sourceName);

}  // namespace fmx

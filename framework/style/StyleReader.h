#pragma once

#include "StyleEvents.h"
#include "StyleTree.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>

namespace fmx {

// Reads a style in whichever encoding its first bytes announce; throws
// EReadError naming sourceName when the bytes are no style. What a reader
// skipped without keeping it is described in warnings when given.
void readStyle(QByteArrayView data, const QString& sourceName, StyleEventSink& sink, QStringList* warnings = nullptr);
std::unique_ptr<StyleObject> readStyle(QByteArrayView data, const QString& sourceName,
                                       QStringList* warnings = nullptr);

}  // namespace fmx

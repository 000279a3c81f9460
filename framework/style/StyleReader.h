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
// skipped without keeping it is described in warnings when given. A
// progress, when given, counts the bytes read as its steps.
void readStyle(QByteArrayView data, const QString& sourceName, StyleEventSink& sink, QStringList* warnings = nullptr,
               TProgress* progress = nullptr);
std::unique_ptr<StyleObject> readStyle(QByteArrayView data, const QString& sourceName,
                                       QStringList* warnings = nullptr, TProgress* progress = nullptr);

}  // namespace fmx

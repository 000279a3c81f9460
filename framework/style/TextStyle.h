#pragma once

// The text encoding of a style (".style"): one object per "object ... end"
// block, one property per line. Reading treats the bytes as hostile: nesting
// is limited, every token is checked, and a failure throws EReadError naming
// the source, the line and what was expected.

#include "StyleTree.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>

namespace fmx {

// Input the reader accepts but does not keep (stray "end" lines after the
// root) is described in warnings when given.
std::unique_ptr<StyleObject> readTextStyle(QByteArrayView data, const QString& sourceName,
                                           QStringList* warnings = nullptr);

// CR LF line ends, two spaces per level, a UTF-8 byte-order mark exactly when
// the tree holds a character outside ASCII. Transient properties are skipped.
// Attachments must already be stored into properties.
QByteArray writeTextStyle(const StyleObject& root);

// A float as the text encoding writes it: 16 significant digits, fixed with
// 18 decimals, scientific from 1e15 up and below 1e-18, then the type suffix;
// more digits where those would not read back as the same value.
QByteArray formatTextFloat(const FloatValue& value);

}  // namespace fmx

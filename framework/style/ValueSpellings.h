#pragma once

// Older style files write enumeration values with a type prefix
// (Fill.Kind = bkGradient, Align = alClient, Sides = [sdTop], taLeading).
// One table says which prefix each property takes, for every reader of values.

#include <QString>
#include <QStringView>

namespace fmx {

// The value as newer files write it: without the prefix the property (the
// last segment of a dotted path) takes in older files, else unchanged.
QString CurrentSpelling(QStringView path, const QString& value);

}  // namespace fmx

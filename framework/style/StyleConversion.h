#pragma once

// Converting a style file to another encoding as it is read, without
// building its tree: time and memory go to the output alone.

#include "StyleBook.h"
#include "framework/core/Progress.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

class QIODevice;

namespace fmx {

struct ConversionReport {
    // What the reader skipped without keeping it, as readStyle reports it.
    QStringList readWarnings;
    // The root's own properties the indexed encoding has no room for.
    QStringList droppedRootProperties;
};

// Reads a style in whichever encoding its bytes announce and writes it to out
// in format, as writing the tree read from them would, except that every
// property is written as it stands in the file: a name given twice is kept
// twice, and dotted names keep their order. A text output may be written
// twice over from the start, so out must be able to seek to 0. Throws
// EReadError for damaged input, Exception for what format cannot hold and
// EFileError when out refuses bytes. A progress, when given, counts the
// bytes read as its steps.
ConversionReport convertStyle(QByteArrayView data, const QString& sourceName, QIODevice& out, TStyleFormat format,
                              TProgress* progress = nullptr);

}  // namespace fmx

/*
 * Chooses a reader from the first bytes of data and passes its events to a sink, wrapping the sink
 * in ProgressSink when progress is given. The tree overload hands in a StyleTreeBuilder and
 * returns the root it built.
 */
#include "StyleReader.h"

#include "BinaryObjectStream.h"
#include "IndexedStyle.h"
#include "TextStyle.h"
#include "framework/core/Exception.h"

#include <algorithm>

namespace fmx {

namespace {

void readStyleBytes(QByteArrayView data, const QString& sourceName, StyleEventSink& sink, QStringList* warnings)
{
    // The three known signatures are tested before the general IsFmxStyleSignature check, so only
    // an unrecognised binary version throws. Bytes with no signature go to the text reader, the
    // only reader given warnings.
    if (data.startsWith(kIndexedStyleSignature))
        readIndexedStyle(data, sourceName, sink);
    else if (data.startsWith(kLegacyStyleSignature))
        readLegacyBinaryStyle(data, sourceName, sink);
    else if (data.startsWith(kBinaryStreamSignature))
        readBinaryObjectStream(data, sourceName, sink);
    else if (IsFmxStyleSignature(data))
        throw EReadError(QStringLiteral("%1: byte 0: unknown binary style version \"%2\"")
                             .arg(sourceName, QString::fromLatin1(data.first(std::min<qsizetype>(data.size(), 13)))));
    else
        readTextStyle(data, sourceName, sink, warnings);
}

}  // namespace

void readStyle(QByteArrayView data, const QString& sourceName, StyleEventSink& sink, QStringList* warnings,
               TProgress* progress)
{
    if (!progress) {
        readStyleBytes(data, sourceName, sink, warnings);
        return;
    }
    ProgressSink counting(sink, *progress, data.size());
    readStyleBytes(data, sourceName, counting, warnings);
    // A final report at data.size() brings the count to the full size, however few offsets the
    // reader reported.
    counting.reached(data.size());
}

std::unique_ptr<StyleObject> readStyle(QByteArrayView data, const QString& sourceName, QStringList* warnings,
                                       TProgress* progress)
{
    StyleTreeBuilder tree;
    readStyle(data, sourceName, tree, warnings, progress);
    return tree.takeRoot();
}

}  // namespace fmx

#include "StyleConversion.h"

#include "BinaryObjectStream.h"
#include "IndexedStyle.h"
#include "StyleReader.h"
#include "TextStyle.h"
#include "framework/core/Exception.h"
#include "framework/core/Files.h"

#include <QIODevice>

namespace fmx {

namespace {

void convertToText(QByteArrayView data, const QString& sourceName, QIODevice& out, ConversionReport& report,
                   bool byteOrderMark, TProgress* progress)
{
    TextStyleStreamWriter writer(out, byteOrderMark);
    readStyle(data, sourceName, writer, &report.readWarnings, progress);
    writer.finish();
}

}  // namespace

ConversionReport convertStyle(QByteArrayView data, const QString& sourceName, QIODevice& out, TStyleFormat format,
                              TProgress* progress)
{
    ConversionReport report;
    switch (format) {
    case TStyleFormat::Text:
        try {
            convertToText(data, sourceName, out, report, false, progress);
        } catch (const TextStyleStreamWriter::NeedsByteOrderMark&) {
            // The text with the mark is longer than any part written without
            // it, so nothing of the first try is left behind.
            if (!out.seek(0))
                throw EFileError(QStringLiteral("Cannot write %1 again from its start. %2")
                                     .arg(DeviceName(out), out.errorString()));
            report = {};
            convertToText(data, sourceName, out, report, true, progress);
        }
        break;
    case TStyleFormat::Indexed: {
        // Binary output is shorter than text input and about as long as
        // binary input, so the input's size is nearly always room enough.
        IndexedStyleWriter writer(data.size());
        readStyle(data, sourceName, writer, &report.readWarnings, progress);
        writer.writeTo([&out](QByteArrayView bytes) { WriteAll(out, bytes); });
        report.droppedRootProperties = writer.droppedRootProperties();
        break;
    }
    case TStyleFormat::Binary: {
        BinaryWriter bytes;
        bytes.reserve(data.size());
        BinaryStreamWriter writer(bytes);
        readStyle(data, sourceName, writer, &report.readWarnings, progress);
        WriteAll(out, bytes.bytes());
        break;
    }
    }
    return report;
}

}  // namespace fmx

#pragma once

// The text encoding of a style (".style"): one object per "object ... end"
// block, one property per line. Reading treats the bytes as hostile: nesting
// is limited, every token is checked, and a failure throws EReadError naming
// the source, the line and what was expected.

#include "StyleEvents.h"
#include "StyleTree.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>

class QIODevice;

namespace fmx {

// Input the reader accepts but does not keep (stray "end" lines after the
// root) is described in warnings when given.
void readTextStyle(QByteArrayView data, const QString& sourceName, StyleEventSink& sink,
                   QStringList* warnings = nullptr);
std::unique_ptr<StyleObject> readTextStyle(QByteArrayView data, const QString& sourceName,
                                           QStringList* warnings = nullptr);

// CR LF line ends, two spaces per level, a UTF-8 byte-order mark exactly when
// the tree holds a character outside ASCII. Transient properties are skipped.
// Attachments must already be stored into properties.
QByteArray writeTextStyle(const StyleObject& root);

// Writes what a reader reports as writeTextStyle writes the tree, to out as
// it goes, never holding more than a chunk of the text.
class TextStyleStreamWriter final : public StyleEventSink {
public:
    // The byte-order mark must come first. Without it, a character outside
    // ASCII met after the first chunk has gone out throws
    // NeedsByteOrderMark: write the text again with the mark.
    struct NeedsByteOrderMark {};

    TextStyleStreamWriter(QIODevice& out, bool byteOrderMark);
    ~TextStyleStreamWriter() override;

    void beginObject(const ObjectHeader& header) override;
    void property(std::span<const QString> name, Value value) override;
    void endObject() override;
    // Writes what is still held. Throws EFileError when out refuses bytes.
    void finish();

private:
    struct Output;
    std::unique_ptr<Output> output_;
};

// A float as the text encoding writes it: 16 significant digits, fixed with
// 18 decimals, scientific from 1e15 up and below 1e-18, then the type suffix;
// more digits where those would not read back as the same value.
QByteArray formatTextFloat(const FloatValue& value);

}  // namespace fmx

/*
 * Loads a style into the book from a file, a stream or bytes already in memory, and writes a tree
 * out in one of three encodings. Every non-empty load and every setStyle first passes through
 * discardStyle, which drops the tree, increments the generation and raises OnStyleReplaced. Only
 * after that is the new tree read or taken, so a read that throws leaves root_ null.
 */
#include "StyleBook.h"

#include "BinaryObjectStream.h"
#include "IndexedStyle.h"
#include "StyleReader.h"
#include "TextStyle.h"
#include "framework/core/Exception.h"
#include "framework/core/Files.h"

#include <QIODevice>

#include <algorithm>

namespace fmx {

TStyleBook::TStyleBook()
    : root_(std::make_unique<StyleObject>(QStringLiteral("TStyleContainer")))
{
}

void TStyleBook::LoadFromFile(const QString& fileName)
{
    LoadFromBytes(ReadWholeFile(fileName), fileName);
}

void TStyleBook::LoadFromStream(QIODevice& stream)
{
    if (!stream.isReadable())
        throw EFileError(QStringLiteral("Cannot read %1: it is not open for reading").arg(DeviceName(stream)));
    LoadFromBytes(stream.readAll(), DeviceName(stream));
}

// Empty data returns before discardStyle, so the current tree, its generation and the last
// warnings all stay as they were.
void TStyleBook::LoadFromBytes(QByteArray data, const QString& sourceName)
{
    if (data.isEmpty())
        return;
    // Discarding comes before the read, so an EReadError from readStyle leaves Style() null rather
    // than the old tree.
    discardStyle();
    readWarnings_.clear();
    root_ = readStyle(data, sourceName, &readWarnings_);
}

void TStyleBook::setStyle(std::unique_ptr<StyleObject> root)
{
    discardStyle();
    root_ = std::move(root);
}

// generation_ is incremented only here. Because both setStyle and every non-empty load come
// through this function, StyleGeneration changes even when the new tree is allocated at the old
// address.
void TStyleBook::discardStyle()
{
    root_.reset();
    ++generation_;
    if (OnStyleReplaced)
        OnStyleReplaced();
}

void TStyleStreaming::SaveToStream(StyleObject& root, QIODevice& stream, TStyleFormat format)
{
    // Attachments are stored into the tree before encoding, so the written bytes carry their
    // current state.
    root.storeAttachments();
    QByteArray bytes;
    switch (format) {
    case TStyleFormat::Text: bytes = writeTextStyle(root); break;
    case TStyleFormat::Indexed: bytes = writeIndexedStyle(root); break;
    case TStyleFormat::Binary: bytes = writeBinaryObjectStream(root); break;
    }
    WriteAll(stream, bytes);
}

TStyleFormat StyleFormatForFileName(const QString& fileName)
{
    // Each lastIndexOf gives -1 when absent. "a/b.fsf" has its dot at 3, after the delimiter at 1,
    // and ".fsf" matches, so it is Indexed. "dir.v2/a" has its dot at 3, before the delimiter at
    // 6, so it is Text, as are "b.FSF" and "b.fsf.bak".
    const qsizetype delimiter = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const bool indexed = dot > delimiter && QStringView(fileName).mid(dot) == QLatin1String(".fsf");
    return indexed ? TStyleFormat::Indexed : TStyleFormat::Text;
}

}  // namespace fmx

#pragma once

// The style book that holds the window's style tree, and the writer of a
// whole style in a chosen encoding.

#include "StyleTree.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;

namespace fmx {

class TStyleBook {
public:
    // Starts with an empty TStyleContainer root.
    TStyleBook();

    // A file or stream of zero bytes is ignored and the current tree stays.
    // Otherwise the current tree is discarded first, so a damaged style
    // leaves no style (Style() is nullptr) when the error is thrown.
    // A file that cannot be opened or read throws EFileError and changes nothing.
    void LoadFromFile(const QString& fileName);
    // Reads from the stream's current position to its end.
    void LoadFromStream(QIODevice& stream);
    // Bytes already in memory, as a file's; sourceName is what errors name.
    void LoadFromBytes(QByteArray data, const QString& sourceName);

    // The root of the current tree; nullptr after a failed load.
    StyleObject* Style() const { return root_.get(); }
    // Changes whenever the tree is replaced or discarded. A new tree may be
    // allocated where the old one was, so its address cannot tell them apart.
    quint64 StyleGeneration() const { return generation_; }
    // What the last load skipped without keeping it, one line each.
    const QStringList& ReadWarnings() const { return readWarnings_; }
    // Hands the book a tree (a built-in style, a tree made in code).
    void setStyle(std::unique_ptr<StyleObject> root);

    // Raised as soon as the current tree is gone, before a new one is read,
    // so whoever points into the tree can let go even when the read fails.
    std::function<void()> OnStyleReplaced;

private:
    void discardStyle();

    std::unique_ptr<StyleObject> root_;
    quint64 generation_ = 0;
    QStringList readWarnings_;
};

enum class TStyleFormat { Indexed, Binary, Text };

// The encoding a file name asks for: the indexed one when the part from the
// last "." after the last path delimiter is exactly ".fsf", case included;
// text otherwise.
TStyleFormat StyleFormatForFileName(const QString& fileName);

class TStyleStreaming {
public:
    // Stores every attachment into the tree, then writes the tree below and
    // including root. Throws EFileError when the stream refuses the bytes.
    static void SaveToStream(StyleObject& root, QIODevice& stream, TStyleFormat format);
};

}  // namespace fmx

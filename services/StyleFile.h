#pragma once

// Opening a style file for editing, shared by the window and the
// command-line tool so both see the same tree.

#include "framework/core/Progress.h"
#include "framework/style/StyleBook.h"

#include <QString>
#include <QStringList>

#include <memory>

// Writes the style in that file name's encoding to a temporary file beside
// it, renamed over it only when complete: a failed or interrupted save
// leaves the old file as it was and no partial file. Throws EFileError
// naming the file and the system's reason. A progress, when given, counts
// a step per object below the root (their changed bitmaps are encoded
// then) and one for the writing; cancelled, the old file stays.
void SaveStyleFile(fmx::StyleObject& style, const QString& fileName, fmx::TProgress* progress = nullptr);

// Loads the file into the book: a binary style (indexed or object stream)
// as it is, any other as text without the lines that mention
// "PlatformTarget" or "MobilePlatform" (they tie a style to one platform).
// Read errors name the file and its lines as they are on disk. A damaged
// style leaves the book without a style, as its loads do.
void LoadStyleFileInto(fmx::TStyleBook& book, const QString& fileName);

// A style file read as LoadStyleFileInto reads it, into a tree of its own,
// so that nothing else changes when reading fails. A file without bytes
// holds no style and is an error.
struct TStyleFileContents {
    std::unique_ptr<fmx::StyleObject> root;
    fmx::TStyleFormat encoding = fmx::TStyleFormat::Text;
    QStringList warnings;
};
// A progress, when given, counts the bytes read.
TStyleFileContents ReadStyleFile(const QString& fileName, fmx::TProgress* progress = nullptr);

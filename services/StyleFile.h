#pragma once

// Opening a style file for editing, shared by the window and the
// command-line tool so both see the same tree.

#include "framework/style/StyleBook.h"

#include <QString>

// Loads the file into the book: a file in the indexed encoding as it is,
// any other as text without the lines that mention "PlatformTarget" or
// "MobilePlatform" (they tie a style to one platform). Read errors name the
// file. A damaged style leaves the book without a style, as its loads do.
void LoadStyleFileInto(fmx::TStyleBook& book, const QString& fileName);

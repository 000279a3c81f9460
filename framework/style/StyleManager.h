#pragma once

// The style manager's registry of the built-in platform styles. Their data is
// embedded in the executable by the resources library as ":/styles/<name>.fsf";
// this library only reads it, so it never depends on the generated data.

#include "StyleTree.h"

#include <QString>

namespace fmx {

class TStyleManager {
public:
    // The built-in style of that name ("win10style"; case does not matter):
    // read on first use and kept for the rest of the run, so every call returns
    // the same tree, owned by the manager. nullptr when there is no such style.
    // A damaged resource throws the reader's EReadError.
    static StyleObject* GetStyleResource(const QString& name);

    // Names of the embedded styles, sorted.
    static QStringList StyleResourceNames();
};

}  // namespace fmx

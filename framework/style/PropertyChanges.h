#pragma once

// What a piece of work changed in the properties of a tree, kept so that it
// can be taken back and made again exactly. Every change of a property goes
// through StyleObject::setProperty, which tells the recorder of the running
// work; a recorder keeps each top-level property's value (or its absence)
// the first time it changes, never a copy of the tree.

#include "StyleTree.h"

#include <QSet>

#include <optional>
#include <vector>

namespace fmx {

class TPropertyChanges {
public:
    bool empty() const { return changes_.empty(); }
    // What the kept values take in memory, roughly.
    qsizetype heldBytes() const;
    // Puts the kept values back and keeps the ones they replace instead, so
    // calling it again makes the change anew.
    void swapWithTree();

private:
    friend class TPropertyRecorder;
    struct Change {
        StyleObject* object;
        QString name;                  // one segment: the property as the object holds it
        std::optional<Property> other; // the value not in the tree; empty: the property is absent
        size_t position;               // where it stands among the object's properties
    };
    // Swapped back in the reverse order, so a property added after another
    // is taken away first and every position holds.
    bool forward_ = false;
    std::vector<Change> changes_;
};

// Records, while it exists, the properties that change in any tree on this
// thread. Recorders nest: the inner one records, the outer waits.
class TPropertyRecorder {
public:
    TPropertyRecorder();
    ~TPropertyRecorder();
    TPropertyRecorder(const TPropertyRecorder&) = delete;
    TPropertyRecorder& operator=(const TPropertyRecorder&) = delete;

    // What was recorded so far; the recorder starts empty again.
    TPropertyChanges take();

    // Called by StyleObject::setProperty before path (dotted) changes.
    static void willChange(StyleObject& object, const QString& path);

private:
    void record(StyleObject& object, const QString& name);

    TPropertyRecorder* outer_;
    TPropertyChanges changes_;
    QSet<QPair<const StyleObject*, QString>> seen_;  // the names in lower case
};

}  // namespace fmx

#pragma once

// A style as its readers meet it, in file order: an object opens, its
// properties follow one by one under their whole dotted names, its children
// open and close, and it closes. A reader reports to a sink: one sink builds
// the tree, others write an encoding as the reader goes, so a conversion
// needs no tree and no more memory than its output.

#include "PropertyListBuilder.h"
#include "framework/core/Progress.h"
#include "StyleTree.h"

#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace fmx {

class StyleEventSink {
public:
    virtual ~StyleEventSink() = default;

    virtual void beginObject(const ObjectHeader& header) = 0;
    // name: the segments of the dotted name as written, at least one. Every
    // property of an object comes before its first child.
    virtual void property(std::span<const QString> name, Value value) = 0;
    virtual void endObject() = 0;
    // How far into its bytes the reader is, before an object; readers that
    // can tell cheaply say so, in growing offsets.
    virtual void reached(qsizetype /*offset*/) {}
};

// Passes the events on to sink and counts the bytes read as steps of progress.
class ProgressSink final : public StyleEventSink {
public:
    ProgressSink(StyleEventSink& sink, TProgress& progress, qsizetype size) : sink_(sink), progress_(progress)
    {
        progress_.Start(size);
    }
    void beginObject(const ObjectHeader& header) override { sink_.beginObject(header); }
    void property(std::span<const QString> name, Value value) override { sink_.property(name, std::move(value)); }
    void endObject() override { sink_.endObject(); }
    void reached(qsizetype offset) override
    {
        ProgressStep(&progress_, offset - offset_);
        offset_ = offset;
    }

private:
    StyleEventSink& sink_;
    TProgress& progress_;
    qsizetype offset_ = 0;
};

// Reports a tree as a reader would report the file it writes.
void emitStyleTree(const StyleObject& root, StyleEventSink& sink);

// Builds the tree: dotted names nest, and a name met again replaces its value.
class StyleTreeBuilder final : public StyleEventSink {
public:
    void beginObject(const ObjectHeader& header) override;
    void property(std::span<const QString> name, Value value) override;
    void endObject() override;

    // The root once it has ended.
    std::unique_ptr<StyleObject> takeRoot() { return std::move(root_); }

private:
    // Hands the open object its properties, built apart until now.
    void storeProperties();

    std::unique_ptr<StyleObject> root_;
    std::vector<StyleObject*> open_;
    std::vector<Property> properties_;  // of open_.back(), until stored
    std::optional<PropertyListBuilder> builder_;
};

}  // namespace fmx

/*
 * Replays a tree as sink events, and builds a tree from such events. The builder collects the open
 * object's properties in one reused list through a PropertyListBuilder. It moves them into the
 * object when a child opens or the object ends.
 */
#include "StyleEvents.h"

namespace fmx {

void emitStyleTree(const StyleObject& root, StyleEventSink& sink)
{
    sink.beginObject(root);
    forEachStoredProperty(root.properties, [&sink](std::span<const QString> name, const Value& value) {
        sink.property(name, value);
    });
    for (const auto& child : root.children())
        emitStyleTree(*child, sink);
    sink.endObject();
}

void StyleTreeBuilder::beginObject(const ObjectHeader& header)
{
    // All properties come before the first child, so a child opening means the parent's list is
    // complete.
    storeProperties();
    auto object = std::make_unique<StyleObject>();
    // Only the header part of the new object is assigned.
    static_cast<ObjectHeader&>(*object) = header;
    StyleObject* opened = object.get();
    if (open_.empty())
        root_ = std::move(object);
    else
        open_.back()->addChild(std::move(object));
    open_.push_back(opened);
    builder_.emplace(properties_);
}

void StyleTreeBuilder::property(std::span<const QString> name, Value value)
{
    Q_ASSERT(builder_);
    builder_->add(name, std::move(value));
}

void StyleTreeBuilder::endObject()
{
    storeProperties();
    open_.pop_back();
}

// builder_ is empty once stored, so a parent that stored at its first child's opening stores
// nothing at its end.
void StyleTreeBuilder::storeProperties()
{
    if (!builder_)
        return;
    moveProperties(properties_, open_.back()->properties);
    builder_.reset();
}

}  // namespace fmx

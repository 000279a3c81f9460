/*
 * Keeps the undo and redo data for property edits. A thread-local pointer names the innermost live
 * TPropertyRecorder. willChange passes each change to that recorder, which keeps the first value
 * (or absence) and the position of every object and top-level name pair. swapWithTree exchanges
 * those kept values with the tree's current ones, alternating the walk direction on each call.
 * heldBytes estimates the memory of the kept values through bytesOf.
 */
#include "PropertyChanges.h"

#include <algorithm>
#include <utility>

namespace fmx {

namespace {

// Construction pushes a recorder and destruction pops it, so recorders must be destroyed in
// reverse order of creation, as scoped objects are.
thread_local TPropertyRecorder* currentRecorder = nullptr;

qsizetype bytesOf(const std::vector<Property>& properties);

// A rough estimate: the Value itself plus its payload, recursing into lists, sub-objects and
// collections. A QString "abc" counts as sizeof(Value) + 6.
qsizetype bytesOf(const Value& value)
{
    qsizetype bytes = sizeof(Value);
    if (const auto* text = value.as<QString>())
        bytes += text->size() * qsizetype(sizeof(QChar));
    else if (const auto* ident = value.as<Ident>())
        bytes += ident->name.size() * qsizetype(sizeof(QChar));
    else if (const auto* binary = value.as<BinaryValue>())
        bytes += binary->bytes.size();
    else if (const auto* list = value.as<ListValue>())
        for (const Value& item : list->items)
            bytes += bytesOf(item);
    else if (const auto* sub = value.as<SubObject>())
        bytes += bytesOf(sub->properties);
    else if (const auto* collection = value.as<CollectionValue>()) {
        bytes += bytesOf(collection->properties);
        for (const CollectionItem& item : collection->items)
            bytes += bytesOf(item.properties);
    }
    return bytes;
}

qsizetype bytesOf(const std::vector<Property>& properties)
{
    qsizetype bytes = 0;
    for (const Property& property : properties)
        bytes += bytesOf(property.value) + property.name.size() * qsizetype(sizeof(QChar));
    return bytes;
}

// The first property whose name matches, ignoring case.
std::vector<Property>::iterator findNamed(std::vector<Property>& properties, const QString& name)
{
    return std::find_if(properties.begin(), properties.end(),
                        [&](const Property& p) { return p.name.compare(name, Qt::CaseInsensitive) == 0; });
}

}  // namespace

// A change whose property was absent adds only the Change and its name.
qsizetype TPropertyChanges::heldBytes() const
{
    qsizetype bytes = 0;
    for (const Change& change : changes_)
        bytes += qsizetype(sizeof(Change)) + change.name.size() * qsizetype(sizeof(QChar))
            + (change.other ? bytesOf(change.other->value) : 0);
    return bytes;
}

// forward_ starts false, so the first call, the undo, walks the changes newest first. If C was
// added at position 2 of [A,B], undo removes C, keeps it, and records position 2. Redo puts C back
// at min(2, size).
void TPropertyChanges::swapWithTree()
{
    const auto swapOne = [](Change& change) {
        std::vector<Property>& properties = change.object->properties;
        std::optional<Property> live;
        size_t position = properties.size();
        if (auto at = findNamed(properties, change.name); at != properties.end()) {
            position = size_t(at - properties.begin());
            live = std::move(*at);
            properties.erase(at);
        }
        if (change.other)
            properties.insert(properties.begin() + qsizetype(std::min(change.position, properties.size())),
                              std::move(*change.other));
        change.other = std::move(live);
        change.position = position;
    };
    if (forward_)
        std::for_each(changes_.begin(), changes_.end(), swapOne);
    else
        std::for_each(changes_.rbegin(), changes_.rend(), swapOne);
    forward_ = !forward_;
}

// Becomes the current recorder and remembers the outer one, which receives nothing until this one
// is destroyed.
TPropertyRecorder::TPropertyRecorder() : outer_(currentRecorder)
{
    currentRecorder = this;
}

TPropertyRecorder::~TPropertyRecorder()
{
    currentRecorder = outer_;
}

// Clearing seen_ lets the next change of an already recorded property be recorded again in the new
// set.
TPropertyChanges TPropertyRecorder::take()
{
    seen_.clear();
    return std::exchange(changes_, TPropertyChanges());
}

// Only the first segment is recorded, so "Fill.Color" keeps the whole Fill value. With no recorder
// on this thread, nothing happens.
void TPropertyRecorder::willChange(StyleObject& object, const QString& path)
{
    if (currentRecorder)
        currentRecorder->record(object, path.section(u'.', 0, 0));
}

// The lower-cased key treats "Fill" and "fill" as one property, and only the value before the
// first change is kept. An absent property is stored as an empty value at the end position, so
// undo removes it.
void TPropertyRecorder::record(StyleObject& object, const QString& name)
{
    const QPair<const StyleObject*, QString> key(&object, name.toLower());
    if (seen_.contains(key))
        return;
    seen_.insert(key);
    TPropertyChanges::Change change{&object, name, std::nullopt, object.properties.size()};
    if (auto at = findNamed(object.properties, name); at != object.properties.end()) {
        change.other = *at;
        change.position = size_t(at - object.properties.begin());
    }
    changes_.changes_.push_back(std::move(change));
}

}  // namespace fmx

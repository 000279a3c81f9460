/*
 * Finds, sets and removes properties by dotted path. Each segment but the last must name a
 * SubObject or CollectionValue, whose list holds the next level. Names match through SameName.
 * StyleObject owns its children, sets their parent pointer, and can clone and compare whole
 * subtrees.
 */
#include "StyleTree.h"

#include "PropertyChanges.h"

#include <algorithm>

namespace fmx {

// Written out: clang 14 crashes on these defaulted recursive comparisons.
bool ListValue::operator==(const ListValue& other) const { return items == other.items; }
// Items compare their index as well as their properties.
bool CollectionItem::operator==(const CollectionItem& other) const
{
    return index == other.index && properties == other.properties;
}
bool CollectionValue::operator==(const CollectionValue& other) const
{
    // The split point is compared too, so equal items and properties with a different
    // propertiesBeforeItems are unequal.
    return items == other.items && properties == other.properties
        && propertiesBeforeItems == other.propertiesBeforeItems;
}
bool SubObject::operator==(const SubObject& other) const { return properties == other.properties; }

namespace {

// Linear search that returns the first property whose name matches.
Property* findDirect(std::vector<Property>& properties, QStringView name)
{
    auto it = std::find_if(properties.begin(), properties.end(),
                           [&](const Property& p) { return SameName(p.name, name); });
    return it == properties.end() ? nullptr : &*it;
}

}  // namespace

// Only these two kinds hold a nested list; any other value ends a path.
std::vector<Property>* nestedProperties(Value& value)
{
    if (auto* sub = value.as<SubObject>())
        return &sub->properties;
    if (auto* collection = value.as<CollectionValue>())
        return &collection->properties;
    return nullptr;
}

// When a collection is read into a slot that already holds nested properties, those properties
// move into the collection and true is returned. In every other case the slot is simply replaced.
bool replaceReadValue(Value& slot, Value value)
{
    auto* collection = value.as<CollectionValue>();
    std::vector<Property>* nested = nestedProperties(slot);
    if (!collection || !nested || nested->empty()) {
        slot = std::move(value);
        return false;
    }
    const auto* previous = slot.as<CollectionValue>();
    // A previous collection keeps its own split. Otherwise every nested property counts as before
    // the items, so a SubObject with 3 properties gives 3.
    collection->propertiesBeforeItems = previous ? previous->propertiesBeforeItems : nested->size();
    collection->properties = std::move(*nested);
    slot = std::move(value);
    return true;
}

// "Fill.Color" finds "Fill" here, then recurses on "Color" in Fill's nested list. The result is
// null when a segment is missing or a head holds no nested list.
Value* findProperty(std::vector<Property>& properties, const QString& path)
{
    const qsizetype dot = path.indexOf(u'.');
    Property* head = findDirect(properties, dot < 0 ? QStringView(path) : QStringView(path).left(dot));
    if (!head)
        return nullptr;
    if (dot < 0)
        return &head->value;
    auto* nested = nestedProperties(head->value);
    return nested ? findProperty(*nested, path.mid(dot + 1)) : nullptr;
}

const Value* findProperty(const std::vector<Property>& properties, const QString& path)
{
    // The mutable overload only searches and returns a pointer, so calling it on the const list
    // changes nothing.
    return findProperty(const_cast<std::vector<Property>&>(properties), path);
}

// Missing heads are created as empty SubObjects. A head whose value holds no list is replaced by
// one, so setting "Fill.Color" when Fill is the integer 5 makes Fill a SubObject holding Color
// alone.
void setProperty(std::vector<Property>& properties, const QString& path, Value value)
{
    const qsizetype dot = path.indexOf(u'.');
    const QString headName = dot < 0 ? path : path.left(dot);
    Property* head = findDirect(properties, headName);
    if (dot < 0) {
        if (head)
            head->value = std::move(value);
        else
            properties.push_back({headName, std::move(value)});
        return;
    }
    if (!head) {
        properties.push_back({headName, SubObject{}});
        head = &properties.back();
    } else if (!nestedProperties(head->value)) {
        head->value = SubObject{};
    }
    // The branches above ensure head holds a nested list, so this dereference is not null.
    setProperty(*nestedProperties(head->value), path.mid(dot + 1), std::move(value));
}

// Returns false when any segment is missing. Removing the last nested property leaves its head
// holding an empty list.
bool removeProperty(std::vector<Property>& properties, const QString& path)
{
    const qsizetype dot = path.indexOf(u'.');
    if (dot >= 0) {
        Property* head = findDirect(properties, QStringView(path).left(dot));
        auto* nested = head ? nestedProperties(head->value) : nullptr;
        return nested && removeProperty(*nested, path.mid(dot + 1));
    }
    Property* p = findDirect(properties, path);
    if (!p)
        return false;
    // The pointer's offset from data() gives the erase position.
    properties.erase(properties.begin() + (p - properties.data()));
    return true;
}

const Value* CollectionItem::find(const QString& name) const { return findProperty(properties, name); }
Value* CollectionItem::find(const QString& name) { return findProperty(properties, name); }
void CollectionItem::set(const QString& name, Value value) { setProperty(properties, name, std::move(value)); }

// willChange is called with the path before the list changes, so the old value is still in place
// during that call.
void StyleObject::setProperty(const QString& path, Value value)
{
    TPropertyRecorder::willChange(*this, path);
    fmx::setProperty(properties, path, std::move(value));
}

StyleObject::StyleObject(QString className, QString objectName)
    : ObjectHeader{std::move(className), std::move(objectName), ObjectKeyword::Object, std::nullopt}
{
}

// A StyleName that holds no string falls back to objectName, as a missing one does.
QString StyleObject::styleName() const
{
    if (const auto* name = property(QStringLiteral("StyleName")))
        if (const auto* text = name->as<QString>())
            return *text;
    return objectName;
}

StyleObject& StyleObject::addChild(std::unique_ptr<StyleObject> child)
{
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

// index must lie in [0, number of children). The taken child no longer points to this object.
std::unique_ptr<StyleObject> StyleObject::takeChild(int index)
{
    auto taken = std::move(children_[size_t(index)]);
    children_.erase(children_.begin() + index);
    taken->parent_ = nullptr;
    return taken;
}

// Returns the first child whose styleName matches, ignoring case.
StyleObject* StyleObject::findChild(const QString& name) const
{
    for (const auto& c : children_)
        if (c->styleName().compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

// Each object stores its own attachment before its children, depth first.
void StyleObject::storeAttachments()
{
    if (attachment_)
        attachment_->storeInto(*this);
    for (auto& c : children_)
        c->storeAttachments();
}

// The copy gets the attachment's state written into its properties; this code sets no attachment
// on the copy.
std::unique_ptr<StyleObject> StyleObject::clone() const
{
    auto copy = std::make_unique<StyleObject>(className, objectName);
    copy->keyword = keyword;
    copy->childPosition = childPosition;
    copy->properties = properties;
    if (attachment_)
        attachment_->storeInto(*copy);
    for (const auto& c : children_)
        copy->addChild(c->clone());
    return copy;
}

// Headers and properties are compared first, then children in pairs by position. Parents and
// attachments are not compared.
bool StyleObject::sameAs(const StyleObject& other) const
{
    if (className != other.className || objectName != other.objectName || keyword != other.keyword
        || childPosition != other.childPosition || properties != other.properties
        || children_.size() != other.children_.size())
        return false;
    for (size_t i = 0; i < children_.size(); ++i)
        if (!children_[i]->sameAs(*other.children_[i]))
            return false;
    return true;
}

}  // namespace fmx

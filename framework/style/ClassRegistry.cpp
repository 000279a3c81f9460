/*
 * Builds, once per process, an index over the class table: a case-insensitive lookup of classes,
 * each class's parent, and per class the flattened list and index of published properties. Queries
 * resolve dotted paths against it: infoAt and defaultValue walk segment by segment through Object
 * properties into their objectClass. storagePath redirects an aliased head before value,
 * holdsObject and setValue touch the object's stored properties. Defaults come from an owner's
 * objectDefaults (outermost owner first), then the property's own default, then an empty SubObject
 * for an Object property.
 */
#include "ClassRegistry.h"

#include "ClassTable.h"
#include "ValueSpellings.h"

#include <QStringList>

#include <algorithm>

namespace fmx {

namespace {

// Descends the stored property tree by the dotted path, taking the first entry whose name matches
// a segment without case. It returns nullptr when a segment is absent.
Property* findEntry(std::vector<Property>& properties, const QString& path)
{
    const QStringList segments = path.split(u'.');
    std::vector<Property>* list = &properties;
    Property* found = nullptr;
    for (const QString& segment : segments) {
        // list is null after a segment whose value is not a SubObject, so any further segment
        // fails: in "Fill.Color.X", X is not looked up if Color holds a plain value.
        if (!list)
            return nullptr;
        found = nullptr;
        for (Property& p : *list)
            if (p.name.compare(segment, Qt::CaseInsensitive) == 0) {
                found = &p;
                break;
            }
        if (!found)
            return nullptr;
        auto* sub = found->value.as<SubObject>();
        list = sub ? &sub->properties : nullptr;
    }
    return found;
}

}  // namespace

const ClassRegistry& ClassRegistry::instance()
{
    // A function-local static, so the table is built on the first call and shared by every later
    // one.
    static const ClassRegistry registry;
    return registry;
}

size_t ClassRegistry::NameHash::operator()(QStringView name) const noexcept
{
    // Names that share a length differ within their first or last letters
    // ("TColorAnimation", "TFloatAnimation"): hashing only those keeps the
    // many lookups cheap, and the few collisions cost one more comparison.
    constexpr qsizetype kEnds = 4;
    auto folded = [&name](qsizetype i) -> size_t {
        const char16_t unit = name[i].unicode();
        // Names are ASCII but for rare exceptions, which take Qt's folding.
        if (unit >= 128)
            return name[i].toCaseFolded().unicode();
        return unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit;
    };
    const qsizetype size = name.size();
    size_t hash = size_t(size);
    for (qsizetype i = 0; i < std::min(size, kEnds); ++i)
        hash = hash * 31 + folded(i);
    // Starting at max(kEnds, size - kEnds) keeps the two loops from hashing a letter twice: a
    // 6-letter name hashes indices 0–3 then 4–5, a 3-letter name only 0–2.
    for (qsizetype i = std::max(kEnds, size - kEnds); i < size; ++i)
        hash = hash * 31 + folded(i);
    return hash;
}

bool ClassRegistry::NameEqual::operator()(QStringView a, QStringView b) const noexcept
{
    return SameName(a, b);
}

ClassRegistry::ClassRegistry()
    : classes_(BuildClassTable())
{
    // The first of a name wins, as a scan from the start would find it.
    for (const ClassInfo& c : classes_)
        classIndex_.emplace(c.name, &c);
    // Parents are resolved only after classIndex_ is complete, so a parent listed later in the
    // table is still found; an empty or unknown parent gives nullptr.
    for (const ClassInfo& c : classes_)
        parents_.push_back(findClass(c.parent));
    published_.resize(classes_.size());
    publishedIndex_.resize(classes_.size());
    // Walking from class i up through its parents, emplace fails for a name already seen. The list
    // therefore holds the class's own properties first, then its ancestors' unseen ones. These
    // pointers point into classes_, which must not change after construction.
    for (size_t i = 0; i < classes_.size(); ++i) {
        // Once per name, at the place of the most derived declaration: a
        // redeclared property is one property of the object.
        for (const ClassInfo* c = &classes_[i]; c; c = parentOf(c))
            for (const PropertyInfo& p : c->declared)
                if (publishedIndex_[i].emplace(p.name, &p).second)
                    published_[i].push_back(&p);
    }
}

const ClassInfo* ClassRegistry::findClass(QStringView name) const
{
    if (name.isEmpty())
        return nullptr;
    const auto found = classIndex_.find(name);
    return found != classIndex_.end() ? found->second : nullptr;
}

bool ClassRegistry::inheritsFrom(QStringView className, QStringView ancestor) const
{
    // The name itself counts as a match even when the registry does not know the class.
    if (!className.isEmpty() && SameName(className, ancestor))
        return true;
    for (const ClassInfo* c = findClass(className); c; c = parentOf(c))
        if (SameName(c->name, ancestor))
            return true;
    return false;
}

const std::vector<const PropertyInfo*>& ClassRegistry::properties(QStringView className) const
{
    static const std::vector<const PropertyInfo*> none;
    const ClassInfo* c = findClass(className);
    // The class's position in classes_ is its index into the per-class vectors.
    return c ? published_[size_t(c - classes_.data())] : none;
}

const ClassInfo* ClassRegistry::parentOf(const ClassInfo* c) const
{
    return parents_[size_t(c - classes_.data())];
}

const PropertyInfo* ClassRegistry::findProperty(QStringView className, QStringView name) const
{
    return findPublished(findClass(className), name);
}

const PropertyInfo* ClassRegistry::findPublished(const ClassInfo* c, QStringView name) const
{
    if (!c)
        return nullptr;
    const auto& index = publishedIndex_[size_t(c - classes_.data())];
    const auto found = index.find(name);
    return found != index.end() ? found->second : nullptr;
}

const PropertyInfo* ClassRegistry::infoAt(QStringView className, const QString& path) const
{
    const PropertyInfo* info = nullptr;
    QStringView cls = className;
    // Every segment but the last must name an Object property, whose objectClass is the class the
    // next segment is looked up in.
    for (const QStringView segment : QStringView(path).tokenize(u'.')) {
        if (info && info->kind != PropertyKind::Object)
            return nullptr;
        info = findProperty(cls, segment);
        if (!info)
            return nullptr;
        cls = info->objectClass;
    }
    return info;
}

QString ClassRegistry::classOf(const StyleObject& object, const QString& path) const
{
    if (path.isEmpty())
        return object.className;
    const PropertyInfo* info = infoAt(object.className, path);
    return info && info->kind == PropertyKind::Object ? info->objectClass : QString();
}

QString ClassRegistry::storagePath(const StyleObject& object, const QString& path) const
{
    const qsizetype dot = path.indexOf(u'.');
    const QStringView head = dot < 0 ? QStringView(path) : QStringView(path).left(dot);
    const PropertyInfo* info = findProperty(object.className, head);
    // Only the first segment can be an alias, and only when the object does not carry that name
    // itself.
    if (!info || info->alias.isEmpty() || object.property(head.toString()))
        return path;
    const QString aliasHead = info->alias.section(u'.', 0, 0);
    if (!object.property(aliasHead))
        return path;
    // With alias "TextSettings.FontColor", "Color" becomes "TextSettings.FontColor" and "Color.X"
    // becomes "TextSettings.FontColor.X", provided the object carries TextSettings.
    return dot < 0 ? info->alias : info->alias + path.mid(dot);
}

std::optional<Value> ClassRegistry::defaultValue(QStringView className, const QString& path) const
{
    QStringView cls = className;
    const PropertyInfo* info = nullptr;
    // Each owner with the rest of the path after it.
    std::vector<std::pair<const PropertyInfo*, qsizetype>> owners;
    // For "Fill.Gradient.Points" this records (Fill, 5) and (Gradient, 14). Fill's objectDefaults
    // are then searched for "Gradient.Points" before Gradient's for "Points".
    for (qsizetype start = 0;;) {
        const qsizetype dot = path.indexOf(u'.', start);
        const qsizetype end = dot < 0 ? path.size() : dot;
        info = findProperty(cls, QStringView(path).mid(start, end - start));
        if (!info || dot < 0)
            break;
        if (info->kind != PropertyKind::Object) {
            info = nullptr;
            break;
        }
        owners.emplace_back(info, dot + 1);
        cls = info->objectClass;
        start = dot + 1;
    }
    // What an owner says about its sub-object beats the sub-object's class.
    for (const auto& [owner, rest] : owners)
        if (const Value* v = fmx::findProperty(owner->objectDefaults, path.mid(rest)))
            return *v;
    // Owners were consulted even when the last segment is unknown. Only now does a missing info
    // mean no default.
    if (!info)
        return std::nullopt;
    if (info->defaultValue)
        return info->defaultValue;
    // An Object property with no fixed default reads as an empty SubObject, so holdsObject reports
    // true for it.
    if (info->kind == PropertyKind::Object)
        return Value(SubObject{});
    return std::nullopt;
}

std::vector<const Property*> ClassRegistry::unlistedProperties(const StyleObject& object, const QString& path) const
{
    const std::vector<Property>* carried = &object.properties;
    // The sub-object is looked up at the storage path, following an alias. A path holding no
    // sub-object yields an empty list.
    if (!path.isEmpty()) {
        const Value* held = object.property(storagePath(object, path));
        const auto* sub = held ? held->as<SubObject>() : nullptr;
        carried = sub ? &sub->properties : nullptr;
    }
    std::vector<const Property*> unlisted;
    if (!carried)
        return unlisted;
    // An unknown class gives an empty name and a null ClassInfo; findPublished then finds nothing,
    // so every carried property is unlisted.
    const ClassInfo* cls = findClass(classOf(object, path));
    for (const Property& p : *carried)
        if (!findPublished(cls, p.name))
            unlisted.push_back(&p);
    return unlisted;
}

std::vector<ObjectProperty> ClassRegistry::enumerateProperties(const StyleObject& object, const QString& path) const
{
    const std::vector<const PropertyInfo*>& listed = properties(classOf(object, path));
    std::vector<ObjectProperty> list;
    list.reserve(listed.size());
    for (const PropertyInfo* p : listed)
        list.push_back({p->name, p->kind, p->objectClass, p});
    // Unlisted entries carry no class and no info; their kind is Object only when the stored value
    // is a SubObject.
    for (const Property* p : unlistedProperties(object, path))
        list.push_back({p->name, p->value.is<SubObject>() ? PropertyKind::Object : PropertyKind::Other, {}, nullptr});
    return list;
}

std::optional<Value> ClassRegistry::value(const StyleObject& object, const QString& path) const
{
    if (const Value* stored = object.property(storagePath(object, path)))
        return *stored;
    return defaultValue(object.className, path);
}

bool ClassRegistry::holdsObject(const StyleObject& object, const QString& path) const
{
    if (const Value* stored = object.property(storagePath(object, path)))
        return stored->is<SubObject>();
    const std::optional<Value> fallback = defaultValue(object.className, path);
    return fallback && fallback->is<SubObject>();
}

void ClassRegistry::setValue(StyleObject& object, const QString& path, Value value) const
{
    const QString where = storagePath(object, path);
    // Only an entry created by this call is flagged transient. An entry that already existed keeps
    // its flag.
    const bool existed = object.property(where) != nullptr;
    object.setProperty(where, std::move(value));
    // infoAt takes the path as given, while findEntry searches at the storage path, where
    // setProperty put the value.
    if (!existed)
        if (const PropertyInfo* info = infoAt(object.className, path); info && !info->streamed)
            if (Property* entry = findEntry(object.properties, where))
                entry->transient = true;
}

}  // namespace fmx

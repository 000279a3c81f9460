#include "ClassRegistry.h"

#include "ClassTable.h"
#include "ValueSpellings.h"

#include <QStringList>

#include <algorithm>

namespace fmx {

namespace {

Property* findEntry(std::vector<Property>& properties, const QString& path)
{
    const QStringList segments = path.split(u'.');
    std::vector<Property>* list = &properties;
    Property* found = nullptr;
    for (const QString& segment : segments) {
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
    static const ClassRegistry registry;
    return registry;
}

ClassRegistry::ClassRegistry()
    : classes_(BuildClassTable())
{
    published_.resize(classes_.size());
    for (size_t i = 0; i < classes_.size(); ++i) {
        auto& list = published_[i];
        // Once per name, at the place of the most derived declaration: a
        // redeclared property is one property of the object.
        for (const ClassInfo* c = &classes_[i]; c; c = findClass(c->parent)) {
            for (const PropertyInfo& p : c->declared) {
                const bool seen = std::any_of(list.begin(), list.end(), [&](const PropertyInfo* q) {
                    return q->name.compare(p.name, Qt::CaseInsensitive) == 0;
                });
                if (!seen)
                    list.push_back(&p);
            }
        }
    }
}

const ClassInfo* ClassRegistry::findClass(QStringView name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const ClassInfo& c : classes_)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool ClassRegistry::inheritsFrom(QStringView className, QStringView ancestor) const
{
    if (!className.isEmpty() && className.compare(ancestor, Qt::CaseInsensitive) == 0)
        return true;
    for (const ClassInfo* c = findClass(className); c; c = findClass(c->parent))
        if (c->name.compare(ancestor, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const std::vector<const PropertyInfo*>& ClassRegistry::properties(QStringView className) const
{
    static const std::vector<const PropertyInfo*> none;
    const ClassInfo* c = findClass(className);
    return c ? published_[size_t(c - classes_.data())] : none;
}

const PropertyInfo* ClassRegistry::findProperty(QStringView className, QStringView name) const
{
    for (const PropertyInfo* p : properties(className))
        if (p->name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return nullptr;
}

const PropertyInfo* ClassRegistry::infoAt(QStringView className, const QString& path) const
{
    const QStringList segments = path.split(u'.');
    QString cls = className.toString();
    const PropertyInfo* info = nullptr;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        info = findProperty(cls, segments[i]);
        if (!info || (i + 1 < segments.size() && info->kind != PropertyKind::Object))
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
    const QString head = dot < 0 ? path : path.left(dot);
    const PropertyInfo* info = findProperty(object.className, head);
    if (!info || info->alias.isEmpty() || object.property(head))
        return path;
    const QString aliasHead = info->alias.section(u'.', 0, 0);
    if (!object.property(aliasHead))
        return path;
    return dot < 0 ? info->alias : info->alias + path.mid(dot);
}

std::optional<Value> ClassRegistry::defaultValue(QStringView className, const QString& path) const
{
    const QStringList segments = path.split(u'.');
    QString cls = className.toString();
    const PropertyInfo* info = nullptr;
    std::vector<std::pair<const PropertyInfo*, qsizetype>> owners;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        info = findProperty(cls, segments[i]);
        if (!info)
            break;
        if (i + 1 < segments.size()) {
            if (info->kind != PropertyKind::Object) {
                info = nullptr;
                break;
            }
            owners.emplace_back(info, i);
            cls = info->objectClass;
        }
    }
    // What an owner says about its sub-object beats the sub-object's class.
    for (const auto& [owner, at] : owners)
        if (const Value* v = fmx::findProperty(owner->objectDefaults, segments.mid(at + 1).join(u'.')))
            return *v;
    if (!info)
        return std::nullopt;
    if (info->defaultValue)
        return info->defaultValue;
    if (info->kind == PropertyKind::Object)
        return Value(SubObject{});
    return std::nullopt;
}

std::vector<ObjectProperty> ClassRegistry::enumerateProperties(const StyleObject& object, const QString& path) const
{
    const QString cls = classOf(object, path);
    std::vector<ObjectProperty> list;
    for (const PropertyInfo* p : properties(cls))
        list.push_back({p->name, p->kind, p->objectClass, p});

    const std::vector<Property>* carried = &object.properties;
    if (!path.isEmpty()) {
        const Value* held = object.property(storagePath(object, path));
        const auto* sub = held ? held->as<SubObject>() : nullptr;
        carried = sub ? &sub->properties : nullptr;
    }
    if (carried)
        for (const Property& p : *carried)
            if (!findProperty(cls, p.name))
                list.push_back({p.name, p.value.is<SubObject>() ? PropertyKind::Object : PropertyKind::Other, {}, nullptr});
    return list;
}

std::optional<Value> ClassRegistry::value(const StyleObject& object, const QString& path) const
{
    if (const Value* stored = object.property(storagePath(object, path)))
        return *stored;
    return defaultValue(object.className, path);
}

void ClassRegistry::setValue(StyleObject& object, const QString& path, Value value) const
{
    const QString where = storagePath(object, path);
    const bool existed = object.property(where) != nullptr;
    object.setProperty(where, std::move(value));
    if (!existed)
        if (const PropertyInfo* info = infoAt(object.className, path); info && !info->streamed)
            if (Property* entry = findEntry(object.properties, where))
                entry->transient = true;
}

}  // namespace fmx

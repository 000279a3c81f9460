#pragma once

// What the program knows about the framework's classes: their published
// properties in declaration order, from the class up to its ancestors, the
// kind of each and its default. On top of the generic tree this answers "the
// properties of an object" (Apply All enumerates them, also those that keep
// their default and so are not in the file) and reads and writes them.
//
// Properties are addressed by dotted paths into an object: "Fill" is the brush
// a shape holds, "Fill.Color" that brush's colour, "Fill.Gradient.Points" its
// gradient's points.

#include "StyleTree.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <unordered_map>
#include <vector>

namespace fmx {

enum class PropertyKind {
    Color,   // a 32-bit AARRGGBB colour (see StyleColor.h for its values)
    Object,  // a sub-object of objectClass, held as a SubObject
    Other,
};

struct PropertyInfo {
    QString name;
    PropertyKind kind = PropertyKind::Other;
    // Object: the class of the sub-object; a collection: the class of its items.
    QString objectClass;
    // The value when the object does not carry the property; empty when the
    // class gives no fixed one (a control's Width).
    std::optional<Value> defaultValue;
    // Object: where this owner's sub-object differs from its class's defaults
    // (a shape's Fill is light grey, its Stroke black).
    std::vector<Property> objectDefaults;
    // A shortcut held elsewhere: when the object carries the alias's first
    // segment and not this name, the value lives at the alias path
    // (a text's Color is its TextSettings.FontColor).
    QString alias;
    // False for a run-time property: a value set is kept in memory, never written.
    bool streamed = true;
};

struct ClassInfo {
    QString name;
    QString parent;
    std::vector<PropertyInfo> declared;  // as the class declares them, redeclarations included
};

// One entry of an object's property list.
struct ObjectProperty {
    QString name;
    PropertyKind kind = PropertyKind::Other;
    QString objectClass;
    const PropertyInfo* info = nullptr;  // nullptr: carried by the object, unknown to the registry
};

class ClassRegistry {
public:
    static const ClassRegistry& instance();

    const ClassInfo* findClass(QStringView name) const;
    // True when className is ancestor or derives from it (names compared without case).
    bool inheritsFrom(QStringView className, QStringView ancestor) const;
    // The class's properties, its own first, then its ancestors'. Empty for an unknown class.
    const std::vector<const PropertyInfo*>& properties(QStringView className) const;
    const PropertyInfo* findProperty(QStringView className, QStringView name) const;

    // The class of the object (empty path) or of the sub-object at path;
    // empty when the registry does not know it.
    QString classOf(const StyleObject& object, const QString& path = {}) const;
    // The property list Apply All walks: the registry's properties of the
    // class at path, then those the object carries there that the registry
    // does not list. An unknown class exposes only what it carries.
    std::vector<ObjectProperty> enumerateProperties(const StyleObject& object, const QString& path = {}) const;
    // The second part of that list: what the object carries at path that
    // the registry does not list for the class there.
    std::vector<const Property*> unlistedProperties(const StyleObject& object, const QString& path = {}) const;
    // The stored value, else the default; empty when there is neither.
    std::optional<Value> value(const StyleObject& object, const QString& path) const;
    // Whether that value is a sub-object, without copying it.
    bool holdsObject(const StyleObject& object, const QString& path) const;
    // Always stores the value, so it is written even when it equals a
    // default. A brush's Color is held apart from its gradient's points:
    // setting it leaves them as they are.
    void setValue(StyleObject& object, const QString& path, Value value) const;
    // Where path is held in the object's properties (after following an alias).
    QString storagePath(const StyleObject& object, const QString& path) const;

private:
    ClassRegistry();
    const ClassInfo* parentOf(const ClassInfo* c) const;
    const PropertyInfo* findPublished(const ClassInfo* c, QStringView name) const;
    const PropertyInfo* infoAt(QStringView className, const QString& path) const;
    std::optional<Value> defaultValue(QStringView className, const QString& path) const;

    // Names compare without case; these find them without a scan, since
    // every value read while drawing or recolouring goes through them.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(QStringView name) const noexcept;
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const noexcept;
    };
    template <typename T>
    using NameIndex = std::unordered_map<QString, T, NameHash, NameEqual>;

    std::vector<ClassInfo> classes_;
    std::vector<std::vector<const PropertyInfo*>> published_;  // per class, flattened
    NameIndex<const ClassInfo*> classIndex_;
    std::vector<const ClassInfo*> parents_;  // per class, nullptr at the top
    std::vector<NameIndex<const PropertyInfo*>> publishedIndex_;  // per class
};

}  // namespace fmx

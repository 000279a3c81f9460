#pragma once

// The generic style tree shared by every encoding: objects with a class name,
// an object name, ordered properties and ordered children. Nothing here knows
// what a class means; the class registry adds that on top.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace fmx {

struct Value;
struct Property;
class StyleObject;

// Deepest nesting every reader accepts, counted alike by all of them: a child
// object, a list, a collection and each segment of a dotted name after the
// first is one level. One limit, so whatever one encoding reads converts to
// any other.
inline constexpr int kMaxStyleNesting = 200;

// The stored type of a float, so that every encoding writes it back as read.
enum class FloatType { Extended, Single, Double, Currency, Date };

struct FloatValue {
    long double value = 0;
    FloatType type = FloatType::Extended;
    bool operator==(const FloatValue&) const = default;
};

// An identifier as written: True, False, nil, alClient, claWhite, xFF1E1E1E.
struct Ident {
    QString name;
    bool operator==(const Ident&) const = default;
};

struct SetValue {
    QStringList members;
    bool operator==(const SetValue&) const = default;
};

struct ListValue {
    std::vector<Value> items;
    bool operator==(const ListValue&) const;
};

struct BinaryValue {
    QByteArray bytes;
    bool operator==(const BinaryValue&) const = default;
};

struct CollectionItem {
    std::optional<qint64> index;  // "item [n]"
    std::vector<Property> properties;
    bool operator==(const CollectionItem&) const;

    const Value* find(const QString& name) const;
    Value* find(const QString& name);
    void set(const QString& name, Value value);
};

struct CollectionValue {
    CollectionValue() = default;
    // Defined below Property, as Value's constructor is.
    CollectionValue(std::vector<CollectionItem> items);

    std::vector<CollectionItem> items;
    // The collection's own properties, dotted in files beside the items
    // (MultiResBitmap.Width = 450), and how many of them stand before the items.
    std::vector<Property> properties;
    size_t propertiesBeforeItems = 0;
    bool operator==(const CollectionValue&) const;
};

// The properties addressed by a dotted prefix ("Fill" in "Fill.Color").
struct SubObject {
    std::vector<Property> properties;
    bool operator==(const SubObject&) const;
};

// Holds a large, rarely used alternative out of line, so that every value
// (a style holds about a million) stays small. Only a moved-from box is empty.
template <typename T> class Boxed {
public:
    Boxed(T value) : value_(std::make_unique<T>(std::move(value))) {}
    Boxed(const Boxed& other) : value_(copy(other)) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& other)
    {
        value_ = copy(other);
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;

    T* get() const { return value_.get(); }
    bool operator==(const Boxed& other) const
    {
        return value_ && other.value_ ? *value_ == *other.value_ : value_ == other.value_;
    }

private:
    static std::unique_ptr<T> copy(const Boxed& other)
    {
        return other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
    }

    std::unique_ptr<T> value_;
};

struct Value {
    using Data = std::variant<qint64, FloatValue, QString, Ident, SetValue, ListValue,
                              BinaryValue, Boxed<CollectionValue>, SubObject>;
    template <typename T>
    using Stored = std::conditional_t<std::is_same_v<T, CollectionValue>, Boxed<CollectionValue>, T>;
    Data data;
    // The type byte a binary stream stored the value with (0: none), so that
    // a binary file written back keeps it (an empty wide string stays one).
    // Not part of the value: equality ignores it.
    quint8 binaryType = 0;

    // Defined below Property: clang instantiates the variant's constexpr
    // constructor at once and needs Property complete by then.
    Value();
    template <typename T>
        requires std::is_constructible_v<Data, T&&>
    Value(T&& v) : data(std::forward<T>(v)) {}

    template <typename T> bool is() const { return std::holds_alternative<Stored<T>>(data); }
    template <typename T> const T* as() const { return const_cast<Value*>(this)->as<T>(); }
    template <typename T> T* as()
    {
        if constexpr (std::is_same_v<T, Stored<T>>) {
            return std::get_if<T>(&data);
        } else {
            auto* boxed = std::get_if<Stored<T>>(&data);
            return boxed ? boxed->get() : nullptr;
        }
    }

    bool operator==(const Value& other) const { return data == other.data; }
};

// Property and class names compare without case. Files nearly always write
// them as declared, so the exact test settles most lookups.
inline bool SameName(QStringView a, QStringView b)
{
    return a.size() == b.size() && (a == b || a.compare(b, Qt::CaseInsensitive) == 0);
}

struct Property {
    Property() = default;
    Property(QString name, Value value = {}, bool transient = false)
        : value(std::move(value)), name(std::move(name)), transient(transient)
    {
    }

    // The value first: its alignment would otherwise leave a gap after the name.
    Value value;
    QString name;  // one segment; dotted names are nested SubObject values
    // Held in memory only (a run-time property such as a brush's DefaultColor);
    // writers skip it.
    bool transient = false;
    bool operator==(const Property&) const = default;
};

inline Value::Value() : data(qint64{0}) {}
inline CollectionValue::CollectionValue(std::vector<CollectionItem> items) : items(std::move(items)) {}

// The properties a dotted name continues into: a sub-object's, or a
// collection's own; nullptr for other values.
std::vector<Property>* nestedProperties(Value& value);
// Replaces a property's value as a reader does when a name comes again: a
// collection arriving where nested properties were read keeps them, before
// its items. True when the nested properties were kept.
bool replaceReadValue(Value& slot, Value value);

namespace detail {
template <typename Visit>
void forEachStoredProperty(std::span<const Property> properties, QVarLengthArray<QString, 4>& path, Visit& visit)
{
    for (const Property& p : properties) {
        if (p.transient)
            continue;
        path.append(p.name);
        const auto name = [&path] { return std::span<const QString>(path.data(), size_t(path.size())); };
        if (const auto* sub = p.value.as<SubObject>()) {
            forEachStoredProperty(sub->properties, path, visit);
        } else if (const auto* collection = p.value.as<CollectionValue>()) {
            const std::span<const Property> own = collection->properties;
            forEachStoredProperty(own.first(collection->propertiesBeforeItems), path, visit);
            visit(name(), p.value);
            forEachStoredProperty(own.subspan(collection->propertiesBeforeItems), path, visit);
        } else {
            visit(name(), p.value);
        }
        path.removeLast();
    }
}
}  // namespace detail

// Calls visit(name, value) for each property as a file stores it, in order:
// name is the segments of the dotted name that sub-objects flatten into, a
// collection's own properties stand around it, transient ones are skipped.
template <typename Visit> void forEachStoredProperty(std::span<const Property> properties, Visit visit)
{
    QVarLengthArray<QString, 4> path;
    detail::forEachStoredProperty(properties, path, visit);
}

// Looks a property up by a dotted path inside a property list.
const Value* findProperty(const std::vector<Property>& properties, const QString& path);
Value* findProperty(std::vector<Property>& properties, const QString& path);
// Sets a dotted path, creating sub-objects on the way; keeps the position of an
// existing property, appends a new one.
void setProperty(std::vector<Property>& properties, const QString& path, Value value);
bool removeProperty(std::vector<Property>& properties, const QString& path);

// Something another layer hangs on an object (a decoded bitmap, say) and must
// write back into the object's properties before the tree is serialised.
class ObjectAttachment {
public:
    virtual ~ObjectAttachment() = default;
    virtual void storeInto(StyleObject& owner) const = 0;
};

enum class ObjectKeyword { Object, Inherited, Inline };

// What an object's first line says of it.
struct ObjectHeader {
    QString className;
    QString objectName;
    ObjectKeyword keyword = ObjectKeyword::Object;
    std::optional<qint64> childPosition;  // "object x: TFoo [n]"
};

class StyleObject : public ObjectHeader {
public:
    StyleObject() = default;
    StyleObject(QString className, QString objectName = {});
    StyleObject(const StyleObject&) = delete;
    StyleObject& operator=(const StyleObject&) = delete;

    std::vector<Property> properties;

    // The name the style looks the object up by: StyleName when set,
    // otherwise the object name.
    QString styleName() const;

    const Value* property(const QString& path) const { return findProperty(properties, path); }
    Value* property(const QString& path) { return findProperty(properties, path); }
    // The one way work changes a property, so a TPropertyRecorder sees it.
    void setProperty(const QString& path, Value value);

    const std::vector<std::unique_ptr<StyleObject>>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    StyleObject* child(int index) const { return children_[size_t(index)].get(); }
    StyleObject* parent() const { return parent_; }
    StyleObject& addChild(std::unique_ptr<StyleObject> child);
    std::unique_ptr<StyleObject> takeChild(int index);
    // First direct child whose style name is name (case-insensitive).
    StyleObject* findChild(const QString& name) const;

    // Deep copy; attachments are stored into the copy's properties first.
    std::unique_ptr<StyleObject> clone() const;

    template <typename T> T* attachment() const { return dynamic_cast<T*>(attachment_.get()); }
    void setAttachment(std::unique_ptr<ObjectAttachment> attachment) { attachment_ = std::move(attachment); }
    // Brings every attachment in the subtree back into properties; call before writing.
    void storeAttachments();

    // Structural equality of class, names, properties and children.
    bool sameAs(const StyleObject& other) const;

private:
    std::vector<std::unique_ptr<StyleObject>> children_;
    StyleObject* parent_ = nullptr;
    std::unique_ptr<ObjectAttachment> attachment_;
};

}  // namespace fmx

/*
 * Reads style object properties through the class registry, so that a stored value wins and
 * otherwise the class default answers. StyleValueOf is the hub: known() memoises, per class name
 * and path, whether the path's first segment is an alias and what default a property-less object
 * of that class yields. The typed readers (numbers, identifiers, flags, colours, set members) all
 * go through StyleValueOf. StyleSize, StylePosition and StyleBounds also accept the alternative
 * written forms. Classification and inheritance answers are memoised per class name in
 * function-local static tables that live for the whole program.
 */
#include "StyleValues.h"

#include "framework/style/ClassRegistry.h"
#include "framework/style/StyleColor.h"
#include "framework/style/ValueSpellings.h"

#include <QHash>

#include <unordered_map>

#include <algorithm>
#include <iterator>

namespace fmx {

namespace {

const ClassRegistry& registry()
{
    return ClassRegistry::instance();
}

// What the registry says about a property of a class, asked once: its
// default and whether it may live elsewhere (a text's Color in its
// TextSettings). Drawing reads the same few properties of the same classes
// over and over.
struct Known {
    // Empty when the registry gives no value even for a bare object of the class.
    std::optional<Value> defaultValue;
    // True when the registry lists an alias for the path's first segment; the lookup must then go
    // through storagePath.
    bool aliased = false;
};

// The returned reference stays valid after later insertions, because std::unordered_map never
// moves its elements, and the outer map does not move the inner maps either.
const Known& known(const StyleObject& object, const QString& path)
{
    // By class, then by path: finding one allocates nothing.
    static std::unordered_map<QString, std::unordered_map<QString, Known>> cache;
    auto& ofClass = cache[object.className];
    if (const auto found = ofClass.find(path); found != ofClass.end())
        return found->second;
    Known entry;
    // Only the first dotted segment is looked up: for "Size.Width" the registry is asked about
    // "Size".
    const QString head = path.section(u'.', 0, 0);
    const PropertyInfo* info = registry().findProperty(object.className, head);
    entry.aliased = info && !info->alias.isEmpty();
    // The default, asked of an object that carries nothing.
    const StyleObject bare(object.className);
    entry.defaultValue = registry().value(bare, path);
    return ofClass.emplace(path, std::move(entry)).first->second;
}

}  // namespace

const Value* StyleValueOf(const StyleObject& object, const QString& path)
{
    const Known& about = known(object, path);
    // The alias decision comes from the cache, but the storage path is recomputed on each call
    // because storagePath takes the object itself.
    const Value* stored = object.property(about.aliased ? registry().storagePath(object, path) : path);
    if (stored)
        return stored;
    // This points into the static cache, so the pointer outlives the call and later lookups.
    return about.defaultValue ? &*about.defaultValue : nullptr;
}

namespace {

// The numbers of a '(a,b,...)' text, or none when it holds count others.
std::optional<std::vector<double>> tupleOf(const StyleObject& object, const QString& path, qsizetype count)
{
    // Only the stored value is read, never the class default, so a tuple form is used only when
    // the object really carries it.
    const Value* value = object.property(path);
    const auto* text = value ? value->as<QString>() : nullptr;
    if (!text)
        return std::nullopt;
    QString inner = text->trimmed();
    // The parentheses are optional: "(1,2)" and "1,2" both give {1, 2}.
    if (inner.startsWith(u'(') && inner.endsWith(u')'))
        inner = inner.mid(1, inner.size() - 2);
    const QStringList parts = inner.split(u',');
    // Example: "(1,2,3)" asked with count 2 gives nullopt, and the caller falls back to its
    // per-field form.
    if (parts.size() != count)
        return std::nullopt;
    std::vector<double> numbers;
    for (const QString& part : parts) {
        bool ok = false;
        numbers.push_back(part.trimmed().toDouble(&ok));
        // One piece that is not a number, as in "(1,x)", rejects the whole tuple.
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

TStyleClass classify(const QString& className)
{
    const ClassRegistry& classes = registry();
    // The name suffix is checked before the registry, so any class ending in Animation or Effect
    // is classed that way even when the registry does not know it.
    if (className.endsWith(QLatin1String("Animation"), Qt::CaseInsensitive))
        return TStyleClass::Animation;
    if (className.endsWith(QLatin1String("Effect"), Qt::CaseInsensitive))
        return TStyleClass::Effect;
    // Classes the registry does not know (thumbs, tracks, scroll bars) are
    // controls that draw only their parts.
    if (!classes.findClass(className))
        return TStyleClass::Control;
    // The ancestors are tried in this order, so a class deriving from more than one of them takes
    // the first that matches.
    if (classes.inheritsFrom(className, u"TShape"))
        return TStyleClass::Shape;
    if (classes.inheritsFrom(className, u"TText"))
        return TStyleClass::Text;
    if (classes.inheritsFrom(className, u"TImage"))
        return TStyleClass::Image;
    // Known classes outside TShape, TText, TImage and TControl are resources.
    return classes.inheritsFrom(className, u"TControl") ? TStyleClass::Control : TStyleClass::Resource;
}

}  // namespace

double NumberOf(const Value& value, double fallback)
{
    // Only FloatValue and qint64 are numbers; texts, identifiers and the rest give the fallback. A
    // long double is narrowed to double.
    if (const auto* f = value.as<FloatValue>())
        return double(f->value);
    if (const auto* i = value.as<qint64>())
        return double(*i);
    return fallback;
}

TStyleClass StyleClassOf(const StyleObject& object)
{
    // classify, with its registry lookups, runs once per class name; every later call is a hash
    // hit.
    static QHash<QString, TStyleClass> known;
    const auto found = known.constFind(object.className);
    if (found != known.constEnd())
        return *found;
    return *known.insert(object.className, classify(object.className));
}

bool StyleInherits(const StyleObject& object, const char* ancestor)
{
    // The key holds the ancestor pointer, not its text, so a hit needs the same pointer, as
    // repeated uses of one string literal give.
    static QHash<QPair<QString, const char*>, bool> known;
    const QPair<QString, const char*> key(object.className, ancestor);
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return *found;
    return *known.insert(key, registry().inheritsFrom(object.className, QString::fromLatin1(ancestor)));
}

double StyleNumber(const StyleObject& object, const QString& path, double fallback)
{
    const Value* value = StyleValueOf(object, path);
    // A value of the wrong kind, such as text, also yields fallback, via NumberOf.
    return value ? NumberOf(*value, fallback) : fallback;
}

QString StyleIdent(const StyleObject& object, const QString& path)
{
    const Value* value = StyleValueOf(object, path);
    if (!value)
        return {};
    // Identifiers go through CurrentSpelling for this path, so an older enumeration spelling comes
    // back as the current one. Plain text is returned as is, and any other kind of value gives an
    // empty string.
    if (const auto* ident = value->as<Ident>())
        return CurrentSpelling(path, ident->name);
    if (const auto* text = value->as<QString>())
        return *text;
    return {};
}

bool StyleFlag(const StyleObject& object, const QString& path, bool fallback)
{
    // Reading through StyleIdent means both the identifier True and the text "true" count.
    const QString name = StyleIdent(object, path);
    if (name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (name.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return fallback;
}

std::optional<QColor> StyleColorOf(const StyleObject& object, const QString& path)
{
    const Value* value = StyleValueOf(object, path);
    // colorValue decides which value forms are colours; anything it rejects, or a missing value,
    // gives nullopt.
    const auto argb = value ? colorValue(*value) : std::nullopt;
    if (!argb)
        return std::nullopt;
    return QColor::fromRgba(*argb);
}

bool StyleHasMember(const StyleObject& object, const QString& path, const char* member)
{
    const Value* value = StyleValueOf(object, path);
    const auto* set = value ? value->as<SetValue>() : nullptr;
    if (!set)
        return false;
    return std::any_of(set->members.begin(), set->members.end(), [&](const QString& name) {
        // Each member is brought to its current spelling before the case-insensitive compare, so
        // an older prefixed member matches the current name.
        return CurrentSpelling(path, name).compare(QLatin1String(member), Qt::CaseInsensitive) == 0;
    });
}

QSizeF StyleSize(const StyleObject& object)
{
    // Newer files write Size.Width and Size.Height, older ones Width and
    // Height. A written size is the part's size, whatever PlatformDefault says:
    // the platform's default for a style part is not known here.
    const bool newer = object.property(QStringLiteral("Size.Width")) || object.property(QStringLiteral("Size.Height"));
    const QString prefix = newer ? QStringLiteral("Size.") : QString();
    return {StyleNumber(object, prefix + QStringLiteral("Width")), StyleNumber(object, prefix + QStringLiteral("Height"))};
}

QPointF StylePosition(const StyleObject& object)
{
    // Position.Point "(x,y)" wins when it parses as two numbers; otherwise X and Y are read
    // separately, each with its class default.
    if (const auto point = tupleOf(object, QStringLiteral("Position.Point"), 2))
        return {(*point)[0], (*point)[1]};
    return {StyleNumber(object, QStringLiteral("Position.X")), StyleNumber(object, QStringLiteral("Position.Y"))};
}

TBounds StyleBounds(const StyleObject& object, const QString& name)
{
    // For name "Margins" this tries "Margins.Rect" as four numbers (left, top, right, bottom),
    // then Margins.Left and the other three sides.
    if (const auto rect = tupleOf(object, name + QStringLiteral(".Rect"), 4))
        return {float((*rect)[0]), float((*rect)[1]), float((*rect)[2]), float((*rect)[3])};
    auto side = [&](const char* s) { return float(StyleNumber(object, name + u'.' + QLatin1String(s))); };
    return {side("Left"), side("Top"), side("Right"), side("Bottom")};
}

TStyleAlign StyleAlignOf(const StyleObject& object)
{
    const QString name = StyleIdent(object, QStringLiteral("Align"));
    // Several spellings collapse into one layout: the Most* forms act like their plain side, and
    // Fit, FitLeft, FitRight and Scale all act like Client.
    static const std::pair<const char*, TStyleAlign> kAligns[] = {
        {"Top", {TAlignLayout::Top, {}}},
        {"MostTop", {TAlignLayout::Top, {}}},
        {"Bottom", {TAlignLayout::Bottom, {}}},
        {"MostBottom", {TAlignLayout::Bottom, {}}},
        {"Left", {TAlignLayout::Left, {}}},
        {"MostLeft", {TAlignLayout::Left, {}}},
        {"Right", {TAlignLayout::Right, {}}},
        {"MostRight", {TAlignLayout::Right, {}}},
        {"Client", {TAlignLayout::Client, {}}},
        {"Fit", {TAlignLayout::Client, {}}},
        {"FitLeft", {TAlignLayout::Client, {}}},
        {"FitRight", {TAlignLayout::Client, {}}},
        {"Scale", {TAlignLayout::Client, {}}},
        {"Contents", {TAlignLayout::Contents, {}}},
        {"Center", {TAlignLayout::Center, {}}},
        {"VertCenter", {TAlignLayout::VertCenter, {}}},
        {"HorzCenter", {TAlignLayout::HorzCenter, {}}},
        {"Horizontal", {TAlignLayout::None, Qt::Horizontal}},
        {"Vertical", {TAlignLayout::None, Qt::Vertical}},
    };
    for (const auto& [text, align] : kAligns) {
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return align;
    }
    // A missing or unlisted Align gives TAlignLayout::None with nothing stretched.
    return {};
}

}  // namespace fmx

#include "RecolourStyle.h"

#include "AdjustColor.h"
#include "ImageCatalogue.h"
#include "ReplaceColor.h"

#include "framework/core/Parallel.h"
#include "framework/graphics/MultiResBitmap.h"
#include "framework/style/ClassRegistry.h"
#include "framework/style/StyleColor.h"
#include "framework/style/ValueSpellings.h"

using namespace fmx;

namespace {

const ClassRegistry& registry() { return ClassRegistry::instance(); }

QString joined(const QString& path, const QString& name)
{
    return path.isEmpty() ? name : path + u'.' + name;
}

bool holdsObject(const StyleObject& object, const QString& path)
{
    const std::optional<Value> value = registry().value(object, path);
    return value && value->is<SubObject>();
}

bool isStored(const StyleObject& object, const QString& path)
{
    return object.property(registry().storagePath(object, path)) != nullptr;
}

bool isWalkedBrush(const QString& name)
{
    return name == QLatin1String("Fill") || name == QLatin1String("Stroke") || name == QLatin1String("Brush");
}

bool isGradientKind(const std::optional<Value>& kind)
{
    const auto* ident = kind ? kind->as<Ident>() : nullptr;
    return ident && CurrentSpelling(u"Kind", ident->name).compare(QLatin1String("Gradient"), Qt::CaseInsensitive) == 0;
}

// Writes value at path unless it is there already, so a value that stays the
// same is never added to a file that did not hold it.
void SetChangedValue(StyleObject& object, const QString& path, Value value)
{
    if (registry().value(object, path) != value)
        registry().setValue(object, path, std::move(value));
}

void AdjustColorAt(StyleObject& object, const QString& path, const TColorAdjustment& offsets)
{
    if (const std::optional<Value> value = registry().value(object, path))
        if (std::optional<Value> adjusted = AdjustColorValue(*value, offsets))
            SetChangedValue(object, path, std::move(*adjusted));
}

// A point that holds no colour has the point class's default one.
void AdjustGradientPoint(CollectionItem& point, const TColorAdjustment& offsets)
{
    static const Value defaultColor = *registry().findProperty(u"TGradientPoint", u"Color")->defaultValue;
    const QString color = QStringLiteral("Color");
    if (!point.find(color))
        if (std::optional<Value> adjusted = AdjustColorValue(defaultColor, offsets); adjusted != defaultColor)
            point.set(color, std::move(*adjusted));
    for (Property& property : point.properties)
        if (IsColorPropertyName(property.name))
            if (std::optional<Value> adjusted = AdjustColorValue(property.value, offsets))
                property.value = std::move(*adjusted);
}

// The points of the gradient at path: those the file holds, or, when the
// brush at owner draws a gradient, those it draws without any held.
void AdjustGradientPoints(StyleObject& object, const QString& owner, const QString& path,
                          const TColorAdjustment& offsets)
{
    const QString pointsPath = path + QStringLiteral(".Points");
    if (!isStored(object, pointsPath) && !isGradientKind(registry().value(object, joined(owner, QStringLiteral("Kind")))))
        return;
    std::optional<Value> points = registry().value(object, pointsPath);
    auto* collection = points ? points->as<CollectionValue>() : nullptr;
    if (!collection)
        return;
    for (CollectionItem& point : collection->items)
        AdjustGradientPoint(point, offsets);
    SetChangedValue(object, pointsPath, std::move(*points));
}

// path: the sub-object of object whose properties are adjusted; empty for the
// object itself. With colors, colour properties are adjusted and Fill, Stroke
// and Brush walked into; gradients are adjusted in any sub-object the object
// holds, brushes or not.
void AdjustColorProperties(StyleObject& object, const QString& path, bool colors, const TColorAdjustment& offsets)
{
    for (const ObjectProperty& property : registry().enumerateProperties(object, path)) {
        const QString at = joined(path, property.name);
        if (colors && IsColorPropertyName(property.name))
            AdjustColorAt(object, at, offsets);
        else if (!holdsObject(object, at))
            continue;
        else if (property.name == QLatin1String("Gradient"))
            AdjustGradientPoints(object, path, at, offsets);
        else if (colors && isWalkedBrush(property.name))
            AdjustColorProperties(object, at, true, offsets);
        else if (isStored(object, at))
            AdjustColorProperties(object, at, false, offsets);
    }
}

void ApplyFontFamily(StyleObject& object, const QString& family)
{
    const QString font = QStringLiteral("Font");
    for (const ObjectProperty& property : registry().enumerateProperties(object))
        if (property.name == font && holdsObject(object, font))
            SetChangedValue(object, font + QStringLiteral(".Family"), family);
}

void WalkStyleObjects(StyleObject& object, const TStylePropertyEdit& edit)
{
    const int count = object.childCount();
    for (int i = 0; i < count; ++i) {
        StyleObject& child = *object.child(i);
        if (edit.adjustColors)
            AdjustColorProperties(child, QString(), true, edit.offsets);
        if (!edit.fontFamily.isEmpty())
            ApplyFontFamily(child, edit.fontFamily);
        WalkStyleObjects(child, edit);
    }
}

QString hexIdent(TAlphaColor color)
{
    return u'x' + QString::number(color, 16).rightJustified(8, u'0').toUpper();
}

void RecolourBitmap(TBitmap& bitmap, const std::variant<TColorAdjustment, TColorReplacement>& recolouring)
{
    if (const auto* offsets = std::get_if<TColorAdjustment>(&recolouring))
        AdjustBitmap(&bitmap, offsets->red, offsets->green, offsets->blue);
    else if (const auto* replacement = std::get_if<TColorReplacement>(&recolouring))
        ReplaceBitmapColor(&bitmap, replacement->find, replacement->replace);
}

}  // namespace

bool IsColorPropertyName(QStringView name)
{
    const qsizetype at = name.indexOf(u"Color");
    return at >= 0 && at + 5 == name.size();
}

std::optional<Value> AdjustColorValue(const Value& value, const TColorAdjustment& offsets)
{
    const std::optional<TAlphaColor> color = colorValue(value);
    if (!color)
        return std::nullopt;
    const TAlphaColor adjusted = AdjustColor(*color, offsets.red, offsets.green, offsets.blue);
    if (adjusted == *color)
        return value;
    if (const auto* integer = value.as<qint64>())
        // A file that wrote colours as signed 32-bit numbers keeps doing so.
        return Value(*integer < 0 ? qint64(qint32(adjusted)) : qint64(adjusted));
    const QString& ident = value.as<Ident>()->name;
    if (ident.startsWith(u'x', Qt::CaseInsensitive))
        return Value(Ident{hexIdent(adjusted)});
    return colorToValue(adjusted);
}

void RecolourStyleProperties(StyleObject& root, const TStylePropertyEdit& edit)
{
    WalkStyleObjects(root, edit);
}

void RecolourStyle(StyleObject& root, const TStyleRecolour& recolour)
{
    // Items are independent, and an item's entries recolour it in their
    // order whichever thread holds it, so the result is the serial one.
    const TFormatSettings settings;
    const std::vector<CatalogueItem> items = CatalogueItems(BuildImageCatalogue(&root, settings), settings);
    ParallelFor(items.size(), kBitmapThreads, [&](size_t i) {
        TCustomBitmapItem& item = *items[i].item;
        for (size_t entry = 0; entry < items[i].entries.size(); ++entry)
            RecolourBitmap(item.Bitmap(), recolour.bitmaps);
        item.Flush();
    });
    if (const auto* offsets = std::get_if<TColorAdjustment>(&recolour.bitmaps))
        RecolourStyleProperties(root, {*offsets, recolour.adjustColors, recolour.fontFamily});
}

/*
 * Recolours a style in three stages: the catalogue's bitmap items in parallel, then optionally
 * every other bitmap, then the colour and font properties of every object below the root. Property
 * reads and writes go through the class registry using dotted paths such as
 * "Fill.Gradient.Points". Each property write goes through SetChangedValue, so values that come
 * out the same are not written. Bitmap edits dispatch on the TBitmapEdit variant, and property
 * edits exist only for adjustments and shifts.
 */
#include "RecolourStyle.h"

#include "AdjustColor.h"
#include "ImageCatalogue.h"
#include "ReplaceColor.h"
#include "StyleBitmaps.h"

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
    // "" and "Fill" give "Fill"; "Fill" and "Color" give "Fill.Color".
    return path.isEmpty() ? name : path + u'.' + name;
}

bool isStored(const StyleObject& object, const QString& path)
{
    // True only when the object holds a property at the registry's storage path for path.
    return object.property(registry().storagePath(object, path)) != nullptr;
}

bool isGradientKind(const std::optional<Value>& kind)
{
    const auto* ident = kind ? kind->as<Ident>() : nullptr;
    // Kind is compared under its current spelling and case-insensitively; an absent Kind, or one
    // that is not an identifier, counts as no gradient.
    return ident && CurrentSpelling(u"Kind", ident->name).compare(QLatin1String("Gradient"), Qt::CaseInsensitive) == 0;
}

std::optional<Value> RecolourColorValue(const Value& value, const TStylePropertyEdit& edit)
{
    // A set shift wins, and the offsets are then ignored.
    return edit.shift ? ShiftColorValue(value, *edit.shift) : AdjustColorValue(value, edit.offsets);
}

// Writes value at path unless it is there already, so a value that stays the
// same is never added to a file that did not hold it.
void SetChangedValue(StyleObject& object, const QString& path, Value value)
{
    if (registry().value(object, path) != value)
        registry().setValue(object, path, std::move(value));
}

void AdjustColorAt(StyleObject& object, const QString& path, const TStylePropertyEdit& edit)
{
    if (const std::optional<Value> value = registry().value(object, path))
        if (std::optional<Value> adjusted = RecolourColorValue(*value, edit))
            SetChangedValue(object, path, std::move(*adjusted));
}

// A point that holds no colour has the point class's default one.
void AdjustGradientPoint(CollectionItem& point, const TStylePropertyEdit& edit)
{
    // Looked up once, on the first call, and shared by later calls. Color is added only when
    // recolouring changes the default, so a point whose colour stays the default still holds none.
    static const Value defaultColor = *registry().findProperty(u"TGradientPoint", u"Color")->defaultValue;
    const QString color = QStringLiteral("Color");
    if (!point.find(color))
        if (std::optional<Value> adjusted = RecolourColorValue(defaultColor, edit); adjusted != defaultColor)
            point.set(color, std::move(*adjusted));
    for (Property& property : point.properties)
        if (IsColorPropertyName(property.name))
            if (std::optional<Value> adjusted = RecolourColorValue(property.value, edit))
                property.value = std::move(*adjusted);
}

// The points of the gradient at path: those the file holds, or, when the
// brush at owner draws a gradient, those it draws without any held.
void AdjustGradientPoints(StyleObject& object, const QString& owner, const QString& path,
                          const TStylePropertyEdit& edit)
{
    const QString pointsPath = path + QStringLiteral(".Points");
    // owner is the sub-object holding Gradient, so for path "Fill.Gradient" the Kind read is
    // "Fill.Kind". Points that are neither held nor drawn by a gradient brush are skipped.
    if (!isStored(object, pointsPath) && !isGradientKind(registry().value(object, joined(owner, QStringLiteral("Kind")))))
        return;
    // A copy: the points are edited in it and written back whole, and only when they differ from
    // what the registry reports.
    std::optional<Value> points = registry().value(object, pointsPath);
    auto* collection = points ? points->as<CollectionValue>() : nullptr;
    if (!collection)
        return;
    for (CollectionItem& point : collection->items)
        AdjustGradientPoint(point, edit);
    SetChangedValue(object, pointsPath, std::move(*points));
}

// path: the sub-object of object whose properties are adjusted; empty for the
// object itself. With colors, colour properties are adjusted and Fill, Stroke
// and Brush walked into; gradients are adjusted in any sub-object the object
// holds, brushes or not.
void AdjustColorProperties(StyleObject& object, const QString& path, bool colors, const TStylePropertyEdit& edit)
{
    for (const ObjectProperty& property : registry().enumerateProperties(object, path)) {
        const QString at = joined(path, property.name);
        // Order matters: a colour name is tested before holdsObject. With colors off, a colour
        // property is treated like any other property.
        if (colors && IsColorPropertyName(property.name))
            AdjustColorAt(object, at, edit);
        else if (!registry().holdsObject(object, at))
            continue;
        else if (property.name == QLatin1String("Gradient"))
            AdjustGradientPoints(object, path, at, edit);
        else if (colors && IsWalkedBrushName(property.name))
            AdjustColorProperties(object, at, true, edit);
        else if (isStored(object, at))
            AdjustColorProperties(object, at, false, edit);
    }
}

void ApplyFontFamily(StyleObject& object, const QString& family)
{
    const QString font = QStringLiteral("Font");
    for (const ObjectProperty& property : registry().enumerateProperties(object))
        if (property.name == font && registry().holdsObject(object, font))
            SetChangedValue(object, font + QStringLiteral(".Family"), family);
}

// Declared ahead because RecolourObject and WalkStyleObjects call each other, which gives a
// depth-first walk with each object handled before its children.
void WalkStyleObjects(StyleObject& object, const TStylePropertyEdit& edit);

// The object and every object below it.
void RecolourObject(StyleObject& object, const TStylePropertyEdit& edit)
{
    if (edit.adjustColors)
        AdjustColorProperties(object, QString(), true, edit);
    if (!edit.fontFamily.isEmpty())
        ApplyFontFamily(object, edit.fontFamily);
    WalkStyleObjects(object, edit);
}

void WalkStyleObjects(StyleObject& object, const TStylePropertyEdit& edit)
{
    const int count = object.childCount();
    for (int i = 0; i < count; ++i)
        RecolourObject(*object.child(i), edit);
}

QString hexIdent(TAlphaColor color)
{
    // QString::number writes lowercase hex without leading zeros, so 0x80 becomes "x00000080" and
    // 0xff00ff00 becomes "xFF00FF00".
    return u'x' + QString::number(color, 16).rightJustified(8, u'0').toUpper();
}

template <typename Recolour> std::optional<Value> RecolouredValue(const Value& value, Recolour recolour)
{
    const std::optional<TAlphaColor> color = colorValue(value);
    if (!color)
        return std::nullopt;
    // recolour takes and returns a straight colour; when the result is equal, the value comes back
    // exactly as written.
    const TAlphaColor adjusted = recolour(*color);
    if (adjusted == *color)
        return value;
    if (const auto* integer = value.as<qint64>())
        // A file that wrote colours as signed 32-bit numbers keeps doing so.
        return Value(*integer < 0 ? qint64(qint32(adjusted)) : qint64(adjusted));
    const QString& ident = value.as<Ident>()->name;
    // A hex identifier stays hex; any other identifier goes through colorToValue.
    if (ident.startsWith(u'x', Qt::CaseInsensitive))
        return Value(Ident{hexIdent(adjusted)});
    return colorToValue(adjusted);
}

// Catalogue images hold what Apply All's catalogue loop already recoloured.
void RecolourOtherBitmaps(StyleObject& root, const std::vector<CatalogueEntry>& catalogue, const TBitmapEdit& edit)
{
    // Pointers to the catalogued image objects, searched linearly for each bitmap.
    std::vector<const StyleObject*> listed;
    for (const CatalogueEntry& entry : catalogue)
        listed.push_back(entry.image);
    for (TStyleBitmap& bitmap : FindStyleBitmaps(root))
        if (!bitmap.isImageItem() || std::find(listed.begin(), listed.end(), &bitmap.object()) == listed.end())
            bitmap.edit([&edit](TBitmap& pixels) { RecolourBitmap(pixels, edit); });
}

std::optional<TStylePropertyEdit> PropertyEditOf(const TStyleRecolour& recolour)
{
    // Only an adjustment or a shift edits properties. A replacement, plain or tolerant, gives
    // none, and RecolourStyle then skips the property stage.
    if (const auto* offsets = std::get_if<TColorAdjustment>(&recolour.bitmaps))
        return TStylePropertyEdit{*offsets, recolour.adjustColors, recolour.fontFamily, std::nullopt};
    if (const auto* shift = std::get_if<TColorShift>(&recolour.bitmaps))
        return TStylePropertyEdit{{}, recolour.adjustColors, recolour.fontFamily, *shift};
    return std::nullopt;
}

}  // namespace

std::optional<Value> AdjustColorValue(const Value& value, const TColorAdjustment& offsets)
{
    return RecolouredValue(value, [&offsets](TAlphaColor color) {
        return AdjustColor(color, offsets.red, offsets.green, offsets.blue);
    });
}

std::optional<Value> ShiftColorValue(const Value& value, const TColorShift& shift)
{
    return RecolouredValue(value, [&shift](TAlphaColor color) { return ShiftColor(color, shift); });
}

void RecolourBitmap(TBitmap& bitmap, const TBitmapEdit& edit)
{
    // A tolerant replacement whose tolerance is 0 or less ends up as an exact one inside
    // ReplaceBitmapColor.
    if (const auto* offsets = std::get_if<TColorAdjustment>(&edit))
        AdjustBitmap(&bitmap, offsets->red, offsets->green, offsets->blue);
    else if (const auto* replacement = std::get_if<TColorReplacement>(&edit))
        ReplaceBitmapColor(&bitmap, replacement->find, replacement->replace);
    else if (const auto* shift = std::get_if<TColorShift>(&edit))
        ShiftBitmap(&bitmap, *shift);
    else if (const auto* tolerant = std::get_if<TToleranceReplacement>(&edit))
        ReplaceBitmapColor(&bitmap, *tolerant);
}

// For "FontColor" endsWith holds and the first "Color" is at 4, and 4 + 5 = 9 is its size, so it
// is true. "ColorColor" also ends in Color, but its first one is at 0, and 0 + 5 ≠ 10, so it is
// false.
bool IsColorPropertyName(QStringView name)
{
    // Most names fail the cheap test; the search is for the rare "ColorColor".
    return name.endsWith(u"Color") && name.indexOf(u"Color") + 5 == name.size();
}

bool IsWalkedBrushName(QStringView name)
{
    return name == u"Fill" || name == u"Stroke" || name == u"Brush";
}

void RecolourBitmapsBeyondCatalogue(StyleObject& root, const TBitmapEdit& edit)
{
    // The settings only shape the entry texts, which RecolourOtherBitmaps never reads; it uses the
    // image pointers alone.
    RecolourOtherBitmaps(root, BuildImageCatalogue(&root, TFormatSettings()), edit);
}

void RecolourStyleProperties(StyleObject& root, const TStylePropertyEdit& edit, TProgress* progress)
{
    // root itself is never recoloured; each direct child, with everything below it, is one
    // progress step.
    const int count = root.childCount();
    for (int i = 0; i < count; ++i) {
        RecolourObject(*root.child(i), edit);
        ProgressStep(progress);
    }
}

void RecolourStyle(StyleObject& root, const TStyleRecolour& recolour, TProgress* progress)
{
    const TFormatSettings settings;
    // Items are independent, and an item's entries recolour it in their
    // order whichever thread holds it, so the result is the serial one.
    const std::vector<CatalogueEntry> catalogue = BuildImageCatalogue(&root, settings);
    const std::vector<CatalogueItem> items = CatalogueItems(catalogue, settings);
    const std::optional<TStylePropertyEdit> edit = PropertyEditOf(recolour);
    if (progress)
        progress->Start(qint64(items.size()) + (recolour.allBitmaps ? 1 : 0) + (edit ? root.childCount() : 0));
    ParallelFor(items.size(), kBitmapThreads, [&](size_t i) {
        TCustomBitmapItem& item = *items[i].item;
        // One pass per entry that shows the item, so an item shown by two entries is recoloured
        // twice, as the serial catalogue loop does.
        for (size_t entry = 0; entry < items[i].entries.size(); ++entry)
            RecolourBitmap(item.Bitmap(), recolour.bitmaps);
        // Comes after all of the item's entries, so the item is stored back once whatever its
        // entry count.
        item.Flush();
        ProgressStep(progress);
    });
    if (progress)
        progress->Announce();
    // Runs after the catalogue loop, and RecolourOtherBitmaps skips catalogued images, so no
    // bitmap is edited by both stages.
    if (recolour.allBitmaps) {
        RecolourOtherBitmaps(root, catalogue, recolour.bitmaps);
        ProgressStep(progress);
    }
    if (edit)
        RecolourStyleProperties(root, *edit, progress);
}

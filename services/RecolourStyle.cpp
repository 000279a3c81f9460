#include "RecolourStyle.h"

#include "AdjustColor.h"
#include "ImageCatalogue.h"
#include "ReplaceColor.h"
#include "StyleBitmaps.h"

#include "framework/graphics/MultiResBitmap.h"
#include "framework/style/ClassRegistry.h"
#include "framework/style/StyleColor.h"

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

bool isWalkedBrush(const QString& name)
{
    return name == QLatin1String("Fill") || name == QLatin1String("Stroke") || name == QLatin1String("Brush");
}

std::optional<Value> RecolourColorValue(const Value& value, const TStylePropertyEdit& edit)
{
    return edit.shift ? ShiftColorValue(value, *edit.shift) : AdjustColorValue(value, edit.offsets);
}

// path: the sub-object of object whose properties are adjusted; empty for the object itself.
void AdjustColorProperties(StyleObject& object, const QString& path, const TStylePropertyEdit& edit)
{
    for (const ObjectProperty& property : registry().enumerateProperties(object, path)) {
        const QString at = joined(path, property.name);
        if (IsColorPropertyName(property.name)) {
            if (const std::optional<Value> value = registry().value(object, at))
                if (std::optional<Value> adjusted = RecolourColorValue(*value, edit))
                    registry().setValue(object, at, std::move(*adjusted));
        } else if (isWalkedBrush(property.name) && holdsObject(object, at)) {
            AdjustColorProperties(object, at, edit);
        }
    }
}

void ApplyFontFamily(StyleObject& object, const QString& family)
{
    const QString font = QStringLiteral("Font");
    for (const ObjectProperty& property : registry().enumerateProperties(object))
        if (property.name == font && holdsObject(object, font))
            registry().setValue(object, font + QStringLiteral(".Family"), family);
}

void WalkStyleObjects(StyleObject& object, const TStylePropertyEdit& edit)
{
    const int count = object.childCount();
    for (int i = 0; i < count; ++i) {
        StyleObject& child = *object.child(i);
        if (edit.adjustColors)
            AdjustColorProperties(child, QString(), edit);
        if (!edit.fontFamily.isEmpty())
            ApplyFontFamily(child, edit.fontFamily);
        WalkStyleObjects(child, edit);
    }
}

QString hexIdent(TAlphaColor color)
{
    return u'x' + QString::number(color, 16).rightJustified(8, u'0').toUpper();
}

template <typename Recolour> std::optional<Value> RecolouredValue(const Value& value, Recolour recolour)
{
    const std::optional<TAlphaColor> color = colorValue(value);
    if (!color)
        return std::nullopt;
    const TAlphaColor adjusted = recolour(*color);
    if (const auto* integer = value.as<qint64>())
        // A file that wrote colours as signed 32-bit numbers keeps doing so.
        return Value(*integer < 0 ? qint64(qint32(adjusted)) : qint64(adjusted));
    const QString& ident = value.as<Ident>()->name;
    if (ident.startsWith(u'x', Qt::CaseInsensitive))
        return Value(Ident{hexIdent(adjusted)});
    return colorToValue(adjusted);
}

// Catalogue images hold what Apply All's catalogue loop already recoloured.
void RecolourOtherBitmaps(StyleObject& root, const std::vector<CatalogueEntry>& catalogue, const TBitmapEdit& edit)
{
    std::vector<const StyleObject*> listed;
    for (const CatalogueEntry& entry : catalogue)
        listed.push_back(entry.image);
    for (TStyleBitmap& bitmap : FindStyleBitmaps(root))
        if (!bitmap.isImageItem() || std::find(listed.begin(), listed.end(), &bitmap.object()) == listed.end())
            bitmap.edit([&edit](TBitmap& pixels) { RecolourBitmap(pixels, edit); });
}

std::optional<TStylePropertyEdit> PropertyEditOf(const TStyleRecolour& recolour)
{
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
    if (const auto* offsets = std::get_if<TColorAdjustment>(&edit))
        AdjustBitmap(&bitmap, offsets->red, offsets->green, offsets->blue);
    else if (const auto* replacement = std::get_if<TColorReplacement>(&edit))
        ReplaceBitmapColor(&bitmap, replacement->find, replacement->replace);
    else if (const auto* shift = std::get_if<TColorShift>(&edit))
        ShiftBitmap(&bitmap, *shift);
    else if (const auto* tolerant = std::get_if<TToleranceReplacement>(&edit))
        ReplaceBitmapColor(&bitmap, *tolerant);
}

bool IsColorPropertyName(QStringView name)
{
    const qsizetype at = name.indexOf(u"Color");
    return at >= 0 && at + 5 == name.size();
}

void RecolourStyleProperties(StyleObject& root, const TStylePropertyEdit& edit)
{
    WalkStyleObjects(root, edit);
}

void RecolourStyle(StyleObject& root, const TStyleRecolour& recolour)
{
    const TFormatSettings settings;
    const std::vector<CatalogueEntry> catalogue = BuildImageCatalogue(&root, settings);
    for (const CatalogueEntry& entry : catalogue) {
        TCustomBitmapItem* target = CatalogueBitmapItem(*entry.image, CatalogueEntryScale(entry.text, settings));
        if (!target)
            continue;
        RecolourBitmap(target->Bitmap(), recolour.bitmaps);
    }
    if (recolour.allBitmaps)
        RecolourOtherBitmaps(root, catalogue, recolour.bitmaps);
    if (const std::optional<TStylePropertyEdit> edit = PropertyEditOf(recolour))
        RecolourStyleProperties(root, *edit);
}

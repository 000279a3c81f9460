#include "RecolourStyle.h"

#include "AdjustColor.h"
#include "ImageCatalogue.h"
#include "ReplaceColor.h"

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

// path: the sub-object of object whose properties are adjusted; empty for the object itself.
void AdjustColorProperties(StyleObject& object, const QString& path, const TColorAdjustment& offsets)
{
    for (const ObjectProperty& property : registry().enumerateProperties(object, path)) {
        const QString at = joined(path, property.name);
        if (IsColorPropertyName(property.name)) {
            if (const std::optional<Value> value = registry().value(object, at))
                if (std::optional<Value> adjusted = AdjustColorValue(*value, offsets))
                    registry().setValue(object, at, std::move(*adjusted));
        } else if (isWalkedBrush(property.name) && holdsObject(object, at)) {
            AdjustColorProperties(object, at, offsets);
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
            AdjustColorProperties(child, QString(), edit.offsets);
        if (!edit.fontFamily.isEmpty())
            ApplyFontFamily(child, edit.fontFamily);
        WalkStyleObjects(child, edit);
    }
}

QString hexIdent(TAlphaColor color)
{
    return u'x' + QString::number(color, 16).rightJustified(8, u'0').toUpper();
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
    const TFormatSettings settings;
    for (const CatalogueEntry& entry : BuildImageCatalogue(&root, settings)) {
        TCustomBitmapItem* target = CatalogueBitmapItem(*entry.image, CatalogueEntryScale(entry.text, settings));
        if (!target)
            continue;
        if (const auto* offsets = std::get_if<TColorAdjustment>(&recolour.bitmaps))
            AdjustBitmap(&target->Bitmap(), offsets->red, offsets->green, offsets->blue);
        else if (const auto* replacement = std::get_if<TColorReplacement>(&recolour.bitmaps))
            ReplaceBitmapColor(&target->Bitmap(), replacement->find, replacement->replace);
    }
    if (const auto* offsets = std::get_if<TColorAdjustment>(&recolour.bitmaps))
        RecolourStyleProperties(root, {*offsets, recolour.adjustColors, recolour.fontFamily});
}

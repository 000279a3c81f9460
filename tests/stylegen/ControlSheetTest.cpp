// Every lookup of the built-in styles drawn by the window's drawing code, as
// the control sheet does: each visible part that holds pixels shows them on
// its own, so no part names a missing atlas, a slice outside it or a size of
// nothing.

#include "framework/graphics/MultiResBitmap.h"
#include "framework/render/StyleDrawing.h"
#include "framework/style/ClassRegistry.h"
#include "framework/style/StyleColor.h"
#include "framework/style/StyleManager.h"
#include "tools/controlsheet/ControlSheet.h"

#include <QPainter>

#include <algorithm>

#include <gtest/gtest.h>

using namespace fmx;

namespace {

// A part counts as hidden only when its Visible property holds the identifier False; a missing
// property, or one that is not an identifier, leaves the part shown.
bool hidden(const StyleObject& part)
{
    const Value* visible = part.property(QStringLiteral("Visible"));
    const auto* flag = visible ? visible->as<Ident>() : nullptr;
    return flag && flag->name == QLatin1String("False");
}

// True only when the property at path reads as a colour with alpha above zero; a missing property,
// or one colorValue cannot read, gives false, so a fully clear fill or stroke counts as nothing to
// see.
bool opaqueColour(const StyleObject& part, const char* path)
{
    const Value* value = part.property(QLatin1String(path));
    const auto argb = value ? colorValue(*value) : std::nullopt;
    return argb && qAlpha(*argb) > 0;
}

// Reads a float property of a collection item by its dotted path; a missing or non-float value
// gives 0, so a link without a rectangle gives an empty scan range in sliceHasInk.
double number(const CollectionItem& item, const char* path)
{
    const Value* value = findProperty(item.properties, QLatin1String(path));
    return value && value->as<FloatValue>() ? double(value->as<FloatValue>()->value) : 0;
}

// Whether the scale-1 slice of a style object's resting link has a pixel that is not clear.
bool sliceHasInk(StyleObject& style, const StyleObject& part)
{
    // The atlas is found among the style's children by the part's SourceLookup name, and
    // NormalLink is preferred with SourceLink as the fallback; without an atlas or links the part
    // has no slice ink.
    const Value* lookup = part.property(QStringLiteral("SourceLookup"));
    StyleObject* image = lookup ? style.findChild(*lookup->as<QString>()) : nullptr;
    const Value* links = part.property(QStringLiteral("NormalLink"));
    if (!links)
        links = part.property(QStringLiteral("SourceLink"));
    if (!image || !links)
        return false;
    // Only the scale-1 bitmap is read, and the loop below skips every link that carries a Scale
    // property, so only links without one are measured against this bitmap.
    const QImage atlas = MultiResBitmapOf(*image).ItemByScale(1, true, false)->Bitmap().image();
    for (const CollectionItem& link : links->as<CollectionValue>()->items) {
        if (findProperty(link.properties, QStringLiteral("Scale")))
            continue;
        // Edges are truncated to int, and Right and Bottom are exclusive: Left 2 and Right 6 scan
        // x from 2 to 5, and a rectangle with Left at or past Right scans nothing.
        for (int y = int(number(link, "SourceRect.Top")); y < int(number(link, "SourceRect.Bottom")); ++y)
            for (int x = int(number(link, "SourceRect.Left")); x < int(number(link, "SourceRect.Right")); ++x)
                if (qAlpha(atlas.pixel(x, y)) > 0)
                    return true;
    }
    return false;
}

// Declared ahead because holdsInk and childrenHoldInk call each other to walk the part tree.
bool holdsInk(StyleObject& style, const StyleObject& part);

// Whether any of object's visible parts holds something to see.
bool childrenHoldInk(StyleObject& style, const StyleObject& object)
{
    // A hidden child is skipped together with everything beneath it, so ink inside an invisible
    // part never counts.
    return std::any_of(object.children().begin(), object.children().end(),
                       [&](const auto& child) { return !hidden(*child) && holdsInk(style, *child); });
}

// Whether a part, or a visible part inside it, holds something to see at rest.
bool holdsInk(StyleObject& style, const StyleObject& part)
{
    const ClassRegistry& registry = ClassRegistry::instance();
    const QString& cls = part.className;
    // Text counts only for a TText-derived part whose style name is text (case ignored); drawOnly
    // always sets the caption "Label", so such a part has something to draw.
    const bool text = registry.inheritsFrom(cls, QStringLiteral("TText")) &&
                      part.styleName().compare(QLatin1String("text"), Qt::CaseInsensitive) == 0;
    // The class must be exactly TRectangle, and either an opaque fill or an opaque stroke is
    // enough.
    const bool shape = cls == QLatin1String("TRectangle") && (opaqueColour(part, "Fill.Color") || opaqueColour(part, "Stroke.Color"));
    // The atlas slice is looked up only for TStyleObject and classes derived from it.
    const bool slice = registry.inheritsFrom(cls, QStringLiteral("TStyleObject")) && sliceHasInk(style, part);
    // Any one source of ink is enough; the part's own ink is checked before its children are
    // walked.
    return text || shape || slice || childrenHoldInk(style, part);
}

// Scans every pixel for nonzero alpha; an empty image gives false.
bool painted(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// The lookup drawn at rest in its sheet cell with only one of its parts shown.
QImage drawOnly(TStyleDrawing& drawing, const StyleObject& lookup, const StyleObject& shown)
{
    // Cell size and placements come from the control sheet's own functions, so the picture matches
    // what the sheet draws for this lookup.
    const QSizeF size = ControlCellSize(lookup.styleName());
    const QRectF rect(QPointF(0, 0), size);
    TDrawState state;
    state.text = QStringLiteral("Label");
    state.placed = ControlPlaces(lookup, rect);
    // Each sibling whose style name differs from the shown part's (case ignored) gets a Hide
    // placement inserted at the front; siblings sharing that name stay visible and are drawn with
    // it.
    for (const auto& other : lookup.children()) {
        if (other.get() != &shown && other->styleName().compare(shown.styleName(), Qt::CaseInsensitive) != 0)
            state.placed.insert(state.placed.begin(), {other->styleName(), TPartPlace::Mode::Hide, {}});
    }
    // The cell starts fully clear, so any alpha left after Draw came from the parts left visible.
    QImage cell(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    cell.fill(Qt::transparent);
    QPainter painter(&cell);
    drawing.Draw(painter, lookup, rect, state);
    return cell;
}

class ControlSheet : public testing::TestWithParam<const char*> {};

TEST_P(ControlSheet, EveryPartWithSomethingToShowPaintsIt)
{
    StyleObject* style = TStyleManager::GetStyleResource(QLatin1String(GetParam()));
    ASSERT_NE(style, nullptr);
    TStyleDrawing drawing(*style);
    int drawn = 0;
    for (const auto& lookup : style->children()) {
        // Only TLayout children of the style root are taken as control lookups; anything else at
        // the top level is skipped.
        if (lookup->className != QLatin1String("TLayout"))
            continue;
        const std::vector<TPartPlace> places = ControlPlaces(*lookup, QRectF(QPointF(0, 0), ControlCellSize(lookup->styleName())));
        for (const auto& part : lookup->children()) {
            // A part the sheet hides by a Hide placement is skipped like one whose Visible is
            // False, since neither is ever drawn there.
            const bool placedOut = std::any_of(places.begin(), places.end(), [&](const TPartPlace& place) {
                return place.mode == TPartPlace::Mode::Hide && place.name == part->styleName();
            });
            if (hidden(*part) || placedOut)
                continue;
            SCOPED_TRACE(lookup->styleName().toStdString() + " " + part->styleName().toStdString());
            const bool shows = painted(drawOnly(drawing, *lookup, *part));
            // The check runs both ways: a part with ink that paints nothing fails, and so does a
            // part that paints although the model finds no ink in it.
            EXPECT_EQ(shows, holdsInk(*style, *part));
            drawn += shows;
        }
    }
    // Guards against a pass with nothing measured: more than 100 parts must actually paint in each
    // style.
    EXPECT_GT(drawn, 100);
}

INSTANTIATE_TEST_SUITE_P(Platforms, ControlSheet,
                         testing::Values("win7style", "win8style", "win10style", "osxstyle", "lionstyle", "iosstyle",
                                         "androidstyle"));

}  // namespace

/*
 * Draws a style object's tree into a painter's rectangle and reads colours and fonts out of its
 * parts. Draw is the entry point: drawObject applies opacity and effects, and drawLook paints the
 * object itself. That paint is a bitmap slice from its links, a shape, text or an image, followed
 * by any nested StyleLookup and then the children laid out by alignment. Lookup builds a
 * lowercased name map from the style's top objects once, and following_ holds the chain of lookups
 * being drawn so a lookup that leads back to itself stops. The slice, animated image and sub-image
 * caches are keyed by addresses of tree objects, so they assume the tree stays as it was.
 */
#include "StyleDrawing.h"

#include "StyleEffects.h"
#include "StyleShapes.h"

#include "framework/controls/Controls.h"
#include "framework/graphics/MultiResBitmap.h"
#include "framework/style/ClassRegistry.h"
#include "framework/core/Exception.h"
#include "framework/style/StyleColor.h"

#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace fmx {

namespace {

// The first object of root's tree with that object name (case does not matter).
const StyleObject* FindNamedObject(const StyleObject& root, const QString& name)
{
    // Pre-order and depth-first: each child is tested before its own descendants, and an earlier
    // sibling's whole subtree before a later sibling. Root itself is never tested.
    for (const auto& child : root.children()) {
        if (SameName(child->objectName, name))
            return child.get();
        if (const StyleObject* found = FindNamedObject(*child, name))
            return found;
    }
    return nullptr;
}

// A missing property gives fallback; the same fallback is handed to NumberOf for a value that is
// present.
double linkNumber(const CollectionItem& item, const char* path, double fallback = 0)
{
    const Value* value = findProperty(item.properties, QLatin1String(path));
    return value ? NumberOf(*value, fallback) : fallback;
}

bool visible(const StyleObject& object)
{
    // An object that does not set Visible counts as visible.
    return StyleFlag(object, QStringLiteral("Visible"), true);
}

// Where a child goes inside its parent's rectangle; area is what the
// children aligned before it left over.
QRectF childRect(const StyleObject& child, QRectF& area, const QRectF& parentRect)
{
    // AlignedRect takes area by reference, so an aligned child uses up part of it and the children
    // placed after it get what is left.
    const TStyleAlign align = StyleAlignOf(child);
    const TBounds margins = StyleBounds(child, QStringLiteral("Margins"));
    QRectF r = AlignedRect(align.layout, margins, StyleSize(child), area, parentRect);
    // An aligned child's rectangle is final; only unaligned children get their Position offset and
    // the stretch below.
    if (align.layout != TAlignLayout::None)
        return r;
    r.translate(StylePosition(child));
    // A stretched axis spans what is left of area, less the margins, while the other axis keeps
    // its own size.
    if (align.stretched & Qt::Horizontal)
        r.setCoords(area.left() + margins.Left, r.top(), area.right() - margins.Right, r.bottom());
    if (align.stretched & Qt::Vertical)
        r.setCoords(r.left(), area.top() + margins.Top, r.right(), area.bottom() - margins.Bottom);
    return r;
}

QMarginsF capsOf(const CollectionItem& link)
{
    // A side the link does not write counts as 0, so a link without CapInsets stretches its whole
    // slice.
    return {linkNumber(link, "CapInsets.Left"), linkNumber(link, "CapInsets.Top"), linkNumber(link, "CapInsets.Right"),
            linkNumber(link, "CapInsets.Bottom")};
}

// Every link property a style object may carry; hasLinks checks them all.
const char* const kLinkNames[] = {"SourceLink", "NormalLink", "HotLink", "PressedLink", "FocusedLink", "ActiveLink"};

bool hasLinks(const StyleObject& object)
{
    // Every style object drawing links names its bitmap.
    if (!object.property(QStringLiteral("SourceLookup")))
        return false;
    // Only the property has to be present: an empty collection still counts here, and linksFor
    // then skips it.
    return std::any_of(std::begin(kLinkNames), std::end(kLinkNames),
                       [&](const char* name) { return object.property(QLatin1String(name)) != nullptr; });
}

// Whether the object's ActiveTrigger holds in state.
bool activeIn(const StyleObject& object, const TDrawState& state)
{
    // Matched without regard to case; an empty or unknown trigger falls through to the selected
    // state.
    const QString trigger = StyleIdent(object, QStringLiteral("ActiveTrigger"));
    auto is = [&](const char* name) { return trigger.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("Checked"))
        return state.checked;
    if (is("Focused"))
        return state.focused;
    if (is("MouseOver") || is("Hot"))
        return state.hot;
    if (is("Pressed"))
        return state.pressed;
    return state.selected;
}

// The link collection the state picks, most specific first.
const CollectionValue* linksFor(const StyleObject& object, const TDrawState& state)
{
    // Parallel to order: NormalLink and SourceLink are always wanted, so they serve as fallbacks.
    // For example, a pressed and hot control whose PressedLink is missing or empty draws from
    // HotLink.
    const bool wanted[] = {activeIn(object, state), state.pressed, state.hot, state.focused, true, true};
    const char* const order[] = {"ActiveLink", "PressedLink", "HotLink", "FocusedLink", "NormalLink", "SourceLink"};
    for (size_t i = 0; i < std::size(order); ++i) {
        if (!wanted[i])
            continue;
        const Value* value = object.property(QLatin1String(order[i]));
        const auto* links = value ? value->as<CollectionValue>() : nullptr;
        // Empty collections are passed over, so this never returns a collection without items.
        if (links && !links->items.empty())
            return links;
    }
    return nullptr;
}

// The item whose scale is nearest the device's, the earliest on a tie.
const CollectionItem* nearestLink(const CollectionValue& links, qreal deviceScale)
{
    // An item without Scale counts as 1. With items at scales 1 and 2 on a 1.5 device, both are
    // 0.5 away, and the strict < keeps the first.
    const CollectionItem* best = nullptr;
    double bestDistance = 0;
    for (const CollectionItem& item : links.items) {
        const double distance = std::abs(linkNumber(item, "Scale", 1) - deviceScale);
        if (!best || distance < bestDistance) {
            best = &item;
            bestDistance = distance;
        }
    }
    return best;
}

// Corners unscaled, edges stretched one way, the centre both ways. Caps are
// in the slice's pixels; target sizes in the painter's units.
void drawNinePatch(QPainter& painter, const QRectF& target, const QPixmap& slice, const QMarginsF& caps, qreal scale)
{
    // The source grid is in the slice's pixels. The target caps are divided by scale into painter
    // units and capped at half the target, so opposite caps never overlap.
    const qreal sx[] = {0, caps.left(), slice.width() - caps.right(), qreal(slice.width())};
    const qreal sy[] = {0, caps.top(), slice.height() - caps.bottom(), qreal(slice.height())};
    // Example: caps of 8 pixels at scale 2 become 4 units; on a target 6 units wide each side gets
    // min(4, 3) = 3 and the centre column collapses.
    const qreal left = std::min(caps.left() / scale, target.width() / 2);
    const qreal right = std::min(caps.right() / scale, target.width() / 2);
    const qreal top = std::min(caps.top() / scale, target.height() / 2);
    const qreal bottom = std::min(caps.bottom() / scale, target.height() / 2);
    const qreal tx[] = {target.left(), target.left() + left, target.right() - right, target.right()};
    const qreal ty[] = {target.top(), target.top() + top, target.bottom() - bottom, target.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF source(QPointF(sx[column], sy[row]), QPointF(sx[column + 1], sy[row + 1]));
            const QRectF to(QPointF(tx[column], ty[row]), QPointF(tx[column + 1], ty[row + 1]));
            // Zero caps and collapsed centres give empty cells, and these are skipped rather than
            // drawn.
            if (source.isEmpty() || to.isEmpty())
                continue;
            painter.drawPixmap(to, slice, source);
        }
    }
}

QFont fontOf(const StyleObject& object, const QString& path)
{
    // The family is set only when the object names one; otherwise QFont's default family stays.
    QFont font;
    const QString family = StyleIdent(object, path + QStringLiteral(".Family"));
    if (!family.isEmpty())
        font.setFamily(family);
    // Size is in pixels: 12 when unset, rounded to the nearest integer and never below 1.
    font.setPixelSize(std::max(1, int(std::lround(StyleNumber(object, path + QStringLiteral(".Size"), 12)))));
    // Each style flag is tested as a member of the Style set.
    font.setBold(StyleHasMember(object, path + QStringLiteral(".Style"), "fsBold"));
    font.setItalic(StyleHasMember(object, path + QStringLiteral(".Style"), "fsItalic"));
    font.setUnderline(StyleHasMember(object, path + QStringLiteral(".Style"), "fsUnderline"));
    font.setStrikeOut(StyleHasMember(object, path + QStringLiteral(".Style"), "fsStrikeOut"));
    return font;
}

QColor textColor(const StyleObject& object, const TDrawState& state)
{
    auto pick = [&](const char* name) { return StyleColorOf(object, QLatin1String(name)); };
    // The order is: ActiveColor when it is written and the trigger holds; then a button text's
    // state colour (pressed, then hot, then focused, then normal); then Color; then black.
    std::optional<QColor> chosen;
    if (object.property(QStringLiteral("ActiveColor")) && activeIn(object, state))
        chosen = pick("ActiveColor");
    else if (StyleInherits(object, "TButtonStyleTextObject"))
        chosen = state.pressed ? pick("PressedColor")
                 : state.hot   ? pick("HotColor")
                 : state.focused ? pick("FocusedColor")
                                 : pick("NormalColor");
    // A button state colour that the object lacks also falls back to Color here.
    if (!chosen)
        chosen = pick("Color");
    QColor result = chosen.value_or(Qt::black);
    // Disabled text keeps its colour at half its alpha.
    if (!state.enabled)
        result.setAlphaF(result.alphaF() * 0.5f);
    return result;
}

// A text setting as newer files write it (TextSettings.HorzAlign), else as
// the older property (HorzTextAlign) or its default.
QString textSetting(const StyleObject& object, const char* setting, const char* older)
{
    const QString newer = QStringLiteral("TextSettings.") + QLatin1String(setting);
    // The newer path wins whenever the property exists, even if its value is empty.
    return StyleIdent(object, object.property(newer) ? newer : QLatin1String(older));
}

Qt::Alignment textAlignment(const StyleObject& object)
{
    // Anything other than Leading or Trailing, including an unset value, centres on that axis.
    auto align = [&](const char* setting, const char* older, Qt::Alignment leading, Qt::Alignment center,
                     Qt::Alignment trailing) {
        const QString name = textSetting(object, setting, older);
        if (name.compare(QLatin1String("Leading"), Qt::CaseInsensitive) == 0)
            return leading;
        if (name.compare(QLatin1String("Trailing"), Qt::CaseInsensitive) == 0)
            return trailing;
        return center;
    };
    return align("HorzAlign", "HorzTextAlign", Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight) |
           align("VertAlign", "VertTextAlign", Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom);
}

// The pixel ratio of what is really painted on: a widget rendered into an
// image reports its own screen's ratio as the painter's device.
qreal deviceScaleOf(QPainter& painter)
{
    // The engine's device is preferred because painter.device() may be a redirected target with
    // another ratio; without either, the scale is 1.
    const QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : painter.device();
    return device ? device->devicePixelRatioF() : 1;
}

bool isText(const StyleObject& object)
{
    return StyleClassOf(object) == TStyleClass::Text;
}

// A bitmap value as a multi-resolution collection: as stored, or one item
// at scale 1 holding a single bitmap's PNG.
CollectionValue bitmapItems(const Value& bitmap)
{
    // A collection is returned as stored. A single bitmap becomes one item carrying its
    // properties; any other value gives one empty item.
    if (const auto* items = bitmap.as<CollectionValue>())
        return *items;
    CollectionItem single;
    if (const auto* sub = bitmap.as<SubObject>())
        single.properties = sub->properties;
    return CollectionValue({std::move(single)});
}

// A bitmap and the scale of the item it came from.
struct TScaledImage {
    QImage image;
    qreal scale = 1;
};

// The item of a bitmap nearest the device's scale, or none when it is empty.
std::optional<TScaledImage> nearestBitmap(const TCustomMultiResBitmap& bitmaps, qreal deviceScale)
{
    // Returns nothing when no item matches or the matched item's image is null.
    TCustomBitmapItem* item = bitmaps.ItemByScale(float(deviceScale), false, false);
    if (!item || item->Bitmap().image().isNull())
        return std::nullopt;
    // A non-positive item scale is treated as 1 so later divisions by scale stay finite.
    return TScaledImage{item->Bitmap().image(), item->Scale() > 0 ? item->Scale() : 1};
}

// What a sub-image shows of its source's bitmap: the SourceRect (in scale 1
// pixels) clipped to the bitmap, all of it when it names no rectangle;
// nothing when the rectangle is damaged or lies outside.
std::optional<TScaledImage> cutFor(const StyleObject& subImage, const std::optional<TScaledImage>& whole)
{
    if (!whole)
        return std::nullopt;
    const TBounds asked = StyleBounds(subImage, QStringLiteral("SourceRect"));
    const float sides[] = {asked.Left, asked.Top, asked.Right, asked.Bottom};
    // A SourceRect with any non-finite side shows nothing at all.
    if (!std::all_of(std::begin(sides), std::end(sides), [](float side) { return std::isfinite(side); }))
        return std::nullopt;
    const QRectF wanted(QPointF(asked.Left, asked.Top), QPointF(asked.Right, asked.Bottom));
    // An empty or unset SourceRect shows the whole bitmap.
    if (wanted.isEmpty())
        return whole;
    const qreal scale = whole->scale;
    // SourceRect is in scale 1 pixels, so it is multiplied into the bitmap's pixels and clipped to
    // the image. Example: 10,0,20,10 on a scale 2 bitmap cuts pixels 20,0 to 40,20.
    const QRectF cut = QRectF(wanted.topLeft() * scale, wanted.bottomRight() * scale) & QRectF(whole->image.rect());
    if (cut.isEmpty())
        return std::nullopt;
    // toAlignedRect rounds a fractional cut outward to whole pixels.
    return TScaledImage{whole->image.copy(cut.toAlignedRect()), scale};
}

// An image's bitmap placed in rect by the object's WrapMode.
void drawWrapped(QPainter& painter, const StyleObject& look, const QRectF& rect, const TScaledImage& bitmap)
{
    // The bitmap's size in painter units: a 64-pixel image at scale 2 covers 32 units.
    const QSizeF size = QSizeF(bitmap.image.size()) / bitmap.scale;
    const QString wrap = StyleIdent(look, QStringLiteral("WrapMode"));
    auto is = [&](const char* name) { return wrap.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("Tile")) {
        // Tiles start at the rectangle's corner, each at the bitmap's own
        // size; the brush's transform alone scales them.
        QImage tile = bitmap.image;
        // The ratio is reset so the brush's transform is the only scaling; otherwise a high-ratio
        // image would be scaled twice.
        tile.setDevicePixelRatio(1);
        QBrush tiles(tile);
        tiles.setTransform(QTransform::fromTranslate(rect.left(), rect.top()).scale(1 / bitmap.scale, 1 / bitmap.scale));
        painter.fillRect(rect, tiles);
        return;
    }
    // Stretch keeps the whole rectangle; an unset or unknown WrapMode falls through to Fit below.
    QRectF target = rect;
    if (is("Original"))
        target = QRectF(rect.topLeft(), size);
    else if (is("Center"))
        target = QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
    else if (!is("Stretch")) {
        // Fit, and Place, which never enlarges.
        qreal scale = std::min(rect.width() / size.width(), rect.height() / size.height());
        if (is("Place"))
            scale = std::min(scale, 1.0);
        const QSizeF fitted = size * scale;
        target = QRectF(rect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    }
    painter.save();
    // Smooth scaling stays on unless the object sets DisableInterpolation.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !StyleFlag(look, QStringLiteral("DisableInterpolation"), false));
    painter.drawImage(target, bitmap.image);
    painter.restore();
}

}  // namespace

// Empty names never match, so an unset StyleLookup gives nullptr.
const StyleObject* TStyleDrawing::Lookup(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    // The map is built on the first call from the style's direct children only, keyed by their
    // lowercased style names.
    if (lookups_.isEmpty()) {
        // The first of a name wins, as the framework finds it.
        for (const auto& child : style_.children()) {
            const QString key = child->styleName().toLower();
            if (!lookups_.contains(key))
                lookups_.insert(key, child.get());
        }
    }
    // The name asked for is trimmed and lowercased to match the map's keys.
    return lookups_.value(name.trimmed().toLower());
}

const StyleObject* TStyleDrawing::Part(const StyleObject& object, const QString& name) const
{
    return partFollowing(object, name, 0);
}

// Searches object's own tree first. Failing that, it follows the StyleLookup of object and of each
// descendant in pre-order, stopping at the first part found.
const StyleObject* TStyleDrawing::partFollowing(const StyleObject& object, const QString& name, int depth) const
{
    // Deep enough for a bar's track's thumb; a lookup naming itself ends here.
    constexpr int kDeepest = 4;
    // This direct search runs at every depth, so a part is still found in the last lookup of a
    // chain that hits the depth limit.
    if (const StyleObject* found = FindPart(object, name))
        return found;
    if (depth >= kDeepest)
        return nullptr;
    const StyleObject* found = nullptr;
    // The lambda takes itself as an argument so it can recurse without a named function.
    const auto follow = [&](const StyleObject& part, const auto& self) -> void {
        const StyleObject* nested = Lookup(StyleIdent(part, QStringLiteral("StyleLookup")));
        // Only a lookup naming object itself is skipped; longer cycles stop at kDeepest.
        if (nested && nested != &object)
            found = partFollowing(*nested, name, depth + 1);
        // The loop condition stops the walk as soon as a deeper call has found the part.
        for (auto child = part.children().begin(); !found && child != part.children().end(); ++child)
            self(**child, self);
    };
    follow(object, follow);
    return found;
}

// Matches style names, not object names, without regard to case; pre-order, and root itself is not
// tested.
const StyleObject* TStyleDrawing::FindPart(const StyleObject& object, const QString& name)
{
    for (const auto& child : object.children()) {
        if (child->styleName().compare(name, Qt::CaseInsensitive) == 0)
            return child.get();
        if (const StyleObject* found = FindPart(*child, name))
            return found;
    }
    return nullptr;
}

void TStyleDrawing::Draw(QPainter& painter, const StyleObject& object, const QRectF& rect, const TDrawState& state)
{
    painter.save();
    // Pixmap smoothing is off by default; drawWrapped turns it back on for images that allow it.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The lookup's top object is drawn like any other (a background's
    // rectangle, a panel's fill), sized as the control.
    const TStateLook look(object, state);
    // The chain starts with the top object, so a nested lookup leading back to it is not drawn
    // again.
    following_.assign(1, &object);
    drawObject(painter, object, *look, rect, state);
    following_.clear();
    painter.restore();
}

void TStyleDrawing::drawChildren(QPainter& painter, const StyleObject& object, const StyleObject& look, const QRectF& rect,
                                 const TDrawState& state)
{
    // Padding shrinks the area the children share, but not the rectangle used for clipping or for
    // parentRect.
    const TBounds pad = StyleBounds(look, QStringLiteral("Padding"));
    QRectF area = rect.adjusted(pad.Left, pad.Top, -pad.Right, -pad.Bottom);
    struct Shown {
        const StyleObject* object;
        TStateLook look;
        int pass = 0;
        QRectF rect;
    };
    std::vector<Shown> shown;
    for (const auto& child : object.children()) {
        const TStyleClass kind = StyleClassOf(*child);
        // These kinds take no space and are never drawn as children.
        if (kind == TStyleClass::Resource || kind == TStyleClass::Animation || kind == TStyleClass::Effect)
            continue;
        TStateLook look(*child, state);
        // Invisible children take none of the area from the children after them.
        if (!visible(*look))
            continue;
        const int pass = AlignPass(StyleAlignOf(*look).layout);
        shown.push_back({child.get(), std::move(look), pass, QRectF()});
    }
    std::vector<size_t> order(shown.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Rectangles are worked out in alignment-pass order, since each childRect uses up area. The
    // stable sort keeps file order within a pass, while drawing below stays in file order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return shown[a].pass < shown[b].pass; });
    for (size_t i : order)
        shown[i].rect = childRect(*shown[i].look, area, rect);
    painter.save();
    // ClipChildren clips to the full rectangle, padding included.
    if (StyleFlag(look, QStringLiteral("ClipChildren"), false))
        painter.setClipRect(rect, Qt::IntersectClip);
    for (const Shown& child : shown) {
        // With no placements the name is left empty and the search below runs over an empty list.
        const QString name = state.placed.empty() ? QString() : child.object->styleName();
        // The first placement with the child's style name wins, compared without regard to case.
        const auto place = std::find_if(state.placed.begin(), state.placed.end(), [&](const TPartPlace& part) {
            return part.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (place == state.placed.end()) {
            drawObject(painter, *child.object, *child.look, child.rect, state);
            continue;
        }
        // Hide draws nothing. Move draws at the placement's rectangle. Clip keeps the laid-out
        // rectangle but cuts it to the placement's rectangle.
        switch (place->mode) {
        case TPartPlace::Mode::Hide:
            break;
        case TPartPlace::Mode::Move:
            drawObject(painter, *child.object, *child.look, place->rect, state);
            break;
        case TPartPlace::Mode::Clip:
            painter.save();
            painter.setClipRect(place->rect, Qt::IntersectClip);
            drawObject(painter, *child.object, *child.look, child.rect, state);
            painter.restore();
            break;
        }
    }
    painter.restore();
}

void TStyleDrawing::drawObject(QPainter& painter, const StyleObject& object, const StyleObject& look, const QRectF& rect,
                               const TDrawState& state)
{
    // The class comes from the state's look, so a look of one of these kinds hides the object in
    // that state.
    const TStyleClass kind = StyleClassOf(look);
    // Effects, animations and resource objects draw nothing themselves.
    if (kind == TStyleClass::Resource || kind == TStyleClass::Animation || kind == TStyleClass::Effect)
        return;
    painter.save();
    // Opacity multiplies down the tree.
    painter.setOpacity(painter.opacity() * std::clamp(StyleNumber(look, QStringLiteral("Opacity"), 1), 0.0, 1.0));
    // Effects are taken from the object and the state; with none, the look is drawn straight onto
    // the painter.
    const std::vector<const StyleObject*> effects = ShownEffects(object, state);
    if (effects.empty())
        drawLook(painter, object, look, rect, state);
    else
        drawWithEffects(painter, object, look, rect, state, effects);
    painter.restore();
}

void TStyleDrawing::drawLook(QPainter& painter, const StyleObject& object, const StyleObject& look, const QRectF& rect,
                             const TDrawState& state)
{
    const TStyleClass kind = StyleClassOf(look);
    // Links win over the object's class. A nested lookup and then the children are drawn after the
    // object's own content, so they paint over it.
    if (hasLinks(look))
        drawLinks(painter, object, rect, state);
    else if (kind == TStyleClass::Shape)
        DrawStyleShape(painter, look, rect);
    else if (kind == TStyleClass::Text)
        drawText(painter, look, rect, state);
    else if (kind == TStyleClass::Image)
        drawImage(painter, object, look, rect, state);
    drawNested(painter, look, rect, state);
    drawChildren(painter, object, look, rect, state);
}

void TStyleDrawing::drawWithEffects(QPainter& painter, const StyleObject& object, const StyleObject& look,
                                    const QRectF& rect, const TDrawState& state,
                                    const std::vector<const StyleObject*>& effects)
{
    // The off-screen image is widened by the effects' reach on every side so that what they draw
    // outside rect fits.
    const qreal reach = EffectReach(effects);
    const QRectF area = rect.adjusted(-reach, -reach, reach, reach);
    const qreal scale = deviceScaleOf(painter);
    // The image is in device pixels, never smaller than 1×1, and its ratio makes the inner painter
    // work in the same units as painter.
    QImage drawn((area.size() * scale).toSize().expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(scale);
    drawn.fill(Qt::transparent);
    {
        QPainter inside(&drawn);
        inside.translate(-area.topLeft());
        drawLook(inside, object, look, rect, state);
    }
    // Effects under the image are drawn first, then the drawn image, then effects over it.
    DrawEffectsUnder(painter, effects, drawn, area);
    painter.drawImage(area.topLeft(), drawn);
    DrawEffectsOver(painter, effects, drawn, area);
}

void TStyleDrawing::drawNested(QPainter& painter, const StyleObject& look, const QRectF& rect, const TDrawState& state)
{
    const StyleObject* nested = Lookup(StyleIdent(look, QStringLiteral("StyleLookup")));
    // A lookup already in the chain being drawn is skipped, so lookups that refer to each other
    // end here.
    if (!nested || std::find(following_.begin(), following_.end(), nested) != following_.end())
        return;
    following_.push_back(nested);
    // The control's caption belongs to it, not to the lookups of its parts.
    TDrawState partState = state;
    // With the caption cleared, a part named text inside the nested lookup draws nothing.
    partState.text.reset();
    const TStateLook nestedLook(*nested, partState);
    drawObject(painter, *nested, *nestedLook, rect, partState);
    following_.pop_back();
}

void TStyleDrawing::drawLinks(QPainter& painter, const StyleObject& object, const QRectF& rect, const TDrawState& state)
{
    // Links are read from the object rather than from its state look.
    const CollectionValue* links = linksFor(object, state);
    const qreal deviceScale = deviceScaleOf(painter);
    const CollectionItem* link = links ? nearestLink(*links, deviceScale) : nullptr;
    if (!link)
        return;
    // The chosen item's scale, 1 when unset, turns the slice's pixels into painter units.
    const float scale = float(linkNumber(*link, "Scale", 1));
    const QPixmap pixels = slice(object, *link, scale);
    if (pixels.isNull())
        return;
    // A written WrapMode other than Stretch places the slice as an image's bitmap.
    const QString wrap = StyleIdent(object, QStringLiteral("WrapMode"));
    // An unset WrapMode and Stretch both draw the nine-patch; any other mode hands the slice to
    // drawWrapped.
    if (wrap.isEmpty() || wrap.compare(QLatin1String("Stretch"), Qt::CaseInsensitive) == 0)
        drawNinePatch(painter, rect, pixels, capsOf(*link), scale);
    else
        drawWrapped(painter, object, rect, TScaledImage{pixels.toImage(), scale});
}

QPixmap TStyleDrawing::slice(const StyleObject& object, const CollectionItem& link, float scale)
{
    // Keyed by the addresses of the object and the link; empty results are stored too, so a failed
    // slice is not tried again.
    const SliceKey key{&object, &link};
    if (const auto cached = slices_.find(key); cached != slices_.end())
        return cached->second;
    QPixmap result;
    const QRectF source(QPointF(linkNumber(link, "SourceRect.Left"), linkNumber(link, "SourceRect.Top")),
                        QPointF(linkNumber(link, "SourceRect.Right"), linkNumber(link, "SourceRect.Bottom")));
    const QMarginsF caps = capsOf(link);
    // Caps must be non-negative and fit inside the source rectangle, or nothing is cut.
    const bool capsFit = caps.left() >= 0 && caps.top() >= 0 && caps.right() >= 0 && caps.bottom() >= 0 &&
                         caps.left() + caps.right() <= source.width() && caps.top() + caps.bottom() <= source.height();
    // Decoded bitmaps hang on the image object, so the tree keeps them.
    auto* image = const_cast<StyleObject*>(Lookup(StyleIdent(object, QStringLiteral("SourceLookup"))));
    if (image && IsImageObject(*image) && !source.isEmpty() && capsFit && scale > 0) {
        try {
            TCustomBitmapItem* item = MultiResBitmapOf(*image).ItemByScale(scale, true, false);
            const QImage& atlas = item ? item->Bitmap().image() : QImage();
            const QRect pixelsRect = source.toAlignedRect();
            // The source has to lie wholly inside the atlas; toAlignedRect rounds a fractional
            // source outward.
            if (!atlas.isNull() && QRectF(atlas.rect()).contains(source))
                result = QPixmap::fromImage(atlas.copy(pixelsRect));
        } catch (const Exception&) {
            // A bitmap that does not decode leaves this part undrawn.
        }
    }
    // The caught exception leaves result null, and that null pixmap is cached.
    slices_.emplace(key, result);
    return result;
}

TCustomMultiResBitmap& TStyleDrawing::bitmapsShown(const StyleObject& image, const TDrawState& state)
{
    // Without an animated bitmap for this state, the image object's own bitmaps are used.
    const Value* animated = AnimatedBitmap(image, state);
    if (!animated) {
        // Decoded bitmaps hang on the image object, so the tree keeps them.
        return MultiResBitmapOf(const_cast<StyleObject&>(image));
    }
    // One holder is kept per animated value, keyed by the value's address, and built only on first
    // use.
    std::unique_ptr<StyleObject>& holder = animatedImages_[animated];
    if (!holder) {
        holder = std::make_unique<StyleObject>(QStringLiteral("TImage"));
        holder->setProperty(QStringLiteral("MultiResBitmap"), bitmapItems(*animated));
    }
    return MultiResBitmapOf(*holder);
}

const StyleObject* TStyleDrawing::subImageSource(const StyleObject& subImage)
{
    // Results are cached per sub-image, including a null result.
    if (const auto known = subImageSources_.find(&subImage); known != subImageSources_.end())
        return known->second;
    // Among the objects of the sub-image's own lookup first, then anywhere.
    const StyleObject* lookup = &subImage;
    // Climbs to the sub-image's top lookup, the ancestor directly under the style; a sub-image at
    // the top is its own lookup.
    while (lookup->parent() && lookup->parent() != &style_)
        lookup = lookup->parent();
    const QString name = StyleIdent(subImage, QStringLiteral("Source"));
    // Source refers to a component by its name; a style name serves when none has it.
    const auto find = [&name](const StyleObject& root) {
        const StyleObject* named = FindNamedObject(root, name);
        return named ? named : FindPart(root, name);
    };
    const StyleObject* source = name.isEmpty() ? nullptr : find(*lookup);
    // The whole style is searched only when the sub-image's own lookup has no match.
    if (!source && !name.isEmpty())
        source = find(style_);
    // A match that is not an image object counts as no source.
    if (source && !IsImageObject(*source))
        source = nullptr;
    subImageSources_.emplace(&subImage, source);
    return source;
}

void TStyleDrawing::drawImage(QPainter& painter, const StyleObject& object, const StyleObject& look, const QRectF& rect,
                              const TDrawState& state)
{
    const qreal deviceScale = deviceScaleOf(painter);
    std::optional<TScaledImage> bitmap;
    try {
        // The class is tested on the look, but the bitmaps come from the object and its source.
        if (!StyleInherits(look, "TSubImage")) {
            bitmap = nearestBitmap(bitmapsShown(object, state), deviceScale);
        } else if (const StyleObject* source = subImageSource(object)) {
            // Decoded bitmaps hang on the image object, so the tree keeps them.
            bitmap = cutFor(look, nearestBitmap(MultiResBitmapOf(const_cast<StyleObject&>(*source)), deviceScale));
        }
    } catch (const Exception&) {
        // Nothing is drawn when no bitmap or cut was found.
        return;  // a bitmap that does not decode draws nothing
    }
    if (bitmap)
        drawWrapped(painter, look, rect, *bitmap);
}

void TStyleDrawing::drawText(QPainter& painter, const StyleObject& object, const QRectF& rect, const TDrawState& state) const
{
    // A text object whose style name is text shows the control's caption from state; any other
    // text object shows its own Text property.
    const bool controlText = object.styleName().compare(QLatin1String("text"), Qt::CaseInsensitive) == 0;
    QString text;
    if (controlText) {
        // No caption in state, as for parts drawn through a nested lookup, means nothing is drawn.
        if (!state.text)
            return;
        text = *state.text;
    } else {
        text = StyleIdent(object, QStringLiteral("Text"));
    }
    if (text.isEmpty())
        return;
    painter.save();
    painter.setFont(fontOf(object, QStringLiteral("Font")));
    painter.setPen(textColor(object, state));
    int flags = int(textAlignment(object));
    // Mnemonic underlines are shown only in the control's own caption, and only when state asks
    // for them.
    const int mnemonic = controlText && state.mnemonic ? int(Qt::TextShowMnemonic) : 0;
    flags |= mnemonic;
    // Only an explicit True wraps. Otherwise the text stays on one line and is elided at the right
    // unless Trimming is None.
    if (textSetting(object, "WordWrap", "WordWrap").compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        flags |= Qt::TextWordWrap;
    } else {
        flags |= Qt::TextSingleLine;
        // The mnemonic flag is passed so an ampersand marker is not counted in the width.
        if (textSetting(object, "Trimming", "Trimming").compare(QLatin1String("None"), Qt::CaseInsensitive) != 0)
            text = painter.fontMetrics().elidedText(text, Qt::ElideRight, int(rect.width()), mnemonic);
    }
    painter.drawText(rect, flags, text);
    painter.restore();
}

std::optional<TTextLook> TStyleDrawing::TextLook(const StyleObject& object, const TDrawState& state) const
{
    // The colour and font come from the first part named text in object's tree, and only when it
    // is a text object.
    const StyleObject* text = FindPart(object, QStringLiteral("text"));
    if (!text || !isText(*text))
        return std::nullopt;
    return TTextLook{textColor(*text, state), fontOf(*text, QStringLiteral("Font"))};
}

std::optional<QColor> TStyleDrawing::BrushColor(const StyleObject& object, const QString& part) const
{
    // A colour object is its colour (white unless it says otherwise); a
    // brush object carries it in its brush, unless the brush paints nothing.
    const StyleObject* holder = FindPart(object, part);
    if (!holder)
        return std::nullopt;
    if (StyleInherits(*holder, "TColorObject") || holder->property(QStringLiteral("Color")))
        return StyleColorOf(*holder, QStringLiteral("Color"));
    // A brush whose Kind is None gives no colour rather than its Brush.Color.
    if (StyleIdent(*holder, QStringLiteral("Brush.Kind")).compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return StyleColorOf(*holder, QStringLiteral("Brush.Color"));
}

std::optional<QFont> TStyleDrawing::PartFont(const StyleObject& object, const QString& part) const
{
    const StyleObject* font = FindPart(object, part);
    // Only a part that writes Font gives a font, so a part using defaults returns nothing.
    if (!font || !font->property(QStringLiteral("Font")))
        return std::nullopt;
    return fontOf(*font, QStringLiteral("Font"));
}

}  // namespace fmx

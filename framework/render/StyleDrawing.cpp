#include "StyleDrawing.h"

#include "framework/controls/Controls.h"
#include "framework/graphics/MultiResBitmap.h"
#include "framework/style/ClassRegistry.h"
#include "framework/core/Exception.h"
#include "framework/style/StyleColor.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace fmx {

namespace {

const ClassRegistry& registry()
{
    return ClassRegistry::instance();
}

bool inherits(const StyleObject& object, const char* ancestor)
{
    return registry().inheritsFrom(object.className, QString::fromLatin1(ancestor));
}

double numberOf(const Value& value, double fallback)
{
    if (const auto* f = value.as<FloatValue>())
        return double(f->value);
    if (const auto* i = value.as<qint64>())
        return double(*i);
    return fallback;
}

double linkNumber(const CollectionItem& item, const char* path, double fallback = 0)
{
    const Value* value = findProperty(item.properties, QLatin1String(path));
    return value ? numberOf(*value, fallback) : fallback;
}

QString identOf(const StyleObject& object, const QString& path)
{
    const auto value = registry().value(object, path);
    if (!value)
        return {};
    if (const auto* ident = value->as<Ident>())
        return ident->name;
    if (const auto* text = value->as<QString>())
        return *text;
    return {};
}

std::optional<QColor> color(const StyleObject& object, const QString& path)
{
    const auto value = registry().value(object, path);
    const auto argb = value ? colorValue(*value) : std::nullopt;
    if (!argb)
        return std::nullopt;
    return QColor::fromRgba(*argb);
}

bool hasMember(const StyleObject& object, const QString& path, const char* member)
{
    const auto value = registry().value(object, path);
    const auto* set = value ? value->as<SetValue>() : nullptr;
    return set && set->members.contains(QLatin1String(member), Qt::CaseInsensitive);
}

bool visible(const StyleObject& object)
{
    return identOf(object, QStringLiteral("Visible")).compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
}

TAlignLayout alignOf(const StyleObject& object)
{
    QString name = identOf(object, QStringLiteral("Align"));
    if (name.startsWith(QLatin1String("al")) && name.size() > 2 && name[2].isUpper())
        name = name.mid(2);
    static const std::pair<const char*, TAlignLayout> kAligns[] = {
        {"Top", TAlignLayout::Top},         {"MostTop", TAlignLayout::Top},
        {"Bottom", TAlignLayout::Bottom},   {"MostBottom", TAlignLayout::Bottom},
        {"Left", TAlignLayout::Left},       {"MostLeft", TAlignLayout::Left},
        {"Right", TAlignLayout::Right},     {"MostRight", TAlignLayout::Right},
        {"Client", TAlignLayout::Client},   {"Fit", TAlignLayout::Client},
        {"FitLeft", TAlignLayout::Client},  {"FitRight", TAlignLayout::Client},
        {"Scale", TAlignLayout::Client},    {"Contents", TAlignLayout::Contents},
        {"Center", TAlignLayout::Center},   {"VertCenter", TAlignLayout::VertCenter},
        {"HorzCenter", TAlignLayout::HorzCenter},
    };
    for (const auto& [text, align] : kAligns) {
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return align;
    }
    return TAlignLayout::None;
}

TBounds bounds(const StyleObject& object, const QString& name)
{
    auto side = [&](const char* s) { return float(StyleNumber(object, name + u'.' + QLatin1String(s))); };
    return {side("Left"), side("Top"), side("Right"), side("Bottom")};
}

// Where a child goes inside its parent's rectangle; area is what the
// children aligned before it left over.
QRectF childRect(const StyleObject& child, QRectF& area, const QRectF& parentRect)
{
    const TAlignLayout align = alignOf(child);
    const QSizeF size(StyleNumber(child, QStringLiteral("Width")), StyleNumber(child, QStringLiteral("Height")));
    QRectF r = AlignedRect(align, bounds(child, QStringLiteral("Margins")), size, area, parentRect);
    if (align == TAlignLayout::None)
        r.translate(StyleNumber(child, QStringLiteral("Position.X")), StyleNumber(child, QStringLiteral("Position.Y")));
    return r;
}

QMarginsF capsOf(const CollectionItem& link)
{
    return {linkNumber(link, "CapInsets.Left"), linkNumber(link, "CapInsets.Top"), linkNumber(link, "CapInsets.Right"),
            linkNumber(link, "CapInsets.Bottom")};
}

const char* const kLinkNames[] = {"SourceLink", "NormalLink", "HotLink", "PressedLink", "FocusedLink", "ActiveLink"};

bool hasLinks(const StyleObject& object)
{
    return std::any_of(std::begin(kLinkNames), std::end(kLinkNames),
                       [&](const char* name) { return object.property(QLatin1String(name)) != nullptr; });
}

// Whether the object's ActiveTrigger holds in state.
bool activeIn(const StyleObject& object, const TDrawState& state)
{
    const QString trigger = identOf(object, QStringLiteral("ActiveTrigger"));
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
    const bool wanted[] = {activeIn(object, state), state.pressed, state.hot, state.focused, true, true};
    const char* const order[] = {"ActiveLink", "PressedLink", "HotLink", "FocusedLink", "NormalLink", "SourceLink"};
    for (size_t i = 0; i < std::size(order); ++i) {
        if (!wanted[i])
            continue;
        const Value* value = object.property(QLatin1String(order[i]));
        const auto* links = value ? value->as<CollectionValue>() : nullptr;
        if (links && !links->items.empty())
            return links;
    }
    return nullptr;
}

// The item whose scale is nearest the device's, the earliest on a tie.
const CollectionItem* nearestLink(const CollectionValue& links, qreal deviceScale)
{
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
    const qreal sx[] = {0, caps.left(), slice.width() - caps.right(), qreal(slice.width())};
    const qreal sy[] = {0, caps.top(), slice.height() - caps.bottom(), qreal(slice.height())};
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
            if (source.isEmpty() || to.isEmpty())
                continue;
            painter.drawPixmap(to, slice, source);
        }
    }
}

QBrush brushOf(const StyleObject& object, const QString& name, const QRectF& rect)
{
    const QString kind = identOf(object, name + QStringLiteral(".Kind"));
    if (kind.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
        return Qt::NoBrush;
    if (kind.compare(QLatin1String("Gradient"), Qt::CaseInsensitive) == 0) {
        // The framework's default linear gradient runs top to bottom.
        QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
        const auto points = registry().value(object, name + QStringLiteral(".Gradient.Points"));
        if (const auto* items = points ? points->as<CollectionValue>() : nullptr) {
            for (const CollectionItem& point : items->items) {
                const Value* value = point.find(QStringLiteral("Color"));
                const auto argb = value ? colorValue(*value) : std::nullopt;
                gradient.setColorAt(std::clamp(linkNumber(point, "Offset"), 0.0, 1.0), QColor::fromRgba(argb.value_or(0)));
            }
        }
        return gradient;
    }
    const auto fill = color(object, name + QStringLiteral(".Color"));
    return fill ? QBrush(*fill) : QBrush(Qt::NoBrush);
}

void drawShape(QPainter& painter, const StyleObject& object, const QRectF& rect)
{
    const QBrush fill = brushOf(object, QStringLiteral("Fill"), rect);
    const QBrush strokeBrush = brushOf(object, QStringLiteral("Stroke"), rect);
    const qreal thickness = strokeBrush.style() == Qt::NoBrush ? 0 : StyleNumber(object, QStringLiteral("Stroke.Thickness"), 1);
    const QRectF inner = rect.adjusted(thickness / 2, thickness / 2, -thickness / 2, -thickness / 2);
    const bool allSides = !inherits(object, "TRectangle") ||
                          (hasMember(object, QStringLiteral("Sides"), "Top") && hasMember(object, QStringLiteral("Sides"), "Left") &&
                           hasMember(object, QStringLiteral("Sides"), "Bottom") && hasMember(object, QStringLiteral("Sides"), "Right"));
    QPainterPath path;
    if (inherits(object, "TEllipse"))
        path.addEllipse(inner);
    else
        path.addRoundedRect(inner, StyleNumber(object, QStringLiteral("XRadius")), StyleNumber(object, QStringLiteral("YRadius")));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, fill);
    if (thickness > 0) {
        const QPen pen(strokeBrush, thickness);
        if (allSides) {
            painter.strokePath(path, pen);
        } else {
            painter.setPen(pen);
            auto side = [&](const char* name, QPointF a, QPointF b) {
                if (hasMember(object, QStringLiteral("Sides"), name))
                    painter.drawLine(a, b);
            };
            side("Top", inner.topLeft(), inner.topRight());
            side("Bottom", inner.bottomLeft(), inner.bottomRight());
            side("Left", inner.topLeft(), inner.bottomLeft());
            side("Right", inner.topRight(), inner.bottomRight());
        }
    }
    painter.restore();
}

QFont fontOf(const StyleObject& object, const QString& path)
{
    QFont font;
    const QString family = identOf(object, path + QStringLiteral(".Family"));
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPixelSize(std::max(1, int(std::lround(StyleNumber(object, path + QStringLiteral(".Size"), 12)))));
    font.setBold(hasMember(object, path + QStringLiteral(".Style"), "fsBold"));
    font.setItalic(hasMember(object, path + QStringLiteral(".Style"), "fsItalic"));
    font.setUnderline(hasMember(object, path + QStringLiteral(".Style"), "fsUnderline"));
    font.setStrikeOut(hasMember(object, path + QStringLiteral(".Style"), "fsStrikeOut"));
    return font;
}

QColor textColor(const StyleObject& object, const TDrawState& state)
{
    auto pick = [&](const char* name) { return color(object, QLatin1String(name)); };
    std::optional<QColor> chosen;
    if (object.property(QStringLiteral("ActiveColor")) && activeIn(object, state))
        chosen = pick("ActiveColor");
    else if (inherits(object, "TButtonStyleTextObject"))
        chosen = state.pressed ? pick("PressedColor")
                 : state.hot   ? pick("HotColor")
                 : state.focused ? pick("FocusedColor")
                                 : pick("NormalColor");
    if (!chosen)
        chosen = pick("Color");
    QColor result = chosen.value_or(Qt::black);
    if (!state.enabled)
        result.setAlphaF(result.alphaF() * 0.5f);
    return result;
}

Qt::Alignment textAlignment(const StyleObject& object)
{
    auto align = [&](const char* path, Qt::Alignment leading, Qt::Alignment center, Qt::Alignment trailing) {
        const QString name = identOf(object, QLatin1String(path));
        if (name.compare(QLatin1String("Leading"), Qt::CaseInsensitive) == 0)
            return leading;
        if (name.compare(QLatin1String("Trailing"), Qt::CaseInsensitive) == 0)
            return trailing;
        return center;
    };
    return align("HorzTextAlign", Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight) |
           align("VertTextAlign", Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom);
}

// The pixel ratio of what is really painted on: a widget rendered into an
// image reports its own screen's ratio as the painter's device.
qreal deviceScaleOf(QPainter& painter)
{
    const QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : painter.device();
    return device ? device->devicePixelRatioF() : 1;
}

bool isText(const StyleObject& object)
{
    return inherits(object, "TText");
}

}  // namespace

double StyleNumber(const StyleObject& object, const QString& path, double fallback)
{
    const auto value = registry().value(object, path);
    return value ? numberOf(*value, fallback) : fallback;
}

const StyleObject* TStyleDrawing::Lookup(const QString& name) const
{
    return name.isEmpty() ? nullptr : style_.findChild(name);
}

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
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The lookup is the control itself: only its children draw.
    drawChildren(painter, object, rect, state);
    painter.restore();
}

void TStyleDrawing::drawChildren(QPainter& painter, const StyleObject& object, const QRectF& rect, const TDrawState& state)
{
    const TBounds pad = bounds(object, QStringLiteral("Padding"));
    QRectF area = rect.adjusted(pad.Left, pad.Top, -pad.Right, -pad.Bottom);
    std::vector<std::pair<const StyleObject*, QRectF>> placed;
    for (const auto& child : object.children()) {
        if (visible(*child))
            placed.emplace_back(child.get(), QRectF());
    }
    std::vector<size_t> order(placed.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return AlignPass(alignOf(*placed[a].first)) < AlignPass(alignOf(*placed[b].first));
    });
    for (size_t i : order)
        placed[i].second = childRect(*placed[i].first, area, rect);
    for (auto& [child, childRectangle] : placed) {
        const QString name = child->styleName();
        const auto place = std::find_if(state.placed.begin(), state.placed.end(), [&](const TPartPlace& part) {
            return part.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (place == state.placed.end()) {
            drawObject(painter, *child, childRectangle, state);
            continue;
        }
        switch (place->mode) {
        case TPartPlace::Mode::Hide:
            break;
        case TPartPlace::Mode::Move:
            drawObject(painter, *child, place->rect, state);
            break;
        case TPartPlace::Mode::Clip:
            painter.save();
            painter.setClipRect(place->rect, Qt::IntersectClip);
            drawObject(painter, *child, childRectangle, state);
            painter.restore();
            break;
        }
    }
}

void TStyleDrawing::drawObject(QPainter& painter, const StyleObject& object, const QRectF& rect, const TDrawState& state)
{
    // Effects, animations and resource objects draw nothing themselves.
    if (registry().findClass(object.className) && !inherits(object, "TControl"))
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * std::clamp(StyleNumber(object, QStringLiteral("Opacity"), 1), 0.0, 1.0));
    if (hasLinks(object))
        drawLinks(painter, object, rect, state);
    else if (inherits(object, "TShape"))
        drawShape(painter, object, rect);
    else if (isText(object))
        drawText(painter, object, rect, state);
    drawChildren(painter, object, rect, state);
    painter.restore();
}

void TStyleDrawing::drawLinks(QPainter& painter, const StyleObject& object, const QRectF& rect, const TDrawState& state)
{
    const CollectionValue* links = linksFor(object, state);
    const qreal deviceScale = deviceScaleOf(painter);
    const CollectionItem* link = links ? nearestLink(*links, deviceScale) : nullptr;
    if (!link)
        return;
    const float scale = float(linkNumber(*link, "Scale", 1));
    const QPixmap pixels = slice(object, *link, scale);
    if (pixels.isNull())
        return;
    drawNinePatch(painter, rect, pixels, capsOf(*link), scale);
}

QPixmap TStyleDrawing::slice(const StyleObject& object, const CollectionItem& link, float scale)
{
    const SliceKey key{&object, &link};
    if (const auto cached = slices_.find(key); cached != slices_.end())
        return cached->second;
    QPixmap result;
    const QRectF source(QPointF(linkNumber(link, "SourceRect.Left"), linkNumber(link, "SourceRect.Top")),
                        QPointF(linkNumber(link, "SourceRect.Right"), linkNumber(link, "SourceRect.Bottom")));
    const QMarginsF caps = capsOf(link);
    const bool capsFit = caps.left() >= 0 && caps.top() >= 0 && caps.right() >= 0 && caps.bottom() >= 0 &&
                         caps.left() + caps.right() <= source.width() && caps.top() + caps.bottom() <= source.height();
    // Decoded bitmaps hang on the image object, so the tree keeps them.
    auto* image = const_cast<StyleObject*>(Lookup(identOf(object, QStringLiteral("SourceLookup"))));
    if (image && IsImageObject(*image) && !source.isEmpty() && capsFit && scale > 0) {
        try {
            TCustomBitmapItem* item = MultiResBitmapOf(*image).ItemByScale(scale, true, false);
            const QImage& atlas = item ? item->Bitmap().image() : QImage();
            const QRect pixelsRect = source.toAlignedRect();
            if (!atlas.isNull() && QRectF(atlas.rect()).contains(source))
                result = QPixmap::fromImage(atlas.copy(pixelsRect));
        } catch (const Exception&) {
            // A bitmap that does not decode leaves this part undrawn.
        }
    }
    slices_.emplace(key, result);
    return result;
}

void TStyleDrawing::drawText(QPainter& painter, const StyleObject& object, const QRectF& rect, const TDrawState& state) const
{
    const bool controlText = object.styleName().compare(QLatin1String("text"), Qt::CaseInsensitive) == 0;
    QString text;
    if (controlText) {
        if (!state.text)
            return;
        text = *state.text;
    } else {
        text = identOf(object, QStringLiteral("Text"));
    }
    if (text.isEmpty())
        return;
    painter.save();
    painter.setFont(fontOf(object, QStringLiteral("Font")));
    painter.setPen(textColor(object, state));
    painter.drawText(rect, int(textAlignment(object)) | Qt::TextSingleLine, text);
    painter.restore();
}

std::optional<TTextLook> TStyleDrawing::TextLook(const StyleObject& object, const TDrawState& state) const
{
    const StyleObject* text = FindPart(object, QStringLiteral("text"));
    if (!text || !isText(*text))
        return std::nullopt;
    return TTextLook{textColor(*text, state), fontOf(*text, QStringLiteral("Font"))};
}

std::optional<QColor> TStyleDrawing::BrushColor(const StyleObject& object, const QString& part) const
{
    const StyleObject* brush = FindPart(object, part);
    return brush ? color(*brush, QStringLiteral("Brush.Color")) : std::nullopt;
}

std::optional<QFont> TStyleDrawing::PartFont(const StyleObject& object, const QString& part) const
{
    const StyleObject* font = FindPart(object, part);
    if (!font || !font->property(QStringLiteral("Font")))
        return std::nullopt;
    return fontOf(*font, QStringLiteral("Font"));
}

}  // namespace fmx

/*
 * Lays a style's TLayout children out in rows of captioned cells and paints them onto one image
 * filled with the style's window colour. Each cell is two control-sized boxes wide: a resting copy
 * on the left and a checked, selected and focused copy on the right. ControlCellSize picks a box
 * size from the lookup's name alone. ControlPlaces tells TStyleDrawing where the moving parts go
 * and which parts of the other orientation to hide. DrawControlCell joins the two for a single
 * box.
 */
#include "ControlSheet.h"

#include "framework/style/StyleColor.h"

#include <QPainter>

#include <algorithm>

namespace fmx {

namespace {

// Gap around the sheet and between cells and rows.
constexpr qreal kPad = 10;
// Height of the caption strip above each cell.
constexpr qreal kCaption = 16;
// Fixed logical width; a row wraps before a cell would pass it.
constexpr qreal kSheetWidth = 1180;
constexpr qreal kMinimumCell = 150;  // room for the caption

// Decided by name alone: a name that starts with 'v' or contains "vtrack" is vertical.
bool isVertical(const QString& lookup)
{
    return lookup.startsWith(QLatin1Char('v')) || lookup.contains(QLatin1String("vtrack"));
}

// Substring matches, so any name that contains one of these names counts as a container and gets
// the taller cell.
bool isContainer(const QString& lookup)
{
    static const char* const kContainers[] = {
        "listboxstyle", "memostyle", "gridstyle", "scrollboxstyle", "treeviewstyle", "listviewstyle", "calendarstyle",
        "panelstyle", "tabcontrolstyle", "groupboxstyle", "calloutpanelstyle", "menuviewstyle", "popoverstyle",
        "combopopupstyle", "multiviewstyle", "colorpanelstyle", "expanderstyle", "droptargetstyle", "magnifierglass",
        "imagecontrolstyle", "backgroundstyle", "arcdialstyle"};
    return std::any_of(std::begin(kContainers), std::end(kContainers),
                       [&](const char* name) { return lookup.contains(QLatin1String(name)); });
}

// Leaves the 10-pixel font and the grey pen set on the painter.
void caption(QPainter& painter, const QString& text, const QRectF& rect)
{
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(QColor(0x50, 0x50, 0x50));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// Tries the backgroundstyle child's own Fill.Color first, then that of its "background" part;
// white when neither holds a colour.
QColor windowColour(const StyleObject& style)
{
    const StyleObject* background = style.findChild(QStringLiteral("backgroundstyle"));
    // The lookup's own fill, else its part's.
    for (const StyleObject* fill : {background, background ? TStyleDrawing::FindPart(*background, QStringLiteral("background")) : nullptr}) {
        const Value* value = fill ? fill->property(QStringLiteral("Fill.Color")) : nullptr;
        if (const auto argb = value ? colorValue(*value) : std::nullopt)
            return QColor::fromRgba(*argb);
    }
    return Qt::white;
}

}  // namespace

std::vector<TPartPlace> ControlPlaces(const StyleObject& lookup, const QRectF& r)
{
    using Mode = TPartPlace::Mode;
    // The orientation comes from the lookup's name, not from its parts.
    const bool vertical = isVertical(lookup.styleName());
    const QChar other = vertical ? QLatin1Char('h') : QLatin1Char('v');
    const QChar own = vertical ? QLatin1Char('v') : QLatin1Char('h');
    std::vector<TPartPlace> places;
    // The other orientation's track, thumb and indicator are hidden; a horizontal lookup hides
    // vtrack, vthumb and vindicator.
    for (const char* part : {"track", "thumb", "indicator"})
        places.push_back({other + QLatin1String(part), Mode::Hide, {}});
    // Indexed by the bool: a horizontal lookup (0) hides the top and bottom buttons, a vertical
    // one (1) hides the left and right ones.
    const char* const otherButtons[2][2] = {{"topbutton", "bottombutton"}, {"leftbutton", "rightbutton"}};
    for (const char* button : otherButtons[vertical])
        places.push_back({QLatin1String(button), Mode::Hide, {}});

    const qreal length = vertical ? r.height() : r.width();
    // Builds a rect that runs from 'from' to 'to' along the length and is centred across it; a
    // thickness of 0 takes the full breadth. Example: horizontal r of 130 × 16 at the origin,
    // along(0, 16, 0) gives (0, 0, 16 × 16).
    auto along = [&](qreal from, qreal to, qreal thickness) {
        const qreal across = vertical ? r.width() : r.height();
        const qreal side = thickness > 0 ? thickness : across;
        return vertical ? QRectF(r.center().x() - side / 2, r.top() + from, side, to - from)
                        : QRectF(r.left() + from, r.center().y() - side / 2, to - from, side);
    };
    // The orientation's own thumb keeps its styled size, centred at 60 % of the length. Example:
    // length 130 and a thumb 10 wide give 73 to 83.
    if (const StyleObject* thumb = TStyleDrawing::FindPart(lookup, own + QLatin1String("thumb"))) {
        const QSizeF thumbSize = StyleSize(*thumb);
        const qreal size = vertical ? thumbSize.height() : thumbSize.width();
        const qreal thickness = vertical ? thumbSize.width() : thumbSize.height();
        places.push_back({own + QLatin1String("thumb"), Mode::Move, along(length * 0.6 - size / 2, length * 0.6 + size / 2, thickness)});
    }
    // The mere presence of a leftbutton part marks a scroll bar, in either orientation; 16 is the
    // length of each step button.
    const qreal buttons = TStyleDrawing::FindPart(lookup, QStringLiteral("leftbutton")) ? 16 : 0;
    if (buttons > 0) {
        // A scroll bar: step buttons at the ends, the track between them.
        places.push_back({QLatin1String(vertical ? "topbutton" : "leftbutton"), Mode::Move, along(0, buttons, 0)});
        places.push_back({QLatin1String(vertical ? "bottombutton" : "rightbutton"), Mode::Move, along(length - buttons, length, 0)});
        places.push_back({own + QLatin1String("track"), Mode::Move, along(buttons, length - buttons, 0)});
    }
    // The plain thumb covers 25 % to 60 % of the span between the buttons. Example: length 130
    // with buttons gives a span of 98, so 40.5 to 74.8; without buttons it is 32.5 to 78.
    places.push_back({QStringLiteral("thumb"), Mode::Move, along(buttons + (length - 2 * buttons) * 0.25, buttons + (length - 2 * buttons) * 0.6, 0)});
    // The filled parts reach from the start to 60 %, the point where the own thumb sits.
    places.push_back({QStringLiteral("highlight"), Mode::Clip, along(0, length * 0.6, 0)});
    places.push_back({own + QLatin1String("indicator"), Mode::Move, along(0, length * 0.6, 0)});
    return places;
}

// The vertical test comes first, so a name such as one starting "vscroll" gets 20 × 90, not the
// bar size.
QSizeF ControlCellSize(const QString& lookup)
{
    if (isVertical(lookup))
        return {20, 90};
    // Bars are as thick as a scroll bar.
    if (lookup.contains(QLatin1String("scroll")) && !lookup.contains(QLatin1String("box")))
        return {130, 16};
    if (lookup == QLatin1String("calendarstyle"))
        return {150, 130};
    return isContainer(lookup) ? QSizeF(130, 90) : QSizeF(130, 30);
}

void DrawControlCell(TStyleDrawing& drawing, QPainter& painter, const StyleObject& lookup, const QRectF& rect, bool on)
{
    // One flag turns checked, selected and focused on together; the caption text is the same for
    // every cell.
    TDrawState state;
    state.checked = on;
    state.selected = on;
    state.focused = on;
    state.text = QStringLiteral("Label");
    state.placed = ControlPlaces(lookup, rect);
    drawing.Draw(painter, lookup, rect, state);
}

QImage DrawControlSheet(const StyleObject& style, qreal scale)
{
    // Lay the cells out in rows first, so the sheet's height is known.
    struct Cell {
        const StyleObject* lookup;
        QPointF at;
        QSizeF size;
    };
    std::vector<Cell> cells;
    QPointF at(kPad, kPad);
    qreal rowHeight = 0;
    // Only TLayout children get a cell; any other child is skipped.
    for (const auto& child : style.children()) {
        if (child->className != QLatin1String("TLayout"))
            continue;
        const QSizeF size = ControlCellSize(child->styleName());
        // Two boxes and a gap, but never narrower than the caption. Example: 130 wide gives 270;
        // 20 wide gives 50, raised to 150.
        const qreal width = std::max(2 * size.width() + kPad, kMinimumCell);
        // A wrapped row starts below the tallest box of the previous row, plus its caption and a
        // gap.
        if (at.x() + width > kSheetWidth) {
            at = QPointF(kPad, at.y() + rowHeight + kCaption + kPad);
            rowHeight = 0;
        }
        cells.push_back({child.get(), at, size});
        rowHeight = std::max(rowHeight, size.height());
        at.rx() += width + kPad;
    }
    // The last row's top plus its tallest box closes the sheet; with no cells this is 10 + 0 + 16
    // + 10 = 36.
    const QSizeF sheetSize(kSheetWidth, at.y() + rowHeight + kCaption + kPad);

    // Pixel size is logical size times scale, and the device pixel ratio keeps the drawing in
    // logical units; scale 2 gives 2360 pixels across.
    QImage sheet((sheetSize * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(scale);
    sheet.fill(windowColour(style));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    TStyleDrawing drawing(style);
    for (const Cell& cell : cells) {
        caption(painter, cell.lookup->styleName(), QRectF(cell.at, QSizeF(kMinimumCell, kCaption)));
        const QPointF top = cell.at + QPointF(0, kCaption);
        DrawControlCell(drawing, painter, *cell.lookup, QRectF(top, cell.size), false);
        // The "on" copy sits to the right of the resting one, one box width plus a gap away.
        DrawControlCell(drawing, painter, *cell.lookup, QRectF(top + QPointF(cell.size.width() + kPad, 0), cell.size), true);
    }
    return sheet;
}

}  // namespace fmx

/*
 * Renders every palette's built style into one preview image. scale2Images pulls the scale-2 PNG
 * of each TImage child of the style root, and drawContactSheet lays these out with one row per
 * palette. It works in two passes over the same rows: the first measures each row to size the
 * sheet, and the second paints a bold title, then each image over a checkerboard with its style
 * name and " @2" beneath. Both passes must add the same heights, or rows would overrun the sheet.
 */
#include "ContactSheet.h"

#include "Palettes.h"
#include "StyleBuilder.h"

#include <QPainter>

#include <algorithm>

namespace stylegen {

namespace {

constexpr int kPad = 16;
// Height of a row's title band; the caption under each image gets half of it, 14 px.
constexpr int kLabel = 28;

// The scale-2 pixels of every image object of a built style, in child order.
std::vector<std::pair<QString, QImage>> scale2Images(const fmx::StyleObject& root)
{
    std::vector<std::pair<QString, QImage>> images;
    for (const auto& child : root.children()) {
        if (child->className != QLatin1String("TImage"))
            continue;
        const auto* items = child->property(QStringLiteral("MultiResBitmap"))->as<fmx::CollectionValue>();
        for (const auto& item : items->items) {
            const auto* scale = item.find(QStringLiteral("Scale"));
            // Items with no Scale entry, or at any other scale, are skipped, so only scale-2
            // bitmaps reach the sheet.
            if (!scale || scale->as<fmx::FloatValue>()->value != 2)
                continue;
            const auto* png = item.find(QStringLiteral("PNG"))->as<fmx::BinaryValue>();
            images.emplace_back(child->styleName(), QImage::fromData(png->bytes, "png"));
        }
    }
    return images;
}

void checkerboard(QPainter& g, const QRect& r)
{
    g.fillRect(r, QColor(0xF4, 0xF4, 0xF4));
    // Squares are 8 px; every other 8 px band starts 8 px further right, and intersected clips the
    // squares at the rectangle's edge.
    for (int y = r.top(); y < r.bottom(); y += 8)
        for (int x = r.left() + ((y - r.top()) / 8 % 2) * 8; x < r.right(); x += 16)
            g.fillRect(QRect(x, y, 8, 8).intersected(r), QColor(0xE2, 0xE2, 0xE2));
}

}  // namespace

QImage drawContactSheet()
{
    std::vector<std::pair<QString, std::vector<std::pair<QString, QImage>>>> rows;
    int width = 0;
    int height = kPad;
    for (const Palette& p : palettes()) {
        auto images = scale2Images(*buildStyle(p));
        int rowWidth = kPad;
        int rowHeight = 0;
        for (const auto& [name, image] : images) {
            rowWidth += image.width() + kPad;
            rowHeight = std::max(rowHeight, image.height());
        }
        width = std::max(width, rowWidth);
        // Each row adds its title band, its tallest image, the caption band and a gap. For
        // example, images 512 and 192 wide give a row width of 16+512+16+192+16 = 752.
        height += kLabel + rowHeight + kLabel / 2 + kPad;
        rows.emplace_back(p.name + QStringLiteral("  \u2014  ") + p.title, std::move(images));
    }

    QImage sheet(width, height, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x60, 0x64, 0x6A));
    QPainter g(&sheet);
    QFont title = g.font();
    title.setPixelSize(18);
    title.setBold(true);
    QFont caption = g.font();
    caption.setPixelSize(11);
    int y = kPad;
    for (const auto& [label, images] : rows) {
        g.setPen(Qt::white);
        g.setFont(title);
        g.drawText(QRect(kPad, y, width, kLabel), Qt::AlignLeft | Qt::AlignVCenter, label);
        y += kLabel;
        int x = kPad;
        int rowHeight = 0;
        g.setFont(caption);
        for (const auto& [name, image] : images) {
            checkerboard(g, QRect(QPoint(x, y), image.size()));
            g.drawImage(x, y, image);
            g.drawText(QRect(x, y + image.height(), image.width(), kLabel / 2), Qt::AlignLeft | Qt::AlignVCenter,
                       name + QStringLiteral(" @2"));
            x += image.width() + kPad;
            rowHeight = std::max(rowHeight, image.height());
        }
        y += rowHeight + kLabel / 2 + kPad;
    }
    return sheet;
}

}  // namespace stylegen

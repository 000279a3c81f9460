/*
 * Gathers the colours a style is made of for a palette list. TColorCollector walks every object
 * below the root. It reads colour-named properties directly, follows brush-named properties that
 * hold objects, and tallies equal colour values in one hash entry. Bitmap pixels that are at least
 * half opaque are counted per colour and clustered per bitmap; those clusters are clustered again
 * across bitmaps, and any under one percent of the counted pixels are dropped. StylePalette lists
 * the sorted property colours first and the sorted bitmap clusters after them.
 */
#include "StylePalette.h"

#include "Oklab.h"
#include "RecolourStyle.h"
#include "StyleBitmaps.h"

#include "framework/style/ClassRegistry.h"
#include "framework/style/StyleColor.h"

#include <QHash>

#include <algorithm>

using namespace fmx;

namespace {

const ClassRegistry& registry() { return ClassRegistry::instance(); }

// The colour properties Apply All recolours: colour-named ones, at the top
// of an object and inside the brushes it walks.
class TColorCollector {
public:
    QHash<TAlphaColor, TPaletteColor> colors;

    // Only children are read, so the object passed in (the root on the first call) adds no
    // properties of its own; each child's place extends its parent's.
    void collectTree(const StyleObject& object, const QString& place)
    {
        for (const auto& child : object.children()) {
            const QString childPlace = StyleObjectPlace(place, *child);
            collectProperties(*child, childPlace, QString());
            collectTree(*child, childPlace);
        }
    }

private:
    static bool isRead(QStringView name) { return IsColorPropertyName(name) || IsWalkedBrushName(name); }

    // A class's properties are filtered once: most are neither colours nor brushes.
    const std::vector<const PropertyInfo*>& readProperties(const QString& className)
    {
        auto found = readProperties_.find(className);
        if (found == readProperties_.end()) {
            std::vector<const PropertyInfo*> read;
            for (const PropertyInfo* p : registry().properties(className))
                if (isRead(p->name))
                    read.push_back(p);
            found = readProperties_.insert(className, std::move(read));
        }
        return *found;
    }

    void collectProperties(const StyleObject& object, const QString& place, const QString& path)
    {
        // Properties the class lists come from the cache; properties the object holds beyond its
        // class's list are filtered by name on every visit.
        for (const PropertyInfo* p : readProperties(registry().classOf(object, path)))
            collectProperty(object, place, path, p->name);
        for (const Property* p : registry().unlistedProperties(object, path))
            if (isRead(p->name))
                collectProperty(object, place, path, p->name);
    }

    void collectProperty(const StyleObject& object, const QString& place, const QString& path, const QString& name)
    {
        const QString at = path.isEmpty() ? name : path + u'.' + name;
        // A name that passed isRead without being a colour name is a brush name; it is followed
        // only where the registry finds an object, so "Fill" then "Color" reads "Fill.Color".
        if (!IsColorPropertyName(name)) {
            if (registry().holdsObject(object, at))
                collectProperties(object, place, at);
            return;
        }
        const std::optional<Value> value = registry().value(object, at);
        if (!value)
            return;
        // Values colorValue rejects are skipped. Equal colours share one entry whose kind stays
        // the default Property; each property adds one to count and one "place: path" line.
        if (const std::optional<TAlphaColor> color = colorValue(*value)) {
            TPaletteColor& entry = colors[*color];
            entry.color = *color;
            ++entry.count;
            entry.where << place + QStringLiteral(": ") + at;
        }
    }

    QHash<QString, std::vector<const PropertyInfo*>> readProperties_;
};

bool MoreUsed(const TPaletteColor& x, const TPaletteColor& y)
{
    // Ties on count go to the smaller colour value, so the order does not depend on hash order.
    return x.count != y.count ? x.count > y.count : x.color < y.color;
}

// Greedy: most used first, each colour joins the first cluster near enough
// or starts one. Colours past the cluster cap that join none are shades.
std::vector<TPaletteColor> Cluster(std::vector<TPaletteColor> colors)
{
    // Past 256 clusters, a colour near none of them is dropped, count and all.
    constexpr size_t kMaxClusters = 256;
    std::sort(colors.begin(), colors.end(), MoreUsed);
    std::vector<TPaletteColor> clusters;
    std::vector<TOklab> centres;
    for (TPaletteColor& color : colors) {
        const TOklab lab = OklabOf(color.color);
        // The first centre in creation order wins, not the nearest; as colours arrive most used
        // first, a cluster keeps its most used member's colour. Counts 10 and 4 at distance 3 give
        // one cluster of 14 with the first colour.
        const auto near = std::find_if(centres.begin(), centres.end(), [&](const TOklab& centre) {
            return OklabDistance(centre, lab) < kPaletteClusterDistance;
        });
        if (near != centres.end()) {
            TPaletteColor& cluster = clusters[size_t(near - centres.begin())];
            cluster.count += color.count;
            for (const QString& place : color.where)
                if (!cluster.where.contains(place))
                    cluster.where << place;
        } else if (clusters.size() < kMaxClusters) {
            centres.push_back(lab);
            clusters.push_back(std::move(color));
        }
    }
    return clusters;
}

std::vector<TPaletteColor> BitmapColors(TStyleBitmap& bitmap)
{
    QHash<TAlphaColor, qint64> counts;
    const QImage& image = bitmap.pixels().image();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            // Mostly transparent pixels are edges and shadows, not colours of the style.
            if ((row[x] >> 24) >= 128)
                ++counts[UnpremultipliedColor(row[x]) | 0xFF000000u];
    }
    std::vector<TPaletteColor> colors;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        colors.push_back({it.key(), TPaletteKind::Bitmap, it.value(), {bitmap.where()}});
    return Cluster(std::move(colors));
}

std::vector<TPaletteColor> MainBitmapColors(StyleObject& root)
{
    std::vector<TPaletteColor> all;
    for (TStyleBitmap& bitmap : FindStyleBitmaps(root)) {
        std::vector<TPaletteColor> colors = BitmapColors(bitmap);
        std::move(colors.begin(), colors.end(), std::back_inserter(all));
    }
    std::vector<TPaletteColor> clusters = Cluster(std::move(all));
    qint64 total = 0;
    for (const TPaletteColor& cluster : clusters)
        total += cluster.count;
    // Clusters under one percent of the remaining pixels go: with a total of 1000, a count of 9 is
    // dropped and 10 kept.
    std::erase_if(clusters, [total](const TPaletteColor& cluster) { return cluster.count * 100 < total; });
    // Merging raised counts after the clusters were created, so their creation order no longer
    // follows MoreUsed.
    std::sort(clusters.begin(), clusters.end(), MoreUsed);
    return clusters;
}

}  // namespace

std::vector<TPaletteColor> StylePalette(StyleObject& root)
{
    TColorCollector properties;
    properties.collectTree(root, QString());
    std::vector<TPaletteColor> palette(properties.colors.cbegin(), properties.colors.cend());
    std::sort(palette.begin(), palette.end(), MoreUsed);
    for (TPaletteColor& color : MainBitmapColors(root))
        palette.push_back(std::move(color));
    return palette;
}

QString PaletteKindName(TPaletteKind kind)
{
    // Every kind other than Property reads as "bitmap".
    return kind == TPaletteKind::Property ? QStringLiteral("property") : QStringLiteral("bitmap");
}

// The built-in style generator: reproducible bytes, a sound atlas layout and
// seven looks that differ.

#include "tools/stylegen/Atlas.h"
#include "tools/stylegen/Palettes.h"
#include "tools/stylegen/StyleBuilder.h"

#include <QFile>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace stylegen;

namespace {

// The parameter indexes palettes(); the suite below runs indices 0 to 6.
class Generator : public testing::TestWithParam<size_t> {
protected:
    const Palette& palette() const { return palettes()[GetParam()]; }
};

// The embedded data was written by another process at build time: equal bytes
// mean nothing in the output depends on the run (time, addresses, hash seeds).
TEST_P(Generator, RebuildGivesTheEmbeddedBytes)
{
    // The embedded file sits in the Qt resources under :/styles/, named after the palette with an
    // .fsf suffix.
    QFile embedded(":/styles/" + palette().name + ".fsf");
    ASSERT_TRUE(embedded.open(QIODevice::ReadOnly));
    const QByteArray bytes = embedded.readAll();
    EXPECT_TRUE(bytes.startsWith("FMX_STYLE 2.5"));
    // The whole byte arrays are compared, so one differing byte fails the test.
    EXPECT_TRUE(buildStyleFile(palette()) == bytes) << "the build wrote other bytes";
}

TEST_P(Generator, SlicesSitInsideTheirAtlasOnEvenCoordinatesWithoutOverlap)
{
    const AtlasLayout layout = layoutAtlases(palette());
    ASSERT_EQ(layout.sizes.size(), palette().atlases.size());
    for (size_t i = 0; i < layout.entries.size(); ++i) {
        const Slot& a = layout.entries[i];
        // Bounds start at the origin, so a slot must lie within its own atlas's size; a.atlas
        // indexes sizes, whose count the assert above ties to the palette's atlases.
        const QRect bounds(QPoint(0, 0), layout.sizes[size_t(a.atlas)]);
        EXPECT_TRUE(bounds.contains(a.rect)) << i;
        // Even logical coordinates keep every 1.5x rectangle whole.
        for (int v : {a.rect.x(), a.rect.y(), a.rect.width(), a.rect.height(), a.caps.left(), a.caps.top(),
                      a.caps.right(), a.caps.bottom()}) {
            EXPECT_EQ(v % 2, 0) << i;
        }
        // Opposite caps together may not exceed the slot's width or height, so the stretchable
        // middle is never negative.
        EXPECT_LE(a.caps.left() + a.caps.right(), a.rect.width()) << i;
        EXPECT_LE(a.caps.top() + a.caps.bottom(), a.rect.height()) << i;
        // Each pair is compared once, j starting past i; slots in different atlases may share
        // coordinates.
        for (size_t j = i + 1; j < layout.entries.size(); ++j) {
            const Slot& b = layout.entries[j];
            EXPECT_FALSE(b.atlas == a.atlas && a.rect.intersects(b.rect)) << i << " and " << j;
        }
    }
    // Every atlas holds something.
    for (int atlas = 0; atlas < int(layout.sizes.size()); ++atlas) {
        EXPECT_TRUE(std::any_of(layout.entries.begin(), layout.entries.end(),
                                [&](const Slot& s) { return s.atlas == atlas; }))
            << atlas;
    }
}

// The index range must match the number of palettes, and each instance is named after its palette.
INSTANTIATE_TEST_SUITE_P(Platforms, Generator, testing::Range(size_t(0), size_t(7)),
                         [](const auto& info) { return palettes()[info.param].name.toStdString(); });

// The parts a person notices first, drawn at scale 1 and laid side by side.
QImage signature(const Palette& p)
{
    // Each of the six parts gets a 44 by 32 cell on white: a larger slice is cropped to its
    // top-left corner, a smaller one leaves white around it.
    const AtlasLayout layout = layoutAtlases(p);
    const std::pair<Part, State> parts[] = {{Part::Button, State::Normal}, {Part::Button, State::Pressed},
                                            {Part::Field, State::Focused}, {Part::Check, State::Active},
                                            {Part::Toolbar, State::Normal}, {Part::Thumb, State::Normal}};
    QImage out(44 * 6, 32, QImage::Format_ARGB32);
    out.fill(Qt::white);
    int x = 0;
    for (const auto& [part, state] : parts) {
        const Slot& slot = layout.find(part, state);
        // The part's whole atlas is drawn at scale 1 and converted, so pixel reads give plain
        // ARGB.
        const QImage atlas = drawAtlas(p, layout, slot.atlas, 1).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < slot.rect.height() && y < 32; ++y)
            for (int dx = 0; dx < slot.rect.width() && dx < 44; ++dx)
                out.setPixel(x + dx, y, atlas.pixel(slot.rect.x() + dx, slot.rect.y() + y));
        x += 44;
    }
    return out;
}

double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))
                   + std::abs(qAlpha(p) - qAlpha(q));
        }
    // Mean over pixels of the summed absolute channel differences, ranging 0 to 1020; one channel
    // off by 40 everywhere gives 40. Both images come from signature, so both are 264 by 32.
    return sum / (a.width() * a.height());
}

TEST(GeneratorLooks, EveryPairOfPlatformsLooksDifferent)
{
    std::vector<QImage> looks;
    for (const Palette& p : palettes())
        looks.push_back(signature(p));
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_GT(meanDifference(looks[i], looks[j]), 20.0)
                << palettes()[i].name.toStdString() << " vs " << palettes()[j].name.toStdString();
}

}  // namespace

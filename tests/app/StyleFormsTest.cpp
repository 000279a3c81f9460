// Style Test on styles in the forms real styles take (bitmap slices, shapes,
// the older property spellings, dark colours), judged on the snapshot's
// pixels where its control list says each control is.

#include "app/Snapshot.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

struct Fixture {
    const char* file;
    QRgb background;
    QRgb thumb;
};

const Fixture kFixtures[] = {
    {"bitmap.style", qRgb(0xD8, 0xF0, 0xE0), qRgb(0xE0, 0x20, 0xC0)},
    {"shapes.style", qRgb(0xE4, 0xEE, 0xF8), qRgb(0xFF, 0x80, 0x00)},
    {"older.style", qRgb(0xF4, 0xE8, 0xD0), qRgb(0x00, 0x60, 0xFF)},
    {"dark.style", qRgb(0x1C, 0x1E, 0x22), qRgb(0xFF, 0x80, 0x00)},
};

struct Control {
    QString name;
    QRect rect;
    QString lookup;
    QString checked;
};

bool near(QRgb a, QRgb b, int tolerance = 2)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

double luminance(QRgb rgb)
{
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double first = luminance(a), second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

class StyleFormsTest : public ::testing::TestWithParam<Fixture> {
protected:
    void SetUp() override
    {
        const QString style = QStringLiteral(TINTLATHE_TEST_DATA "/styles/") + QLatin1String(GetParam().file);
        const QString png = dir.filePath(QStringLiteral("out.png"));
        const QString list = dir.filePath(QStringLiteral("controls.txt"));
        ASSERT_EQ(RunSnapshot({style, png, QStringLiteral("--controls"), list}), 0);
        image = QImage(png).convertToFormat(QImage::Format_RGB32);
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QStringList fields = QString::fromUtf8(line).split(u' ');
            if (fields.size() < 6)
                continue;
            const QRectF r(fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble(), fields[4].toDouble());
            controls[fields[0]] = {fields[0], r.toRect(), fields[5], fields.value(6)};
        }
        ASSERT_FALSE(controls.empty());
    }

    const Control& control(const char* name) { return controls.at(QLatin1String(name)); }

    // A point of the control no other control covers.
    QPoint uncovered(const Control& owner)
    {
        const int y = owner.rect.center().y();
        for (int x = owner.rect.left() + 2; x < owner.rect.right(); ++x) {
            const bool covered = std::any_of(controls.begin(), controls.end(), [&](const auto& entry) {
                return entry.first != owner.name && entry.second.rect.contains(x, y) && !entry.second.rect.contains(owner.rect);
            });
            if (!covered)
                return {x, y};
        }
        return {};
    }

    // The best contrast between the commonest colour of the area and any pixel in it.
    double captionContrast(const QRect& area)
    {
        std::map<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[image.pixel(x, y)];
        const QRgb behind = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
        double best = 1;
        for (const auto& [rgb, count] : counts)
            best = std::max(best, contrast(rgb, behind));
        return best;
    }

    QTemporaryDir dir;
    QImage image;
    std::map<QString, Control> controls;
};

TEST_P(StyleFormsTest, TheWindowBackgroundIsTheStylesBackground)
{
    const QPoint at = uncovered(control("Layout1"));
    ASSERT_FALSE(at.isNull());
    EXPECT_TRUE(near(image.pixel(at), GetParam().background)) << std::hex << image.pixel(at);
    // No outline where the style says the stroke is none, at the window's edge.
    const QPoint edge(0, control("Layout1").rect.bottom());
    EXPECT_TRUE(near(image.pixel(edge), GetParam().background)) << std::hex << image.pixel(edge);
}

TEST_P(StyleFormsTest, ACheckedBoxDiffersFromAnUncheckedOne)
{
    // Check boxes, and radio buttons: the bitmap style's mark is an image
    // whose bitmap animation ends at another bitmap when checked, the shape
    // styles' a circle whose colour or opacity an animation sets.
    const std::pair<const char*, const char*> pairs[] = {{"StyleTestChk", "FontPropertyChk"},
                                                         {"ColorAdjRB", "NoneRB"}};
    for (const auto& [checkedName, uncheckedName] : pairs) {
        SCOPED_TRACE(checkedName);
        const Control& checked = control(checkedName);
        const Control& unchecked = control(uncheckedName);
        ASSERT_EQ(checked.checked, QLatin1String("checked"));
        ASSERT_EQ(unchecked.checked, QLatin1String("unchecked"));
        // The marks sit at the boxes' left ends, centred across them.
        auto mark = [&](const Control& box) {
            return image.copy(QRect(box.rect.left() + 8, box.rect.center().y() - 2, 5, 5));
        };
        EXPECT_NE(mark(checked), mark(unchecked));
    }
}

TEST_P(StyleFormsTest, CaptionsStandOutFromWhatIsBehindThem)
{
    // FontPropertyChk stands in a mode rectangle, which takes the panel's look.
    for (const char* name : {"Label1", "OpenStyleButton", "StyleTestChk", "FontPropertyChk"}) {
        SCOPED_TRACE(name);
        const QRect r = control(name).rect;
        // A check box's caption is right of its mark.
        const bool checkBox = QLatin1String(name).endsWith(QLatin1String("Chk"));
        const QRect caption = checkBox ? r.adjusted(24, 0, 0, 0) : r;
        EXPECT_GE(captionContrast(caption), 3.0);
    }
}

TEST_P(StyleFormsTest, TheThumbIsDrawnInsideTheTrack)
{
    const QRect bar = control("ScaleTrackBar").rect;
    QRect thumb;
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        for (int x = bar.left(); x <= bar.right(); ++x)
            if (near(image.pixel(x, y), GetParam().thumb, 8))
                thumb |= QRect(x, y, 1, 1);
    ASSERT_FALSE(thumb.isEmpty());
    EXPECT_TRUE(bar.contains(thumb));
    EXPECT_TRUE(thumb.top() <= bar.center().y() && bar.center().y() <= thumb.bottom());
    // As wide as the style sizes it, not stretched along the track.
    EXPECT_LE(thumb.width(), 14);
}

INSTANTIATE_TEST_SUITE_P(Families, StyleFormsTest, ::testing::ValuesIn(kFixtures), [](const auto& info) {
    return QString::fromLatin1(info.param.file).section(u'.', 0, 0).toStdString();
});

}  // namespace

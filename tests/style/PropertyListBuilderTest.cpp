#include "framework/style/PropertyListBuilder.h"

#include <gtest/gtest.h>

using namespace fmx;

namespace {

// Reading a property list must end as setting each property in turn does,
// whether the list is short or has grown long enough to be searched by hash.
TEST(PropertyListBuilder, RepeatedAndDottedNamesEndAsSettingThemInTurn)
{
    const std::pair<const char*, qint64> sequence[] = {
        {"A", 1}, {"A.B", 2}, {"C.D", 1}, {"C", 5}, {"c.E", 7}, {"a.b", 3}, {"a.B", 4}, {"P3", 9}, {"p3.x", 8},
    };
    for (const int filler : {0, 40}) {
        SCOPED_TRACE(filler);
        std::vector<Property> built;
        std::vector<Property> expected;
        PropertyListBuilder builder(built);
        const auto add = [&](const QString& name, qint64 value) {
            const QStringList segments = name.split(u'.');
            builder.add(segments, value);
            setProperty(expected, name, value);
        };
        for (int i = 0; i < filler; ++i)
            add(QStringLiteral("P%1").arg(i), i);
        for (const auto& [name, value] : sequence)
            add(QString::fromLatin1(name), value);
        EXPECT_EQ(built, expected);
    }
}

TEST(PropertyListBuilder, SharedNamesDecodeEachSpellingOnce)
{
    SharedNames names;
    int decoded = 0;
    const auto decode = [&](QByteArrayView bytes) {
        ++decoded;
        return QString::fromLatin1(bytes);
    };
    const QString first = names.get("Fill", decode);
    const QString again = names.get(QByteArray("Fill"), decode);
    const QString otherCase = names.get("fill", decode);
    EXPECT_EQ(decoded, 2);
    EXPECT_TRUE(first.isSharedWith(again));
    EXPECT_EQ(otherCase, QStringLiteral("fill"));
}

}  // namespace

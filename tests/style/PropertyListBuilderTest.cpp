/*
 * Checks that PropertyListBuilder fills a property vector exactly as calling setProperty once per
 * name would, both with a short list and with 40 filler entries ahead of it. It then checks that
 * SharedNames decodes each byte spelling only once and hands back shared strings. Split segments
 * must keep their address while the table grows, and sameName must tell apart names of different
 * length or differing in one byte.
 */
#include "framework/style/PropertyListBuilder.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace fmx;

namespace {

// Reading a property list must end as setting each property in turn does,
// whether the list is short or has grown long enough to be searched by hash.
TEST(PropertyListBuilder, RepeatedAndDottedNamesEndAsSettingThemInTurn)
{
    // The sequence mixes upper and lower case and puts a plain name before or after a dotted name
    // under it, so the builder has to follow whatever setProperty does with case and prefixes, not
    // just append.
    const std::pair<const char*, qint64> sequence[] = {
        {"A", 1}, {"A.B", 2}, {"C.D", 1}, {"C", 5}, {"c.E", 7}, {"a.b", 3}, {"a.B", 4}, {"P3", 9}, {"p3.x", 8},
    };
    // With filler 40, the names P0 to P39 come first, so "P3" and "p3.x" from the sequence meet a
    // name already in the list instead of a fresh one.
    for (const int filler : {0, 40}) {
        SCOPED_TRACE(filler);
        std::vector<Property> built;
        std::vector<Property> expected;
        PropertyListBuilder builder(built);
        const auto add = [&](const QString& name, qint64 value) {
            const QStringList segments = name.split(u'.');
            // Both sides get the same name, the builder as split segments and setProperty as the
            // whole dotted string.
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
    // "Fill" asked for twice, once from a literal and once from a QByteArray, decodes once; "fill"
    // differs in case, so it is a second spelling and the count is 2.
    EXPECT_EQ(decoded, 2);
    EXPECT_TRUE(first.isSharedWith(again));
    EXPECT_EQ(otherCase, QStringLiteral("fill"));
}

TEST(PropertyListBuilder, DottedNamesSplitOnceAndKeepTheirSegments)
{
    SharedNames names;
    const auto decode = [](QByteArrayView bytes) { return QString::fromLatin1(bytes); };
    const std::span<const QString> first = names.getDotted("TextSettings.Font.Size", decode);
    for (int i = 0; i < 1000; ++i)  // the table grows and moves its entries
        names.getDotted(QByteArray("P") + QByteArray::number(i) + ".X", decode);
    // The same data pointer after 1000 more insertions means a span from getDotted stays valid
    // while later calls grow the table.
    EXPECT_EQ(names.getDotted("TextSettings.Font.Size", decode).data(), first.data());
    EXPECT_EQ(QStringList(first.begin(), first.end()),
              QStringList({QStringLiteral("TextSettings"), QStringLiteral("Font"), QStringLiteral("Size")}));
    // The first segment is the very string get returns for that name, not an equal copy.
    EXPECT_TRUE(first[0].isSharedWith(names.get("TextSettings", decode)));
}

TEST(PropertyListBuilder, NamesDifferingInAnyOneByteAreTold)
{
    // Each length from 0 to 24 is tried with an equal copy, with one extra byte, and with each
    // single position changed to another letter.
    for (int length = 0; length <= 24; ++length) {
        const QByteArray name(length, 'n');
        EXPECT_TRUE(sameName(name, QByteArray(name))) << length;
        EXPECT_FALSE(sameName(name, name + 'n')) << length;
        for (int at = 0; at < length; ++at) {
            QByteArray other = name;
            other[at] = 'm';
            EXPECT_FALSE(sameName(name, other)) << length << " at " << at;
        }
    }
}

}  // namespace

/*
 * Tests shell helpers through test doubles put in place of the platform: the busy cursor via a
 * recording cursor service, font listing via a scripted enumerator, and opening via a recording
 * opener. One font test instead uses the system's real enumeration and checks only the listing
 * rules. Each double records what it is handed, and the tests compare those records with what the
 * helpers should have passed on.
 */
#include "services/shell/SetBusyCursor.h"
#include "services/shell/FontFamilies.h"
#include "services/shell/OpenAddress.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace fmx;

namespace {

// Records every cursor it is set to; GetCursor reports the last one, or crDefault before any call.
struct RecordingCursor : IFMXCursorService {
    std::vector<TCursor> calls;
    void SetCursor(TCursor cursor) override { calls.push_back(cursor); }
    TCursor GetCursor() const override { return calls.empty() ? crDefault : calls.back(); }
};

TEST(SetBusyCursor, GoesThroughTheCursorServiceAndIsQuietWithoutOne)
{
    auto recording = std::make_shared<RecordingCursor>();
    {
        // The scoped registration lasts only for this block; afterwards a null service is
        // registered, and the unchanged count shows SetBusyCursor makes no call on the recording
        // then.
        TScopedPlatformService scope(IFMXCursorService::IID, recording);
        SetBusyCursor(nullptr, crHourGlass);
        SetBusyCursor(nullptr, crDefault);
    }
    EXPECT_EQ(recording->calls, (std::vector<TCursor>{-11, 0}));
    TScopedPlatformService none(IFMXCursorService::IID, nullptr);
    SetBusyCursor(nullptr, crHourGlass);
    EXPECT_EQ(recording->calls.size(), 2u);
}

// Hands each name to the callback in order and expects 1 back every time, the result that asks for
// more names.
TFontFamilyEnumerator scripted(QStringList names)
{
    return [names](const std::function<int(const QString&)>& callback) {
        for (const QString& name : names)
            EXPECT_EQ(callback(name), 1);
    };
}

TEST(FontFamilyList, FollowsTheListingRules)
{
    struct Case {
        const char* name;
        QStringList enumerated;
        QStringList expected;
    };
    // Only repeats in a row are merged, ignoring case, with the first spelling kept, so the later
    // "arial" survives as a separate entry before sorting.
    const Case cases[] = {
        {"repeats in a row listed once, the first spelling kept",
         {"Arial", "Arial", "ARIAL", "Courier", "arial"},
         {"Arial", "arial", "Courier"}},
        {"no name containing @",
         {"@MS Gothic", "MS Gothic", "Odd@Name", "Zed"},
         {"MS Gothic", "Zed"}},
        {"sorted without regard to case",
         {"zeta", "Beta", "alpha", "Gamma"},
         {"alpha", "Beta", "Gamma", "zeta"}},
        {"nothing enumerated", {}, {}},
    };
    for (const Case& c : cases) {
        TStringList list;
        // The stale entry must be gone afterwards, so GetFontFamilyList replaces the list rather
        // than adding to it.
        list.Add("stale entry");
        GetFontFamilyList(list, scripted(c.enumerated));
        EXPECT_EQ(list.ToStringList(), c.expected) << c.name;
    }
}

// No entry may end in "]", since foundry tags are removed; neighbours must differ and be in locale
// order.
TEST(FontFamilyList, SystemEnumerationHasNoAtNamesAndIsSorted)
{
    TStringList list;
    GetFontFamilyList(list);
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_FALSE(list[i].contains('@'));
        EXPECT_FALSE(list[i].endsWith(']')) << list[i].toStdString();
        if (i > 0) {
            EXPECT_NE(list[i - 1], list[i]);
            EXPECT_LE(CompareTextLocale(list[i - 1], list[i]), 0);
        }
    }
}

// A trailing bracketed tag after a space is removed, and a family seen again after that is handed
// on only once even when the repeats are not adjacent.
TEST(FontFamilyList, FoundryTagsGoAndEachFamilyComesOnce)
{
    struct Case {
        const char* name;
        QStringList qtFamilies;
        QStringList expected;
    };
    const Case cases[] = {
        {"one family from three foundries, not in a row",
         {"Nimbus Sans", "Nimbus Sans Narrow", "Nimbus Sans [UKWN]", "Nimbus Sans [urw]"},
         {"Nimbus Sans", "Nimbus Sans Narrow"}},
        {"a tagged family without an untagged one", {"C059 [urw]", "DejaVu Sans"}, {"C059", "DejaVu Sans"}},
        {"brackets that are no foundry tag stay", {"Odd [Name", "[Bracketed]", "Name]"}, {"Odd [Name", "[Bracketed]", "Name]"}},
    };
    for (const Case& c : cases) {
        QStringList handed;
        EnumerateFontFamilies(c.qtFamilies, [&handed](const QString& name) {
            handed << name;
            return 1;
        });
        EXPECT_EQ(handed, c.expected) << c.name;
    }

    // The callback returns 0 after the first name, already stripped to "A", so the rest are never
    // handed on.
    QStringList first;
    EnumerateFontFamilies({"A [x]", "B", "C"}, [&first](const QString& name) {
        first << name;
        return 0;
    });
    EXPECT_EQ(first, QStringList{"A"}) << "a callback result of 0 stops";
}

// The recording opener is installed as the fixture is built; SetOpener returns the opener it
// replaces, which the destructor puts back for later tests.
struct OpenTest : ::testing::Test {
    std::vector<QUrl> opened;
    TVantuOpen::Opener previous = TVantuOpen::SetOpener([this](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    ~OpenTest() override { TVantuOpen::SetOpener(previous); }
};

// An executable script is written so that both its plain path and its file address can be shown to
// hand nothing over, while the directory's file address is handed over unchanged.
TEST_F(OpenTest, HandsOnlyAddressesToTheOpener)
{
    QTemporaryDir dir;
    const QString program = dir.filePath("run.sh");
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    struct Case {
        QString command;
        QString handedOver;  // empty: nothing handed over
    };
    const Case cases[] = {
        {"https://example.org/tintlathe", "https://example.org/tintlathe"},
        {"http://example.org", "http://example.org"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"www.example.org", "http://www.example.org"},
        {QUrl::fromLocalFile(dir.path()).toString(), QUrl::fromLocalFile(dir.path()).toString()},
        {"", ""},
        {"javascript:alert(1)", ""},
        {"smb://host/share", ""},
        {program, ""},
        {QUrl::fromLocalFile(program).toString(), ""},
    };
    for (const Case& c : cases) {
        opened.clear();
        // Open returns true even when nothing reaches the opener, so only the recorded list tells
        // the cases apart.
        EXPECT_TRUE(TVantuOpen::Open(c.command, "", false)) << c.command.toStdString();
        if (c.handedOver.isEmpty()) {
            EXPECT_TRUE(opened.empty()) << c.command.toStdString();
        } else {
            ASSERT_EQ(opened.size(), 1u) << c.command.toStdString();
            EXPECT_EQ(opened[0].toString(), c.handedOver);
        }
    }
}

}  // namespace

/*
 * Tests TStringList on six points: line splitting, byte-exact saving, case-insensitive sorting and
 * lookup, batching of change notifications, and its error on a missing file. Each test loads from
 * bytes or a file and compares the lines or the saved bytes with expected values.
 */
#include "framework/core/Classes.h"
#include "framework/core/Exception.h"

#include <gtest/gtest.h>

using namespace fmx;

namespace {

TEST(StringList, SplitsLinesAtCrLfAndCrLf)
{
    TStringList list;
    // CR LF, a lone LF and a lone CR each end a line. The blank line between two CR LFs stays as
    // an empty entry.
    list.LoadFromBytes("a\r\nb\nc\rd\r\n\r\ne");
    EXPECT_EQ(list.ToStringList(), QStringList({"a", "b", "c", "d", "", "e"}));
    // Empty input gives no lines at all, not a single empty line.
    list.LoadFromBytes("");
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, WritesBackInTheEncodingItWasReadIn)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray written;
    };
    const QByteArray utf16le("\xFF\xFE" "a\0\r\0\n\0", 8);
    // Without a byte-order mark, the bytes come back unchanged, the invalid UTF-8 pair included.
    // The only change is that every line now ends in CR LF, the last one too.
    const Case cases[] = {
        {"no mark: bytes unchanged", "caf\xC3\xA9\n\xFF\x80", "caf\xC3\xA9\r\n\xFF\x80\r\n"},
        {"UTF-8 mark", "\xEF\xBB\xBF" "x\ny", "\xEF\xBB\xBF" "x\r\ny\r\n"},
        {"UTF-16 mark", utf16le, utf16le},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.LoadFromBytes(c.bytes);
        EXPECT_EQ(list.SaveToBytes(), c.written) << c.name;
    }
}

TEST(StringList, SortsWithoutRegardToCaseAndChangesOncePerUpdate)
{
    TStringList list;
    int changes = 0;
    list.OnChange = [&] { ++changes; };
    list.BeginUpdate();
    for (const char* name : {"beta", "Alpha", "gamma", "alpha2", "Beta2"})
        list.Add(name);
    // The adds and the sort all happen inside one update, so OnChange fires only once, at
    // EndUpdate.
    list.Sort();
    list.EndUpdate();
    EXPECT_EQ(changes, 1);
    // Ordering ignores case, so Alpha comes before alpha2 and beta before Beta2. IndexOf ignores
    // case as well.
    EXPECT_EQ(list.ToStringList(), QStringList({"Alpha", "alpha2", "beta", "Beta2", "gamma"}));
    EXPECT_EQ(list.IndexOf("GAMMA"), 4);
}

TEST(StringList, MissingFileIsAFileError)
{
    TStringList list;
    EXPECT_THROW(list.LoadFromFile("/nonexistent/x.style"), EFileError);
}

}  // namespace

#include "services/StyleFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Which lines the platform-line pass drops: both tests look at position i
// in one step and i advances either way. Each line is one property; a line
// mentions a word through its value.
TEST(LoadStyleFileInto, DropsPlatformLinesByThePositionRule)
{
    struct Case {
        const char* name;
        std::vector<const char*> values;  // of the properties A, B, C, D in order
        const char* kept;                 // the properties that survive
    };
    const std::vector<Case> cases = {
        {"a target line and the mobile line after it", {"PlatformTarget", "MobilePlatform", "x", "y"}, "CD"},
        {"the line moving up after a mobile line is passed over", {"MobilePlatform", "PlatformTarget", "x", "y"}, "BCD"},
        {"after a target line the next gets only the mobile test", {"PlatformTarget", "PlatformTarget", "x", "y"}, "BCD"},
        {"after both, the third is passed over", {"PlatformTarget", "MobilePlatform", "MobilePlatform", "y"}, "CD"},
        {"mentions apart are each dropped", {"PlatformTarget", "x", "y", "a MobilePlatform b"}, "BC"},
        {"a line with both words is a target line", {"MobilePlatformTarget", "MobilePlatform", "x", "y"}, "CD"},
        {"case matters", {"platformtarget", "MOBILEPLATFORM", "x", "y"}, "ABCD"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray text = "object TLayout\r\n";
        for (size_t i = 0; i < c.values.size(); ++i)
            text += "  " + QByteArray(1, char('A' + i)) + " = '" + c.values[i] + "'\r\n";
        text += "end\r\n";
        const QString path = dir.filePath(QStringLiteral("case.style"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();

        fmx::TStyleBook book;
        LoadStyleFileInto(book, path);
        ASSERT_NE(book.Style(), nullptr);
        QString kept;
        for (const char name : {'A', 'B', 'C', 'D'})
            if (book.Style()->property(QString(QChar(name))))
                kept += QChar(name);
        EXPECT_EQ(kept, QString::fromLatin1(c.kept));
    }
}

}  // namespace

// Exporting a built-in style with the command-line tool and listing the
// exported text file gives the catalogue the window shows for it.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs the tool built at TINTLATHE_CLI under the C.UTF-8 locale and waits up to 60 seconds; a
// nonzero exit prints the tool's standard error, and standard output comes back as UTF-8 text.
QString runCli(const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TINTLATHE_CLI), args);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(BuiltinStylesExport, Win10StyleExportedAsTextListsItsSixEntriesInOrder)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.style"));
    // The export's success is checked only through runCli's own expectations.
    runCli({QStringLiteral("export"), QStringLiteral("win10style"), file});
    // The listing must match exactly: two images, each at scales 2, 1.5 and 1 in that order, one
    // per line with a trailing newline.
    EXPECT_EQ(runCli({QStringLiteral("catalogue"), file}),
              QStringLiteral("Windows 10 Desktopstyle.png=2\n"
                             "Windows 10 Desktopstyle.png=1.5\n"
                             "Windows 10 Desktopstyle.png=1\n"
                             "Windows 10 Desktoprings_black.png=2\n"
                             "Windows 10 Desktoprings_black.png=1.5\n"
                             "Windows 10 Desktoprings_black.png=1\n"));
}

}  // namespace

// Progress of the long commands on standard error: one line rewritten on a
// terminal (run under script(1), which gives the program a pseudo-terminal)
// and cleared at the end, nothing for quick work, and nothing at all when
// standard error is redirected.

#include "CliRun.h"

#include <QProcess>
#include <QStandardPaths>

namespace clitest {
namespace {

// kImages images of one bitmap each.
QByteArray manyImagesStyle()
{
    const int kImages = 40;
    QString text = QStringLiteral("object TStyleContainer\n");
    for (int i = 0; i < kImages; ++i)
        text += QStringLiteral("  object TImage\n    StyleName = 'image%1.png'\n    MultiResBitmap = <\n"
                               "      item\n        PNG = {%2}\n      end>\n  end\n")
                    .arg(i)
                    .arg(QString::fromLatin1(samplePng(16, 16, qRgba(4 * i, 90, 200, 255)).toHex()));
    return (text + QStringLiteral("end\n")).toUtf8();
}

QString quoted(const QString& arg)
{
    return u'\'' + QString(arg).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// What the terminal shows of the command, progress shown after delayMs.
QByteArray runOnTerminal(const QStringList& args, int delayMs)
{
    QStringList command{quoted(QStringLiteral(TINTLATHE_CLI))};
    for (const QString& arg : args)
        command << quoted(arg);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TINTLATHE_PROGRESS_DELAY_MS"), QString::number(delayMs));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("script"), {QStringLiteral("-qec"), command.join(u' '), QStringLiteral("/dev/null")});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

struct ProgressCase {
    const char* name;
    QStringList args;    // "@name": a file or folder in the scratch folder
    QStringList phases;  // as the line names them
};

class CliProgress : public Cli {
protected:
    CliProgress() { write(QStringLiteral("many.style"), manyImagesStyle()); }

    QStringList inFolder(const QStringList& args) const
    {
        QStringList placed;
        for (const QString& arg : args)
            placed << (arg.startsWith(u'@') ? path(arg.mid(1)) : arg);
        return placed;
    }

    const std::vector<ProgressCase> cases{
        {"recolour", {"recolour", "--adjust", "10,0,-5", "@many.style", "@out.style"}, {"reading", "recolouring", "saving"}},
        {"images", {"images", "@many.style", "@images"}, {"exporting images"}},
        {"convert", {"convert", "@many.style", "@out.fsf"}, {"converting"}},
    };
};

TEST_F(CliProgress, OnATerminalOneLineCountsUpAndIsClearedAtTheEnd)
{
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        GTEST_SKIP() << "script(1) is not installed";
    for (const ProgressCase& test : cases) {
        SCOPED_TRACE(test.name);
        const QByteArray shown = runOnTerminal(inFolder(test.args), 0);
        qsizetype from = 0;
        for (const QString& phase : test.phases) {
            const QByteArray line = "\rtintlathe-cli: " + phase.toUtf8() + ' ';
            from = shown.indexOf(line + "0%", from);
            ASSERT_GE(from, 0) << phase.toStdString() << " starts in " << shown.toStdString();
            from = shown.indexOf(line + "100%\r\x1b[K", from);
            ASSERT_GE(from, 0) << phase.toStdString() << " ends cleared in " << shown.toStdString();
        }
        EXPECT_FALSE(shown.contains('\n') && test.args.first() != QLatin1String("images"))
            << "nothing but the line: " << shown.toStdString();
        // Quick work shows nothing.
        EXPECT_FALSE(runOnTerminal(inFolder(test.args), 60 * 60 * 1000).contains("tintlathe-cli"));
    }
}

TEST_F(CliProgress, RedirectedNothingIsShown)
{
    qputenv("TINTLATHE_PROGRESS_DELAY_MS", "0");
    for (const ProgressCase& test : cases) {
        SCOPED_TRACE(test.name);
        const Result result = runCli(inFolder(test.args));
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, QString());
    }
    qunsetenv("TINTLATHE_PROGRESS_DELAY_MS");
}

}  // namespace
}  // namespace clitest

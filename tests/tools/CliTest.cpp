#include "framework/style/BinaryObjectStream.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

Result runCli(const QStringList& args, const QString& locale = QStringLiteral("C.UTF-8"))
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("LANG"), locale);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TINTLATHE_CLI), args);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// A small style in written form: a description, a non-image object, two images.
const char* const kStyle =
    "object TStyleContainer\r\n"
    "  object TStyleDescription\r\n"
    "    StyleName = 'Description'\r\n"
    "    MobilePlatform = False\r\n"
    "  end\r\n"
    "  object TLayout\r\n"
    "    StyleName = 'buttonstyle'\r\n"
    "    Opacity = 0.899999976158142100s\r\n"
    "  end\r\n"
    "  object TImage\r\n"
    "    StyleName = 'Sample style.png'\r\n"
    "    MultiResBitmap = <\r\n"
    "      item\r\n"
    "        Scale = 2.000000000000000000\r\n"
    "      end\r\n"
    "      item\r\n"
    "        Scale = 1.500000000000000000\r\n"
    "      end\r\n"
    "      item\r\n"
    "      end>\r\n"
    "  end\r\n"
    "  object TImage\r\n"
    "    StyleName = 'second.png'\r\n"
    "    MultiResBitmap = <\r\n"
    "      item\r\n"
    "        Scale = 1.100000023841858000s\r\n"
    "      end>\r\n"
    "  end\r\n"
    "end\r\n";

class Cli : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(Cli, HelpDescribesEveryCommand)
{
    const Result r = runCli({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* text : {"convert IN OUT [--format text|indexed|binary]", "catalogue IN", "export NAME OUT"})
        EXPECT_TRUE(r.out.contains(QLatin1String(text))) << text;
    EXPECT_TRUE(r.err.isEmpty());
}

TEST_F(Cli, ConvertChoosesTheEncodingAndRoundTrips)
{
    const QString in = write(QStringLiteral("in.style"), kStyle);
    struct Case {
        const char* out;
        QStringList options;
        QByteArray begins;
    } cases[] = {
        {"a.fsf", {}, "FMX_STYLE 2.5"},
        {"b.FSF", {}, "object TStyleContainer"},
        {"c.fsF", {}, "object TStyleContainer"},
        {"d.style", {}, "object TStyleContainer"},
        {"noextension", {}, "object TStyleContainer"},
        {"dir.fsf/style", {}, "object TStyleContainer"},
        {"e.fsf", {QStringLiteral("--format"), QStringLiteral("text")}, "object TStyleContainer"},
        {"f.style", {QStringLiteral("--format"), QStringLiteral("binary")}, "TPF0"},
        {"g.bin", {QStringLiteral("--format=indexed")}, "FMX_STYLE 2.5"},
    };
    QDir(dir.path()).mkdir(QStringLiteral("dir.fsf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        const QString out = path(QString::fromLatin1(c.out));
        const Result r = runCli(QStringList{QStringLiteral("convert"), in, out} + c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(read(QString::fromLatin1(c.out)).startsWith(c.begins));
        // Back to text gives the very bytes we started from.
        const Result back = runCli({QStringLiteral("convert"), out, path(QStringLiteral("back.style"))});
        ASSERT_EQ(back.exitCode, 0) << back.err.toStdString();
        // The indexed file stores the images first, as the reader orders them.
        if (c.begins == "FMX_STYLE 2.5")
            EXPECT_EQ(runCli({QStringLiteral("catalogue"), path(QStringLiteral("back.style"))}).out,
                      runCli({QStringLiteral("catalogue"), in}).out);
        else
            EXPECT_EQ(read(QStringLiteral("back.style")).toStdString(), QByteArray(kStyle).toStdString());
    }
}

TEST_F(Cli, CataloguePrintsTheWindowsEntries)
{
    const QString in = write(QStringLiteral("in.style"), kStyle);
    const QString expected = QStringLiteral("Sample style.png=2\nSample style.png=1.5\nSample style.png=1\n"
                                            "second.png=1.10000002384186\n");
    const Result r = runCli({QStringLiteral("catalogue"), in});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, expected);
    const Result comma = runCli({QStringLiteral("catalogue"), in}, QStringLiteral("de_DE.UTF-8"));
    EXPECT_EQ(comma.out, QString(expected).replace(u'.', u',').replace(QLatin1String(",png"), QLatin1String(".png")));

    // An index that lists the other objects first still gives images first.
    fmx::BinaryWriter index;
    index.writeType(fmx::BinaryValueType::List);
    QByteArray streams;
    for (const char* name : {"other", "x.png"}) {
        fmx::StyleObject object(QStringLiteral("TImage"));
        object.setProperty(QStringLiteral("StyleName"), QString::fromLatin1(name));
        fmx::CollectionItem item;
        item.set(QStringLiteral("Scale"), fmx::FloatValue{3.0L});
        object.setProperty(QStringLiteral("MultiResBitmap"), fmx::CollectionValue{{item}});
        const QByteArray stream = fmx::writeBinaryObjectStream(object);
        index.writeString(QString::fromLatin1(name));
        index.writeInteger(stream.size());
        streams += stream;
    }
    index.writeByte(0);
    const QString indexed = write(QStringLiteral("hand.fsf"), "FMX_STYLE 2.5" + index.bytes() + streams);
    EXPECT_EQ(runCli({QStringLiteral("catalogue"), indexed}).out, QStringLiteral("x.png=3\n"));
    const Result converted = runCli({QStringLiteral("convert"), indexed, path(QStringLiteral("hand.style"))});
    ASSERT_EQ(converted.exitCode, 0);
    EXPECT_LT(read(QStringLiteral("hand.style")).indexOf("'x.png'"), read(QStringLiteral("hand.style")).indexOf("'other'"));
}

TEST_F(Cli, ExportWritesABuiltInStyle)
{
    const Result r = runCli({QStringLiteral("export"), QStringLiteral("WIN10STYLE"), path(QStringLiteral("w.style"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(read(QStringLiteral("w.style")).startsWith("object TStyleContainer"));
    EXPECT_EQ(runCli({QStringLiteral("catalogue"), path(QStringLiteral("w.style"))}).out.count(u'\n'), 6);

    ASSERT_EQ(runCli({QStringLiteral("export"), QStringLiteral("iosstyle"), path(QStringLiteral("i.fsf"))}).exitCode, 0);
    EXPECT_TRUE(read(QStringLiteral("i.fsf")).startsWith("FMX_STYLE 2.5"));
    EXPECT_EQ(runCli({QStringLiteral("catalogue"), path(QStringLiteral("i.fsf"))}).out.count(u'\n'), 12);
}

TEST_F(Cli, ErrorsNameTheFileAndReasonAndExitWithOne)
{
    const QString good = write(QStringLiteral("good.style"), kStyle);
    const QString damaged = write(QStringLiteral("damaged.fsf"), QByteArray("FMX_STYLE 2.5") + QByteArray::fromHex("01060161040000004000"));
    const QString empty = write(QStringLiteral("empty.style"), QByteArray());
    const QString unwritable = write(QStringLiteral("long.style"), "object T" + QByteArray(300, 'x') + "\r\nend\r\n");
    const QString missingDir = path(QStringLiteral("no/such/dir/out.style"));
    struct Case {
        const char* name;
        QStringList args;
        QString message;
    } cases[] = {
        {"no command", {}, QStringLiteral("no command given")},
        {"unknown command", {QStringLiteral("frobnicate")}, QStringLiteral("unknown command \"frobnicate\"")},
        {"missing argument", {QStringLiteral("convert"), good}, QStringLiteral("convert needs IN OUT")},
        {"unknown format", {QStringLiteral("convert"), good, path(QStringLiteral("x")), QStringLiteral("--format"), QStringLiteral("xml")},
         QStringLiteral("unknown format \"xml\"")},
        {"unknown option", {QStringLiteral("catalogue"), good, QStringLiteral("--verbose")}, QStringLiteral("unknown option \"--verbose\"")},
        {"missing input", {QStringLiteral("catalogue"), path(QStringLiteral("nope.style"))},
         QStringLiteral("Cannot open file \"%1\"").arg(path(QStringLiteral("nope.style")))},
        {"damaged input", {QStringLiteral("convert"), damaged, path(QStringLiteral("x.style"))},
         damaged + QStringLiteral(": byte 17: object \"a\" has an impossible size of 1073741824 bytes")},
        {"empty input", {QStringLiteral("catalogue"), empty}, empty + QStringLiteral(": the file is empty")},
        {"output folder missing", {QStringLiteral("convert"), good, missingDir}, missingDir + QStringLiteral(": cannot create the file")},
        {"unknown built-in style", {QStringLiteral("export"), QStringLiteral("beos"), path(QStringLiteral("b.style"))},
         QStringLiteral("no built-in style named \"beos\"; the styles are: androidstyle, iosstyle")},
        {"unwritable in binary", {QStringLiteral("convert"), unwritable, path(QStringLiteral("long.bin")), QStringLiteral("--format=binary")},
         QStringLiteral("cannot be written to a binary style stream")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("tintlathe-cli: "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}

TEST_F(Cli, FailedWritesLeaveTheTargetUntouched)
{
    const QByteArray previous = "previous contents";
    write(QStringLiteral("target.style"), previous);
    write(QStringLiteral("damaged.style"), "object TFoo\r\n  P = \r\n");
    write(QStringLiteral("long.style"), "object T" + QByteArray(300, 'x') + "\r\nend\r\n");
    EXPECT_EQ(runCli({QStringLiteral("convert"), path(QStringLiteral("damaged.style")), path(QStringLiteral("target.style"))}).exitCode, 1);
    // The binary writer fails halfway through serialising: still nothing written.
    EXPECT_EQ(runCli({QStringLiteral("convert"), path(QStringLiteral("long.style")), path(QStringLiteral("target.style")),
                      QStringLiteral("--format=binary")}).exitCode, 1);
    EXPECT_EQ(read(QStringLiteral("target.style")), previous);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(Cli, WhatIsSkippedOrDroppedIsWarnedOnStandardError)
{
    struct Case {
        const char* name;
        QByteArray in;
        const char* out;
        QByteArray written;  // empty: not compared
        QString warning;
    } cases[] = {
        {"stray end lines", "object TFoo\r\nend\r\n\r\nend\r\n", "a.style", "object TFoo\r\nend\r\n",
         QStringLiteral("in0.style, line 4: skipped 1 \"end\" line(s) after the root object")},
        {"design-time properties of the root", "object _1: TLayout\r\n  Align = alClient\r\n  Width = 640.000000000000000000\r\n"
                                                "  object TLayout\r\n  end\r\nend\r\n", "b.fsf", {},
         QStringLiteral("b.fsf: the indexed encoding keeps no properties of the root object; dropped Align, Width")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = write(QStringLiteral("in%1.style").arg(n++), c.in);
        const Result r = runCli({QStringLiteral("convert"), in, path(QString::fromLatin1(c.out))});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err.toStdString(), (QStringLiteral("tintlathe-cli: warning: ") + dir.path() + u'/' + c.warning + u'\n').toStdString());
        if (!c.written.isEmpty()) {
            EXPECT_EQ(read(QString::fromLatin1(c.out)).toStdString(), c.written.toStdString());
        }
    }
    // A tidy file converts without a word.
    const QString tidy = write(QStringLiteral("tidy.style"), kStyle);
    EXPECT_TRUE(runCli({QStringLiteral("convert"), tidy, path(QStringLiteral("t.fsf"))}).err.isEmpty());
}

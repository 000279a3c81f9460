// Where tintlathe-cli writes: pipes, devices and standard output are written
// into, never replaced; a failed write names the file and the system's
// reason and keeps the old file; names that text or a folder cannot hold
// write nothing; the image worker ends with the command.

#include "CliRun.h"

#include "framework/style/BinaryObjectStream.h"
#include "framework/style/StyleTree.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace clitest;

namespace {

// stat follows links, so a link to a FIFO also counts; a path stat cannot read gives false.
bool isFifo(const QString& path)
{
    struct stat info;
    return stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// As isFifo, but true only for a character device.
bool isCharacterDevice(const QString& path)
{
    struct stat info;
    return stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

// Every command that writes a style, OUT standing for where it goes.
class Outputs : public Cli {
protected:
    // name labels the command in the trace; arguments are passed as given once OUT has been
    // replaced.
    struct Command {
        const char* name;
        QStringList arguments;  // "OUT" stands for the output
    };

    void SetUp() override
    {
        // The input is written to in.style, which the pipe test also copies by that name; picture
        // is kept as the image handed to image-import.
        const QString style = write(QStringLiteral("in.style"), styleWithImage(QStringLiteral("icons.png"), samplePng()));
        picture = write(QStringLiteral("p.png"), samplePng());
        commands = {
            {"convert", {QStringLiteral("convert"), style, QStringLiteral("OUT")}},
            {"export", {QStringLiteral("export"), QStringLiteral("iosstyle"), QStringLiteral("OUT")}},
            {"image-import", {QStringLiteral("image-import"), style, QStringLiteral("icons.png=1.5"), picture, QStringLiteral("OUT")}},
            {"recolour", {QStringLiteral("recolour"), style, QStringLiteral("OUT"), QStringLiteral("--adjust=10,0,-5")}},
        };
    }

    // Every argument equal to OUT is replaced; the stored command is left unchanged.
    static QStringList to(const Command& command, const QString& out)
    {
        QStringList arguments = command.arguments;
        std::replace(arguments.begin(), arguments.end(), QStringLiteral("OUT"), out);
        return arguments;
    }

    // What the command writes to a new regular file.
    QByteArray written(const Command& command)
    {
        // Any earlier reference file is removed, so the command creates a new regular file rather
        // than writing over one.
        const QString file = path(QStringLiteral("reference.style"));
        QFile::remove(file);
        const Result r = runCli(to(command, file));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return read(QStringLiteral("reference.style"));
    }

    QString picture;
    std::vector<Command> commands;
};

TEST_F(Outputs, PipesAndStandardOutputAreWrittenIntoNotReplaced)
{
    const QString pipe = path(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A pipe's size says nothing of what it holds: it is read as input too.
    QProcess writer;
    writer.start(QStringLiteral("cp"), {path(QStringLiteral("in.style")), pipe});
    const Result fromPipe = runCli({QStringLiteral("convert"), pipe, QStringLiteral("-")});
    writer.waitForFinished(10000);
    EXPECT_EQ(fromPipe.exitCode, 0) << fromPipe.err.toStdString();
    // convert from a pipe to standard output must give the same bytes convert writes to a new
    // file.
    EXPECT_TRUE(fromPipe.outBytes == written(commands.front()));

    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        const QByteArray expected = written(command);
        ASSERT_FALSE(expected.isEmpty());

        // "-" sends the style to standard output, which must carry exactly the bytes written to a
        // regular file.
        const Result toStandardOutput = runCli(to(command, QStringLiteral("-")));
        EXPECT_EQ(toStandardOutput.exitCode, 0) << toStandardOutput.err.toStdString();
        EXPECT_TRUE(toStandardOutput.outBytes == expected);

        // The reader's output goes to a file: a full pipe to this process would stall it.
        QProcess reader;
        reader.setStandardOutputFile(path(QStringLiteral("from-pipe")));
        // Opening a FIFO for writing blocks until a reader has it open, so cat is started before
        // the command.
        reader.start(QStringLiteral("cat"), {pipe});
        ASSERT_TRUE(reader.waitForStarted());
        const Result toPipe = runCli(to(command, pipe));
        EXPECT_EQ(toPipe.exitCode, 0) << toPipe.err.toStdString();
        // A reader still running after 10 seconds is killed, so the test cannot hang on it.
        if (!reader.waitForFinished(10000))
            reader.kill();
        EXPECT_TRUE(read(QStringLiteral("from-pipe")) == expected);
        // The pipe must still be a FIFO afterwards: it was written into, not replaced by a regular
        // file.
        EXPECT_TRUE(isFifo(pipe));
    }
}

TEST_F(Outputs, DevicesAreWrittenIntoAndAFullOneSaysSo)
{
    const QString null = path(QStringLiteral("null"));
    const QString full = path(QStringLiteral("full"));
    // Our own nodes for the system's null and full devices.
    if (mknod(QFile::encodeName(null).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0
        || mknod(QFile::encodeName(full).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "making device nodes needs root";
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        const Result toNull = runCli(to(command, null));
        EXPECT_EQ(toNull.exitCode, 0) << toNull.err.toStdString();
        const Result toFull = runCli(to(command, full));
        // Writing to the full device must end with exit code 1 and an error naming both the path
        // and the system's reason.
        EXPECT_EQ(toFull.exitCode, 1);
        EXPECT_TRUE(toFull.err.contains(full) && toFull.err.contains(QLatin1String("No space left on device")))
            << toFull.err.toStdString();
        EXPECT_TRUE(isCharacterDevice(null));
        EXPECT_TRUE(isCharacterDevice(full));
    }
}

// Files of this process and its children may grow to 4 KiB; a write beyond
// fails with "File too large" instead of ending the process.
void limitFileSize()
{
    // Soft and hard limits are both 4096 bytes.
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    // With SIGXFSZ ignored, an oversized write fails with an error the tool can report instead of
    // killing it.
    signal(SIGXFSZ, SIG_IGN);
}

TEST_F(Outputs, AFailedWriteNamesTheFileAndTheReasonAndKeepsTheOldFile)
{
    const QString large = path(QStringLiteral("large.style"));
    // Made without the size limit; each command below must fail under the 4 KiB limit.
    ASSERT_EQ(runCli({QStringLiteral("export"), QStringLiteral("win10style"), large}).exitCode, 0);
    const Command largeOutputs[] = {
        {"convert", {QStringLiteral("convert"), large, QStringLiteral("OUT")}},
        {"convert to indexed", {QStringLiteral("convert"), large, QStringLiteral("OUT"), QStringLiteral("--format=indexed")}},
        {"export", {QStringLiteral("export"), QStringLiteral("win10style"), QStringLiteral("OUT")}},
        {"image-import", {QStringLiteral("image-import"), large, QStringLiteral("Windows 10 Desktopstyle.png=1"), picture,
                          QStringLiteral("OUT")}},
        {"recolour", {QStringLiteral("recolour"), large, QStringLiteral("OUT"), QStringLiteral("--adjust=1,2,3")}},
    };
    const QString out = path(QStringLiteral("out.style"));
    // The old content is written back before every command and must survive it byte for byte.
    const QByteArray previous(5000, 'p');
    for (const Command& command : largeOutputs) {
        SCOPED_TRACE(command.name);
        write(QStringLiteral("out.style"), previous);
        // Hidden files are listed too, so a temporary file left behind by a failed write would
        // change the listing.
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        const Result r = runCli(to(command, out), QStringLiteral("C.UTF-8"), limitFileSize);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(out) && r.err.contains(QLatin1String("File too large"))) << r.err.toStdString();
        EXPECT_TRUE(read(QStringLiteral("out.style")) == previous);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    }

    // Each image file is named, and none is reported written that was not.
    const QString folder = path(QStringLiteral("images"));
    // The images command must name the first image it could not write, with the reason.
    const Result images = runCli({QStringLiteral("images"), large, folder}, QStringLiteral("C.UTF-8"), limitFileSize);
    EXPECT_EQ(images.exitCode, 1);
    EXPECT_TRUE(images.err.contains(folder + QStringLiteral("/Windows 10 Desktopstyle_2.png"))
                && images.err.contains(QLatin1String("File too large")))
        << images.err.toStdString();
    // Empty standard output means no image was reported as written.
    EXPECT_TRUE(images.out.isEmpty());
}

// A style whose object "holder: TLayout" carries what edit puts there, in
// the binary object stream, which can hold any name.
QByteArray binaryStyle(const std::function<void(fmx::StyleObject&)>& edit)
{
    // The root holds a single child, holder, which edit may rename, reclass or give new
    // properties.
    fmx::StyleObject root(QStringLiteral("TStyleContainer"));
    auto holder = std::make_unique<fmx::StyleObject>(QStringLiteral("TLayout"), QStringLiteral("holder"));
    // holder carries an Opacity of 0.5 before edit runs.
    holder->setProperty(QStringLiteral("Opacity"), fmx::FloatValue{0.5L});
    edit(*holder);
    root.addChild(std::move(holder));
    return fmx::writeBinaryObjectStream(root);
}

TEST_F(Cli, NamesTextCannotHoldStopTheWriteBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        std::function<void(fmx::StyleObject&)> edit;
        QString object;  // as the message names it
    } cases[] = {
        {"object name with a space", [](fmx::StyleObject& o) { o.objectName = QStringLiteral("a b"); },
         QStringLiteral("a b: TLayout")},
        {"object name with NUL", [](fmx::StyleObject& o) { o.objectName = QStringLiteral("a") + QChar(0) + u'b'; },
         QStringLiteral("a\\u0000b: TLayout")},
        {"lone dot", [](fmx::StyleObject& o) { o.objectName = QStringLiteral("."); }, QStringLiteral(".: TLayout")},
        {"class name with a slash", [](fmx::StyleObject& o) { o.className = QStringLiteral("T/Layout"); },
         QStringLiteral("holder: T/Layout")},
        {"property name with %",
         [](fmx::StyleObject& o) { o.setProperty(QStringLiteral("Width%"), qint64(3)); }, QStringLiteral("holder: TLayout")},
        {"property name with }",
         [](fmx::StyleObject& o) { o.setProperty(QStringLiteral("}"), qint64(3)); }, QStringLiteral("holder: TLayout")},
        {"property named as a keyword",
         [](fmx::StyleObject& o) { o.setProperty(QStringLiteral("End"), qint64(3)); }, QStringLiteral("holder: TLayout")},
        {"set member with a space",
         [](fmx::StyleObject& o) { o.setProperty(QStringLiteral("Sides"), fmx::SetValue{{QStringLiteral("a b")}}); },
         QStringLiteral("holder: TLayout")},
    };
    const QByteArray previous = "previous contents";
    const QString out = path(QStringLiteral("out.style"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = write(QStringLiteral("in.bin"), binaryStyle(c.edit));
        const QString message = QStringLiteral("The object \"%1\" cannot be written as text").arg(c.object);
        // Both convert and recolour must refuse before touching the existing out.style.
        for (const QStringList& arguments : {QStringList{QStringLiteral("convert"), in, out},
                                             QStringList{QStringLiteral("recolour"), in, out, QStringLiteral("--adjust=1,2,3")}}) {
            SCOPED_TRACE(arguments.first().toStdString());
            write(QStringLiteral("out.style"), previous);
            const Result r = runCli(arguments);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_TRUE(r.err.contains(message)) << r.err.toStdString();
            EXPECT_EQ(read(QStringLiteral("out.style")), previous);
        }
        // Sent to standard output, the refused style must yield no bytes at all, not a partial
        // style.
        const Result streamed = runCli({QStringLiteral("convert"), in, QStringLiteral("-")});
        EXPECT_EQ(streamed.exitCode, 1);
        EXPECT_TRUE(streamed.outBytes.isEmpty());
    }
}

TEST_F(Cli, ImagesRefusesControlCharactersAndLinksBeforeWritingAnything)
{
    const QString folder = path(QStringLiteral("images"));
    // Each name is one the images command must refuse as naming a file with a control character.
    for (const char* name : {"a'#0'b.png", "a'#10'b.png", "a'#27'b.png"}) {
        SCOPED_TRACE(name);
        const QString style = write(QStringLiteral("s.style"), styleWithImage(QString::fromLatin1(name), samplePng()));
        const Result r = runCli({QStringLiteral("images"), style, folder});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QLatin1String("would name a file with a control character"))) << r.err.toStdString();
        // QDir::System lists special files too, so no output of any kind may appear; a folder
        // never created also lists as empty.
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::System).isEmpty());
    }

    // A link where an output goes is not followed: the file it names is kept.
    const QString style = write(QStringLiteral("s.style"), styleWithImage(QStringLiteral("icons.png"), samplePng()));
    const QString victim = write(QStringLiteral("victim.png"), "victim");
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral(".")));
    // A symbolic link to victim.png sits where the command's 1.5-scale image of icons.png goes.
    ASSERT_TRUE(QFile::link(victim, folder + QStringLiteral("/icons_1.5.png")));
    const Result r = runCli({QStringLiteral("images"), style, folder});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(folder + QStringLiteral("/icons_1.5.png is a symbolic link"))) << r.err.toStdString();
    EXPECT_EQ(read(QStringLiteral("victim.png")), "victim");
    // The link itself must still be a link afterwards, not replaced by a file.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/icons_1.5.png")).isSymLink());
}

#ifdef Q_OS_LINUX

// The child of parent, once it has started.
pid_t childOf(qint64 parent)
{
    // Polls /proc up to 1000 times, 10 ms apart, for about 10 seconds, and gives 0 if no child is
    // found.
    for (int tries = 0; tries < 1000; ++tries) {
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // pid (name) state ppid ...: the name may hold spaces, so count from its end.
            const QByteArray line = stat.readAll();
            // "123 (a b) S 45 ..." becomes "S 45 ..." after skipping past ')' and the space, so
            // fields[0] is the state and fields[1] the parent's pid.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            // Returns the first child /proc lists; a parent with several children gives whichever
            // comes first.
            if (fields.size() > 1 && fields[1].toLongLong() == parent)
                return pid_t(entry.toInt());
        }
        usleep(10000);
    }
    return 0;
}

// Running, as opposed to gone or a zombie no one has reaped.
bool isRunning(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The state letter comes right after ") "; Z is a zombie and X a process already dead.
    const char state = line.at(line.lastIndexOf(')') + 2);
    return state != 'Z' && state != 'X';
}

bool endsWithin(pid_t pid, int milliseconds)
{
    // Checks every 10 ms until the process stops or the time given has passed.
    for (int waited = 0; waited < milliseconds && isRunning(pid); waited += 10)
        usleep(10000);
    return !isRunning(pid);
}

TEST_F(Cli, TheImageWorkerEndsWithTheCommandAndWritesNothingAfterIt)
{
    // Recolouring a large bitmap keeps the worker busy well past the signal.
    QImage large(4096, 4096, QImage::Format_ARGB32);
    // A 4096 by 4096 transparent image, all zero pixels.
    large.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    large.save(&buffer, "PNG");
    const QString input = write(QStringLiteral("in.style"), styleWithImage(QStringLiteral("large.png"), png));
    const QString out = path(QStringLiteral("out.style"));
    // SIGKILL cannot be caught, so the worker must end even when the command itself gets no chance
    // to stop it.
    for (const int signal : {SIGKILL, SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QProcess command;
        command.start(QStringLiteral(TINTLATHE_CLI), {QStringLiteral("recolour"), input, out, QStringLiteral("--adjust=1,2,3")});
        ASSERT_TRUE(command.waitForStarted());
        // The worker is found before the signal, while the command is still running.
        const pid_t worker = childOf(command.processId());
        ASSERT_NE(worker, 0);

        kill(pid_t(command.processId()), signal);
        ASSERT_TRUE(command.waitForFinished(10000));
        // A process ended by a signal reports CrashExit.
        EXPECT_EQ(command.exitStatus(), QProcess::CrashExit);
        EXPECT_TRUE(endsWithin(worker, 60000));
        // No output file may appear, even after the worker has ended.
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

#endif

}  // namespace

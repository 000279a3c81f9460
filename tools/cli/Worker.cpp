/*
 * Runs a child program on this program's standard channels, with this program's process id added
 * to the environment, and waits for it. A SignalForwarding object installs SIGINT and SIGTERM
 * handlers for its lifetime and restores the previous handlers when destroyed. Its handler sends
 * each signal on to the worker's process id once started() has recorded that id. On the worker's
 * side, endWithParent has Linux kill it when its parent dies, and exits at once when its parent is
 * already not the process named in that variable.
 */
#include "Worker.h"

#include "CliCommon.h"

#include <QCoreApplication>
#include <QProcess>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace cli {

namespace {

// The worker learns whose child it should be, to tell a parent already gone.
const char* const kParentVariable = "TINTLATHE_CLI_PARENT";

#ifdef Q_OS_UNIX
// Shared with the handler; it stays zero until the worker has an id, so until then the handler
// only records the signal.
volatile sig_atomic_t workerPid = 0;
volatile sig_atomic_t forwardedSignal = 0;

// Runs as a signal handler, so it only stores a flag and calls kill, which POSIX allows there.
extern "C" void forwardToWorker(int signal)
{
    forwardedSignal = signal;
    if (workerPid > 0)
        kill(pid_t(workerPid), signal);
}

// Forwards SIGINT and SIGTERM while it lives.
class SignalForwarding {
public:
    SignalForwarding()
    {
        struct sigaction action = {};
        action.sa_handler = forwardToWorker;
        sigemptyset(&action.sa_mask);
        // The previous actions are kept so that the destructor can restore them.
        sigaction(SIGINT, &action, &oldInterrupt_);
        sigaction(SIGTERM, &action, &oldTerminate_);
    }
    ~SignalForwarding()
    {
        // Cleared first, so a signal that comes while the old handlers are being restored is not
        // sent to the finished worker's id.
        workerPid = 0;
        sigaction(SIGINT, &oldInterrupt_, nullptr);
        sigaction(SIGTERM, &oldTerminate_, nullptr);
    }

    // A signal that came before the worker had a process id goes now.
    void started(qint64 pid)
    {
        // Example: a SIGINT that arrives after start() but before the id is known sets
        // forwardedSignal while workerPid is 0, and is sent here.
        workerPid = sig_atomic_t(pid);
        if (forwardedSignal)
            kill(pid_t(pid), forwardedSignal);
    }

    // The worker ended by a forwarded signal: so does this program.
    static void endAsTheWorker()
    {
        if (!forwardedSignal)
            return;
        // The default action is restored first, so raising the signal ends this program the way
        // the worker ended, not in forwardToWorker.
        signal(forwardedSignal, SIG_DFL);
        raise(forwardedSignal);
    }

private:
    struct sigaction oldInterrupt_ = {};
    struct sigaction oldTerminate_ = {};
};
#else
struct SignalForwarding {
    void started(qint64) {}
    static void endAsTheWorker() {}
};
#endif

}  // namespace

int runWorker(const QString& program, const QStringList& args)
{
    QProcess worker;
    worker.setProcessChannelMode(QProcess::ForwardedChannels);
    worker.setInputChannelMode(QProcess::ForwardedInputChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kParentVariable), QString::number(QCoreApplication::applicationPid()));
    worker.setProcessEnvironment(environment);
    // Constructed before start() so that signals during startup are caught; its destructor
    // restores the handlers on return and on throw.
    SignalForwarding forwarding;
    worker.start(program, args);
    if (!worker.waitForStarted(-1))
        throw CliError{QStringLiteral("%1 could not be started").arg(program)};
    forwarding.started(worker.processId());
    worker.waitForFinished(-1);
    // A worker killed by a forwarded signal lands here, so this program then ends by that signal
    // instead of throwing.
    if (worker.exitStatus() == QProcess::CrashExit) {
        forwarding.endAsTheWorker();
        throw CliError{QStringLiteral("%1 stopped abnormally").arg(program)};
    }
    return worker.exitCode();
}

void endWithParent()
{
#ifdef Q_OS_LINUX
    // The kill is requested before the check, so a parent that ends between the two is caught by
    // one or the other.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const QByteArray parent = qgetenv(kParentVariable);
    // An empty variable means no parent was recorded, and the check is skipped; a parent id that
    // differs from getppid() means the recorded parent is gone.
    if (!parent.isEmpty() && getppid() != pid_t(parent.toLongLong()))
        _exit(1);
#endif
}

}  // namespace cli

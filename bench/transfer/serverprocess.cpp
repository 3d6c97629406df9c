/*
 * Runs a server program as a child process on a port found free on localhost, and waits until it
 * prints that it listens. start retries startOnce up to five times, and each attempt first stops
 * any process still running. port() and processId() report the last attempt. The destructor calls
 * stop, so the child ends when its owner does.
 */
#include "serverprocess.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace bench {

namespace {
// Binding port 0 lets the system pick a port. The probe closes on return, so the port is only
// known to have been free a moment ago. Returns 0 when nothing can be bound.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}
} // namespace

ServerProcess::~ServerProcess() { stop(); }

bool ServerProcess::start(const QString &program, const QString &dataDir, QString &error)
{
    // Another program may take the probed port before the double binds it: try a few.
    for (int attempt = 0; attempt < 5; ++attempt)
        if (startOnce(program, dataDir, error))
            return true;
    return false;
}

bool ServerProcess::startOnce(const QString &program, const QString &dataDir, QString &error)
{
    stop();
    port_ = freePort();
    if (port_ == 0) {
        error = QStringLiteral("no free port on 127.0.0.1");
        return false;
    }
    process_.setProcessChannelMode(QProcess::SeparateChannels);
#ifdef Q_OS_LINUX
    // A benchmark that is killed must not leave the double listening behind it.
    process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    process_.setReadChannel(QProcess::StandardOutput);
    process_.start(program, {QStringLiteral("--port"), QString::number(port_), QStringLiteral("--data"), dataDir});
    if (!process_.waitForStarted(10000)) {
        error = QStringLiteral("cannot start %1: %2").arg(program, process_.errorString());
        return false;
    }
    // It says so on its first line once it listens.
    QByteArray said;
    const QDeadlineTimer deadline(10000);
    // Output is gathered until the word appears, since it may arrive in pieces. The loop ends
    // early if the child exits or 10 s pass, and the wait never drops below 1 ms.
    while (!said.contains("listening") && process_.state() == QProcess::Running && !deadline.hasExpired()) {
        process_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        said += process_.readAllStandardOutput();
    }
    if (said.contains("listening"))
        return true;
    // Both what the child printed and its error output go into the reason.
    error = QStringLiteral("the server did not come up on port %1: %2")
                .arg(port_)
                .arg(QString::fromLocal8Bit(said + process_.readAllStandardError()).trimmed());
    return false;
}

void ServerProcess::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // The child first gets a polite request to end; it is killed only if it has not ended after 5
    // s.
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

} // namespace bench

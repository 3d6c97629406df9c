#include "updater/sequence.h"

#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace updater {

bool startDetached(const QString &program)
{
    QProcess p;
    p.setProgram(program);
    p.setWorkingDirectory(QFileInfo(program).absolutePath());
    return p.startDetached();
}

InstallResult runUpdateSequence(const QString &programDir, const ProgramStarter &start,
                                const wire::Timing &t)
{
    // The client ends right after starting us and nothing tells us when it is gone: the two
    // programs agree by time alone.
    QThread::msleep(unsigned(t.updaterFirstWaitMs));
    QThread::msleep(unsigned(t.updaterSecondWaitMs));
    InstallResult result = InstallResult::Failed;
    try {
        result = installUpdate(programDir, t.updaterReplaceWaitMs);
    } catch (...) {
        // Whatever went wrong, the user is not left without a running client.
    }
    QThread::msleep(unsigned(t.updaterStartWaitMs));
    if (start)
        start(clientProgramPath(programDir));
    return result;
}

} // namespace updater

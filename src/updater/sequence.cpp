#include "updater/sequence.h"

#include "wire/timing.h"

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

InstallResult runUpdateSequence(const QString &programDir, const ProgramStarter &start)
{
    // The client ends right after starting us and nothing tells us when it is gone: the two
    // programs agree by time alone.
    const wire::Timing &t = wire::timing();
    QThread::msleep(unsigned(t.updaterFirstWaitMs));
    QThread::msleep(unsigned(t.updaterSecondWaitMs));
    const InstallResult result = installUpdate(programDir);
    QThread::msleep(unsigned(t.updaterStartWaitMs));
    if (start)
        start(clientProgramPath(programDir));
    return result;
}

} // namespace updater

#include "updater/install.h"

#include "platform/durablefile.h"
#include "wire/inflate.h"
#include "wire/updatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace updater {

namespace {

QString clientFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("客户端.exe");
#else
    return QStringLiteral("客户端");
#endif
}

QString workFilePath(const QString &client) { return client + QStringLiteral(".new"); }
// Where earlier updaters moved the old client while the new one took its name.
QString asidePath(const QString &client) { return client + QStringLiteral(".old"); }

bool reached(const SwapObserver &observer, SwapPoint point) { return !observer || observer(point); }

// A fresh build gets the rights of the client it replaces; without one, the usual rights of a
// program (everyone may run it, only the owner may change it).
QFile::Permissions programPermissions(const QString &oldClient)
{
    const QFileInfo old(oldClient);
    if (old.exists())
        return old.permissions();
    return QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
        | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
}

// A leftover of an earlier attempt; a directory or a file we may not remove stays.
bool clearLeftover(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    return !info.isDir() && QFile::remove(path);
}

// An updater stopped between moving the old client aside and putting the new one in left no
// client at all: the old one goes back. Beside a client, a moved-aside copy is only a leftover.
void restoreMovedAsideClient(const QString &client)
{
    const QString aside = asidePath(client);
    const QFileInfo old(aside);
    if (!old.isFile())
        return;
    if (!QFileInfo::exists(client) && !QFileInfo(client).isSymLink())
        QFile::rename(aside, client);
    else
        QFile::remove(aside);
}

// Inflates the update straight into the work file, piece by piece, so that the updater's memory
// stays flat whatever the file holds, and forces it to disk with the client's rights.
// Installed: one whole stream that gave at least one byte, all of it on disk; NoUpdate: a broken
// or empty stream; Failed: the work file could not be written.
InstallResult inflateInto(QFile &update, const QString &path, QFile::Permissions rights,
                          const SwapObserver &observer)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return InstallResult::Failed;
    qint64 produced = 0;
    bool told = false;
    const wire::InflateStatus status = wire::inflateDevice(
        update, -1,
        [&](const char *data, qsizetype size) {
            if (out.write(data, size) != size)
                return false;
            if (!told) {
                told = true;
                return reached(observer, SwapPoint::Writing);
            }
            return true;
        },
        &produced);
    if (status == wire::InflateStatus::SinkFailed || !out.flush() || out.error() != QFileDevice::NoError)
        return InstallResult::Failed;
    if (status != wire::InflateStatus::Whole || produced <= 0)
        return InstallResult::NoUpdate;
    if (!reached(observer, SwapPoint::Written))
        return InstallResult::Failed;
    out.setPermissions(rights); // as before: a file system without rights still takes the build
    if (!platform::syncToDisk(out))
        return InstallResult::Failed;
    out.close();
    return out.error() == QFileDevice::NoError ? InstallResult::Installed : InstallResult::Failed;
}

} // namespace

QString clientProgramPath(const QString &programDir) { return QDir(programDir).filePath(clientFileName()); }

QString updateFilePath(const QString &programDir)
{
    return QDir(programDir).filePath(QStringLiteral("TEMP/") + wire::kUpdateFileName);
}

InstallResult installUpdate(const QString &programDir, int replaceWaitMs, const SwapObserver &observer)
{
    const QString client = clientProgramPath(programDir);
    const QString work = workFilePath(client);
    restoreMovedAsideClient(client);
    const bool workCleared = clearLeftover(work);

    QFile update(updateFilePath(programDir));
    if (!update.open(QIODevice::ReadOnly))
        return InstallResult::NoUpdate;
    if (!workCleared)
        return InstallResult::Failed;
    const InstallResult inflated = inflateInto(update, work, programPermissions(client), observer);
    if (inflated != InstallResult::Installed) {
        clearLeftover(work); // a broken update may have given some bytes before it broke
        return inflated;
    }
    update.close();
    if (!reached(observer, SwapPoint::Synced)) {
        QFile::remove(work);
        return InstallResult::Failed;
    }

    // The client may still be on its way out; give it a moment before its name is taken.
    QThread::msleep(unsigned(replaceWaitMs));
    if (!platform::replaceFile(work, client)) {
        QFile::remove(work);
        return InstallResult::Failed;
    }
    reached(observer, SwapPoint::Replaced);
    return InstallResult::Installed;
}

} // namespace updater

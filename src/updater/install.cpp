#include "updater/install.h"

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

// Inflates the update straight into path, piece by piece, so that the updater's memory stays
// flat whatever the file holds. Installed: one whole stream that gave at least one byte, all
// of it written; NoUpdate: a broken or empty stream; Failed: the new file could not be written.
InstallResult inflateInto(QFile &update, const QString &path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return InstallResult::Failed;
    qint64 produced = 0;
    const wire::InflateStatus status = wire::inflateDevice(
        update, -1, [&out](const char *data, qsizetype size) { return out.write(data, size) == size; },
        &produced);
    const bool flushed = out.flush();
    out.close();
    if (status == wire::InflateStatus::SinkFailed || !flushed || out.error() != QFileDevice::NoError)
        return InstallResult::Failed;
    return status == wire::InflateStatus::Whole && produced > 0 ? InstallResult::Installed : InstallResult::NoUpdate;
}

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

// A leftover of an earlier attempt would make the rename fail; a directory or a file we may
// not remove stays and makes this attempt fail instead.
bool clearLeftover(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    return !info.isDir() && QFile::remove(path);
}

// Swaps the new build in. The old client is moved aside rather than deleted, so that it can be
// put back when the new one cannot take its name.
bool replaceClient(const QString &client, const QString &fresh)
{
    const QString aside = client + QStringLiteral(".old");
    const bool hadClient = QFileInfo::exists(client);
    if (hadClient) {
        if (!clearLeftover(aside) || !QFile::rename(client, aside))
            return false;
    }
    if (!QFile::rename(fresh, client)) {
        if (hadClient)
            QFile::rename(aside, client);
        return false;
    }
    if (hadClient)
        QFile::remove(aside);
    return true;
}

} // namespace

QString clientProgramPath(const QString &programDir) { return QDir(programDir).filePath(clientFileName()); }

QString updateFilePath(const QString &programDir)
{
    return QDir(programDir).filePath(QStringLiteral("TEMP/") + wire::kUpdateFileName);
}

InstallResult installUpdate(const QString &programDir, int replaceWaitMs)
{
    QFile update(updateFilePath(programDir));
    if (!update.open(QIODevice::ReadOnly))
        return InstallResult::NoUpdate;

    const QString client = clientProgramPath(programDir);
    const QString fresh = client + QStringLiteral(".new");
    if (!clearLeftover(fresh))
        return InstallResult::Failed;
    const InstallResult inflated = inflateInto(update, fresh);
    if (inflated != InstallResult::Installed) {
        clearLeftover(fresh); // a broken update may have given some bytes before it broke
        return inflated;
    }
    update.close();
    QFile::setPermissions(fresh, programPermissions(client));

    // The client may still be on its way out; give it a moment before its file is moved.
    QThread::msleep(unsigned(replaceWaitMs));
    if (!replaceClient(client, fresh)) {
        QFile::remove(fresh);
        return InstallResult::Failed;
    }
    return InstallResult::Installed;
}

} // namespace updater

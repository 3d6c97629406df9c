/*
 * Holds the logged-in user's name and rights, the review mode and level, the reviewer and group
 * lists, the column table and the server address. Each setter stores its value and emits its
 * change signal only when the value differs. completeLogin sets the name and the rights, then
 * emits loggedIn, which the main window answers. The user name is the one value read and written
 * under a lock.
 */
#include "core/session.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace core {

Session::Session(QObject *parent)
    : QObject(parent)
    , currentUserName_(QStringLiteral("管理员"))
    , permissionText_(QStringLiteral("000"))
    , columnTable_(kColumnTableSize)
{
}

QString Session::currentUserName() const
{
    const QMutexLocker lock(&userNameLock_);
    return currentUserName_;
}

void Session::setCurrentUserName(const QString &name)
{
    {
        const QMutexLocker lock(&userNameLock_);
        if (currentUserName_ == name)
            return;
        currentUserName_ = name;
    }
    // The signal is emitted after the lock is released, so a slot can read the name again without
    // waiting on the lock.
    Q_EMIT currentUserNameChanged(name);
}

void Session::setPermissionText(const QString &text)
{
    if (permissionText_ == text)
        return;
    permissionText_ = text;
    Q_EMIT permissionTextChanged(text);
}

void Session::setReviewMode(const QString &mode)
{
    if (reviewMode_ == mode)
        return;
    reviewMode_ = mode;
    Q_EMIT reviewModeChanged(mode);
}

void Session::setReviewLevel(const QString &level)
{
    if (reviewLevel_ == level)
        return;
    reviewLevel_ = level;
    Q_EMIT reviewLevelChanged(level);
}

void Session::setFirstLevelReviewers(const QStringList &names)
{
    if (firstLevelReviewers_ == names)
        return;
    firstLevelReviewers_ = names;
    Q_EMIT firstLevelReviewersChanged(names);
}

void Session::setUserGroupEntries(const QStringList &entries)
{
    if (userGroupEntries_ == entries)
        return;
    userGroupEntries_ = entries;
    Q_EMIT userGroupEntriesChanged(entries);
}

void Session::setColumnTable(const QVector<ColumnEntry> &entries)
{
    // The table is always kColumnTableSize long: extra entries are dropped and a short list is
    // padded with default entries. An empty list, as in clearColumnTable, gives a table of default
    // entries only.
    QVector<ColumnEntry> table = entries.mid(0, kColumnTableSize);
    table.resize(kColumnTableSize);
    if (table == columnTable_)
        return;
    columnTable_ = std::move(table);
    Q_EMIT columnTableChanged();
}

void Session::clearColumnTable() { setColumnTable({}); }

void Session::setServerAddress(const QString &address)
{
    if (serverAddress_ == address)
        return;
    serverAddress_ = address;
    Q_EMIT serverAddressChanged(address);
}

// The port is stored without any change signal.
void Session::setServerPort(int port) { serverPort_ = port; }

void Session::completeLogin(const QString &userName, const QString &permissions)
{
    setCurrentUserName(userName);
    setPermissionText(permissions);
    // loggedIn comes after both values are set, so its slots see the new name and rights.
    Q_EMIT loggedIn();
}

void Session::endProgram()
{
    // The flag is set before the signal, so slots and closeEvent see isEnding() as true.
    ending_ = true;
    Q_EMIT endingProgram();
    // Leaves every running event loop, the modal ones included.
    QCoreApplication::exit(0);
}

} // namespace core

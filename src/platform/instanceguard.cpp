#include "platform/instanceguard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

#include <memory>

namespace platform {

namespace {

QString markerName() { return QString::fromLatin1(kInstanceMarkerName); }

QByteArray markerValue() { return QByteArray::number(kInstanceMarkerValue); }

// A later client says nothing but the marker value; anything longer is not one of ours.
constexpr qsizetype kLongestRequest = 16;

} // namespace

InstanceGuard::InstanceGuard(const QString &folder, QObject *parent)
    : QObject(parent)
    , folder_(folder.isEmpty() ? defaultFolder() : folder)
{
}

InstanceGuard::~InstanceGuard()
{
    if (server_)
        server_->close();
    // The lock goes with the guard, so the next client starts normally.
}

QString InstanceGuard::defaultFolder()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Private to the user (mode 0700) and emptied at logout.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime;
#endif
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

QString InstanceGuard::lockFilePath() const
{
    return QDir(folder_).filePath(markerName() + QStringLiteral(".lock"));
}

QString InstanceGuard::serverName() const
{
#ifdef Q_OS_WIN
    // Pipe names are one name space for the whole machine: the folder (per user) makes it ours.
    const QByteArray folderHash =
        QCryptographicHash::hash(QDir::cleanPath(folder_).toLower().toUtf8(), QCryptographicHash::Md5)
            .toHex()
            .left(12);
    return markerName() + u'-' + QString::fromLatin1(folderHash);
#else
    return QDir(folder_).filePath(markerName());
#endif
}

bool InstanceGuard::holdsLock() const { return lock_ && lock_->isLocked(); }

bool InstanceGuard::instanceMarkerExists()
{
    if (holdsLock())
        return false;
    lock_ = std::make_unique<QLockFile>(lockFilePath());
    // A running client may hold the lock for days: only a lock whose process is gone is stale.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        return false;
    return lock_->error() == QLockFile::LockFailedError;
}

bool InstanceGuard::markInstanceWindow(QWidget *window)
{
    window_ = window;
    if (!holdsLock())
        return false;
    if (!server_) {
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, &InstanceGuard::onConnection);
    }
    if (server_->isListening())
        return true;
    // We hold the lock, so a socket left behind can only be a crashed client's.
    QLocalServer::removeServer(serverName());
    return server_->listen(serverName());
}

void InstanceGuard::onConnection()
{
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto request = std::make_shared<QByteArray>();
        const auto readRequest = [this, socket, request] {
            *request += socket->readAll();
            if (request->size() > kLongestRequest) {
                socket->abort();
                return;
            }
            if (*request == markerValue()) {
                request->clear();
                bringForward(window_);
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequest);
        if (socket->bytesAvailable() > 0)
            readRequest();
    }
}

void InstanceGuard::bringForward(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

bool InstanceGuard::activateRunningInstance(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(markerValue());
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}

} // namespace platform

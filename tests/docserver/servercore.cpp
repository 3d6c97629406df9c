/*
 * Accepts TCP connections and wraps each one in a Session that shares the server state and the
 * command table. sessions_ lists the open sessions, and clients_ mirrors its size so that
 * clientCount can be read from another thread. A closed session is unlisted and deleted later. The
 * destructor stops listening before it deletes the sessions still open.
 */
#include "docserver/servercore.h"

#include "docserver/session.h"

#include <QTcpSocket>

namespace docserver {

ServerCore::ServerCore(ServerState &state, CommandTable commands, QObject *parent)
    : QObject(parent)
    , state_(state)
    , commands_(std::move(commands))
    , server_(this)
{
    connect(&server_, &QTcpServer::newConnection, this, &ServerCore::onNewConnection);
}

ServerCore::~ServerCore()
{
    server_.close();
    qDeleteAll(std::exchange(sessions_, {}));
}

bool ServerCore::listen(const QHostAddress &address, quint16 port) { return server_.listen(address, port); }

void ServerCore::onNewConnection()
{
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        auto *session = new Session(socket, state_, commands_, this);
        connect(session, &Session::closed, this, &ServerCore::onClosed);
        sessions_.append(session);
        // The atomic copy is refreshed after each change to sessions_, because other threads read
        // only clients_.
        clients_ = int(sessions_.size());
    }
}

void ServerCore::onClosed(Session *session)
{
    sessions_.removeOne(session);
    clients_ = int(sessions_.size());
    session->deleteLater();
}

void ServerCore::pushToClients(const QByteArray &message)
{
    for (Session *s : std::as_const(sessions_))
        s->send(message);
}

void ServerCore::disconnectClients()
{
    const QList<Session *> open = sessions_; // a drop may close and unlist a session at once
    for (Session *s : open)
        s->drop();
}

} // namespace docserver

#pragma once
// The double's listener and its connections. Lives on one thread; the `docserver` program runs
// it on its main thread, TestServer on a thread of its own.
#include "docserver/command.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <atomic>

namespace docserver {

class Session;
struct ServerState;

class ServerCore : public QObject {
    Q_OBJECT
public:
    ServerCore(ServerState &state, CommandTable commands, QObject *parent = nullptr);
    ~ServerCore() override;

    bool listen(const QHostAddress &address, quint16 port);
    quint16 port() const { return server_.serverPort(); }
    QString errorString() const { return server_.errorString(); }

    void pushToClients(const QByteArray &message);
    void disconnectClients();
    int clientCount() const { return clients_; } // any thread

private:
    void onNewConnection();
    void onClosed(Session *session);

    ServerState &state_;
    CommandTable commands_;
    QTcpServer server_;
    QList<Session *> sessions_;
    std::atomic<int> clients_{0};
};

} // namespace docserver

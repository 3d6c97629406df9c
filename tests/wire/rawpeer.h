#pragma once
// A raw TCP peer for the connection tests: listens on 127.0.0.1 on a thread of its own, so the
// client's blocking waits never stall it. It records every whole frame it receives and can be
// told to write arbitrary bytes, or to answer each message.
#include <QByteArray>
#include <QList>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>

class QTcpServer;
class QTcpSocket;

namespace wire {
class Inbox;
}

class RawPeer {
public:
    using Replier = std::function<QList<QByteArray>(const QByteArray &message)>;

    explicit RawPeer(Replier replier = {});
    ~RawPeer();

    quint16 port() const { return port_; }

    // Runs fn on the peer's thread with the accepted client socket; waits for the client first.
    // False when no client connected within 10 s.
    bool withSocket(const std::function<void(QTcpSocket &)> &fn);

    // Every whole frame received so far, in order.
    QList<QByteArray> messages() const;

    // Waits (running the calling thread's events, so queued sends go out) until at least n
    // messages have arrived. Generous limit; true when they did.
    bool waitForMessages(int n) const;

    // The payload written as one frame.
    static QByteArray frame(const QByteArray &payload);

    // Replies to one message go out one at a time, flushed, with this pause after each (the
    // peer's thread sleeps), so that they reach the client as separate arrivals. 0: all at once.
    void setReplyPause(int ms) { replyPauseMs_ = ms; }

private:
    void onReadyRead();

    QThread thread_;
    wire::Inbox *inbox_ = nullptr; // lives on thread_: the way in, and the context of its connections
    std::atomic<bool> threadEnded_{false}; // the peer thread's last act
    QTcpServer *server_ = nullptr;
    QTcpSocket *socket_ = nullptr;
    Replier replier_;
    quint16 port_ = 0;
    std::atomic<int> replyPauseMs_{0};
    QByteArray buffer_;
    mutable std::mutex lock_;
    QList<QByteArray> messages_;
};

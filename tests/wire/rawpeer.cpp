#include "rawpeer.h"

#include "wire/frame.h"
#include "wire/inbox.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

RawPeer::RawPeer(Replier replier)
    : replier_(std::move(replier))
{
    inbox_ = new wire::Inbox;
    inbox_->moveToThread(&thread_);
    // QThread::wait() ends on a lock that ThreadSanitizer cannot see; this release, paired with
    // the acquire after the wait, shows that the thread's work came before what follows.
    QObject::connect(
        &thread_, &QThread::finished, &thread_, [this] { threadEnded_.store(true, std::memory_order_release); },
        Qt::DirectConnection);
    thread_.start();
    inbox_->run([this] {
        server_ = new QTcpServer(inbox_);
        server_->listen(QHostAddress::LocalHost, 0);
        port_ = server_->serverPort();
        QObject::connect(server_, &QTcpServer::newConnection, inbox_, [this] {
            QTcpSocket *s = server_->nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, inbox_, [this] { onReadyRead(); });
            const std::lock_guard<std::mutex> l(lock_);
            socket_ = s;
        });
    });
}

RawPeer::~RawPeer()
{
    // The server takes its sockets with it.
    // Told to quit from its own thread: a quit from here wakes the thread's dispatcher through a
    // descriptor that the ending thread closes, with nothing that ThreadSanitizer sees between.
    inbox_->run([this] {
        delete server_;
        thread_.quit();
    });
    thread_.wait();
    (void)threadEnded_.load(std::memory_order_acquire);
    delete inbox_;
}

bool RawPeer::withSocket(const std::function<void(QTcpSocket &)> &fn)
{
    const QDeadlineTimer deadline(10000);
    for (;;) {
        {
            const std::lock_guard<std::mutex> l(lock_);
            if (socket_)
                break;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    inbox_->run([this, &fn] { fn(*socket_); });
    return true;
}

void RawPeer::onReadyRead()
{
    buffer_.append(socket_->readAll());
    for (;;) {
        const wire::FrameParse f = wire::parseFrame(buffer_);
        if (f.status != wire::FrameParse::Complete)
            return;
        buffer_.remove(0, f.consumed);
        {
            const std::lock_guard<std::mutex> l(lock_);
            messages_.append(f.message);
        }
        if (replier_) {
            const int pause = replyPauseMs_;
            for (const QByteArray &reply : replier_(f.message)) {
                socket_->write(frame(reply));
                if (pause > 0) {
                    socket_->flush();
                    QThread::msleep(unsigned(pause));
                }
            }
            socket_->flush();
        }
    }
}

QList<QByteArray> RawPeer::messages() const
{
    // A list of its own, not a shared copy: the peer's thread appends to messages_, and Qt's
    // copy-on-write looks at the share count in a way ThreadSanitizer cannot follow.
    const std::lock_guard<std::mutex> l(lock_);
    return QList<QByteArray>(messages_.cbegin(), messages_.cend());
}

bool RawPeer::waitForMessages(int n) const
{
    return QTest::qWaitFor([&] { return messages().size() >= n; }, 20000);
}

QByteArray RawPeer::frame(const QByteArray &payload) { return wire::frameMessage(payload); }

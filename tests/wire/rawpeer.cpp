#include "rawpeer.h"

#include "wire/frame.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

RawPeer::RawPeer(Replier replier)
    : replier_(std::move(replier))
{
    context_ = new QObject;
    context_->moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(
        context_,
        [this] {
            server_ = new QTcpServer(context_);
            server_->listen(QHostAddress::LocalHost, 0);
            port_ = server_->serverPort();
            QObject::connect(server_, &QTcpServer::newConnection, context_, [this] {
                QTcpSocket *s = server_->nextPendingConnection();
                QObject::connect(s, &QTcpSocket::readyRead, context_, [this] { onReadyRead(); });
                QMutexLocker l(&lock_);
                socket_ = s;
            });
        },
        Qt::BlockingQueuedConnection);
}

RawPeer::~RawPeer()
{
    QMetaObject::invokeMethod(context_, [this] { delete context_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

bool RawPeer::withSocket(const std::function<void(QTcpSocket &)> &fn)
{
    const QDeadlineTimer deadline(10000);
    for (;;) {
        {
            QMutexLocker l(&lock_);
            if (socket_)
                break;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    QMetaObject::invokeMethod(context_, [this, &fn] { fn(*socket_); }, Qt::BlockingQueuedConnection);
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
            QMutexLocker l(&lock_);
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
    QMutexLocker l(&lock_);
    return messages_;
}

bool RawPeer::waitForMessages(int n) const
{
    return QTest::qWaitFor([&] { return messages().size() >= n; }, 20000);
}

QByteArray RawPeer::frame(const QByteArray &payload) { return wire::frameMessage(payload); }

#include "wire/serverconnection.h"

#include "wire/frame.h"
#include "wire/gbk.h"
#include "wire/inbox.h"

#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

namespace wire {

namespace {
// The length header and the message go into the socket's buffer one after the other: joining
// them first would copy every upload chunk once more.
void writeFramed(QTcpSocket &socket, const QByteArray &message)
{
    char header[4];
    qToBigEndian<quint32>(quint32(message.size()), header);
    socket.write(header, sizeof header);
    socket.write(message);
    // Hand it to the system now rather than at the next turn of the event loop, so that the
    // peer works on it while this side goes on (the upload reads its next chunk meanwhile).
    socket.flush();
}
} // namespace

FetchedArrival fetchArrival(const Arrival &arrival, bool checkStatus)
{
    FetchedArrival f;
    f.status = arrival.status;
    f.bytes = arrival.bytes;
    f.text = cutAtZero(arrival.bytes);
    f.accepted = !f.text.isEmpty() && (!checkStatus || (f.status != 0 && f.status != -1));
    return f;
}

ServerConnection::ServerConnection(QObject *parent)
    : QObject(parent)
    , socket_(new QTcpSocket(this))
    , inbox_(new Inbox(this))
{
    connect(socket_, &QTcpSocket::readyRead, this, &ServerConnection::onReadyRead);
    connect(socket_, &QTcpSocket::bytesWritten, this, &ServerConnection::onBytesWritten);
    // A close by the peer or a socket error loses the connection; whole messages that came
    // before it are still delivered, a frame cut by the close is not.
    const auto lost = [this] {
        if (!connected_)
            return;
        const quint64 gen = generation_;
        readAvailable();
        dispatch();
        // A handler that dropped the connection, or connected it anew, has the last word.
        if (gen == generation_)
            loseConnection();
    };
    connect(socket_, &QTcpSocket::disconnected, this, lost);
    connect(socket_, &QTcpSocket::errorOccurred, this, [lost](QAbstractSocket::SocketError e) {
        if (e != QAbstractSocket::SocketTimeoutError)
            lost();
    });
}

ServerConnection::~ServerConnection()
{
    // Not through the loss handler: nothing is read or delivered while the object goes away.
    handler_ = nullptr;
    connected_ = false;
    socket_->abort();
}

bool ServerConnection::connectToServer(int port, const QString &address, Handler handler, int timeoutMs)
{
    disconnectFromServer();
    handler_ = std::move(handler);
    socket_->connectToHost(address, quint16(port));
    if (!socket_->waitForConnected(timeoutMs)) {
        socket_->abort();
        return false;
    }
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    ++generation_;
    connected_ = true;
    return true;
}

void ServerConnection::disconnectFromServer()
{
    dropConnection();
    handler_ = nullptr;
}

bool ServerConnection::isConnected() const { return connected_; }

void ServerConnection::dropConnection()
{
    ++generation_;
    connected_ = false;
    socket_->abort();
    buffer_.clear();
    readPos_ = 0;
    drained_ = nullptr;
    socketBytes_ = 0;
    const std::lock_guard<std::mutex> lock(pendingLock_);
    pending_.clear();
    queuedBytes_ = 0;
}

void ServerConnection::loseConnection()
{
    dropConnection();
    Q_EMIT connectionLost();
}

qint64 ServerConnection::bytesPending() const
{
    if (QThread::currentThread() == thread())
        return queuedBytes_ + socket_->bytesToWrite();
    return queuedBytes_ + socketBytes_;
}

void ServerConnection::whenDrained(std::function<void()> resume)
{
    drained_ = std::move(resume);
    // It may have drained already; looked at from the event loop, never from inside this call.
    onBytesWritten();
}

void ServerConnection::onBytesWritten()
{
    socketBytes_ = socket_->bytesToWrite();
    if (!drained_ || drainCheckQueued_)
        return;
    // Not from inside the socket's signal: what resumes sends again, and the socket does not
    // announce bytes written while its bytesWritten is being emitted.
    drainCheckQueued_ = true;
    QMetaObject::invokeMethod(this, &ServerConnection::checkDrained, Qt::QueuedConnection);
}

void ServerConnection::checkDrained()
{
    drainCheckQueued_ = false;
    if (!drained_ || !connected_ || bytesPending() > 0)
        return;
    const std::function<void()> resume = std::move(drained_);
    drained_ = nullptr;
    resume();
}

void ServerConnection::sendText(const QByteArray &text) { queueSend(text); }

void ServerConnection::sendBytes(const QByteArray &bytes) { queueSend(bytes); }

void ServerConnection::queueSend(const QByteArray &message)
{
    if (!connected_)
        return;
    if (QThread::currentThread() == thread()) {
        flushPending(); // keep the order of sends made from other threads before this one
        writeFramed(*socket_, message);
        socketBytes_ = socket_->bytesToWrite();
        return;
    }
    {
        // Looked at again under the lock that a drop empties the queue under: a send that races
        // a drop is either emptied with the queue or refused, never kept for the next connection.
        const std::lock_guard<std::mutex> lock(pendingLock_);
        if (!connected_)
            return;
        pending_.append(message);
        queuedBytes_ += message.size() + 4;
    }
    inbox_->post([this] { flushPending(); });
}

void ServerConnection::flushPending()
{
    QList<QByteArray> out;
    {
        const std::lock_guard<std::mutex> lock(pendingLock_);
        out.swap(pending_);
        queuedBytes_ = 0;
    }
    if (!connected_)
        return;
    for (const QByteArray &m : std::as_const(out))
        writeFramed(*socket_, m);
    socketBytes_ = socket_->bytesToWrite();
}

void ServerConnection::onReadyRead()
{
    // Handlers never run inside the socket's readyRead: the socket does not announce data that
    // comes while its readyRead is still being emitted, so a handler with a modal box would hold
    // back every later message, and pumpArrivals inside a handler would never see its answer.
    readAvailable();
    scheduleDispatch();
}

void ServerConnection::scheduleDispatch()
{
    if (dispatchQueued_)
        return;
    dispatchQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            dispatchQueued_ = false;
            dispatch();
        },
        Qt::QueuedConnection);
}

void ServerConnection::readAvailable()
{
    if (readPos_ > 0 && readPos_ >= buffer_.size() / 2) {
        buffer_.remove(0, readPos_);
        readPos_ = 0;
    }
    buffer_.append(socket_->readAll());
}

void ServerConnection::dispatch()
{
    // Handlers may re-enter (a modal box runs events) or disconnect; each message is taken out
    // of the buffer before its handler runs, and a drop ends this loop.
    const quint64 gen = generation_;
    while (connected_ && gen == generation_) {
        FrameParse f = parseFrame(buffer_, readPos_);
        if (f.status == FrameParse::NeedMore && socket_->bytesAvailable() > 0) {
            readAvailable();
            f = parseFrame(buffer_, readPos_);
        }
        if (f.status == FrameParse::TooLarge) {
            loseConnection();
            return;
        }
        if (f.status != FrameParse::Complete)
            return;
        readPos_ += f.consumed;
        // Should this handler run a nested event loop, the messages behind it are served there.
        if (readPos_ < buffer_.size() || socket_->bytesAvailable() > 0)
            scheduleDispatch();
        Handler h = handler_;
        if (h)
            h(Arrival{1, f.message});
    }
}

void ServerConnection::pumpArrivals(int ms)
{
    if (!connected_)
        return;
    flushPending();
    socket_->flush();
    readAvailable();
    if (parseFrame(buffer_, readPos_).status == FrameParse::NeedMore)
        socket_->waitForReadyRead(ms);
    // What the wait brought is read and delivered here, now: a loss seen during the wait has
    // already delivered it and dropped the connection.
    if (!connected_)
        return;
    readAvailable();
    dispatch();
}

} // namespace wire

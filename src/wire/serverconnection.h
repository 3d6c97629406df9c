#pragma once
// One TCP connection to the document server, framed as in frame.h. Each whole message reaches
// the handler once, in order, on the thread the connection lives on (the window's thread), from
// that thread's event loop: a handler that runs a nested loop (a modal box) still sees the
// messages that come meanwhile, as the windows' waits need.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

class QTcpSocket;

namespace wire {

class Inbox;

// One delivered message. Status is 1 for every delivered message; 0 and -1 mean "no message"
// and are never delivered.
struct Arrival {
    int status = 1;
    QByteArray bytes;
};

// What a receive handler takes from an arrival (status, bytes, text, in that order).
struct FetchedArrival {
    bool accepted = false;
    int status = 0;
    QByteArray bytes;
    QByteArray text; // the bytes up to the first zero byte
};

// The account window ignores the status; the working windows also drop status 0 and -1.
FetchedArrival fetchArrival(const Arrival &arrival, bool checkStatus);

// Where requests go. ServerConnection is the real one; tests may record instead.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void sendText(const QByteArray &text) = 0;
    virtual void sendBytes(const QByteArray &bytes) = 0;

    // False once the connection is lost (or was never made); waits on it then end at once.
    virtual bool isConnected() const { return true; }

    // Bytes given to send that have not yet left for the network. A sink that holds nothing
    // (the default) never makes an upload wait.
    virtual qint64 bytesPending() const { return 0; }
    // Keeps resume and calls it once, later, on the sink's thread, when bytesPending() has come
    // down to 0 (never from inside this call). A later call replaces an earlier one; a lost
    // connection drops it. Only sinks whose bytesPending() can be above 0 need it.
    virtual void whenDrained(std::function<void()> resume) { Q_UNUSED(resume); }
};

class ServerConnection : public QObject, public MessageSink {
    Q_OBJECT
public:
    using Handler = std::function<void(const Arrival &)>;

    explicit ServerConnection(QObject *parent = nullptr);
    ~ServerConnection() override;

    // Blocking connect, at most timeoutMs (Timing::connectTimeoutMs where the windows connect).
    // Drops any earlier connection first.
    bool connectToServer(int port, const QString &address, Handler handler, int timeoutMs);
    void disconnectFromServer();
    bool isConnected() const override;

    // Thread-safe; a send on a connection that is not connected does nothing.
    void sendText(const QByteArray &text) override;
    void sendBytes(const QByteArray &bytes) override;
    // Exact on the connection's thread; elsewhere it may lag by what the socket sent meanwhile.
    qint64 bytesPending() const override;
    // Call on the connection's thread.
    void whenDrained(std::function<void()> resume) override;

    // Waits up to ms for data on this connection only (no window events run), and delivers
    // every whole message that has arrived to the handler, synchronously.
    void pumpArrivals(int ms);

Q_SIGNALS:
    // The server closed the connection, the network failed, or the stream broke its framing:
    // on the connection's thread, after the last whole message was delivered. Not emitted when
    // this side disconnects.
    void connectionLost();

private:
    void queueSend(const QByteArray &message);
    void flushPending();
    void onReadyRead();
    void readAvailable();
    void scheduleDispatch();
    void dispatch();
    void dropConnection();
    void loseConnection(); // dropped from the peer's side: also tells connectionLost
    void onBytesWritten();
    void checkDrained();

    QTcpSocket *socket_;
    Handler handler_;
    QByteArray buffer_;
    qsizetype readPos_ = 0;
    std::atomic<bool> connected_{false};
    quint64 generation_ = 0; // bumped at every connect and drop; stale dispatch loops stop
    bool dispatchQueued_ = false;
    Inbox *inbox_; // wakes this thread for sends queued elsewhere
    std::mutex pendingLock_;
    QList<QByteArray> pending_;
    std::atomic<qint64> queuedBytes_{0}; // framed bytes in pending_
    std::atomic<qint64> socketBytes_{0}; // the socket's unsent bytes, as last seen on its thread
    std::function<void()> drained_;
    bool drainCheckQueued_ = false;
};

} // namespace wire

#pragma once
// The document-server double for tests, running on a thread of its own so that a client's
// blocking waits (the connect, the row refresh) never stall it. It listens on 127.0.0.1,
// starts with the demo data of demodata.h and a temporary data folder, and speaks the server's
// side of the protocol. Every method is thread-safe. Texts are GBK bytes, as on the wire:
//
//     docserver::TestServer server;
//     server.setReviewMode(wire::gbk("一级审核"));
//     ... point the client at 127.0.0.1:server.port() and act ...
//     QVERIFY(server.waitForReceived(wire::gbk("YZYH≌admin≌123456")));
//
//     server.script(QByteArrayLiteral("HQYH"), {wire::gbk("YHLB一级审核≌…≌…")});  // exact reply
//     server.silence(wire::gbk("NEWMSG≌"), docserver::Match::Prefix);              // no reply
//     server.failListDigest();                   // the next list reply has a wrong digest
//     server.abortUpload(wire::gbk("服务器忙"));  // the next announcement is answered so
//
// Log: every message received, in order, as it came; an upload chunk appears in the short form
// "JXCSWJ[<n> bytes]JXCSWJYZWJSJ<digest>" (see logForm). Scripted replies come first and
// replace the normal handling; then uploads, downloads and the commands of command.h.
#include "docserver/datastore.h"
#include "docserver/serverstate.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class QTemporaryDir;

namespace wire {
class Inbox;
}

namespace docserver {

class ServerCore;

class TestServer {
public:
    struct Options {
        quint16 port = 0;     // 0: any free port
        QString dataDir;      // empty: a temporary folder, removed with the server
        bool demoData = true; // false: no users, columns, files or messages
    };

    TestServer();
    explicit TestServer(const Options &options);
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    bool isListening() const { return listening_; }
    quint16 port() const { return port_; }
    QString dataDir() const { return dataDir_; }

    // ---- the log of received messages ----
    QList<QByteArray> received() const;
    qsizetype receivedCount() const;
    void clearReceived();
    // Waits, running the calling thread's events, until a message at index `from` or later is
    // equal to `message` (or matches). True when it came within timeoutMs.
    bool waitForReceived(const QByteArray &message, int timeoutMs = 10000, qsizetype from = 0);
    bool waitForReceived(const std::function<bool(const QByteArray &)> &matches, int timeoutMs = 10000,
                         qsizetype from = 0);

    // ---- scripted replies, checked in the order they were given ----
    // When a message equal to (or starting with) `request` arrives, send exactly `replies` in
    // place of the normal handling, once or every time.
    void script(const QByteArray &request, const QList<QByteArray> &replies, Match match = Match::Exact,
                Times times = Times::Once);
    void silence(const QByteArray &request, Match match = Match::Exact, Times times = Times::Once);
    void clearScripts();

    // ---- faults ----
    void failListDigest(int times = 1);     // next list replies: a digest that does not match
    void failListFieldCount(int times = 1); // next list replies: one trailing field too many
    // The next upload gets `word` ("文件不存在", "写文件错", "写入失败", "服务器忙", "文件正在审核",
    // "文件正在修改", "信息不全") in place of its (afterChunks + 1)-th "开始传送"; nothing is stored.
    void abortUpload(const QByteArray &word, int afterChunks = 0);
    void resendUploadChunk(int chunk);     // next upload: chunk n (from 1) is answered "重新传送" once
    void corruptDownloadChunk(int chunk);  // next download: chunk n (from 1) first goes out with a bad digest
    void disconnectAfterChunks(int chunks); // next transfer: the connection drops after that many chunks
    void clearFaults();

    // ---- connected clients ----
    void pushToClients(const QByteArray &message);
    void disconnectClients();
    int clientCount() const;
    bool waitForClients(int count, int timeoutMs = 10000);

    // ---- data ----
    void setReviewMode(const QByteArray &mode);
    void setUser(const QByteArray &name, const QByteArray &password, const QByteArray &permissionFlags,
                 const QByteArray &group); // adds, or replaces the user of that name
    void removeUser(const QByteArray &name);
    bool checkPassword(const QByteArray &name, const QByteArray &password) const;
    // "HQSJ⊙<build>" with a lower build pushes programFile as "客户端.TMP" (compressed whole).
    bool setUpdate(int build, const QString &programFile);
    void clearUpdate();
    // Stores the record and writes its file where downloads find it; false when that fails.
    bool addDocument(const FileRecord &record, const QByteArray &content);
    // Anything else: change the data under the lock, or read a copy of it.
    void edit(const std::function<void(DataStore &)> &change);
    DataStore data() const;

private:
    void runOnServer(const std::function<void()> &task) const;

    std::unique_ptr<QTemporaryDir> tempDir_;
    std::unique_ptr<ServerState> state_;
    QThread *thread_ = nullptr;
    wire::Inbox *inbox_ = nullptr; // lives on thread_: runOnServer's way in
    std::atomic<bool> threadEnded_{false}; // the server thread's last act
    ServerCore *core_ = nullptr;
    QString dataDir_;
    bool listening_ = false;
    quint16 port_ = 0;
};

} // namespace docserver

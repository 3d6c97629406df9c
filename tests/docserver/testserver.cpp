/*
 * Runs the double's ServerCore on a thread of its own and lets the test thread drive it and look
 * into it. The constructor fills the data store, then moves the core and an Inbox to that thread
 * and starts it. Work that touches the core is handed to the Inbox through runOnServer. The store,
 * the received log, the scripts and the faults sit in the shared ServerState and are read or
 * changed only under its mutex. The destructor deletes the core on the server's thread before
 * stopping and joining it.
 */
#include "docserver/testserver.h"

#include "docserver/command.h"
#include "docserver/demodata.h"
#include "docserver/servercore.h"
#include "docserver/updatefile.h"
#include "wire/gbk.h"
#include "wire/inbox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>

namespace docserver {

TestServer::TestServer()
    : TestServer(Options{})
{
}

TestServer::TestServer(const Options &options)
    : state_(std::make_unique<ServerState>())
{
    // When no folder is given, a QTemporaryDir is created and owned here, and it is removed along
    // with the server.
    dataDir_ = options.dataDir;
    if (dataDir_.isEmpty()) {
        tempDir_ = std::make_unique<QTemporaryDir>();
        dataDir_ = tempDir_->path();
    }
    // The store is filled before thread_->start(), so no lock is taken: no other thread can reach
    // it yet.
    state_->store.dataDir = dataDir_;
    state_->store.reviewMode = wire::gbk("二级审核");
    if (options.demoData)
        seedDemoData(state_->store);

    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("docserver"));
    core_ = new ServerCore(*state_, defaultCommands());
    core_->moveToThread(thread_);
    inbox_ = new wire::Inbox;
    inbox_->moveToThread(thread_);
    // QThread::wait() ends on a lock that ThreadSanitizer cannot see; this release, paired with
    // the acquire after the wait, shows that the thread's work came before what follows.
    QObject::connect(
        thread_, &QThread::finished, thread_, [this] { threadEnded_.store(true, std::memory_order_release); },
        Qt::DirectConnection);
    thread_->start();
    // Listening is done on the core's thread, and the port actually bound is read back from the
    // core there.
    runOnServer([this, port = options.port] {
        listening_ = core_->listen(QHostAddress::LocalHost, port);
        port_ = core_->port();
    });
}

TestServer::~TestServer()
{
    // Told to quit from its own thread: a quit from here wakes the thread's dispatcher through a
    // descriptor that the ending thread closes, with nothing that ThreadSanitizer sees between.
    runOnServer([this] {
        // The core was moved to the server thread, so it is deleted there; this happens in the
        // destructor body, before state_ is released.
        delete core_;
        thread_->quit();
    });
    thread_->wait();
    (void)threadEnded_.load(std::memory_order_acquire);
    // The Inbox carried the quit task, so it is deleted only after the thread has ended.
    delete inbox_;
    delete thread_;
}

void TestServer::runOnServer(const std::function<void()> &task) const
{
    inbox_->run(task);
}

QList<QByteArray> TestServer::received() const
{
    // A list of its own, not a shared copy: the server's thread appends to the log, and Qt's
    // copy-on-write looks at the share count in a way ThreadSanitizer cannot follow.
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return QList<QByteArray>(state_->log.cbegin(), state_->log.cend());
}

qsizetype TestServer::receivedCount() const
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->log.size();
}

void TestServer::clearReceived()
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    // Clearing resets the log's indexes, so a from value taken earlier for waitForReceived now
    // counts from the new start.
    state_->log.clear();
}

bool TestServer::waitForReceived(const QByteArray &message, int timeoutMs, qsizetype from)
{
    return waitForReceived([&message](const QByteArray &m) { return m == message; }, timeoutMs, from);
}

bool TestServer::waitForReceived(const std::function<bool(const QByteArray &)> &matches, int timeoutMs,
                                 qsizetype from)
{
    const QDeadlineTimer deadline(timeoutMs);
    // A negative start counts as 0. next then moves past every entry copied, so each entry is
    // tested once: with from 3 and five entries logged, entries 3 and 4 are tested and next
    // becomes 5.
    qsizetype next = qMax<qsizetype>(from, 0);
    for (;;) {
        QList<QByteArray> fresh;
        {
            std::unique_lock<std::mutex> lock(state_->mutex);
            // The wait of up to 5 ms happens only when nothing new is logged and time remains; an
            // early wake-up just loops.
            if (next >= state_->log.size() && !deadline.hasExpired())
                state_->logged.wait_for(lock, std::chrono::milliseconds(5));
            if (next < state_->log.size()) // a list of its own, as in received()
                fresh = QList<QByteArray>(state_->log.cbegin() + next, state_->log.cend());
            next += fresh.size();
        }
        // Matched outside the lock, so that a predicate may ask the server anything.
        for (const QByteArray &m : std::as_const(fresh))
            if (matches(m))
                return true;
        // The deadline is checked after matching, so entries logged just before it expires are
        // still tested.
        if (deadline.hasExpired())
            return false;
        // The client under test may live on this thread: its arrivals must keep being handled.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void TestServer::script(const QByteArray &request, const QList<QByteArray> &replies, Match match, Times times)
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    // Scripts are appended, not replaced, so a second script for the same request is kept beside
    // the first.
    state_->scripts.append(ScriptedReply{request, match, times, replies});
}

void TestServer::silence(const QByteArray &request, Match match, Times times) { script(request, {}, match, times); }

void TestServer::clearScripts()
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->scripts.clear();
}

void TestServer::failListDigest(int times)
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    // Each fault setter overwrites its field rather than adding to it; clearFaults puts every
    // fault back to the Faults{} defaults.
    state_->faults.badListDigests = times;
}

void TestServer::failListFieldCount(int times)
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->faults.wrongListFieldCounts = times;
}

void TestServer::abortUpload(const QByteArray &word, int afterChunks)
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->faults.upload.abortWord = word;
    state_->faults.upload.abortAfterChunks = afterChunks;
}

void TestServer::resendUploadChunk(int chunk)
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->faults.upload.resendChunk = chunk;
}

void TestServer::corruptDownloadChunk(int chunk)
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->faults.download.corruptChunk = chunk;
}

void TestServer::disconnectAfterChunks(int chunks)
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->faults.disconnectAfterChunks = chunks;
}

void TestServer::clearFaults()
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->faults = Faults{};
}

void TestServer::pushToClients(const QByteArray &message)
{
    // message is captured by value, so the task holds its own copy when the server thread runs it.
    runOnServer([this, message] { core_->pushToClients(message); });
}

void TestServer::disconnectClients()
{
    runOnServer([this] { core_->disconnectClients(); });
}

int TestServer::clientCount() const { return core_->clientCount(); }

bool TestServer::waitForClients(int count, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Polls about every 5 ms and handles this thread's events in between, so a client living here
    // keeps connecting or disconnecting.
    while (clientCount() != count) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
    }
    return true;
}

void TestServer::setReviewMode(const QByteArray &mode)
{
    edit([&mode](DataStore &s) { s.reviewMode = mode; });
}

void TestServer::setUser(const QByteArray &name, const QByteArray &password, const QByteArray &permissionFlags,
                         const QByteArray &group)
{
    edit([&](DataStore &s) {
        // An unknown name gets a fresh User appended, and u then points at it; the list is not
        // changed again before u is used.
        User *u = s.findUser(name);
        if (!u) {
            s.users.append(User{});
            u = &s.users.last();
        }
        u->userName = name;
        u->permissionFlags = permissionFlags;
        u->userGroup = group;
        u->setPassword(password);
    });
}

void TestServer::removeUser(const QByteArray &name)
{
    // Every user with that name is removed, and no match is not an error.
    edit([&name](DataStore &s) { s.users.removeIf([&name](const User &u) { return u.userName == name; }); });
}

bool TestServer::checkPassword(const QByteArray &name, const QByteArray &password) const
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    const User *u = state_->store.findUser(name);
    return u && u->checkPassword(password);
}

bool TestServer::setUpdate(int build, const QString &programFile)
{
    // The update always goes to the same file name under update/, so a later call overwrites the
    // earlier file.
    const QString target = dataDir_ + QStringLiteral("/update/") + QString::fromUtf8("客户端.TMP");
    if (!compressFile(programFile, target)) // outside the lock: the server keeps answering meanwhile
        return false;
    const std::lock_guard<std::mutex> lock(state_->mutex);
    // The build and the file are set together under the lock, so the server sees both or neither.
    state_->store.updateBuild = build;
    state_->store.updateFile = target;
    return true;
}

void TestServer::clearUpdate()
{
    edit([](DataStore &s) {
        s.updateBuild = 0;
        s.updateFile.clear();
    });
}

bool TestServer::addDocument(const FileRecord &record, const QByteArray &content)
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    DataStore &s = state_->store;
    // The file is written before the record changes, so a failed write leaves the store as it was.
    if (!writeDataFile(s.documentPath(record), content))
        return false;
    // A record with the same number is replaced, not duplicated.
    if (FileRecord *old = s.findFile(record.fileNumber))
        *old = record;
    else
        s.files.append(record);
    // nextFileNumber is raised past the record's number and never lowered: with next at 8, number
    // "12" makes it 13 and number "3" leaves it at 8.
    s.nextFileNumber = qMax(s.nextFileNumber, record.fileNumber.toInt() + 1);
    return true;
}

void TestServer::edit(const std::function<void(DataStore &)> &change)
{
    // The mutex is a plain std::mutex, so change must not call a TestServer method that locks it
    // again.
    const std::lock_guard<std::mutex> lock(state_->mutex);
    change(state_->store);
}

DataStore TestServer::data() const
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    // A full copy is taken under the lock, and changes made to it never reach the server.
    return state_->store;
}

} // namespace docserver

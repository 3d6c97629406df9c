#include "docserver/testserver.h"

#include "docserver/command.h"
#include "docserver/demodata.h"
#include "docserver/servercore.h"
#include "docserver/updatefile.h"
#include "wire/gbk.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QThread>

namespace docserver {

TestServer::TestServer()
    : TestServer(Options{})
{
}

TestServer::TestServer(const Options &options)
    : state_(std::make_unique<ServerState>())
{
    dataDir_ = options.dataDir;
    if (dataDir_.isEmpty()) {
        tempDir_ = std::make_unique<QTemporaryDir>();
        dataDir_ = tempDir_->path();
    }
    state_->store.dataDir = dataDir_;
    state_->store.reviewMode = wire::gbk("二级审核");
    if (options.demoData)
        seedDemoData(state_->store);

    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("docserver"));
    core_ = new ServerCore(*state_, defaultCommands());
    core_->moveToThread(thread_);
    thread_->start();
    runOnServer([this, port = options.port] {
        listening_ = core_->listen(QHostAddress::LocalHost, port);
        port_ = core_->port();
    });
}

TestServer::~TestServer()
{
    runOnServer([this] { delete core_; });
    thread_->quit();
    thread_->wait();
    delete thread_;
}

void TestServer::runOnServer(const std::function<void()> &task) const
{
    QMetaObject::invokeMethod(core_, task, Qt::BlockingQueuedConnection);
}

QList<QByteArray> TestServer::received() const
{
    QMutexLocker lock(&state_->mutex);
    return state_->log;
}

qsizetype TestServer::receivedCount() const
{
    QMutexLocker lock(&state_->mutex);
    return state_->log.size();
}

void TestServer::clearReceived()
{
    QMutexLocker lock(&state_->mutex);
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
    qsizetype next = qMax<qsizetype>(from, 0);
    for (;;) {
        QList<QByteArray> fresh;
        {
            QMutexLocker lock(&state_->mutex);
            if (next >= state_->log.size() && !deadline.hasExpired())
                state_->logged.wait(&state_->mutex, QDeadlineTimer(5));
            fresh = state_->log.mid(next);
            next += fresh.size();
        }
        // Matched outside the lock, so that a predicate may ask the server anything.
        for (const QByteArray &m : std::as_const(fresh))
            if (matches(m))
                return true;
        if (deadline.hasExpired())
            return false;
        // The client under test may live on this thread: its arrivals must keep being handled.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void TestServer::script(const QByteArray &request, const QList<QByteArray> &replies, Match match, Times times)
{
    QMutexLocker lock(&state_->mutex);
    state_->scripts.append(ScriptedReply{request, match, times, replies});
}

void TestServer::silence(const QByteArray &request, Match match, Times times) { script(request, {}, match, times); }

void TestServer::clearScripts()
{
    QMutexLocker lock(&state_->mutex);
    state_->scripts.clear();
}

void TestServer::failListDigest(int times)
{
    QMutexLocker lock(&state_->mutex);
    state_->faults.badListDigests = times;
}

void TestServer::failListFieldCount(int times)
{
    QMutexLocker lock(&state_->mutex);
    state_->faults.wrongListFieldCounts = times;
}

void TestServer::abortUpload(const QByteArray &word, int afterChunks)
{
    QMutexLocker lock(&state_->mutex);
    state_->faults.upload.abortWord = word;
    state_->faults.upload.abortAfterChunks = afterChunks;
}

void TestServer::resendUploadChunk(int chunk)
{
    QMutexLocker lock(&state_->mutex);
    state_->faults.upload.resendChunk = chunk;
}

void TestServer::corruptDownloadChunk(int chunk)
{
    QMutexLocker lock(&state_->mutex);
    state_->faults.download.corruptChunk = chunk;
}

void TestServer::disconnectAfterChunks(int chunks)
{
    QMutexLocker lock(&state_->mutex);
    state_->faults.disconnectAfterChunks = chunks;
}

void TestServer::clearFaults()
{
    QMutexLocker lock(&state_->mutex);
    state_->faults = Faults{};
}

void TestServer::pushToClients(const QByteArray &message)
{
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
    edit([&name](DataStore &s) { s.users.removeIf([&name](const User &u) { return u.userName == name; }); });
}

bool TestServer::checkPassword(const QByteArray &name, const QByteArray &password) const
{
    QMutexLocker lock(&state_->mutex);
    const User *u = state_->store.findUser(name);
    return u && u->checkPassword(password);
}

bool TestServer::setUpdate(int build, const QString &programFile)
{
    const QString target = dataDir_ + QStringLiteral("/update/") + QString::fromUtf8("客户端.TMP");
    if (!compressFile(programFile, target)) // outside the lock: the server keeps answering meanwhile
        return false;
    QMutexLocker lock(&state_->mutex);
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
    QMutexLocker lock(&state_->mutex);
    DataStore &s = state_->store;
    if (!writeDataFile(s.documentPath(record), content))
        return false;
    if (FileRecord *old = s.findFile(record.fileNumber))
        *old = record;
    else
        s.files.append(record);
    s.nextFileNumber = qMax(s.nextFileNumber, record.fileNumber.toInt() + 1);
    return true;
}

void TestServer::edit(const std::function<void(DataStore &)> &change)
{
    QMutexLocker lock(&state_->mutex);
    change(state_->store);
}

DataStore TestServer::data() const
{
    QMutexLocker lock(&state_->mutex);
    return state_->store;
}

} // namespace docserver

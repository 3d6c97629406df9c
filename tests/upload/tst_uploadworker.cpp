// The upload worker on its own thread against the server double: the existence question, the
// size limits, the announcement, the waits, the item states, the registration hand-over and a
// stop in the middle. A small stand-in for the window's receive handler serves the server's
// words on this thread, as the window's handler does on its own.
#include "submission/uploadworker.h"

#include "core/typedtext.h"
#include "docserver/testserver.h"
#include "support/testfiles.h"
#include "wire/gbk.h"
#include "wire/protocol.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <thread>

using namespace submission;
using wire::gbk;

namespace {

// The state, the connection and the window's side of the worker: the queue as shown, 状态,
// 进度条1 and the registrations the worker handed over.
class Harness : public QObject {
public:
    explicit Harness(docserver::TestServer &server)
    {
        timing.uploadPollMs = 20;
        timing.existsRounds = 100;  // 2 s
        timing.uploadRounds = 150;  // 3 s
        connection.connectToServer(server.port(), QStringLiteral("127.0.0.1"),
                                   [this](const wire::Arrival &a) { receive(a); }, timing.connectTimeoutMs);
    }
    ~Harness() override { stop(); }

    void start(QList<QueueItem> items, bool overwrite = false)
    {
        queue = items;
        int waiting = 0;
        for (const QueueItem &i : items)
            waiting += i.state == kStateWaiting ? 1 : 0;
        pendingUploads = waiting;
        UploadWorker::View view{
            [this](int item, const QString &state, QueueIconChange icon) {
                QCOMPARE_LT(item, queue.size());
                queue[item].state = state;
                if (icon)
                    queue[item].icon = *icon;
                shownStates.append(state);
            },
            [this](const QString &text) { statuses.append(text); },
            [this](int percent) { progress.append(percent); },
            [this] { ++registrations; },
        };
        worker = std::make_unique<UploadWorker>(
            UploadWorker::Shared{pendingUploads, uploadRunning, existsReply, uploadServerError, upload}, connection,
            timing, [] { return QStringLiteral("张老师"); }, this, view, items);
        worker->setOverwriteExisting(overwrite);
        // A std::thread, whose start and join the thread checker sees.
        finished = false;
        thread = std::thread([this] {
            worker->run([this] { return stopFlag.load(); });
            finished = true;
        });
    }

    // Waits for the worker to end, serving the server's words meanwhile.
    bool finish(int ms = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (!finished && t.elapsed() < ms)
            QTest::qWait(5);
        if (!finished)
            return false;
        thread.join();
        QCoreApplication::processEvents(); // the last queued calls
        return true;
    }

    // Asks the worker to stop; true when it returned within ms.
    bool stop(int ms = 60000)
    {
        stopFlag = true;
        QElapsedTimer t;
        t.start();
        while (thread.joinable() && !finished && t.elapsed() < ms)
            QThread::msleep(5);
        const bool returned = finished;
        if (thread.joinable())
            thread.join();
        QCoreApplication::processEvents();
        return returned;
    }

    QStringList states() const
    {
        QStringList out;
        for (const QueueItem &i : queue)
            out << i.state;
        return out;
    }

    // The receive handler's part in an upload: the existence answer, and the upload words with
    // the failure flag written before the done flag.
    void receive(const wire::Arrival &arrival)
    {
        const wire::FetchedArrival a = wire::fetchArrival(arrival, true);
        if (!a.accepted)
            return;
        const QList<QByteArray> fields = wire::splitReply(a.text);
        if (fields.value(0) == gbk("WJSFCZ")) {
            if (fields.size() == 6)
                existsReply.store(wire::fromGbk(fields.mid(2).join(wire::kFieldSeparator)), wire::fromGbk(fields.at(1)));
        } else {
            const QByteArray word = fields.value(0);
            switch (wire::handleUploadWord(upload, connection, word, true)) {
            case wire::UploadStep::Finished:
                wire::finishUpload(upload);
                break;
            case wire::UploadStep::AbortWord:
                uploadServerError = true;
                wire::abortUpload(upload, *wire::uploadAbortOf(word, true));
                break;
            default:
                break;
            }
        }
        if (worker)
            worker->wake();
    }

    wire::Timing timing;
    wire::ServerConnection connection;
    std::atomic<int> pendingUploads{0};
    std::atomic<bool> uploadRunning{false};
    core::ExistsReply existsReply;
    std::atomic<bool> uploadServerError{false};
    wire::UploadState upload;
    std::unique_ptr<UploadWorker> worker;
    std::thread thread;
    std::atomic<bool> finished{false};
    std::atomic<bool> stopFlag{false};

    QList<QueueItem> queue;
    QStringList shownStates;
    QStringList statuses;
    QList<int> progress;
    int registrations = 0;
};

QueueItem item(const QString &path, const QString &name, const QString &column3 = QStringLiteral("高一"))
{
    QueueItem i;
    i.fileName = name;
    i.path = path;
    i.column1 = QStringLiteral("教学");
    i.column2 = QStringLiteral("教案");
    i.column3 = column3;
    i.publishType = QStringLiteral(".pdf");
    i.reviewer = QStringLiteral("李主任");
    i.viewPermission = QStringLiteral("公开");
    return i;
}

QByteArray existenceQuestion(const QueueItem &i)
{
    const QString column3 = core::isBlank(i.column3) ? QStringLiteral(" ") : i.column3;
    return gbk("WJCZ≌") + wire::toGbk(QStringList{i.column1, i.column2, column3, i.fileName}.join(u'≌'));
}

QByteArray existsAnswer(const QueueItem &i, const QByteArray &flag)
{
    const QString column3 = core::isBlank(i.column3) ? QStringLiteral(" ") : i.column3;
    return gbk("WJSFCZ≌") + flag + gbk("≌") +
        wire::toGbk(QStringList{i.column1, i.column2, column3, i.fileName}.join(u'≌'));
}

QByteArray announcement(const QueueItem &i, qint64 size, int index)
{
    const QString column3 = core::isBlank(i.column3) ? QStringLiteral(" ") : i.column3;
    return wire::uploadAnnouncement({QByteArray::number(size), wire::toGbk(i.fileName), QByteArray::number(index),
                                     wire::toGbk(i.column1), wire::toGbk(i.column2), wire::toGbk(column3),
                                     gbk("张老师")});
}

QList<QByteArray> startingWith(const QList<QByteArray> &log, const QByteArray &prefix)
{
    QList<QByteArray> out;
    for (const QByteArray &m : log)
        if (m.startsWith(prefix))
            out.append(m);
    return out;
}

} // namespace

class TestUploadWorker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void mixedQueueEndsInTheItemStates();
    void secondSubmissionSkipsEarlierItems();
    void existingFile_data();
    void existingFile();
    void sizeLimits_data();
    void sizeLimits();
    void transferAfterTimeOutSendsNothing();
    void readFailurePartWayIsAFileError();
    void stopMidUploadClosesTheFileAndRegistersNothing();
    void stopDuringExistenceWait();
    void lostConnectionEndsTheWalk_data();
    void lostConnectionEndsTheWalk();
    void nothingPendingEndsAtOnce();

private:
    QString file(const QString &name, const QByteArray &content);
    QString sparseFile(const QString &name, qint64 size);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<docserver::TestServer> server_;
};

void TestUploadWorker::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    server_ = std::make_unique<docserver::TestServer>();
    QVERIFY(server_->isListening());
    // Every existence question is answered "not there" unless a test scripts otherwise: the
    // double has no file in the place these items go to, and echoes the place it was asked.
}

void TestUploadWorker::cleanup()
{
    server_.reset();
    dir_.reset();
}

QString TestUploadWorker::file(const QString &name, const QByteArray &content)
{
    const QString path = dir_->filePath(name);
    testfiles::writeFile(path, content);
    return path;
}

QString TestUploadWorker::sparseFile(const QString &name, qint64 size)
{
    const QString path = dir_->filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(size))
        qFatal("cannot make %s", qPrintable(path));
    return path;
}

void TestUploadWorker::mixedQueueEndsInTheItemStates()
{
    const QByteArray big = testfiles::noise(1300000, 7);
    const QList<QueueItem> items = {
        item(file(QStringLiteral("a.pdf"), "aa"), QStringLiteral("存在.pdf")),
        item(sparseFile(QStringLiteral("b.pdf"), 500000001), QStringLiteral("太大.pdf")),
        item(file(QStringLiteral("c.pdf"), {}), QStringLiteral("空.pdf")),
        item(file(QStringLiteral("d.pdf"), "busy"), QStringLiteral("忙.pdf")),
        item(file(QStringLiteral("e.pdf"), "slow"), QStringLiteral("慢.pdf")),
        item(file(QStringLiteral("f.pdf"), big), QStringLiteral("大文件.pdf"), QStringLiteral("  ")),
        item(file(QStringLiteral("g.pdf"), "no"), QStringLiteral("无回答.pdf")),
        item(file(QStringLiteral("h.pdf"), "ok"), QStringLiteral("小.pdf")),
    };
    server_->clearScripts();
    server_->script(existenceQuestion(items[0]), {existsAnswer(items[0], gbk("是"))});
    server_->silence(existenceQuestion(items[6]));
    server_->abortUpload(gbk("服务器忙"));                // the first announcement: item 3
    server_->silence(announcement(items[4], 4, 4));       // item 4 never hears back
    server_->resendUploadChunk(2);                        // arms for the announcement after item 3's

    Harness h(*server_);
    h.start(items);
    QVERIFY(h.finish());

    QCOMPARE(h.states(), (QStringList{kStateExists, kStateTooLarge, kStateFileError, kStateServerError,
                                      kStateTimedOut, kStateUploaded, kStateTimedOut, kStateUploaded}));
    QCOMPARE(h.queue[0].icon, QueueIcon::Ended);
    for (int i = 1; i < items.size(); ++i)
        QCOMPARE(h.queue[i].icon, QueueIcon::Queued);
    QCOMPARE(h.pendingUploads.load(), 0);
    QVERIFY(h.uploadRunning.load());
    QCOMPARE(h.statuses, QStringList{kStatusRegistering});
    QCOMPARE(h.registrations, 1);

    const QList<QByteArray> log = server_->received();
    QList<QByteArray> questions;
    for (const QueueItem &i : items)
        questions << existenceQuestion(i);
    QCOMPARE(startingWith(log, gbk("WJCZ")), questions);
    // Existing, too large, empty and unanswered items are never announced.
    QCOMPARE(startingWith(log, "QQCSWJ"),
             (QList<QByteArray>{announcement(items[3], 4, 3), announcement(items[4], 4, 4),
                                announcement(items[5], big.size(), 5), announcement(items[7], 2, 7)}));
    // The uploaded files arrive byte for byte, the resent chunk included.
    const docserver::DataStore data = server_->data();
    QCOMPARE(testfiles::readAll(data.documentPath(gbk("教学"), gbk("教案"), " ", gbk("大文件.pdf"))), big);
    QCOMPARE(testfiles::readAll(data.documentPath(gbk("教学"), gbk("教案"), gbk("高一"), gbk("小.pdf"))),
             QByteArray("ok"));
    QCOMPARE(data.uploads.size(), 2);
    QCOMPARE(data.uploads[0].itemIndex, QByteArray("5"));
    QCOMPARE(data.uploads[1].itemIndex, QByteArray("7"));
}

void TestUploadWorker::secondSubmissionSkipsEarlierItems()
{
    QueueItem registered = item(file(QStringLiteral("old1"), "x1"), QStringLiteral("旧1.pdf"));
    registered.state = kStateRegistered;
    registered.icon = QueueIcon::Registered;
    QueueItem existing = item(file(QStringLiteral("old2"), "x2"), QStringLiteral("旧2.pdf"));
    existing.state = kStateExists;
    existing.icon = QueueIcon::Ended;
    const QueueItem c = item(file(QStringLiteral("c"), "ccc"), QStringLiteral("新1.pdf"));
    const QueueItem d = item(file(QStringLiteral("d"), "dddd"), QStringLiteral("新2.pdf"));

    Harness h(*server_);
    h.start({registered, existing, c, d});
    QVERIFY(h.finish());

    QCOMPARE(h.states(), (QStringList{kStateRegistered, kStateExists, kStateUploaded, kStateUploaded}));
    const QList<QByteArray> log = server_->received();
    QCOMPARE(startingWith(log, gbk("WJCZ")), (QList<QByteArray>{existenceQuestion(c), existenceQuestion(d)}));
    QCOMPARE(startingWith(log, "QQCSWJ"), (QList<QByteArray>{announcement(c, 3, 2), announcement(d, 4, 3)}));
    QCOMPARE(h.registrations, 1);
}

void TestUploadWorker::existingFile_data()
{
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<bool>("sameKey");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("state");
    QTest::newRow("exists") << gbk("是") << true << false << kStateExists;
    QTest::newRow("exists, 相同覆盖 ticked") << gbk("是") << true << true << kStateUploaded;
    QTest::newRow("not there") << gbk("否") << true << false << kStateUploaded;
    // Another file's late "否" comes first: it is passed by, and the item's own "是" decides.
    QTest::newRow("answer for another file first") << gbk("是") << false << false << kStateExists;
}

void TestUploadWorker::existingFile()
{
    QFETCH(QByteArray, flag);
    QFETCH(bool, sameKey);
    QFETCH(bool, overwrite);
    QFETCH(QString, state);
    const QueueItem a = item(file(QStringLiteral("a"), "abc"), QStringLiteral("a.pdf"), QString());
    const QueueItem other = item({}, QStringLiteral("b.pdf"), QString());
    server_->clearScripts();
    server_->script(existenceQuestion(a), sameKey ? QList<QByteArray>{existsAnswer(a, flag)}
                                                  : QList<QByteArray>{existsAnswer(other, gbk("否")), existsAnswer(a, flag)});
    Harness h(*server_);
    h.start({a}, overwrite);
    QVERIFY(h.finish());
    QCOMPARE(h.states(), QStringList{state});
    QCOMPARE(h.queue[0].icon, state == kStateExists ? QueueIcon::Ended : QueueIcon::Queued);
    QCOMPARE(startingWith(server_->received(), "QQCSWJ").size(), state == kStateExists ? 0 : 1);
}

void TestUploadWorker::sizeLimits_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("announced");
    // The largest accepted file is announced; the double refuses to store it, so that the test
    // does not move 500 MB.
    QTest::newRow("500000000") << qint64(500000000) << kStateServerError << true;
    QTest::newRow("500000001") << qint64(500000001) << kStateTooLarge << false;
    QTest::newRow("2 bytes") << qint64(2) << kStateUploaded << true;
    QTest::newRow("1 byte") << qint64(1) << kStateFileError << false;
    QTest::newRow("empty") << qint64(0) << kStateFileError << false;
    QTest::newRow("missing") << qint64(-1) << kStateFileError << false;
}

void TestUploadWorker::sizeLimits()
{
    QFETCH(qint64, size);
    QFETCH(QString, state);
    QFETCH(bool, announced);
    const QString path = size < 0 ? dir_->filePath(QStringLiteral("gone")) : sparseFile(QStringLiteral("f"), size);
    if (size == 500000000)
        server_->abortUpload(gbk("写入失败"));
    Harness h(*server_);
    h.start({item(path, QStringLiteral("f.pdf"))});
    QVERIFY(h.finish());
    QCOMPARE(h.states(), QStringList{state});
    QCOMPARE(startingWith(server_->received(), "QQCSWJ").size(), announced ? 1 : 0);
    // The bar starts from 0 for every file that gets as far as its upload.
    QCOMPARE(h.progress, QList<int>{0});
}

void TestUploadWorker::transferAfterTimeOutSendsNothing()
{
    const QueueItem a = item(file(QStringLiteral("a"), "late"), QStringLiteral("a.pdf"));
    server_->silence(announcement(a, 4, 0));
    Harness h(*server_);
    h.timing.uploadRounds = 10;
    h.start({a});
    QVERIFY(h.finish());
    QCOMPARE(h.states(), QStringList{kStateTimedOut});
    // The server goes on after the worker gave up: nothing more leaves the client.
    server_->pushToClients(gbk("开始传送"));
    server_->pushToClients(gbk("重新传送"));
    QTest::qWait(300);
    QVERIFY(startingWith(server_->received(), "JXCSWJ").isEmpty());
    QVERIFY(!h.upload.fileHandle);
}

void TestUploadWorker::readFailurePartWayIsAFileError()
{
    const QString path = file(QStringLiteral("a"), testfiles::noise(700000, 3));
    const QueueItem a = item(path, QStringLiteral("a.pdf"));
    // The file is opened and announced, then cut short before the server asks for its data.
    server_->silence(announcement(a, 700000, 0));
    Harness h(*server_);
    h.start({a});
    QVERIFY(server_->waitForReceived(announcement(a, 700000, 0)));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite) && f.resize(500000));
    f.close();
    server_->pushToClients(gbk("开始传送"));
    QVERIFY(h.finish());
    QCOMPARE(h.states(), QStringList{kStateFileError});
    QCOMPARE(h.shownStates, (QStringList{kStateUploading, kStateFileError}));
    // A cut file is never sent as if it were whole.
    QVERIFY(startingWith(server_->received(), "JXCSWJ").isEmpty());
    QCOMPARE(h.registrations, 1); // every item handled: the window then finds nothing to register
}

void TestUploadWorker::stopMidUploadClosesTheFileAndRegistersNothing()
{
    const QueueItem a = item(file(QStringLiteral("a"), "abcd"), QStringLiteral("a.pdf"));
    const QueueItem b = item(file(QStringLiteral("b"), "efgh"), QStringLiteral("b.pdf"));
    server_->silence(announcement(a, 4, 0));
    Harness h(*server_);
    h.timing.uploadRounds = 30000; // the wait would last ten minutes
    h.start({a, b});
    QVERIFY(server_->waitForReceived(announcement(a, 4, 0)));
    QTRY_COMPARE_WITH_TIMEOUT(h.states().value(0), kStateUploading, 20000);

    QElapsedTimer t;
    t.start();
    // Not the ten minutes of the wait: a stop is seen at the next poll. A busy machine may take
    // its time for that, far below the wait all the same.
    QVERIFY(h.stop(60000));
    QVERIFY2(t.elapsed() < 60000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!h.upload.fileHandle);
    QCOMPARE(h.states(), (QStringList{kStateUploading, kStateWaiting}));
    QCOMPARE(h.registrations, 0);
    QVERIFY(h.statuses.isEmpty());
    QCOMPARE(startingWith(server_->received(), gbk("WJCZ")).size(), 1);
}

void TestUploadWorker::stopDuringExistenceWait()
{
    const QueueItem a = item(file(QStringLiteral("a"), "abcd"), QStringLiteral("a.pdf"));
    server_->clearScripts();
    server_->silence(existenceQuestion(a));
    Harness h(*server_);
    h.timing.existsRounds = 2000; // 40 s
    h.start({a});
    QVERIFY(server_->waitForReceived(existenceQuestion(a)));
    QVERIFY(h.stop(20000));
    QCOMPARE(h.states(), QStringList{kStateWaiting});
    QCOMPARE(h.registrations, 0);
    QVERIFY(startingWith(server_->received(), "QQCSWJ").isEmpty());
}

void TestUploadWorker::lostConnectionEndsTheWalk_data()
{
    QTest::addColumn<bool>("midUpload");
    QTest::newRow("during the upload") << true;
    QTest::newRow("during the existence question") << false;
}

// The server goes away: nothing can answer any more, so the worker ends at once rather than at
// the end of its waits, with its file closed, the item it was at shown as it stood and nothing
// handed over for registration.
void TestUploadWorker::lostConnectionEndsTheWalk()
{
    QFETCH(bool, midUpload);
    const QueueItem a = item(file(QStringLiteral("a"), testfiles::noise(1300000, 5)), QStringLiteral("a.pdf"));
    const QueueItem b = item(file(QStringLiteral("b"), "bbbb"), QStringLiteral("b.pdf"));
    if (midUpload) {
        server_->disconnectAfterChunks(1);
    } else {
        server_->clearScripts();
        server_->silence(existenceQuestion(a));
    }
    Harness h(*server_);
    h.timing.existsRounds = 30000; // ten minutes each
    h.timing.uploadRounds = 30000;
    h.start({a, b});
    if (!midUpload) {
        QVERIFY(server_->waitForReceived(existenceQuestion(a)));
        server_->disconnectClients();
    }
    QVERIFY(h.finish());
    QCOMPARE(h.states(), (QStringList{midUpload ? kStateUploading : kStateWaiting, kStateWaiting}));
    QCOMPARE(h.registrations, 0);
    QVERIFY(h.statuses.isEmpty());
    QVERIFY(!h.upload.fileHandle);
    QCOMPARE(startingWith(server_->received(), gbk("WJCZ")).size(), 1);
}

void TestUploadWorker::nothingPendingEndsAtOnce()
{
    QueueItem a = item(file(QStringLiteral("a"), "abcd"), QStringLiteral("a.pdf"));
    a.state = kStateRegistered;
    Harness h(*server_);
    h.start({a});
    QVERIFY(h.finish());
    QVERIFY(!h.uploadRunning.load());
    QCOMPARE(h.registrations, 0);
    QVERIFY(startingWith(server_->received(), gbk("WJCZ")).isEmpty());
}

QTEST_GUILESS_MAIN(TestUploadWorker)
#include "tst_uploadworker.moc"

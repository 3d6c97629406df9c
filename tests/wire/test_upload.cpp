// The upload steps with a recording sink: chunks, percent, resend, end and abort words.
#include "recordingsink.h"

#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/timing.h"
#include "wire/transfer.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

using namespace wire;

Q_DECLARE_METATYPE(wire::UploadStep)

namespace {
QByteArray S(const char *utf8) { return gbk(utf8); }

QByteArray pattern(qsizetype n)
{
    QByteArray out(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        out[i] = char((i * 131 + i / 600000) & 0xFF);
    return out;
}

// What the server must receive for one piece of the file.
QByteArray expectedChunk(const QByteArray &data)
{
    const QByteArray frame = "JXCSWJ" + data + "JXCSWJ";
    return frame + "YZWJSJ" + digestText(frame);
}
} // namespace

class TestUpload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void chunksAndPercent();
    void resendRereadsLastChunk();
    void percentOfASmallFileStopsAtAHundred_data();
    void percentOfASmallFileStopsAtAHundred();
    void emptyFile();
    void announcementAndMissingFile();
    void uploadWords_data();
    void uploadWords();
    void abortSetsDoneLast();
    void wordsAfterTheEndSendNothing();
    void fileThatShrinksFailsTheUpload();
    void waitServesWordsMeanwhile();
    void waitTimesOut();
    void lateWordsMeetTheNextAnnouncement();
    void endBeforeTheFirstFrameIsAnEarlierUploads();
    void anUploadIsNamedUntilTheNextAnnouncement();
    void oneTurnAtATime();
    void waitEndsOnLossAndAbandon();
    void abandonFreesTheTurn();
    void asksAfterTheLastFrameGetTheEndFrameAgain();
    void askingWithoutReadingHoldsOneChunk();
    void asksAfterTheEndWaitForRoom();
    void resendWaitsItsTurn();

private:
    Timing timing_;
    QString writeFile(const QByteArray &bytes);
    std::unique_ptr<QTemporaryDir> dir_;
    RecordingSink sink_;
};

void TestUpload::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    sink_.clear();
}

void TestUpload::cleanup() { timing_ = Timing{}; }

QString TestUpload::writeFile(const QByteArray &bytes)
{
    const QString path = dir_->filePath(QStringLiteral("上传.bin"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

void TestUpload::chunksAndPercent()
{
    const QByteArray data = pattern(1300000);
    UploadState state;
    QVERIFY(announceUpload(state, sink_, writeFile(data), "ANNOUNCE"));
    QCOMPARE(state.fileSize, qint64(1300000));

    const QList<qint64> starts{0, 600000, 1200000};
    const QList<qint64> lengths{600000, 600000, 100000};
    const QList<int> percents{0, 46, 92};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(handleUploadWord(state, sink_, S("开始传送")), UploadStep::Sent);
        QCOMPARE(state.percent.load(), percents.at(i));
        QCOMPARE(state.positionBefore, starts.at(i));
        QCOMPARE(sink_.chunks().last(), expectedChunk(data.mid(starts.at(i), lengths.at(i))));
    }
    // The end of the file: a frame without data. The markers alone would pass 100.
    QCOMPARE(handleUploadWord(state, sink_, S("开始传送")), UploadStep::Sent);
    QCOMPARE(sink_.chunks().last(), expectedChunk({}));
    QCOMPARE(state.percent.load(), 100);
    QCOMPARE(sink_.texts(), QList<QByteArray>{"ANNOUNCE"});
    QCOMPARE(sink_.chunks().size(), 4);

    // The end word is only reported: the window closes and marks in its own order.
    QCOMPARE(handleUploadWord(state, sink_, S("传送完成")), UploadStep::Finished);
    QVERIFY(!state.doneFlag);
    QVERIFY(state.fileHandle);
    finishUpload(state);
    QVERIFY(state.doneFlag);
    QVERIFY(!state.failedFlag);
    QVERIFY(!state.fileHandle);
}

void TestUpload::resendRereadsLastChunk()
{
    const QByteArray data = pattern(1300000);
    UploadState state;
    QVERIFY(announceUpload(state, sink_, writeFile(data), "A"));
    handleUploadWord(state, sink_, S("开始传送"));
    handleUploadWord(state, sink_, S("开始传送"));
    QCOMPARE(handleUploadWord(state, sink_, S("重新传送")), UploadStep::Sent);
    QCOMPARE(sink_.chunks().size(), 3);
    QCOMPARE(sink_.chunks().at(2), expectedChunk(data.mid(600000, 600000)));
    QCOMPARE(state.percent.load(), 46);
    QCOMPARE(state.positionBefore, qint64(600000));
    QCOMPARE(state.bytesAcknowledged, qint64(600012));
    // The next chunk goes on after the resent one, counted once.
    handleUploadWord(state, sink_, S("开始传送"));
    QCOMPARE(sink_.chunks().last(), expectedChunk(data.mid(1200000)));
    QCOMPARE(state.percent.load(), 92);
}

// The acknowledged count includes the two 6-byte frame markers, so after the last chunk it
// passes the file size by 12 bytes: 1% or more of a file of up to 1200 bytes.
void TestUpload::percentOfASmallFileStopsAtAHundred_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("1 byte") << qsizetype(1);   // 1300% uncapped
    QTest::newRow("12 bytes") << qsizetype(12); // 200%
    QTest::newRow("1000 bytes") << qsizetype(1000);
    QTest::newRow("1200 bytes") << qsizetype(1200); // 101%, the largest that passes
    QTest::newRow("1201 bytes") << qsizetype(1201);
}

void TestUpload::percentOfASmallFileStopsAtAHundred()
{
    QFETCH(qsizetype, size);
    const QByteArray data = pattern(size);
    UploadState state;
    QVERIFY(announceUpload(state, sink_, writeFile(data), "A"));
    QCOMPARE(handleUploadWord(state, sink_, S("开始传送")), UploadStep::Sent);
    QCOMPARE(state.percent.load(), 0);
    QCOMPARE(sink_.chunks().last(), expectedChunk(data));
    QCOMPARE(handleUploadWord(state, sink_, S("开始传送")), UploadStep::Sent);
    QCOMPARE(sink_.chunks().last(), expectedChunk({}));
    QCOMPARE(state.percent.load(), 100);
}

void TestUpload::emptyFile()
{
    UploadState state;
    QVERIFY(announceUpload(state, sink_, writeFile({}), uploadAnnouncement({"0", S("空.txt"), "0"})));
    QCOMPARE(sink_.texts(), QList<QByteArray>{S("QQCSWJ0QQCSWJ空.txtQQCSWJ0")});
    QCOMPARE(state.fileSize, qint64(0));
    QCOMPARE(handleUploadWord(state, sink_, S("开始传送")), UploadStep::Sent);
    // The frame without data ends the file: a second word gets it again.
    QCOMPARE(handleUploadWord(state, sink_, S("开始传送")), UploadStep::Sent);
    QCOMPARE(sink_.chunks(), (QList<QByteArray>{expectedChunk({}), expectedChunk({})}));
    QCOMPARE(state.percent.load(), 0);
    // The server may ask for the frame again, too.
    QCOMPARE(handleUploadWord(state, sink_, S("重新传送")), UploadStep::Sent);
    QCOMPARE(sink_.chunks(), QList<QByteArray>(3, expectedChunk({})));
}

void TestUpload::announcementAndMissingFile()
{
    UploadState state;
    state.doneFlag = true;
    state.failedFlag = true;
    state.underReviewFlag = true;
    QVERIFY(!announceUpload(state, sink_, dir_->filePath(QStringLiteral("missing.doc")), "A"));
    QVERIFY(sink_.sent.isEmpty());
    QVERIFY(!state.doneFlag && !state.failedFlag && !state.underReviewFlag);

    const QByteArray doc = uploadAnnouncement({"12", S("a.doc"), "0", S("新闻"), S("校园"), " ", S("张三")});
    QCOMPARE(doc, S("QQCSWJ12QQCSWJa.docQQCSWJ0QQCSWJ新闻QQCSWJ校园QQCSWJ QQCSWJ张三"));
}

void TestUpload::uploadWords_data()
{
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<bool>("knowsIncomplete");
    QTest::addColumn<UploadStep>("result");
    QTest::addColumn<bool>("underReview");
    const auto A = UploadStep::AbortWord;
    QTest::newRow("文件不存在") << S("文件不存在") << false << A << false;
    QTest::newRow("写文件错") << S("写文件错") << false << A << false;
    QTest::newRow("写入失败") << S("写入失败") << false << A << false;
    QTest::newRow("服务器忙") << S("服务器忙") << false << A << false;
    QTest::newRow("文件正在审核") << S("文件正在审核") << false << A << true;
    QTest::newRow("文件正在修改") << S("文件正在修改") << false << A << false;
    QTest::newRow("信息不全, submission window") << S("信息不全") << true << A << false;
    QTest::newRow("信息不全, other windows") << S("信息不全") << false << UploadStep::NotMine << false;
    QTest::newRow("unknown word") << S("开始传送X") << true << UploadStep::NotMine << false;
}

void TestUpload::uploadWords()
{
    QFETCH(QByteArray, word);
    QFETCH(bool, knowsIncomplete);
    QFETCH(UploadStep, result);
    QFETCH(bool, underReview);
    UploadState state;
    QVERIFY(announceUpload(state, sink_, writeFile("data"), "A"));
    QCOMPARE(handleUploadWord(state, sink_, word, knowsIncomplete), result);
    // Reported, not yet applied: the window shows its box and sets the flags in its order.
    QVERIFY(!state.doneFlag && !state.failedFlag && !state.underReviewFlag);
    QVERIFY(state.fileHandle);
    QCOMPARE(isUploadAbortWord(word, knowsIncomplete), result == UploadStep::AbortWord);
    const bool aborted = result == UploadStep::AbortWord;
    if (aborted)
        abortUpload(state, *uploadAbortOf(word, knowsIncomplete));
    QCOMPARE(state.doneFlag.load(), aborted);
    QCOMPARE(state.failedFlag.load(), aborted);
    QCOMPARE(state.underReviewFlag.load(), underReview);
    QCOMPARE(!state.fileHandle, aborted);
    QCOMPARE(sink_.sent.size(), 1); // the announcement only
}

// The waiting side reads the other flags once it sees doneFlag: they must already be set.
void TestUpload::abortSetsDoneLast()
{
    UploadState state;
    std::atomic<int> round{0};
    std::atomic<int> checked{0};
    std::atomic<int> badReads{0};
    constexpr int kRounds = 2000;
    std::thread watcher([&] {
        while (checked < kRounds) {
            const int r = round;
            if (r == checked || !state.doneFlag)
                continue;
            if (!state.failedFlag || !state.underReviewFlag)
                ++badReads;
            checked = r;
        }
    });
    const QByteArray word = S("文件正在审核");
    for (int i = 1; i <= kRounds; ++i) {
        state.doneFlag = false;
        state.failedFlag = false;
        state.underReviewFlag = false;
        round = i;
        abortUpload(state, *uploadAbortOf(word));
        while (checked < i) // the next round may reset the flags only once this one is read
            QThread::yieldCurrentThread();
    }
    watcher.join();
    QCOMPARE(badReads.load(), 0);
}

void TestUpload::wordsAfterTheEndSendNothing()
{
    UploadState state;
    QVERIFY(announceUpload(state, sink_, writeFile("data"), "A"));
    abortUpload(state, UploadAbort::ServerBusy);
    sink_.clear();
    QCOMPARE(handleUploadWord(state, sink_, S("开始传送")), UploadStep::NothingToSend);
    QCOMPARE(handleUploadWord(state, sink_, S("重新传送")), UploadStep::NothingToSend);
    QVERIFY(sink_.sent.isEmpty());
    QVERIFY(state.failedFlag);
}

// A cut file must not reach the server as if it had ended. The chunk after the one sent is
// read ahead, so the cut shows one chunk later: the second chunk was read before it.
void TestUpload::fileThatShrinksFailsTheUpload()
{
    const QByteArray data = pattern(1300000);
    const QString path = writeFile(data);
    UploadState state;
    QVERIFY(announceUpload(state, sink_, path, "A"));
    handleUploadWord(state, sink_, S("开始传送"));
    QCOMPARE(sink_.chunks().size(), 1);
    QVERIFY(QFile::resize(path, 650000));
    handleUploadWord(state, sink_, S("开始传送"));
    QCOMPARE(sink_.chunks().size(), 2);
    QCOMPARE(sink_.chunks().at(1), expectedChunk(data.mid(600000, 600000)));
    QVERIFY(!state.doneFlag);
    QCOMPARE(handleUploadWord(state, sink_, S("开始传送")), UploadStep::ReadFailed);
    QCOMPARE(sink_.chunks().size(), 2);
    QVERIFY(state.doneFlag);
    QVERIFY(state.readFailedFlag);
    // Not the server's refusal: the windows name the local file instead.
    QVERIFY(!state.failedFlag);
    QVERIFY(!state.underReviewFlag);
    QVERIFY(!state.fileHandle);
    QCOMPARE(handleUploadWord(state, sink_, S("重新传送")), UploadStep::NothingToSend);
}

void TestUpload::waitServesWordsMeanwhile()
{
    timing_.uploadPollMs = 1;
    timing_.uploadRounds = 60000; // generous: the end word ends the wait
    UploadState state;
    QVERIFY(announceUpload(state, sink_, writeFile(pattern(10)), "A"));
    // The server's words arrive as events while the caller waits.
    QTimer::singleShot(5, this, [&] { handleUploadWord(state, sink_, S("开始传送")); });
    QTimer::singleShot(10, this, [&] {
        if (handleUploadWord(state, sink_, S("传送完成")) == UploadStep::Finished)
            finishUpload(state);
    });
    UploadTurn turn(state);
    QCOMPARE(turn.wait(sink_, timing_), UploadWaitEnd::Done);
    QCOMPARE(sink_.chunks(), QList<QByteArray>{expectedChunk(pattern(10))});
    QVERIFY(!state.failedFlag);
}

void TestUpload::waitTimesOut()
{
    timing_.uploadPollMs = 1;
    timing_.uploadRounds = 20;
    UploadState state;
    QVERIFY(announceUpload(state, sink_, writeFile("x"), "A"));
    UploadTurn turn(state);
    QCOMPARE(turn.wait(sink_, timing_), UploadWaitEnd::TimedOut);
    // Nothing changed: a late word is still served.
    QVERIFY(state.fileHandle);
    handleUploadWord(state, sink_, S("开始传送"));
    QCOMPARE(sink_.chunks(), QList<QByteArray>{expectedChunk("x")});
}

// One upload at a time: while an action holds the state, a second click gets no turn; once it
// has let go, the next one does.
void TestUpload::oneTurnAtATime()
{
    UploadState state;
    {
        UploadTurn first(state);
        QVERIFY(first.held());
        UploadTurn second(state);
        QVERIFY(!second.held());
    }
    UploadTurn again(state);
    QVERIFY(again.held());
}

// A wait ends at once when its connection is lost, and when the window gives its waits up,
// whatever comes for the state afterwards; an end that came before a loss still counts.
void TestUpload::waitEndsOnLossAndAbandon()
{
    struct Sink : RecordingSink {
        bool connected = true;
        bool isConnected() const override { return connected; }
    } sink;
    timing_.uploadPollMs = 5;
    timing_.uploadRounds = 120000; // ten minutes: only the loss or the abandon can end it
    const QString path = writeFile(pattern(10));

    UploadState lostState;
    QVERIFY(announceUpload(lostState, sink, path, "A"));
    QTimer::singleShot(1, this, [&] { sink.connected = false; });
    {
        UploadTurn turn(lostState);
        QCOMPARE(turn.wait(sink, timing_), UploadWaitEnd::Lost);
    }
    finishUpload(lostState);
    {
        UploadTurn turn(lostState);
        QCOMPARE(turn.wait(sink, timing_), UploadWaitEnd::Done);
    }

    // The window closes while its wait runs; before the wait looks again, another upload on the
    // same state has ended well. The closed window's wait must not take that end for its own.
    sink.connected = true;
    UploadState state;
    QVERIFY(announceUpload(state, sink, path, "A"));
    QTimer::singleShot(1, this, [&] {
        abandonUploadWaits(state);
        QVERIFY(!state.fileHandle);
        QVERIFY(announceUpload(state, sink, path, "B"));
        finishUpload(state);
    });
    UploadTurn turn(state);
    QCOMPARE(turn.wait(sink, timing_), UploadWaitEnd::Abandoned);
}

// A window that closes gives its turn up at once: the window opened next (while the closed one's
// wait is still further down the stack) takes it, and the given-up turn, when its wait finally
// returns, does not free a turn that is not its own any more.
void TestUpload::abandonFreesTheTurn()
{
    UploadState state;
    auto closed = std::make_unique<UploadTurn>(state);
    QVERIFY(closed->held());
    abandonUploadWaits(state);
    {
        UploadTurn next(state);
        QVERIFY(next.held());
        UploadTurn secondClick(state);
        QVERIFY(!secondClick.held());
    }
    UploadTurn later(state);
    QVERIFY(later.held());
    closed.reset();
    UploadTurn meanwhile(state);
    QVERIFY(!meanwhile.held());
}

// A word of an upload that timed out may come while the worker announces the next file: every
// chunk that goes out is still a whole, correctly digested piece of the file. The two sides take
// turns by a handshake, whichever thread the processor favours: after each announcement the
// worker waits until a word has been served on it, then announces the next one while the words
// for the last one go on, so every announcement meets words.
// A server that works one request at a time ends an upload given up on our side only when it
// reads the next announcement: that "传送完成" comes before any frame of the new upload and
// must not end it.
void TestUpload::endBeforeTheFirstFrameIsAnEarlierUploads()
{
    UploadState state;
    QVERIFY(announceUpload(state, sink_, writeFile("first"), "A"));
    QCOMPARE(handleUploadWord(state, sink_, S("开始传送")), UploadStep::Sent);
    // The wait for A ends without its end; B is announced, and A's end comes only now.
    QVERIFY(announceUpload(state, sink_, writeFile("second"), "B"));
    QCOMPARE(handleUploadWord(state, sink_, S("传送完成")), UploadStep::EarlyEnd);
    QVERIFY(!takesFinishedWord(state));
    QVERIFY(!state.doneFlag);
    QVERIFY(state.fileHandle);
    // Once B's first frame has gone out, its end is taken.
    QCOMPARE(handleUploadWord(state, sink_, S("开始传送")), UploadStep::Sent);
    QCOMPARE(sink_.chunks().last(), expectedChunk("second"));
    QCOMPARE(handleUploadWord(state, sink_, S("传送完成")), UploadStep::Finished);
    // Even an empty file sends a frame before the server can say it has it all.
    QVERIFY(announceUpload(state, sink_, writeFile({}), "C"));
    QCOMPARE(handleUploadWord(state, sink_, S("传送完成")), UploadStep::EarlyEnd);
    QCOMPARE(handleUploadWord(state, sink_, S("开始传送")), UploadStep::Sent);
    QCOMPARE(handleUploadWord(state, sink_, S("传送完成")), UploadStep::Finished);
}

void TestUpload::anUploadIsNamedUntilTheNextAnnouncement()
{
    UploadState state;
    QVERIFY(!openUpload(state));
    QVERIFY(announceUpload(state, sink_, writeFile("first"), "A"));
    const std::optional<quint64> a = openUpload(state);
    QVERIFY(a);
    QVERIFY(stillOpen(state, *a));
    // Given up and followed by the next announcement: the name is no longer the current one.
    QVERIFY(announceUpload(state, sink_, writeFile("second"), "B"));
    QVERIFY(!stillOpen(state, *a));
    const std::optional<quint64> b = openUpload(state);
    QVERIFY(b && *b != *a);
    QVERIFY(stillOpen(state, *b));
    // Closed, it is no one's any more.
    closeUploadFile(state);
    QVERIFY(!stillOpen(state, *b));
    QVERIFY(!openUpload(state));
}

void TestUpload::lateWordsMeetTheNextAnnouncement()
{
    // Every chunk must be one of the file's pieces (or the end), whole and with its digest.
    struct CheckingSink : MessageSink {
        QList<QByteArray> valid;
        std::atomic<int> chunks{0};
        std::atomic<int> bad{0};
        void sendText(const QByteArray &) override {}
        void sendBytes(const QByteArray &chunk) override
        {
            ++chunks;
            if (!valid.contains(chunk))
                ++bad;
        }
    } sink;
    const QByteArray file = pattern(1300000);
    for (qsizetype offset = 0; offset < file.size(); offset += kUploadChunkBytes)
        sink.valid << expectedChunk(file.mid(offset, kUploadChunkBytes));
    sink.valid << expectedChunk({});
    const QString path = writeFile(file);
    UploadState state;
    constexpr int kAnnouncements = 200;
    std::atomic<int> announced{0};     // announcements the worker has finished
    std::atomic<int> servedAfter{0};   // the last announcement a served word surely followed
    std::atomic<bool> announcing{true};
    std::thread worker([&] {
        for (int i = 1; i <= kAnnouncements; ++i) {
            announceUpload(state, sink, path, "A");
            announced = i;
            while (servedAfter < i)
                std::this_thread::yield();
        }
        announcing = false;
    });
    // The first word after each announcement finds a fresh file and must send its first chunk;
    // the next ones may meet the announcement that follows.
    constexpr int kWordsPerAnnouncement = 3;
    int firstChunksSent = 0;
    int lastSeen = 0;
    int wordsOnIt = 0;
    while (announcing) {
        const int after = announced;
        if (after != lastSeen) {
            lastSeen = after;
            wordsOnIt = 0;
        }
        if (after == 0 || wordsOnIt == kWordsPerAnnouncement) {
            std::this_thread::yield();
            continue;
        }
        const UploadStep step = handleUploadWord(state, sink, S("开始传送"));
        if (++wordsOnIt == 1) {
            if (step == UploadStep::Sent)
                ++firstChunksSent;
            servedAfter = after;
        }
    }
    worker.join();
    QCOMPARE(firstChunksSent, kAnnouncements);
    QVERIFY(sink.chunks >= kAnnouncements);
    QCOMPARE(sink.bad.load(), 0);
}

// The file has nothing after the frame without data: each ask after it gets that frame again,
// exactly one, and so does a resend, even when the file has grown since it was announced.
void TestUpload::asksAfterTheLastFrameGetTheEndFrameAgain()
{
    const QByteArray data = pattern(1200000);
    const QString path = writeFile(data);
    UploadState state;
    QVERIFY(announceUpload(state, sink_, path, "A"));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(handleUploadWord(state, sink_, S("开始传送")), UploadStep::Sent);
    QCOMPARE(sink_.chunks().last(), expectedChunk({}));
    sink_.clear();
    {
        QFile grown(path);
        QVERIFY(grown.open(QIODevice::Append));
        QCOMPARE(grown.write("more"), qint64(4));
    }
    for (int i = 1; i <= 100; ++i) {
        QCOMPARE(handleUploadWord(state, sink_, S("开始传送")), UploadStep::Sent);
        QCOMPARE(sink_.sent.size(), i);
    }
    QCOMPARE(handleUploadWord(state, sink_, S("重新传送")), UploadStep::Sent);
    QCOMPARE(sink_.chunks(), QList<QByteArray>(101, expectedChunk({})));
    QVERIFY(sink_.texts().isEmpty());
    QCOMPARE(state.percent.load(), 100);
}

namespace {
// A connection whose peer does not read: everything sent stays pending until drain().
struct StuckSink : RecordingSink {
    qint64 pending = 0;
    std::function<void()> resume;
    void sendBytes(const QByteArray &bytes) override
    {
        RecordingSink::sendBytes(bytes);
        pending += bytes.size();
    }
    qint64 bytesPending() const override { return pending; }
    void whenDrained(std::function<void()> r) override { resume = std::move(r); }
    void drain()
    {
        pending = 0;
        if (auto r = std::exchange(resume, nullptr))
            r();
    }
};
} // namespace

// A server that asks for chunk after chunk without reading them gets one; the words that came
// meanwhile (a few of them) are served, in order, as the connection drains.
void TestUpload::askingWithoutReadingHoldsOneChunk()
{
    const QByteArray data = pattern(6000000);
    StuckSink sink;
    UploadState state;
    QVERIFY(announceUpload(state, sink, writeFile(data), "A"));
    QCOMPARE(handleUploadWord(state, sink, S("开始传送")), UploadStep::Sent);
    for (int i = 0; i < 50; ++i)
        QCOMPARE(handleUploadWord(state, sink, S("开始传送")), UploadStep::Deferred);
    QCOMPARE(sink.chunks().size(), 1);
    QCOMPARE(state.deferredResends.size(), kMaxDeferredUploadWords);
    QVERIFY(sink.resume);
    for (int i = 1; i <= kMaxDeferredUploadWords; ++i) {
        sink.drain();
        QCOMPARE(sink.chunks().size(), i + 1); // one per drain: the next waits for room again
        QCOMPARE(sink.chunks().last(), expectedChunk(data.mid(i * kUploadChunkBytes, kUploadChunkBytes)));
    }
    QVERIFY(!sink.resume);
    QVERIFY(state.deferredResends.isEmpty());
    // Read on where it stopped.
    sink.drain();
    QCOMPARE(handleUploadWord(state, sink, S("开始传送")), UploadStep::Sent);
    QCOMPARE(sink.chunks().last(), expectedChunk(data.mid(5 * kUploadChunkBytes, kUploadChunkBytes)));
}

// Asks after the end that come while the connection still holds what it was given wait their
// turn like any other: a server that asks without reading finds the client holding a few.
void TestUpload::asksAfterTheEndWaitForRoom()
{
    StuckSink sink;
    UploadState state;
    QVERIFY(announceUpload(state, sink, writeFile(pattern(10)), "A"));
    QCOMPARE(handleUploadWord(state, sink, S("开始传送")), UploadStep::Sent);
    sink.drain();
    QCOMPARE(handleUploadWord(state, sink, S("开始传送")), UploadStep::Sent); // the end, not yet gone
    for (int i = 0; i < 50; ++i)
        QCOMPARE(handleUploadWord(state, sink, S("开始传送")), UploadStep::Deferred);
    QCOMPARE(sink.chunks(), (QList<QByteArray>{expectedChunk(pattern(10)), expectedChunk({})}));
    for (int i = 1; i <= kMaxDeferredUploadWords; ++i) {
        sink.drain();
        QCOMPARE(sink.chunks().size(), 2 + i);
        QCOMPARE(sink.chunks().last(), expectedChunk({}));
    }
    sink.drain();
    QCOMPARE(sink.chunks().size(), 2 + kMaxDeferredUploadWords);
    QCOMPARE(state.percent.load(), 100);
}

// A resend that comes behind a waiting word is served after it, and the end of the upload drops
// what still waits.
void TestUpload::resendWaitsItsTurn()
{
    const QByteArray data = pattern(2000000);
    StuckSink sink;
    UploadState state;
    QVERIFY(announceUpload(state, sink, writeFile(data), "A"));
    QCOMPARE(handleUploadWord(state, sink, S("开始传送")), UploadStep::Sent);
    QCOMPARE(handleUploadWord(state, sink, S("开始传送")), UploadStep::Deferred);
    QCOMPARE(handleUploadWord(state, sink, S("重新传送")), UploadStep::Deferred);
    QCOMPARE(handleUploadWord(state, sink, S("开始传送")), UploadStep::Deferred);
    sink.drain();
    sink.drain();
    QCOMPARE(sink.chunks(), (QList<QByteArray>{expectedChunk(data.left(600000)), expectedChunk(data.mid(600000, 600000)),
                                               expectedChunk(data.mid(600000, 600000))}));
    abortUpload(state, UploadAbort::ServerBusy);
    sink.drain();
    QCOMPARE(sink.chunks().size(), 3);
    QVERIFY(state.deferredResends.isEmpty());
}

QTEST_GUILESS_MAIN(TestUpload)
#include "test_upload.moc"

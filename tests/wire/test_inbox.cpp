// The inbox: calls posted from other threads run on the inbox's own thread, each thread's in the
// order it posted them, also while one of them holds a nested event loop open.
#include "wire/inbox.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class TestInbox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void postsFromManyThreadsRunHereInOrder();
    void aCallHoldingANestedLoopLetsLaterCallsRun();
    void runReturnsOnceTheCallHasRun();
    void callsLeftWhenTheInboxGoesAreDropped();
};

void TestInbox::postsFromManyThreadsRunHereInOrder()
{
    wire::Inbox inbox;
    constexpr int kThreads = 4;
    constexpr int kPosts = 500;
    std::vector<std::vector<int>> seen(kThreads); // touched on this thread only
    bool wrongThread = false;
    QThread *const here = QThread::currentThread();
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i)
                inbox.post([&, t, i] {
                    wrongThread = wrongThread || QThread::currentThread() != here;
                    seen[static_cast<size_t>(t)].push_back(i);
                });
        });
    for (std::thread &p : posters)
        p.join();
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(seen.begin(), seen.end(),
                                         [](const std::vector<int> &s) { return s.size() == kPosts; }),
                             10000);
    QVERIFY(!wrongThread);
    for (const std::vector<int> &s : seen)
        QVERIFY(std::is_sorted(s.begin(), s.end()));
}

void TestInbox::aCallHoldingANestedLoopLetsLaterCallsRun()
{
    // A call that opens a modal box runs a nested event loop; what is posted meanwhile must run
    // inside it, or the box's own answer would never come.
    wire::Inbox inbox;
    QStringList order;
    inbox.post([&] {
        order << QStringLiteral("outer begins");
        QEventLoop nested;
        std::thread([&] {
            inbox.post([&] {
                order << QStringLiteral("inner");
                nested.quit();
            });
        }).join();
        QTimer::singleShot(5000, &nested, &QEventLoop::quit); // a fault ends the wait, not the run
        nested.exec();
        order << QStringLiteral("outer ends");
    });
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 3, 10000);
    QCOMPARE(order, (QStringList{QStringLiteral("outer begins"), QStringLiteral("inner"),
                                 QStringLiteral("outer ends")}));
}

void TestInbox::runReturnsOnceTheCallHasRun()
{
    wire::Inbox inbox;
    std::atomic<bool> returned{false};
    int value = 0; // written on this thread by the call, read by the other after run()
    int readBack = -1;
    std::thread other([&] {
        inbox.run([&] { value = 42; });
        readBack = value;
        returned.store(true);
    });
    QTRY_VERIFY_WITH_TIMEOUT(returned.load(), 10000);
    other.join();
    QCOMPARE(readBack, 42);
    // On its own thread run() calls at once.
    inbox.run([&] { value = 7; });
    QCOMPARE(value, 7);
}

void TestInbox::callsLeftWhenTheInboxGoesAreDropped()
{
    bool ran = false;
    {
        wire::Inbox inbox;
        std::thread([&] { inbox.post([&] { ran = true; }); }).join();
    }
    QTest::qWait(50);
    QVERIFY(!ran);
}

QTEST_GUILESS_MAIN(TestInbox)
#include "test_inbox.moc"

// The upload worker's handle: it runs the work on a thread of its own, and a stop (or the
// handle's end) makes the work return at its next poll and waits for it.
#include "core/workerthread.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

class WorkerThreadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runsTheWorkOnItsOwnThread()
    {
        std::atomic<bool> ranElsewhere{false};
        const QThread *ui = QThread::currentThread();
        core::WorkerThread worker([&](const core::StopToken &) { ranElsewhere = QThread::currentThread() != ui; });
        QSignalSpy finished(&worker, &core::WorkerThread::finished);
        worker.start();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(ranElsewhere.load());
        QVERIFY(!worker.isRunning());
        worker.start(); // once only
        QTest::qWait(50);
        QCOMPARE(finished.size(), 1);
    }

    void endOfTheHandleStopsAPollingWorkerAndWaits()
    {
        std::atomic<int> polls{0};
        std::atomic<bool> returned{false};
        QElapsedTimer clock;
        {
            core::WorkerThread worker([&](const core::StopToken &stop) {
                // As the upload waits poll: a long wait, ended early by the stop.
                for (int round = 0; round < 30000 && stop.sleepFor(20); ++round)
                    ++polls;
                returned = true;
            });
            worker.start();
            QTRY_VERIFY_WITH_TIMEOUT(polls.load() > 2, 20000);
            QVERIFY(worker.isRunning());
            clock.start();
        } // the handle goes: stop, then wait
        QVERIFY(returned.load());
        // Not the ten minutes of the wait: a busy machine may take its time, far below that.
        QVERIFY2(clock.elapsed() < 60000, "the worker saw the stop at its next poll");
    }

    void stopIsSeenByAWorkerThatChecksTheFlag()
    {
        std::atomic<bool> sawStop{false};
        core::WorkerThread worker([&](const core::StopToken &stop) {
            while (!stop.stopRequested())
                QThread::msleep(1);
            sawStop = true;
        });
        worker.start();
        QTRY_VERIFY(worker.isRunning());
        worker.stop();
        QVERIFY(sawStop.load());
        QVERIFY(!worker.isRunning());
        QVERIFY(worker.stopRequested());
        worker.stop(); // again: nothing more to do
    }

    // A handle that was never started runs its work neither when stopped nor when it goes,
    // and says nothing finished.
    void aHandleNeverStartedNeverRunsItsWork()
    {
        std::atomic<bool> ran{false};
        bool finished = false;
        auto worker = std::make_unique<core::WorkerThread>([&](const core::StopToken &) { ran = true; });
        QObject::connect(worker.get(), &core::WorkerThread::finished, worker.get(), [&] { finished = true; });
        worker->stop();
        QVERIFY(worker->stopRequested());
        worker.reset();
        QCoreApplication::processEvents();
        QVERIFY(!ran.load());
        QVERIFY(!finished);
    }

    // As when a second submission replaces the handle of the first: the work has returned and
    // its thread has ended, but this thread has not yet run its events. The handle goes without
    // racing the thread's last act, and the finished call that act left is dropped unrun.
    void handleDroppedAfterTheWorkEndedBeforeItsEventsRan()
    {
        std::atomic<bool> ran{false};
        bool finished = false;
        QObject receiver;
        auto worker = std::make_unique<core::WorkerThread>([&](const core::StopToken &) { ran = true; });
        QObject::connect(worker.get(), &core::WorkerThread::finished, &receiver, [&] { finished = true; });
        worker->start();
        // No events run here, so the thread's last act waits unseen.
        QElapsedTimer clock;
        clock.start();
        while (worker->isRunning() && clock.elapsed() < 60000)
            QThread::msleep(1);
        QVERIFY(!worker->isRunning());
        worker.reset();
        QCoreApplication::processEvents();
        QVERIFY(ran.load());
        QVERIFY(!finished);
    }

    void sleepForSleepsWhileNoStopIsAsked()
    {
        core::StopToken token;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(token.sleepFor(30));
        QVERIFY(clock.elapsed() >= 25);
    }
};

QTEST_MAIN(WorkerThreadTest)
#include "tst_workerthread.moc"

#pragma once
// The handle of a worker thread (the submission window's upload worker): it owns the thread,
// and stops it cooperatively. A stop sets a flag that the worker checks at every poll; the
// handle then waits until the worker has returned. Destroying the handle stops the worker, so
// a window that goes while an upload runs never leaves a thread behind that reads its state.
//
//     WorkerThread worker([&](const StopToken &stop) {
//         while (!stop.stopRequested() && !done) { ... stop.sleepFor(timing.uploadPollMs); }
//     });
//     worker.start();
//
// The worker shares only atomics (and locked values) with the user-interface thread, and
// changes widgets only through queued calls.
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace core {

class StopToken {
public:
    bool stopRequested() const { return flag_.load(std::memory_order_acquire); }
    // Sleeps up to ms, in short steps so that a stop is seen soon; false when a stop was asked.
    bool sleepFor(int ms) const;

private:
    friend class WorkerThread;
    std::atomic<bool> flag_{false};
};

class WorkerThread : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(const StopToken &stop)>;

    explicit WorkerThread(Work work, QObject *parent = nullptr);
    ~WorkerThread() override; // stop()

    // Starts the work once; a handle whose work has run (or is running) does not start it again.
    void start();
    // Asks the worker to stop and waits until it has returned. Safe to call more than once, from
    // the thread that owns the handle; never from the worker itself.
    void stop();
    bool isRunning() const;
    bool stopRequested() const { return token_.stopRequested(); }

Q_SIGNALS:
    // The work has returned; delivered on the handle's own thread.
    void finished();

private:
    Work work_;
    StopToken token_;
    std::unique_ptr<QThread> thread_;
    bool started_ = false;
};

} // namespace core

#pragma once
// Calls handed to the thread an object lives on. Any thread posts a call; the inbox's thread
// runs the calls from its event loop, in the order they were posted. The calls wait in a queue
// under a standard mutex and the thread is woken through an eventfd watched by a socket notifier,
// so every handover is visible to ThreadSanitizer: Qt's own cross-thread calls (postEvent and
// queued invokeMethod included) lock with futexes that it cannot see, and it then reports the
// work they hand over, and Qt's event queue itself, as races. Where no eventfd can be had, a
// plain posted event wakes the thread instead.
#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

class QSocketNotifier;

namespace wire {

class Inbox : public QObject {
public:
    explicit Inbox(QObject *parent = nullptr);
    ~Inbox() override;

    // Thread-safe. Calls still waiting when the inbox is destroyed are dropped, unrun.
    void post(std::function<void()> call);
    // Runs call on the inbox's thread and returns when it has run (directly when called there).
    // The inbox's thread must be running its event loop.
    void run(const std::function<void()> &call);

protected:
    bool event(QEvent *e) override;

private:
    void drain();
    void takeWake();

    std::mutex lock_;
    std::deque<std::function<void()>> calls_;
    bool wakePosted_ = false; // one wake at a time is enough
    int wakeFd_ = -1;         // the eventfd a post writes to; -1 when posted events wake instead
    QSocketNotifier *wakeNotifier_ = nullptr;
};

} // namespace wire

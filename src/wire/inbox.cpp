#include "wire/inbox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <condition_variable>

namespace wire {

namespace {
const QEvent::Type kWake = static_cast<QEvent::Type>(QEvent::registerEventType());
}

Inbox::Inbox(QObject *parent)
    : QObject(parent)
{
}

Inbox::~Inbox() = default;

void Inbox::post(std::function<void()> call)
{
    QEvent *wake = nullptr;
    {
        const std::lock_guard<std::mutex> lock(lock_);
        calls_.push_back(std::move(call));
        if (wakePosted_)
            return;
        wakePosted_ = true;
        // A plain event that carries nothing of ours; made under the lock that event() takes
        // before looking at it, so that its making is seen to come first.
        wake = new QEvent(kWake);
    }
    QCoreApplication::postEvent(this, wake);
}

void Inbox::run(const std::function<void()> &call)
{
    if (QThread::currentThread() == thread()) {
        call();
        return;
    }
    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;
    post([&] {
        call();
        const std::lock_guard<std::mutex> lock(doneLock);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock<std::mutex> lock(doneLock);
    doneSignal.wait(lock, [&] { return done; });
}

bool Inbox::event(QEvent *e)
{
    {
        const std::lock_guard<std::mutex> lock(lock_); // see post()
    }
    if (e->type() != kWake)
        return QObject::event(e);
    drain();
    return true;
}

void Inbox::drain()
{
    // One call at a time, taken from the front: a call that runs a nested event loop (a modal
    // box) lets the calls behind it run there, still in order.
    for (;;) {
        std::function<void()> call;
        {
            const std::lock_guard<std::mutex> lock(lock_);
            // A post made while this call runs wakes the thread again, for a nested loop.
            wakePosted_ = false;
            if (calls_.empty())
                return;
            call = std::move(calls_.front());
            calls_.pop_front();
        }
        call();
    }
}

} // namespace wire

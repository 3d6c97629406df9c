#include "wire/inbox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QThread>

#include <condition_variable>
#include <cstdint>

#if defined(Q_OS_LINUX)
#include <sys/eventfd.h>
#include <unistd.h>
#endif

namespace wire {

namespace {
const QEvent::Type kWake = static_cast<QEvent::Type>(QEvent::registerEventType());
}

Inbox::Inbox(QObject *parent)
    : QObject(parent)
{
#if defined(Q_OS_LINUX)
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ >= 0) {
        wakeNotifier_ = new QSocketNotifier(static_cast<qintptr>(wakeFd_), QSocketNotifier::Read, this);
        connect(wakeNotifier_, &QSocketNotifier::activated, this, [this] { takeWake(); });
    }
#endif
}

Inbox::~Inbox()
{
#if defined(Q_OS_LINUX)
    if (wakeFd_ >= 0) {
        delete wakeNotifier_; // before its descriptor goes
        ::close(wakeFd_);
    }
#endif
}

void Inbox::post(std::function<void()> call)
{
    QEvent *wake = nullptr;
    {
        const std::lock_guard<std::mutex> lock(lock_);
        calls_.push_back(std::move(call));
        if (wakePosted_)
            return;
        wakePosted_ = true;
        if (wakeFd_ < 0) {
            // A plain event that carries nothing of ours; made under the lock that event()
            // takes before looking at it, so that its making is seen to come first.
            wake = new QEvent(kWake);
        }
    }
#if defined(Q_OS_LINUX)
    if (wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        // Cannot fill up: the counter only overflows after 2^64 - 1 wakes nobody took.
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
        return;
    }
#endif
    QCoreApplication::postEvent(this, wake);
}

void Inbox::takeWake()
{
#if defined(Q_OS_LINUX)
    std::uint64_t count = 0;
    // Clears the counter before the calls run, so that a post made while one of them runs (in a
    // nested event loop, say) wakes the thread again.
    [[maybe_unused]] const ssize_t got = ::read(wakeFd_, &count, sizeof count);
#endif
    drain();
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

#include "core/workerthread.h"

#include "wire/inbox.h"

#include <QThread>

#include <algorithm>

namespace core {

namespace {
constexpr int kStopCheckMs = 10;
}

bool StopToken::sleepFor(int ms) const
{
    int left = ms;
    while (left > 0) {
        if (stopRequested())
            return false;
        const int step = std::min(left, kStopCheckMs);
        QThread::msleep(static_cast<unsigned long>(step));
        left -= step;
    }
    return !stopRequested();
}

WorkerThread::WorkerThread(Work work, QObject *parent)
    : QObject(parent)
    , work_(std::move(work))
    , inbox_(new wire::Inbox(this))
{
}

WorkerThread::~WorkerThread() { stop(); }

void WorkerThread::start()
{
    if (started_)
        return;
    started_ = true;
    thread_.reset(QThread::create([this] {
        work_(token_);
        // Through the inbox, not a queued signal: ThreadSanitizer sees this handover. The
        // handle waits for the thread's very end, so that isRunning() is false from then on.
        inbox_->post([this] {
            thread_->wait();
            Q_EMIT finished();
        });
        // Last, after the post too: a handle that goes before its thread's events ran closes
        // the inbox this post wrote to.
        workReturned_.store(true, std::memory_order_release);
    }));
    thread_->start();
}

void WorkerThread::stop()
{
    token_.flag_.store(true, std::memory_order_release);
    if (!thread_)
        return;
    thread_->wait();
    (void)workReturned_.load(std::memory_order_acquire);
}

bool WorkerThread::isRunning() const { return thread_ && thread_->isRunning(); }

} // namespace core

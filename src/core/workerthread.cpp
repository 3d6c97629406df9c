#include "core/workerthread.h"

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
{
}

WorkerThread::~WorkerThread() { stop(); }

void WorkerThread::start()
{
    if (started_)
        return;
    started_ = true;
    thread_.reset(QThread::create([this] { work_(token_); }));
    connect(thread_.get(), &QThread::finished, this, &WorkerThread::finished);
    thread_->start();
}

void WorkerThread::stop()
{
    token_.flag_.store(true, std::memory_order_release);
    if (thread_)
        thread_->wait();
}

bool WorkerThread::isRunning() const { return thread_ && thread_->isRunning(); }

} // namespace core

#pragma once
// The upload worker: runs on a thread of its own and walks the queue once. For each waiting
// item it asks the server whether the file is already there ("WJCZ"), announces the file and
// waits until the receive handler reports the end of the transfer; when every item has been
// handled it hands the registration to the window.
//
// It shares only the window's state (atomics, and the existence answer stored as one unit)
// with the receive handler, sends through the connection's thread-safe send, and shows what it
// does only through calls queued to the window's thread; it never touches a widget. It reads
// the queue from the copy it was given when the submission started: while it runs, nothing
// can add to the queue or empty it.
//
// Nothing it touches belongs to the window: the calls go through an inbox the worker owns, and
// a call that finds the window gone (or forgotten, forgetView) is dropped unrun. A lost
// connection ends its waits at once, like a stop: nothing more can reach the server.
#include "submission/uploadqueue.h"

#include "core/existsreply.h"

#include "wire/inbox.h"
#include "wire/serverconnection.h"
#include "wire/timing.h"
#include "wire/transfer.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace submission {

constexpr qint64 kLargestUpload = 500000000;
constexpr qint64 kSmallestUpload = 2;

class UploadWorker {
public:
    // What the receive handler writes and the window reads, shared with the worker.
    struct Shared {
        std::atomic<int> &pendingUploads;
        std::atomic<bool> &uploadRunning;
        core::ExistsReply &existsReply;
        std::atomic<bool> &uploadServerError;
        wire::UploadState &upload;
    };

    // What the worker shows. Each runs on the thread of the context object given to the
    // constructor, queued there, in the order the worker asked for them.
    struct View {
        std::function<void(int item, const QString &state, QueueIconChange icon)> showItem;
        std::function<void(const QString &text)> showStatus; // 状态
        std::function<void(int percent)> showProgress;       // 进度条1
        std::function<void()> registerUploads; // every item handled: register them
    };

    UploadWorker(Shared shared, wire::MessageSink &connection, const wire::Timing &timing,
                 std::function<QString()> userName, QObject *context, View view, QList<QueueItem> queue);

    // The thread's body. Returns when the queue has been walked, or soon after stopRequested()
    // turns true; a stopped worker closes the file it uploads and registers nothing.
    void run(const std::function<bool()> &stopRequested);

    // Any thread: a slot the worker may be waiting on has changed. Without it the worker still
    // sees the change at its next poll.
    void wake();

    // 相同覆盖: a file the server already has is uploaded again. Any thread.
    void setOverwriteExisting(bool overwrite) { overwriteExisting_.store(overwrite); }

    // On the context's thread: runs call there after every call the worker has queued so far.
    void afterQueuedCalls(std::function<void()> call);
    // On the context's thread: the calls queued and still to come are dropped unrun. For a
    // window that goes while calls of its worker may still wait.
    void forgetView() { viewForgotten_ = true; }

private:
    enum class Wait { Met, TimedOut, Stopped }; // Stopped: also a lost connection
    Wait waitFor(const std::function<bool()> &condition, int rounds, const std::function<bool()> &stopRequested);
    void handleItem(int index, const QueueItem &item, const std::function<bool()> &stopRequested);
    void uploadItem(int index, const QueueItem &item, const QString &column3,
                    const std::function<bool()> &stopRequested);
    void show(int item, const QString &state, QueueIconChange icon = std::nullopt);
    void post(std::function<void()> call);
    void itemHandled() { shared_.pendingUploads.fetch_sub(1); }

    Shared shared_;
    wire::MessageSink &connection_;
    const wire::Timing &timing_;
    std::function<QString()> userName_;
    // Read on its own thread only (the calls check it there); cleared when the window goes.
    QPointer<QObject> context_;
    // On context_'s thread and owned here, so that a late call never reaches a destroyed inbox:
    // what the worker shows reaches the window through it, in a way ThreadSanitizer can follow.
    std::unique_ptr<wire::Inbox> inbox_;
    bool viewForgotten_ = false; // context_'s thread only
    View view_;
    QList<QueueItem> queue_;
    std::atomic<bool> overwriteExisting_{false};
    bool stopped_ = false;

    std::mutex wakeLock_;
    std::condition_variable wakeUp_;
    bool woken_ = false;
};

} // namespace submission

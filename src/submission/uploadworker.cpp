#include "submission/uploadworker.h"

#include "wire/gbk.h"
#include "wire/protocol.h"

#include <QFileInfo>
#include <QObject>

#include <algorithm>
#include <chrono>

namespace submission {

UploadWorker::UploadWorker(Shared shared, wire::MessageSink &connection, const wire::Timing &timing,
                           std::function<QString()> userName, QObject *context, View view, QList<QueueItem> queue)
    : shared_(shared)
    , connection_(connection)
    , timing_(timing)
    , userName_(std::move(userName))
    , context_(context)
    , inbox_(std::make_unique<wire::Inbox>())
    , view_(std::move(view))
    , queue_(std::move(queue))
{
}

void UploadWorker::wake()
{
    {
        std::lock_guard lock(wakeLock_);
        woken_ = true;
    }
    wakeUp_.notify_all();
}

void UploadWorker::post(std::function<void()> call)
{
    // The call runs on the inbox's thread, where context_ and viewForgotten_ are read; the
    // inbox lives as long as this worker.
    inbox_->post([this, call = std::move(call)] {
        if (context_ && !viewForgotten_)
            call();
    });
}

void UploadWorker::afterQueuedCalls(std::function<void()> call) { post(std::move(call)); }

void UploadWorker::show(int item, const QString &state, QueueIconChange icon)
{
    post([f = view_.showItem, item, state, icon] { f(item, state, icon); });
}

// Looks at the condition once per poll period, as long as the given number of polls would last,
// and at once whenever wake() is called. A stop, or a lost connection, is seen within one poll
// period: no answer can come over a connection that is gone.
UploadWorker::Wait UploadWorker::waitFor(const std::function<bool()> &condition, int rounds,
                                         const std::function<bool()> &stopRequested)
{
    using namespace std::chrono;
    const auto poll = milliseconds(std::max(timing_.uploadPollMs, 1));
    const auto deadline = steady_clock::now() + poll * std::max(rounds, 0);
    std::unique_lock lock(wakeLock_);
    for (;;) {
        if (condition())
            return Wait::Met;
        if (stopRequested() || !connection_.isConnected())
            return Wait::Stopped;
        const auto now = steady_clock::now();
        if (now >= deadline)
            return condition() ? Wait::Met : Wait::TimedOut;
        wakeUp_.wait_until(lock, std::min(now + poll, deadline), [this] { return woken_; });
        woken_ = false;
    }
}

void UploadWorker::run(const std::function<bool()> &stopRequested)
{
    if (shared_.pendingUploads.load() == 0)
        return;
    shared_.uploadRunning.store(true);
    for (int i = 0; i < queue_.size(); ++i) {
        if (stopRequested() || stopped_)
            return;
        if (queue_.at(i).state != kStateWaiting)
            continue; // earlier submissions of this window
        handleItem(i, queue_.at(i), stopRequested);
    }
    if (stopped_ || stopRequested())
        return;
    if (shared_.pendingUploads.load() == 0) {
        post([f = view_.showStatus] { f(kStatusRegistering); });
        post(view_.registerUploads);
    }
}

void UploadWorker::handleItem(int index, const QueueItem &item, const std::function<bool()> &stopRequested)
{
    using wire::toGbk;
    const QString column3 = column3OnWire(item.column3);
    const QString key = QStringList{item.column1, item.column2, column3, item.fileName}.join(QStringLiteral("≌"));

    // Only this item's answer ends the wait: an earlier item's, late after its own wait ran
    // out, is passed by (a "否" for it would let this file overwrite the server's copy).
    shared_.existsReply.await(key);
    connection_.sendText(QByteArrayLiteral("WJCZ") + wire::kFieldSeparator + toGbk(key));
    const Wait answered = waitFor([this, &key] { return shared_.existsReply.read().key == key; },
                                  timing_.existsRounds, stopRequested);
    if (answered == Wait::Stopped) {
        stopped_ = true;
        return;
    }
    if (answered == Wait::TimedOut) {
        show(index, kStateTimedOut);
        itemHandled();
        return;
    }
    const core::ExistsReply::Value reply = shared_.existsReply.read();
    if (reply.key == key && reply.flag == QStringLiteral("是") && !overwriteExisting_.load()) {
        show(index, kStateExists, QueueIcon::Ended);
        itemHandled();
        return;
    }
    uploadItem(index, item, column3, stopRequested);
}

void UploadWorker::uploadItem(int index, const QueueItem &item, const QString &column3,
                              const std::function<bool()> &stopRequested)
{
    using wire::toGbk;
    show(index, kStateUploading);
    shared_.uploadServerError.store(false);
    post([f = view_.showProgress] { f(0); });

    const QFileInfo info(item.path);
    const qint64 size = info.exists() && info.isFile() ? info.size() : -1;
    if (size > kLargestUpload) {
        show(index, kStateTooLarge);
        itemHandled();
        return;
    }
    if (size < kSmallestUpload) {
        show(index, kStateFileError);
        itemHandled();
        return;
    }
    const QByteArray announcement = wire::uploadAnnouncement(
        {QByteArray::number(size), toGbk(item.fileName), QByteArray::number(index), toGbk(item.column1),
         toGbk(item.column2), toGbk(column3), toGbk(userName_())});
    // A file that can be sized but not opened is never announced: the server would wait for
    // chunks that cannot come.
    if (!wire::announceUpload(shared_.upload, connection_, item.path, announcement)) {
        show(index, kStateFileError);
        itemHandled();
        return;
    }
    const Wait ended = waitFor([this] { return shared_.upload.doneFlag.load(); }, timing_.uploadRounds, stopRequested);
    if (ended == Wait::Stopped) {
        wire::closeUploadFile(shared_.upload);
        stopped_ = true;
        return;
    }
    if (shared_.uploadServerError.load()) {
        show(index, kStateServerError);
    } else if (ended == Wait::TimedOut) {
        // The server may still ask for chunks; none goes out once the file is closed, and the
        // next announcement starts from a clean state.
        wire::closeUploadFile(shared_.upload);
        show(index, kStateTimedOut);
    } else if (shared_.upload.readFailedFlag.load()) {
        // Ended on our side: the file could not be read to its end.
        show(index, kStateFileError);
    } else {
        show(index, kStateUploaded);
    }
    itemHandled();
}

} // namespace submission

// The upload steps: paced by the server, which asks for each chunk of at most 600000 bytes.
#include "wire/transfer.h"

#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/transfermarkers.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <cstring>

namespace wire {

namespace {
void dropNextFrame(UploadState &state)
{
    state.nextFrame.clear();
    state.nextDigest.clear();
    state.nextFramePos = -1;
    state.nextFrameWhole = false;
}

void closeFile(UploadState &state)
{
    if (state.fileHandle)
        state.fileHandle->close();
    state.fileHandle.reset();
    dropNextFrame(state);
    state.deferredResends.clear();
}

// Ends the transfer on our side: the waiting code sees a local failure, never a finished
// upload and never one the server refused.
UploadStep failLocally(UploadState &state)
{
    closeFile(state);
    state.readFailedFlag = true;
    state.doneFlag = true;
    return UploadStep::ReadFailed;
}

// Reads the next piece of the file straight into a new frame. False when the file cannot
// deliver the bytes it had: a read error, or a file that shrank under us, which the server
// would otherwise take for the end of the file and store cut short.
bool readFrame(UploadState &state, QByteArray &frame)
{
    QFile &file = *state.fileHandle;
    const qint64 pos = file.pos();
    const qint64 expected = std::clamp<qint64>(state.fileSize - pos, 0, kUploadChunkBytes);
    const qsizetype m = kUploadFrameMarker.size();
    frame = QByteArray(m + kUploadChunkBytes + m, Qt::Uninitialized);
    memcpy(frame.data(), kUploadFrameMarker.constData(), size_t(m));
    const qint64 got = file.read(frame.data() + m, kUploadChunkBytes);
    if (got < expected)
        return false;
    memcpy(frame.data() + m + got, kUploadFrameMarker.constData(), size_t(m));
    frame.resize(m + got + m);
    return true;
}

void sendFrame(UploadState &state, MessageSink &sink, const QByteArray &frame, QByteArray digest = {})
{
    state.lastFrameSize = frame.size();
    state.frameSent = true;
    if (digest.isEmpty())
        digest = digestText(frame);
    // Built in one allocation: a chain of + would copy the 600000 bytes twice.
    QByteArray chunk;
    chunk.reserve(frame.size() + kUploadDigestMarker.size() + digest.size());
    chunk.append(frame).append(kUploadDigestMarker).append(digest);
    sink.sendBytes(chunk);
}

// Reads and digests the chunk after the one just sent while the server checks that one; the
// bytes on the wire and the moment the file is read for them stay as if read on request.
void readAhead(UploadState &state)
{
    state.nextFramePos = state.fileHandle->pos();
    state.nextFrameWhole = readFrame(state, state.nextFrame);
    state.nextDigest = state.nextFrameWhole ? digestText(state.nextFrame) : QByteArray();
}

// The frame without data: what a read at the end of the file gives.
QByteArray endFrame() { return kUploadFrameMarker + kUploadFrameMarker; }

UploadStep nextChunk(UploadState &state, MessageSink &sink)
{
    state.bytesAcknowledged += state.lastFrameSize;
    // After the frame without data the file has nothing more to give: each further ask gets that
    // frame again, no larger than the ask itself, so a server that asks once more is answered
    // rather than left waiting. Nothing is read: a file that grew since it was announced must
    // not add to what the server already took for the whole.
    if (state.endSent) {
        state.positionBefore = state.fileHandle->pos();
        state.percent = transferPercent(state.bytesAcknowledged, state.fileSize);
        sendFrame(state, sink, endFrame());
        return UploadStep::Sent;
    }
    QByteArray frame;
    QByteArray digest;
    bool whole;
    if (state.nextFramePos >= 0) {
        state.positionBefore = state.nextFramePos;
        frame = std::move(state.nextFrame);
        digest = std::move(state.nextDigest);
        whole = state.nextFrameWhole;
        dropNextFrame(state);
    } else {
        state.positionBefore = state.fileHandle->pos();
        whole = readFrame(state, frame);
    }
    // Computed before the chunk goes out, from the acknowledged frames with their markers;
    // never above the whole, which the frame markers alone would pass on small files.
    state.percent = transferPercent(state.bytesAcknowledged, state.fileSize);
    if (!whole)
        return failLocally(state);
    state.endSent = frame.size() == endFrame().size();
    const bool atEnd = state.fileHandle->pos() >= state.fileSize && state.endSent;
    sendFrame(state, sink, frame, std::move(digest));
    frame.clear();
    if (!atEnd)
        readAhead(state);
    return UploadStep::Sent;
}

UploadStep resendChunk(UploadState &state, MessageSink &sink)
{
    // The chunk read ahead follows the one sent again, so the file is read on from there.
    dropNextFrame(state);
    // The last frame was the one without data: that one again, whatever the file holds now.
    if (state.endSent) {
        sendFrame(state, sink, endFrame());
        return UploadStep::Sent;
    }
    QByteArray frame;
    if (!state.fileHandle->seek(state.positionBefore) || !readFrame(state, frame))
        return failLocally(state);
    sendFrame(state, sink, frame);
    return UploadStep::Sent;
}

UploadStep serve(UploadState &state, MessageSink &sink, bool resend)
{
    return resend ? resendChunk(state, sink) : nextChunk(state, sink);
}

void armResume(UploadState &state, MessageSink &sink);

// Serves the words that waited for the connection to send what it held, while it has room.
void resumeDeferred(UploadState &state, MessageSink &sink)
{
    std::lock_guard<std::mutex> lock(state.steps);
    state.waitingForRoom = false;
    while (state.fileHandle && !state.deferredResends.isEmpty() && sink.bytesPending() == 0)
        serve(state, sink, state.deferredResends.takeFirst());
    if (!state.fileHandle)
        state.deferredResends.clear();
    if (!state.deferredResends.isEmpty())
        armResume(state, sink);
}

void armResume(UploadState &state, MessageSink &sink)
{
    if (state.waitingForRoom)
        return;
    state.waitingForRoom = true;
    sink.whenDrained([&state, &sink] { resumeDeferred(state, sink); });
}

// One word that asks for a chunk: served now when the connection has sent all it was given,
// else kept until it has. So a server that asks without reading finds the client holding one
// unsent chunk, not the whole file.
UploadStep askForChunk(UploadState &state, MessageSink &sink, bool resend)
{
    std::lock_guard<std::mutex> lock(state.steps);
    if (!state.fileHandle)
        return UploadStep::NothingToSend;
    if (!state.deferredResends.isEmpty() || sink.bytesPending() > 0) {
        if (state.deferredResends.size() < kMaxDeferredUploadWords)
            state.deferredResends.append(resend);
        armResume(state, sink);
        return UploadStep::Deferred;
    }
    return serve(state, sink, resend);
}
} // namespace

bool announceUpload(UploadState &state, MessageSink &sink, const QString &localPath,
                    const QByteArray &announcementText)
{
    {
        std::lock_guard<std::mutex> lock(state.steps);
        state.doneFlag = false;
        state.underReviewFlag = false;
        state.failedFlag = false;
        state.readFailedFlag = false;
        closeFile(state);
        ++state.uploadNumber;
        state.frameSent = false;
        auto file = std::make_unique<QFile>(localPath);
        if (!file->open(QIODevice::ReadOnly))
            return false;
        state.fileSize = file->size();
        state.fileHandle = std::move(file);
        state.lastFrameSize = 0;
        state.bytesAcknowledged = 0;
        state.percent = 0;
        state.positionBefore = 0;
        state.endSent = false;
    }
    sink.sendText(announcementText);
    return true;
}

UploadTurn::UploadTurn(UploadState &state) : state_(state)
{
    bool expected = false;
    held_ = state_.turnHeld.compare_exchange_strong(expected, true);
    epoch_ = state_.waitEpoch.load();
}

UploadTurn::~UploadTurn()
{
    // A turn that was given up has been handed on already: it may be another action's by now.
    if (held_ && state_.waitEpoch.load() == epoch_)
        state_.turnHeld = false;
}

UploadWaitEnd UploadTurn::wait(const MessageSink &connection, const Timing &t)
{
    Q_ASSERT(held_);
    // Looked at in this order on every round: a window that closed wants nothing more, even if
    // an end came meanwhile, and an end that came before the connection went still counts.
    const auto ended = [&]() -> std::optional<UploadWaitEnd> {
        if (state_.waitEpoch.load() != epoch_)
            return UploadWaitEnd::Abandoned;
        if (state_.doneFlag)
            return UploadWaitEnd::Done;
        if (!connection.isConnected())
            return UploadWaitEnd::Lost;
        return std::nullopt;
    };
    if (!QAbstractEventDispatcher::instance()) {
        // A thread without an event loop can only sleep between its looks at the flags.
        for (int round = 0; round < t.uploadRounds; ++round) {
            if (const auto end = ended())
                return *end;
            QThread::msleep(unsigned(t.uploadPollMs));
        }
        return ended().value_or(UploadWaitEnd::TimedOut);
    }
    // Each round lasts one poll interval, but the thread's events run as they come rather than
    // after a blind sleep: where the server's words arrive on this thread, the next chunk goes
    // out at once, not up to two intervals later (which held uploads to about 15 MB/s).
    int rounds = 0;
    QTimer tick;
    tick.setInterval(t.uploadPollMs);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&rounds] { ++rounds; });
    tick.start();
    for (;;) {
        if (const auto end = ended())
            return *end;
        if (rounds >= t.uploadRounds)
            return UploadWaitEnd::TimedOut;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void abandonUploadWaits(UploadState &state)
{
    ++state.waitEpoch;
    closeUploadFile(state);
    // The closed window's wait stays on the stack until the events it runs return, which for a
    // window opened from there is only after that window has gone: the turn is free at once, so
    // the next window can upload.
    state.turnHeld = false;
}

UploadStep sendNextUploadChunk(UploadState &state, MessageSink &sink) { return askForChunk(state, sink, false); }

UploadStep resendUploadChunk(UploadState &state, MessageSink &sink) { return askForChunk(state, sink, true); }

void closeUploadFile(UploadState &state)
{
    std::lock_guard<std::mutex> lock(state.steps);
    closeFile(state);
}

void markUploadFinished(UploadState &state) { state.doneFlag = true; }

void markUploadFailed(UploadState &state, bool underReview)
{
    if (underReview)
        state.underReviewFlag = true;
    state.failedFlag = true;
    // The waiting side reads the other flags once it sees this one.
    state.doneFlag = true;
}

void finishUpload(UploadState &state)
{
    closeUploadFile(state);
    markUploadFinished(state);
}

void abortUpload(UploadState &state, UploadAbort abort)
{
    closeUploadFile(state);
    markUploadFailed(state, abort == UploadAbort::UnderReview);
}

bool takesFinishedWord(UploadState &state)
{
    std::lock_guard<std::mutex> lock(state.steps);
    return state.frameSent;
}

std::optional<quint64> openUpload(UploadState &state)
{
    std::lock_guard<std::mutex> lock(state.steps);
    if (!state.fileHandle)
        return std::nullopt;
    return state.uploadNumber;
}

bool stillOpen(UploadState &state, quint64 upload)
{
    std::lock_guard<std::mutex> lock(state.steps);
    return state.fileHandle && state.uploadNumber == upload;
}

std::optional<UploadAbort> uploadAbortOf(const QByteArray &word, bool knowsIncomplete)
{
    static const QList<std::pair<QByteArray, UploadAbort>> abortWords = {
        {gbk("信息不全"), UploadAbort::Incomplete},   {gbk("文件不存在"), UploadAbort::NoSuchFile},
        {gbk("写文件错"), UploadAbort::WriteError},   {gbk("写入失败"), UploadAbort::WriteFailed},
        {gbk("服务器忙"), UploadAbort::ServerBusy},   {gbk("文件正在审核"), UploadAbort::UnderReview},
        {gbk("文件正在修改"), UploadAbort::BeingChanged},
    };
    for (const auto &[w, abort] : abortWords)
        if (w == word)
            return abort == UploadAbort::Incomplete && !knowsIncomplete ? std::nullopt : std::optional(abort);
    return std::nullopt;
}

bool isUploadAbortWord(const QByteArray &word, bool knowsIncomplete)
{
    return uploadAbortOf(word, knowsIncomplete).has_value();
}

UploadStep handleUploadWord(UploadState &state, MessageSink &sink, const QByteArray &word,
                            bool knowsIncomplete)
{
    static const QByteArray next = gbk("开始传送"), resend = gbk("重新传送"), finished = gbk("传送完成");
    if (word == next)
        return sendNextUploadChunk(state, sink);
    if (word == resend)
        return resendUploadChunk(state, sink);
    if (word == finished)
        return takesFinishedWord(state) ? UploadStep::Finished : UploadStep::EarlyEnd;
    if (isUploadAbortWord(word, knowsIncomplete))
        return UploadStep::AbortWord;
    return UploadStep::NotMine;
}

QString uploadFileHeldOpen(UploadState &state)
{
    std::lock_guard<std::mutex> lock(state.steps);
    return state.fileHandle ? state.fileHandle->fileName() : QString();
}

} // namespace wire

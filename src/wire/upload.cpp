// The upload steps: paced by the server, which asks for each chunk of at most 600000 bytes.
#include "wire/transfer.h"

#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/timing.h"
#include "wire/transfermarkers.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <algorithm>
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
}

// Ends the transfer on our side: the waiting code sees a failure, never a finished upload.
void failLocally(UploadState &state)
{
    closeFile(state);
    state.failedFlag = true;
    state.doneFlag = true;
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

void sendFrame(UploadState &state, MessageSink &sink, QByteArray frame, QByteArray digest = {})
{
    state.lastFrame = std::move(frame);
    if (digest.isEmpty())
        digest = digestText(state.lastFrame);
    // Built in one allocation: a chain of + would copy the 600000 bytes twice.
    QByteArray chunk;
    chunk.reserve(state.lastFrame.size() + kUploadDigestMarker.size() + digest.size());
    chunk.append(state.lastFrame).append(kUploadDigestMarker).append(digest);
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
} // namespace

bool announceUpload(UploadState &state, MessageSink &sink, const QString &localPath,
                    const QByteArray &announcementText)
{
    {
        QMutexLocker lock(&state.steps);
        state.doneFlag = false;
        state.underReviewFlag = false;
        state.failedFlag = false;
        closeFile(state);
        auto file = std::make_unique<QFile>(localPath);
        if (!file->open(QIODevice::ReadOnly))
            return false;
        state.fileSize = file->size();
        state.fileHandle = std::move(file);
        state.lastFrame.clear();
        state.bytesAcknowledged = 0;
        state.percent = 0;
        state.positionBefore = 0;
    }
    sink.sendText(announcementText);
    return true;
}

bool waitForUpload(const UploadState &state)
{
    const Timing &t = timing();
    if (!QAbstractEventDispatcher::instance()) {
        // A thread without an event loop can only sleep between its looks at the flag.
        for (int round = 0; !state.doneFlag && round < t.uploadRounds; ++round)
            QThread::msleep(unsigned(t.uploadPollMs));
        return state.doneFlag;
    }
    // Each round lasts one poll interval, but the thread's events run as they come rather than
    // after a blind sleep: where the server's words arrive on this thread, the next chunk goes
    // out at once, not up to two intervals later (which held uploads to about 15 MB/s).
    int rounds = 0;
    QTimer tick;
    tick.setInterval(t.uploadPollMs);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&rounds] { ++rounds; });
    tick.start();
    while (!state.doneFlag && rounds < t.uploadRounds)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return state.doneFlag;
}

void sendNextUploadChunk(UploadState &state, MessageSink &sink)
{
    QMutexLocker lock(&state.steps);
    // A word that comes after the transfer ended has no file to read.
    if (!state.fileHandle)
        return;
    state.bytesAcknowledged += state.lastFrame.size();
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
    state.percent = state.fileSize > 0
        ? int(std::min<qint64>(state.bytesAcknowledged * 100 / state.fileSize, 100))
        : 0;
    if (!whole) {
        failLocally(state);
        return;
    }
    const bool atEnd = state.fileHandle->pos() >= state.fileSize && frame.size() == 2 * kUploadFrameMarker.size();
    sendFrame(state, sink, std::move(frame), std::move(digest));
    if (!atEnd)
        readAhead(state);
}

void resendUploadChunk(UploadState &state, MessageSink &sink)
{
    QMutexLocker lock(&state.steps);
    if (!state.fileHandle)
        return;
    // The chunk read ahead follows the one sent again, so the file is read on from there.
    dropNextFrame(state);
    QByteArray frame;
    if (!state.fileHandle->seek(state.positionBefore) || !readFrame(state, frame)) {
        failLocally(state);
        return;
    }
    sendFrame(state, sink, std::move(frame));
}

void finishUpload(UploadState &state)
{
    QMutexLocker lock(&state.steps);
    closeFile(state);
    state.doneFlag = true;
}

void abortUpload(UploadState &state, const QByteArray &word)
{
    QMutexLocker lock(&state.steps);
    closeFile(state);
    state.failedFlag = true;
    static const QByteArray underReview = gbk("文件正在审核");
    if (word == underReview)
        state.underReviewFlag = true;
    // The waiting side reads the other flags once it sees this one.
    state.doneFlag = true;
}

UploadWord handleUploadWord(UploadState &state, MessageSink &sink, const QByteArray &word,
                            bool knowsIncomplete)
{
    static const QByteArray next = gbk("开始传送"), resend = gbk("重新传送"),
                            finished = gbk("传送完成"), incomplete = gbk("信息不全");
    if (word == next) {
        sendNextUploadChunk(state, sink);
        return UploadWord::Next;
    }
    if (word == resend) {
        resendUploadChunk(state, sink);
        return UploadWord::Resend;
    }
    if (word == finished) {
        finishUpload(state);
        return UploadWord::Finished;
    }
    static const QList<QByteArray> abortWords = {gbk("文件不存在"), gbk("写文件错"), gbk("写入失败"),
                                                 gbk("服务器忙"), gbk("文件正在审核"),
                                                 gbk("文件正在修改")};
    if (abortWords.contains(word) || (knowsIncomplete && word == incomplete)) {
        abortUpload(state, word);
        return UploadWord::Aborted;
    }
    return UploadWord::None;
}

} // namespace wire

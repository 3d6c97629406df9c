/*
 * Runs the client's transfer steps from the wire library over one ServerConnection on the calling
 * thread. connectTo installs onArrival as the receive handler. onArrival sends each accepted
 * arrival to the download-chunk, download-header or upload-word handling, in that order. upload
 * announces the file and then blocks in UploadTurn::wait. download runs a local event loop that
 * onArrival quits on completion or error, while a timer watches for a lost connection and a
 * 30-minute limit. Both return elapsed seconds and an error text, and ok is true exactly when that
 * text is empty.
 */
#include "transferclient.h"

#include "wire/gbk.h"
#include "wire/protocol.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace bench {

namespace {
// 30 minutes.
constexpr int kDownloadTimeoutMs = 30 * 60 * 1000;
}

bool TransferClient::connectTo(quint16 port)
{
    return connection_.connectToServer(port, QStringLiteral("127.0.0.1"),
                                       [this](const wire::Arrival &a) { onArrival(a); },
                                       wire::Timing{}.connectTimeoutMs);
}

void TransferClient::onArrival(const wire::Arrival &arrival)
{
    const wire::FetchedArrival f = wire::fetchArrival(arrival, true);
    if (!f.accepted)
        return;
    // Chunks are tested first; only text that is neither a chunk nor a header is read as an upload
    // reply.
    if (wire::isDownloadChunk(f.bytes)) {
        switch (wire::receiveDownloadChunk(download_, connection_, f.bytes)) {
        case wire::ChunkResult::Completed:
            // downloadLoop_ is set only while download() waits; outside that, completion and
            // errors just leave downloadError_ set.
            if (downloadLoop_)
                downloadLoop_->quit();
            break;
        case wire::ChunkResult::NotPlaced:
            downloadError_ = QStringLiteral("the whole file could not take its name");
            if (downloadLoop_)
                downloadLoop_->quit();
            break;
        case wire::ChunkResult::WriteFailed:
        case wire::ChunkResult::NoFile:
        case wire::ChunkResult::Overrun:
            downloadError_ = QStringLiteral("a chunk could not be written");
            if (downloadLoop_)
                downloadLoop_->quit();
            break;
        // A chunk asked for again, or one written, means the download goes on, so the loop keeps
        // running.
        case wire::ChunkResult::ReAsked:
        case wire::ChunkResult::Written:
            break;
        }
        return;
    }
    if (wire::isDownloadHeader(f.text)) {
        if (wire::beginDownload(download_, connection_, tempFolder_, f.text) != wire::HeaderResult::Started) {
            downloadError_ = QStringLiteral("the download header was refused: ") + wire::fromGbk(f.text);
            if (downloadLoop_)
                downloadLoop_->quit();
        }
        return;
    }
    // Field 1 of the split reply is taken as the upload word; other words fall through to the
    // default case.
    const QByteArray word = wire::replyField(wire::splitReply(f.text), 1);
    switch (wire::handleUploadWord(upload_, connection_, word)) {
    case wire::UploadStep::Finished:
        wire::finishUpload(upload_);
        break;
    case wire::UploadStep::AbortWord:
        wire::abortUpload(upload_, *wire::uploadAbortOf(word));
        break;
    default:
        break;
    }
}

TransferResult TransferClient::upload(const QString &localPath, const QByteArray &announcement)
{
    TransferResult r;
    QElapsedTimer clock;
    // The clock starts before the announcement, so the seconds include opening and announcing the
    // file.
    clock.start();
    if (!wire::announceUpload(upload_, connection_, localPath, announcement)) {
        r.error = QStringLiteral("cannot open ") + localPath;
        return r;
    }
    wire::UploadTurn turn(upload_);
    const wire::UploadWaitEnd end = turn.wait(connection_, wire::Timing{});
    r.seconds = double(clock.nsecsElapsed()) / 1e9;
    // The first matching cause wins: a lost connection, then no end within the wait, then a local
    // read failure, then a failed upload.
    if (end == wire::UploadWaitEnd::Lost)
        r.error = QStringLiteral("the connection was lost");
    else if (end != wire::UploadWaitEnd::Done)
        r.error = QStringLiteral("no end of the upload within the wait");
    else if (upload_.readFailedFlag)
        r.error = QStringLiteral("the local file could not be read");
    else if (upload_.failedFlag)
        r.error = QStringLiteral("the upload failed");
    r.ok = r.error.isEmpty();
    return r;
}

TransferResult TransferClient::download(const QString &tempFolder, const QString &localName,
                                        const QByteArray &request)
{
    TransferResult r;
    // onArrival needs the folder when the header arrives, and clearing the error keeps a failure
    // from an earlier download out of this result.
    tempFolder_ = tempFolder;
    downloadError_.clear();
    QElapsedTimer clock;
    clock.start();
    if (wire::requestDownload(download_, connection_, tempFolder, localName, request)
        != wire::DownloadRequestResult::Sent) {
        r.error = QStringLiteral("the download request was refused");
        return r;
    }
    QEventLoop loop;
    // The pointer lets onArrival quit this loop, and it is cleared before the loop goes out of
    // scope.
    downloadLoop_ = &loop;
    // A lost connection delivers nothing more; look for it now and then.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (!connection_.isConnected()) {
            downloadError_ = QStringLiteral("the connection was lost");
            loop.quit();
        } else if (clock.elapsed() > kDownloadTimeoutMs) {
            downloadError_ = QStringLiteral("the download did not complete in time");
            loop.quit();
        }
    });
    // Checking every 500 ms notices a loss or a timeout within half a second.
    watch.start(500);
    loop.exec();
    downloadLoop_ = nullptr;
    r.seconds = double(clock.nsecsElapsed()) / 1e9;
    r.error = downloadError_;
    r.ok = r.error.isEmpty();
    return r;
}

} // namespace bench

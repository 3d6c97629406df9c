/*
 * Reads framed messages from one socket and handles each under the state's lock. For each message
 * it logs it, then tries a scripted reply, an upload chunk, an upload announcement, a download
 * step and finally the command table, in that order; the first match ends the handling. Uploads go
 * through an UploadReceiver, paced by the replies sent after each chunk. Downloads go through a
 * DownloadSender, stepped by the client's download words. Each transfer takes its armed faults
 * from the state when it starts, and once dropping_ is set nothing more is handled.
 */
#include "docserver/session.h"

#include "docserver/command.h"
#include "wire/frame.h"
#include "wire/gbk.h"

#include <QTcpSocket>

namespace docserver {

namespace {
using wire::gbk;
}

Session::Session(QTcpSocket *socket, ServerState &state, const CommandTable &commands, QObject *parent)
    : QObject(parent)
    , socket_(socket)
    , state_(state)
    , commands_(commands)
{
    // Parenting the socket makes the session own it, so the socket is deleted together with the
    // session.
    socket_->setParent(this);
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket_, &QTcpSocket::readyRead, this, &Session::onReadyRead);
    // Transfers are closed before closed is emitted, since the server reacts by scheduling this
    // session's deletion.
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        endTransfers();
        Q_EMIT closed(this);
    });
}

Session::~Session()
{
    // Disconnecting first keeps abort() from firing disconnected, which would emit closed from a
    // session already being destroyed.
    disconnect(socket_, nullptr, this, nullptr);
    endTransfers();
    socket_->abort();
}

void Session::send(const QByteArray &message)
{
    // Writes are skipped unless the socket is connected, so a push to a closing session is
    // dropped.
    if (socket_->state() == QAbstractSocket::ConnectedState)
        socket_->write(wire::frameMessage(message));
}

void Session::drop()
{
    // Setting dropping_ also ends the parse loop in onReadyRead when a handler drops mid-buffer,
    // so frames already buffered behind the current one are never handled.
    dropping_ = true;
    endTransfers();
    socket_->disconnectFromHost();
}

void Session::endTransfers()
{
    upload_.cancel();
    download_.close();
}

void Session::onReadyRead()
{
    if (dropping_) {
        // Bytes arriving after a drop are read and discarded so that they do not pile up in the
        // socket.
        socket_->readAll();
        return;
    }
    // Consumed bytes are cut only once they make up at least half of the buffer, which keeps
    // compaction cheap. For example, a buffer of 100 bytes with readPos_ at 60 is cut to 40 before
    // the new data is appended.
    if (readPos_ > 0 && readPos_ >= buffer_.size() / 2) {
        buffer_.remove(0, readPos_);
        readPos_ = 0;
    }
    buffer_.append(socket_->readAll());
    while (!dropping_) {
        const wire::FrameParse f = wire::parseFrame(buffer_, readPos_);
        if (f.status == wire::FrameParse::TooLarge) {
            // The same limit as the client's: a peer announcing more than 64 MiB is dropped.
            dropping_ = true;
            endTransfers();
            socket_->abort();
            return;
        }
        // An incomplete frame stays in buffer_ from readPos_ on and is parsed again when more data
        // arrives.
        if (f.status != wire::FrameParse::Complete)
            return;
        readPos_ += f.consumed;
        handle(f.message);
    }
}

void Session::handle(const QByteArray &message)
{
    // Everything below runs with this lock held, including commands acting through Request and
    // startDownload.
    const std::lock_guard<std::mutex> lock(state_.mutex);
    state_.record(message);
    if (const auto replies = state_.takeScriptedReply(message)) {
        for (const QByteArray &r : *replies)
            send(r);
        return;
    }
    // Chunks are recognised before the announcement prefix and the download words. A scripted
    // reply above overrides all three, even for a chunk.
    if (isUploadChunk(message)) {
        receiveUploadChunk(message);
        return;
    }
    if (message.startsWith(QByteArrayLiteral("QQCSWJ"))) {
        beginUpload(message);
        return;
    }
    if (steerDownload(message))
        return;
    if (const Command *command = commands_.find(message)) {
        Request request(*this, state_, message);
        (*command)(request);
    }
}

void Session::beginUpload(const QByteArray &announcement)
{
    // A new announcement replaces an upload left unfinished on this connection.
    upload_.cancel();
    // The faults are taken even when the announcement is then refused, so a refused upload uses
    // them up.
    uploadFaults_ = state_.faults.takeUploadFaults();
    resendFaultUsed_ = false;
    // An abort word with abortAfterChunks of 0 or less answers the announcement itself, before any
    // plan or file is made.
    if (!uploadFaults_.abortWord.isEmpty() && uploadFaults_.abortAfterChunks <= 0) {
        send(uploadFaults_.abortWord);
        return;
    }
    uploadPlan_ = planUpload(announcement, state_.store);
    if (!uploadPlan_.refusal.isEmpty()) {
        send(uploadPlan_.refusal);
        return;
    }
    if (!upload_.begin(uploadPlan_.path, uploadPlan_.size)) {
        send(gbk("写文件错"));
        return;
    }
    send(gbk("开始传送"));
}

void Session::receiveUploadChunk(const QByteArray &message)
{
    if (!upload_.isOpen())
        return;
    const int k = upload_.chunksAccepted() + 1;
    // k is the number of accepted chunks plus one. The resend fault rejects that chunk once
    // without accepting it, so the client's repeat arrives with the same k and goes through.
    if (k == uploadFaults_.resendChunk && !resendFaultUsed_) {
        resendFaultUsed_ = true;
        send(gbk("重新传送"));
        return;
    }
    switch (upload_.accept(parseUploadChunk(message))) {
    case UploadReceiver::Step::Resend:
        send(gbk("重新传送"));
        return;
    case UploadReceiver::Step::Failed:
        send(gbk("写入失败"));
        return;
    case UploadReceiver::Step::Finished:
        // The document is registered only when the plan carries one. The fault checks below run
        // only for chunks after which more are expected.
        if (uploadPlan_.document)
            state_.store.uploads.append(*uploadPlan_.document);
        send(uploadPlan_.finishedReply);
        return;
    case UploadReceiver::Step::Next:
        break;
    }
    // The drop is checked before the abort, so when both are set to the same chunk the connection
    // is dropped and the abort word is never sent.
    if (k == uploadFaults_.disconnectAfterChunks) {
        drop();
        return;
    }
    if (k == uploadFaults_.abortAfterChunks && !uploadFaults_.abortWord.isEmpty()) {
        upload_.cancel();
        send(uploadFaults_.abortWord);
        return;
    }
    send(gbk("开始传送"));
}

bool Session::startDownload(const QString &path, const QByteArray &offeredName)
{
    if (!download_.open(path))
        return false;
    // Faults are taken only after the file has opened, so a failed open leaves them armed for the
    // next download.
    downloadFaults_ = state_.faults.takeDownloadFaults();
    corruptFaultUsed_ = false;
    const QByteArray mark = gbk("⊙");
    send(QByteArrayLiteral("QQXZWJ") + mark + offeredName + mark + QByteArray::number(download_.size()));
    return true;
}

bool Session::steerDownload(const QByteArray &message)
{
    if (message == gbk("下载开始≌1")) {
        QByteArray chunk = download_.next();
        if (chunk.isEmpty())
            return true; // no download, or asked past its end
        const int k = download_.chunksSent();
        if (k == downloadFaults_.corruptChunk && !corruptFaultUsed_) {
            corruptFaultUsed_ = true;
            chunk.chop(32); // the digest: 32 hex digits
            chunk += QByteArray(32, '0');
        }
        send(chunk);
        // k counts the chunks sent including this one, so a value of 2 drops the connection right
        // after the second chunk is sent.
        if (k == downloadFaults_.disconnectAfterChunks) {
            drop();
            return true;
        }
        // The chunk leaves now rather than when the event loop comes round again, and the next
        // one is made while the client works on this one.
        socket_->flush();
        download_.prepareNext();
        return true;
    }
    if (message == gbk("下载重新≌1")) {
        // A resend repeats current() without advancing. With nothing open, the request is
        // swallowed, like the other download words.
        if (download_.isOpen() && !download_.current().isEmpty())
            send(download_.current());
        return true;
    }
    if (message == gbk("下载完成≌1")) {
        download_.close();
        return true;
    }
    return false;
}

} // namespace docserver

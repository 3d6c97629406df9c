/*
 * Parses an upload chunk into views of its frame, data and digest, and drives one upload. begin
 * opens a part file beside the target. accept checks each chunk, appends it and, once the data is
 * complete, renames the part file over the target. cancel closes and deletes the part file. The
 * receiver is open only from a successful begin until the Finished or Failed that closes it.
 */
#include "docserver/uploadreceiver.h"

#include "wire/digest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace docserver {

namespace {
const QByteArray kFrameMarker = QByteArrayLiteral("JXCSWJ");
const QByteArray kDigestMarker = QByteArrayLiteral("YZWJSJ");
} // namespace

bool isUploadChunk(const QByteArray &message) { return message.startsWith(kFrameMarker); }

UploadChunk parseUploadChunk(const QByteArray &message)
{
    UploadChunk c;
    // The data is raw file bytes and may hold the marker itself; the digest after the last
    // marker is hex and cannot.
    const qsizetype at = message.lastIndexOf(kDigestMarker);
    // The digest marker must leave room for two frame markers before it. A missing marker gives -1
    // and also stops here, with wellFormed left false.
    if (at < 2 * kFrameMarker.size())
        return c;
    c.frame = QByteArray::fromRawData(message.constData(), at);
    if (!c.frame.startsWith(kFrameMarker) || !c.frame.endsWith(kFrameMarker))
        return c;
    c.wellFormed = true;
    // Data lies between the two frame markers. For JXCSWJabcJXCSWJYZWJSJ<hex>, at is 15 and the
    // data is 15 - 12 = 3 bytes.
    c.data = QByteArray::fromRawData(message.constData() + kFrameMarker.size(), at - 2 * kFrameMarker.size());
    c.digest = message.mid(at + kDigestMarker.size());
    return c;
}

UploadReceiver::UploadReceiver() = default;
UploadReceiver::~UploadReceiver() { cancel(); }

bool UploadReceiver::begin(const QString &path, qint64 size)
{
    // A begin while an upload is open drops the earlier part file first.
    cancel();
    if (path.isEmpty() || size < 0 || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // Named for this receiver, so that two connections uploading one name do not share it.
    auto file = std::make_unique<QFile>(path + QStringLiteral(".part%1").arg(reinterpret_cast<quintptr>(this), 0, 16));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file_ = std::move(file);
    path_ = path;
    size_ = size;
    received_ = 0;
    chunks_ = 0;
    return true;
}

UploadReceiver::Step UploadReceiver::accept(const UploadChunk &chunk)
{
    if (!file_)
        return Step::Failed;
    // The digest is checked over the whole frame, markers included.
    if (!chunk.wellFormed || wire::digestText(chunk.frame) != chunk.digest)
        return Step::Resend;
    // A chunk that would take the total past the announced size drops the upload.
    if (received_ + chunk.data.size() > size_
        || file_->write(chunk.data) != chunk.data.size()) {
        cancel();
        return Step::Failed;
    }
    received_ += chunk.data.size();
    ++chunks_;
    // An empty chunk ends the upload even short of the announced size, and a size-0 upload
    // completes on its first, empty chunk. In both cases the file is stored as received.
    if (!chunk.data.isEmpty() && received_ < size_)
        return Step::Next;
    bool stored = file_->flush();
    file_->close();
    if (stored) {
        // Replaces an older file of that name in one step.
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(file_->fileName()).toStdString(),
                                QFile::encodeName(path_).toStdString(), error);
        stored = !error;
    }
    // A failed flush or rename removes the part file and leaves the target as it was.
    if (!stored)
        file_->remove();
    file_.reset();
    return stored ? Step::Finished : Step::Failed;
}

void UploadReceiver::cancel()
{
    if (file_) {
        file_->close();
        file_->remove();
    }
    file_.reset();
}

} // namespace docserver

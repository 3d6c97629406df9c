// The download steps: paced by the client, one compressed and digested chunk at a time.
#include "wire/transfer.h"

#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/protocol.h"
#include "wire/transfermarkers.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace wire {

namespace {
void sendNext(MessageSink &sink) { sink.sendText(gbk("下载开始≌1")); }
void sendAgain(MessageSink &sink) { sink.sendText(gbk("下载重新≌1")); }
void sendDone(MessageSink &sink) { sink.sendText(gbk("下载完成≌1")); }

// The name a server or a grid cell gives is used as a bare file name inside the TEMP folder:
// whatever comes up to the last "\" or "/" is dropped, and names that would stand for a
// folder ("", ".", "..") give the empty name.
QString bareFileName(const QString &name)
{
    const qsizetype cut = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    const QString bare = name.mid(cut + 1);
    if (bare == QStringLiteral(".") || bare == QStringLiteral(".."))
        return {};
    return bare;
}

QString targetPath(const QString &tempFolder, const QString &bareName)
{
    return QDir(tempFolder).filePath(bareName);
}

// The number a header announces, truncated toward zero; a text that is no number gives 0.
qint64 announcedNumber(const QByteArray &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 0;
    constexpr double top = double(std::numeric_limits<qint64>::max());
    if (v >= top)
        return std::numeric_limits<qint64>::max();
    if (v <= -top)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(v));
}

void closeFile(DownloadState &state)
{
    if (state.fileHandle)
        state.fileHandle->close();
    state.fileHandle.reset();
}
} // namespace

DownloadRequestResult requestDownload(DownloadState &state, MessageSink &sink, const QString &tempFolder,
                                      const QString &localFileName, const QByteArray &requestText)
{
    if (state.active)
        return DownloadRequestResult::Busy;
    closeFile(state);
    // A name from the server must not reach a file outside the TEMP folder; a name that is no
    // file name has no stale copy to delete.
    const QString bare = bareFileName(localFileName);
    if (!bare.isEmpty()) {
        const QString path = targetPath(tempFolder, bare);
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink()) {
            if (info.isDir() || !QFile::remove(path))
                return DownloadRequestResult::LocalFileOpen;
        }
    }
    state.active = true;
    sink.sendText(requestText);
    return DownloadRequestResult::Sent;
}

bool beginDownload(DownloadState &state, MessageSink &sink, const QString &tempFolder, const QByteArray &header)
{
    const QList<QByteArray> pieces = gbkSplit(header, kRecordMark);
    if (pieces.size() != 3)
        return false;
    closeFile(state);
    state.fileName = bareFileName(fromGbk(pieces.at(1)));
    state.announcedSize = announcedNumber(pieces.at(2));
    state.bytesReceived = 0;
    if (state.fileName.isEmpty())
        return false;
    auto file = std::make_unique<QFile>(targetPath(tempFolder, state.fileName));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    state.fileHandle = std::move(file);
    sendNext(sink);
    return true;
}

ChunkResult receiveDownloadChunk(DownloadState &state, MessageSink &sink, const QByteArray &chunk,
                                 bool setActive)
{
    if (setActive)
        state.active = true;
    // The chunk is binary: its delimiters are found byte for byte, never by a search that
    // steps over GBK characters (compressed bytes would hide about a third of them).
    const qsizetype sepAt = chunk.indexOf(kDigestSeparator);
    if (sepAt < 0) {
        sendAgain(sink);
        return ChunkResult::ReAsked;
    }
    const QByteArray framed = chunk.left(sepAt);
    const QByteArray digest = cutAtZero(chunk.mid(sepAt + kDigestSeparator.size()));
    const qsizetype nextSep = digest.indexOf(kDigestSeparator);
    if ((nextSep >= 0 ? digest.left(nextSep) : digest) != digestText(framed)) {
        sendAgain(sink);
        return ChunkResult::ReAsked;
    }
    const qsizetype first = chunk.indexOf(kBlockDelimiter);
    if (first < 0) {
        sendAgain(sink);
        return ChunkResult::ReAsked;
    }
    const qsizetype from = first + kBlockDelimiter.size();
    const qsizetype second = chunk.indexOf(kBlockDelimiter, from);
    const QByteArray data = decompressBlock(second < 0 ? chunk.mid(from) : chunk.mid(from, second - from));

    QFile *file = state.fileHandle.get();
    if (!file || !file->isOpen() || file->write(data) != data.size() || !file->flush())
        return ChunkResult::Stalled;
    state.bytesReceived += data.size();
    if (state.bytesReceived == state.announcedSize) {
        sendDone(sink);
        closeFile(state);
        if (setActive)
            state.active = false;
        return ChunkResult::Completed;
    }
    sendNext(sink);
    return ChunkResult::Written;
}

int downloadPercent(const DownloadState &state)
{
    // A bar cannot show more than the whole: a download past its size stays at 100.
    if (state.announcedSize <= 0 || state.bytesReceived <= 0)
        return 0;
    if (state.bytesReceived >= state.announcedSize)
        return 100;
    return int(state.bytesReceived * 100 / state.announcedSize);
}

} // namespace wire

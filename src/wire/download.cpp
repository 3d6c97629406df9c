// The download steps: paced by the client, one compressed and digested chunk at a time.
#include "wire/transfer.h"

#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/inflate.h"
#include "wire/protocol.h"
#include "wire/transfermarkers.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

namespace wire {

namespace {
void sendNext(MessageSink &sink) { sink.sendText(gbk("下载开始≌1")); }
void sendAgain(MessageSink &sink) { sink.sendText(gbk("下载重新≌1")); }
void sendDone(MessageSink &sink) { sink.sendText(gbk("下载完成≌1")); }

QString targetPath(const QString &tempFolder, const QString &bareName)
{
    return QDir(tempFolder).filePath(bareName);
}

// One file under two paths: the same path once made absolute, or (both there) the same file as
// the file system names it, which follows links and its own rule on case.
bool sameLocalFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath()))
        return true;
    return fa.exists() && fb.exists() && fa == fb;
}

// The size a header announces, truncated toward zero; a text that is no number gives 0. A
// number below 0 or above kMaxTransferBytes, however many digits it has, gives no size: the
// header is refused rather than let a count overflow.
std::optional<qint64> announcedNumber(const QByteArray &text)
{
    const QByteArray t = text.trimmed();
    // Whole numbers are read exactly: a double would round those near the bound.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression decimalNumber(
        QStringLiteral("^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString latin = QString::fromLatin1(t);
    bool ok = false;
    if (wholeNumber.match(latin).hasMatch()) {
        const qint64 n = t.toLongLong(&ok, 10);
        if (!ok || n < 0 || n > kMaxTransferBytes)
            return std::nullopt;
        return n;
    }
    const double v = std::trunc(t.toDouble(&ok));
    if (ok && std::isfinite(v)) {
        if (v < 0 || v > double(kMaxTransferBytes))
            return std::nullopt;
        const auto n = qint64(v); // below 2^63: the double of the bound is
        if (n > kMaxTransferBytes)
            return std::nullopt;
        return n;
    }
    // A number written out that no double holds ("1e999") is too large all the same.
    if (decimalNumber.match(latin).hasMatch())
        return std::nullopt;
    return 0;
}

void closeFile(DownloadState &state)
{
    if (state.fileHandle)
        state.fileHandle->close();
    state.fileHandle.reset();
}

// Drops the download under way, if any: its part file goes, so a download cut short never
// leaves anything that could be taken for the file.
void dropDownload(DownloadState &state)
{
    closeFile(state);
    if (!state.partPath.isEmpty())
        QFile::remove(state.partPath);
    state.partPath.clear();
}

ChunkResult reAsk(MessageSink &sink, ChunkResult why)
{
    sendAgain(sink);
    return why;
}

// Whether a file of this name can stand in a folder at all: the usual file systems hold at
// most 255 bytes (UTF-8 here) or 255 UTF-16 units (Windows), and a Chinese name is longer in
// UTF-8 than the GBK bytes the server counted.
bool fileSystemHolds(const QString &bareName)
{
    constexpr qsizetype kNameMax = 255;
#ifdef Q_OS_WIN
    return bareName.size() <= kNameMax;
#else
    return QFile::encodeName(bareName).size() <= kNameMax;
#endif
}

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdU16String());
}

// Gives the whole file its name in one step, replacing what stood there (a link is replaced,
// never followed). Fails when that cannot go: a folder, or a file another program holds open
// where the system keeps such a file in place.
bool placeFile(const QString &part, const QString &target)
{
    if (QFileInfo(target).isDir() && !QFileInfo(target).isSymLink())
        return false;
    std::error_code error;
    std::filesystem::rename(nativePath(part), nativePath(target), error);
    return !error;
}

// Opens a new, empty file at path. Whatever stands there (an older copy, or a link that would
// carry the writes to a file outside TEMP) is removed first, and the file is created afresh, so
// that no link is ever followed; a folder of that name stays and nothing is opened.
std::unique_ptr<QFile> openFresh(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        if ((info.isDir() && !info.isSymLink()) || !QFile::remove(path))
            return nullptr;
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return nullptr;
    return file;
}

// Leaves the file as it was before a chunk that is not kept.
void takeBack(QFile &file, qint64 size)
{
    file.resize(size);
    file.seek(size);
}
} // namespace

QString bareFileName(const QString &name)
{
    const qsizetype cut = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    const QString bare = name.mid(cut + 1);
    if (bare == QStringLiteral(".") || bare == QStringLiteral(".."))
        return {};
    return bare;
}

DownloadRequestResult requestDownload(DownloadState &state, MessageSink &sink, const QString &tempFolder,
                                      const QString &localFileName, const QByteArray &requestText,
                                      const QString &uploadFile)
{
    if (state.active)
        return DownloadRequestResult::Busy;
    dropDownload(state);
    // A name from the server must not reach a file outside the TEMP folder. A name that is no
    // file name ("", ".", "..", a path ending in a separator) names a folder, which cannot be
    // deleted to make room: refused as a copy that cannot be let go.
    const QString bare = bareFileName(localFileName);
    if (bare.isEmpty())
        return DownloadRequestResult::LocalFileOpen;
    const QString path = targetPath(tempFolder, bare);
    // The system would let an edited copy be deleted while an upload reads it, and the header
    // would then put the server's old version where the user's edits were.
    if (!uploadFile.isEmpty() && sameLocalFile(path, uploadFile))
        return DownloadRequestResult::LocalFileOpen;
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        // A link goes, whatever it points at; a folder stays.
        if ((info.isDir() && !info.isSymLink()) || !QFile::remove(path))
            return DownloadRequestResult::LocalFileOpen;
    }
    state.active = true;
    ++state.headersOwed;
    sink.sendText(requestText);
    return DownloadRequestResult::Sent;
}

void awaitDownloadHeader(DownloadState &state) { ++state.headersOwed; }

QString partFileName(const QString &bareName)
{
    const QString part = QStringLiteral(".~") + bareName + QStringLiteral(".part");
    if (fileSystemHolds(part))
        return part;
    return QStringLiteral(".~") + QString::fromLatin1(digestText(bareName.toUtf8())) + QStringLiteral(".part");
}

HeaderResult beginDownload(DownloadState &state, MessageSink &sink, const QString &tempFolder,
                           const QByteArray &header)
{
    // A header nobody asked for would empty a file of that name in TEMP, an edited copy the
    // user still works on among them.
    if (state.headersOwed <= 0)
        return HeaderResult::Ignored;
    const QList<QByteArray> pieces = gbkSplit(header, kRecordMark);
    if (pieces.size() != 3)
        return HeaderResult::Ignored;
    --state.headersOwed;
    // A header always starts a new download: the one before it, if unfinished, is dropped.
    dropDownload(state);
    state.fileName = bareFileName(fromGbk(pieces.at(1)));
    const std::optional<qint64> size = announcedNumber(pieces.at(2));
    state.announcedSize = size.value_or(0);
    state.bytesReceived = 0;
    if (!size)
        return HeaderResult::SizeRefused;
    if (state.fileName.isEmpty())
        return HeaderResult::NameRefused;
    if (!fileSystemHolds(state.fileName))
        return HeaderResult::NameTooLong;
    const QString part = targetPath(tempFolder, partFileName(state.fileName));
    auto file = openFresh(part);
    if (!file)
        return HeaderResult::NotOpened;
    state.fileHandle = std::move(file);
    state.partPath = part;
    sendNext(sink);
    return HeaderResult::Started;
}

ChunkResult receiveDownloadChunk(DownloadState &state, MessageSink &sink, const QByteArray &chunk,
                                 bool setActive, UploadState *upload)
{
    if (setActive)
        state.active = true;
    // The chunk is binary: its delimiters are found byte for byte, never by a search that
    // steps over GBK characters (compressed bytes would hide about a third of them). Its parts
    // are looked at in place: a frame may be tens of megabytes.
    const qsizetype sepAt = chunk.indexOf(kDigestSeparator);
    if (sepAt < 0)
        return reAsk(sink, ChunkResult::ReAsked);
    const QByteArray framed = QByteArray::fromRawData(chunk.constData(), sepAt);
    const QByteArray digest = cutAtZero(chunk.mid(sepAt + kDigestSeparator.size()));
    const qsizetype nextSep = digest.indexOf(kDigestSeparator);
    if ((nextSep >= 0 ? digest.left(nextSep) : digest) != digestText(framed))
        return reAsk(sink, ChunkResult::ReAsked);
    const qsizetype first = chunk.indexOf(kBlockDelimiter);
    if (first < 0)
        return reAsk(sink, ChunkResult::ReAsked);
    const qsizetype from = first + kBlockDelimiter.size();
    const qsizetype second = chunk.indexOf(kBlockDelimiter, from);
    const QByteArray block =
        QByteArray::fromRawData(chunk.constData() + from, (second < 0 ? chunk.size() : second) - from);

    QFile *file = state.fileHandle.get();
    if (!file || !file->isOpen())
        return ChunkResult::NoFile;
    // A block of no bytes, as the server may send, writes nothing. Any other block must be one
    // whole stream that gives no more than the download still misses; it is written piece by
    // piece as it inflates, and taken back whole when it turns out broken or too long.
    if (!block.isEmpty()) {
        const qint64 start = file->pos();
        const qint64 missing = std::max<qint64>(0, state.announcedSize - state.bytesReceived);
        qint64 produced = 0;
        const InflateStatus status = inflateInPieces(
            block, missing, [file](const char *data, qsizetype size) { return file->write(data, size) == size; },
            &produced);
        const bool kept = status == InflateStatus::Whole && file->flush();
        if (!kept) {
            takeBack(*file, start);
            if (status == InflateStatus::Broken)
                return reAsk(sink, ChunkResult::ReAsked);
            if (status == InflateStatus::TooLarge)
                return reAsk(sink, ChunkResult::Overrun);
            // Nothing more of it can be kept: it goes now rather than lie in TEMP.
            dropDownload(state);
            return ChunkResult::WriteFailed;
        }
        state.bytesReceived += produced;
    }
    if (state.bytesReceived == state.announcedSize) {
        sendDone(sink);
        closeFile(state);
        if (setActive)
            state.active = false;
        // Only now does the file stand under its name. A copy that an upload of the window reads
        // is not replaced under it (the system would let it be), nor one held open elsewhere.
        const QString target = targetPath(QFileInfo(state.partPath).path(), state.fileName);
        const QString held = upload ? uploadFileHeldOpen(*upload) : QString();
        const bool placed = (held.isEmpty() || !sameLocalFile(target, held)) && placeFile(state.partPath, target);
        if (!placed) {
            dropDownload(state);
            return ChunkResult::NotPlaced;
        }
        state.partPath.clear();
        return ChunkResult::Completed;
    }
    sendNext(sink);
    return ChunkResult::Written;
}

void releaseDownload(DownloadState &state)
{
    dropDownload(state);
    state.active = false;
    state.headersOwed = 0;
}

int downloadPercent(const DownloadState &state) { return transferPercent(state.bytesReceived, state.announcedSize); }

} // namespace wire

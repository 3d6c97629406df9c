#pragma once
// File transfers over a window's connection. Downloads: paced by the client, each chunk
// compressed and digested. Uploads: paced by the server, 600000-byte chunks with a digest.
// Each window keeps one DownloadState and one UploadState and adds only its own progress bar,
// completion and messages around these steps.
#include "wire/serverconnection.h"

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>

namespace wire {

constexpr qint64 kUploadChunkBytes = 600000;

// ---- downloads ----

struct DownloadState {
    QString fileName;              // bare name from the last header
    qint64 announcedSize = 0;      // decompressed size from the last header
    std::unique_ptr<QFile> fileHandle;
    qint64 bytesReceived = 0;      // decompressed bytes written since the last header
    std::atomic<bool> active{false}; // unused by the account window's update download
};

enum class DownloadRequestResult {
    Sent,          // active set, request sent: the window shows its bar at 0
    Busy,          // a download runs: "文件正在下载中，请稍后……" self-closing, title "请稍后"
    LocalFileOpen, // the old local copy cannot be deleted: "本地此文件未关闭"
};

// Closes the window's earlier download file, deletes tempFolder/localFileName, sets active and
// sends requestText. Only the bare name (after the last "\" or "/") is used, so no name reaches
// a file outside tempFolder; a folder of that name cannot be deleted (LocalFileOpen).
DownloadRequestResult requestDownload(DownloadState &state, MessageSink &sink, const QString &tempFolder,
                                      const QString &localFileName, const QByteArray &requestText);

// On a text whose first 6 bytes are "QQXZWJ": "QQXZWJ⊙name⊙size". Opens tempFolder/name
// (bare name: folders, ".", ".." and empty names start nothing), empties it, answers
// "下载开始≌1". False when ignored (nothing sent).
bool beginDownload(DownloadState &state, MessageSink &sink, const QString &tempFolder, const QByteArray &header);

enum class ChunkResult {
    ReAsked,   // frame or digest bad: "下载重新≌1" sent, nothing written
    Written,   // data appended, "下载开始≌1" sent for the next chunk
    Completed, // "下载完成≌1" sent, the file closed and (setActive) active cleared: the window
               // runs the rest of its completion
    Stalled,   // the write failed (or no file is open): nothing sent
};

// On an arrival whose first 10 bytes are "∑∷∷∷∑". setActive: the working windows set their
// active flag first (the account window does not).
ChunkResult receiveDownloadChunk(DownloadState &state, MessageSink &sink, const QByteArray &chunk,
                                 bool setActive = true);

// trunc(bytesReceived / announcedSize * 100), 0 while announcedSize is 0, at most 100.
int downloadPercent(const DownloadState &state);

bool isDownloadHeader(const QByteArray &text); // first 6 bytes "QQXZWJ"
bool isDownloadChunk(const QByteArray &bytes); // first 10 bytes "∑∷∷∷∑"

// The server's side of one chunk: delimiter, compressed block, delimiter, digest separator,
// digest of everything before the separator. Used by the server double and the tests. The
// compression level (zlib's 0 to 9) is the server's choice; the client inflates any of them.
QByteArray buildDownloadChunk(const QByteArray &data, int level = 6);

// ---- uploads ----

struct UploadState {
    // The announcement runs on the submission window's worker and the chunk steps in the receive
    // handler; a late word of an upload that timed out may meet the next announcement, so the
    // file and frame are never touched by both at once. The flags need no lock.
    QMutex steps;
    std::unique_ptr<QFile> fileHandle;
    qint64 fileSize = 0;
    QByteArray lastFrame;           // "JXCSWJ" + data + "JXCSWJ" of the last chunk sent
    qint64 bytesAcknowledged = 0;
    std::atomic<int> percent{0};
    qint64 positionBefore = 0;
    // The chunk after the last one sent, read and digested while the server checks that one;
    // nextFramePos is where it begins in the file, -1 when none is ready.
    QByteArray nextFrame;
    QByteArray nextDigest;
    qint64 nextFramePos = -1;
    bool nextFrameWhole = false;
    std::atomic<bool> doneFlag{false};
    std::atomic<bool> failedFlag{false};
    std::atomic<bool> underReviewFlag{false};
};

// "QQCSWJ" before every field, nothing after the last.
QByteArray uploadAnnouncement(const QList<QByteArray> &fields);

// Clears the flags, opens the file and sends the announcement. False (nothing sent) when the
// file cannot be opened; the caller reports it in its own words.
bool announceUpload(UploadState &state, MessageSink &sink, const QString &localPath,
                    const QByteArray &announcementText);

// Polls doneFlag every timing().uploadPollMs, at most timing().uploadRounds times, running
// pending events of the calling thread after each delay. True when done, false on time-out.
bool waitForUpload(const UploadState &state);

// A word that comes when no file is open sends nothing. A file that cannot deliver the bytes
// it had when announced (a read error, or it shrank) ends the upload here as failed (failedFlag,
// then doneFlag) and sends nothing, so a cut file is never taken for a whole one.
// percent never exceeds 100.
void sendNextUploadChunk(UploadState &state, MessageSink &sink);   // "开始传送"
void resendUploadChunk(UploadState &state, MessageSink &sink);     // "重新传送"
void finishUpload(UploadState &state);                             // "传送完成"
void abortUpload(UploadState &state, const QByteArray &word);      // an abort word

enum class UploadWord { None, Next, Resend, Finished, Aborted };

// Serves field 1 of a reply if it is a word of the upload exchange. knowsIncomplete: only the
// submission window knows "信息不全".
UploadWord handleUploadWord(UploadState &state, MessageSink &sink, const QByteArray &word,
                            bool knowsIncomplete = false);

} // namespace wire

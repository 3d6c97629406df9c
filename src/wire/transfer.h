#pragma once
// File transfers over a window's connection. Downloads: paced by the client, each chunk
// compressed and digested. Uploads: paced by the server, 600000-byte chunks with a digest.
// Each window keeps one DownloadState and one UploadState and adds only its own progress bar,
// completion and messages around these steps.
#include "wire/serverconnection.h"
#include "wire/timing.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <mutex>
#include <QString>

#include <atomic>
#include <limits>
#include <memory>
#include <optional>

namespace wire {

constexpr qint64 kUploadChunkBytes = 600000;

// The largest size a download header may announce. Every count of a transfer stays within it,
// so the sums of the steps and a count times 100 (the bars' percent) all fit in 64 bits. About
// 92 PB: far beyond any file, and a header beyond it is refused.
constexpr qint64 kMaxTransferBytes = std::numeric_limits<qint64>::max() / 100;

// trunc(part / whole * 100) within 0 to 100, 0 while whole is 0; never overflows.
int transferPercent(qint64 part, qint64 whole);

// ---- downloads ----

struct UploadState;

struct DownloadState {
    QString fileName;              // bare name from the last header
    qint64 announcedSize = 0;      // decompressed size from the last header
    // The file being written: a hidden name of its own in TEMP (partFileName), so that no upload
    // ever finds a download under the file's name before its last byte is in. Its path stays
    // known until the part is removed or given the file's name, also after the file is closed.
    std::unique_ptr<QFile> fileHandle;
    QString partPath;
    qint64 bytesReceived = 0;      // decompressed bytes written since the last header
    std::atomic<bool> active{false}; // unused by the account window's update download
    // Headers owed: one for every request sent (requestDownload, or awaitDownloadHeader for the
    // update the version query asks for), paid by each header taken, oldest first. A request
    // may go out while an earlier one is still unanswered (the window's timer clears active), and
    // the later header must still be taken. A header when none is owed touches no file.
    int headersOwed = 0;
};

// The account window's version query asks for the update's header without a request of its own.
void awaitDownloadHeader(DownloadState &state);

// The hidden name in TEMP under which a download of bareName is written until its last byte is
// in: "." + "~" + the name + ".part", or, where that would be too long for a file name, the same
// around the digest of the name.
QString partFileName(const QString &bareName);

// The name a server or a grid cell gives, used as a bare file name inside the TEMP folder:
// whatever comes up to the last "\" or "/" is dropped, and names that would stand for a folder
// ("", ".", "..") give the empty name, so that no name can reach a file outside TEMP.
QString bareFileName(const QString &name);

// Lets go of the window's download: an unfinished file is closed and removed (nothing of it
// stands under the file's name), active is cleared and no header is owed any more. For a window
// that closes, or whose connection was lost.
void releaseDownload(DownloadState &state);

enum class DownloadRequestResult {
    Sent,          // active set, request sent: the window shows its bar at 0
    Busy,          // a download runs: "文件正在下载中，请稍后……" self-closing, title "请稍后"
    LocalFileOpen, // the old local copy cannot be deleted, or this program reads it for an
                   // upload: "本地此文件未关闭"
};

// Drops the window's earlier unfinished download (its part file removed), deletes
// tempFolder/localFileName, sets active, owes one more header and sends requestText. Only the bare name (after the last "\" or "/") is
// used, so no name reaches a file outside tempFolder; a folder of that name cannot be deleted
// (LocalFileOpen). uploadFile: the file an upload of the window holds open (uploadFileHeldOpen),
// which counts as open: it is neither deleted nor asked for again (LocalFileOpen).
DownloadRequestResult requestDownload(DownloadState &state, MessageSink &sink, const QString &tempFolder,
                                      const QString &localFileName, const QByteArray &requestText,
                                      const QString &uploadFile = QString());

enum class HeaderResult {
    Started,     // the file is open and empty, "下载开始≌1" sent
    // The next four mean that a header of three pieces arrived (a window that moves its bar
    // on every such header does so for them too); the earlier file is closed, nothing is sent
    // and no download runs.
    NameRefused, // the name is no file name ("", ".", "..", a folder path)
    NameTooLong, // the file system cannot hold the name: the window tells the user
    NotOpened,   // the file could not be created (a folder of that name, no TEMP, no rights)
    SizeRefused, // the size is below 0 or above kMaxTransferBytes
    Ignored,     // no header was owed, or not three "⊙" pieces: nothing changed, nothing
                 // sent, no file touched, a running download goes on
};

// On a text whose first 6 bytes are "QQXZWJ": "QQXZWJ⊙name⊙size". Taken only while a header
// is owed; one of three pieces pays one, whatever it holds, and drops the download before it
// (its part file removed). Creates the part file of name (bare name: anything up to the last
// "\" or "/" is dropped) afresh in tempFolder. Whatever stood under that name, a symbolic link
// included, is replaced rather than written through, so a download never writes outside
// tempFolder. The size is read as a number truncated toward zero (a text that is
// no number gives 0); a size that the counts cannot hold refuses the header.
HeaderResult beginDownload(DownloadState &state, MessageSink &sink, const QString &tempFolder,
                           const QByteArray &header);

enum class ChunkResult {
    ReAsked,     // frame or digest bad, or a non-empty block that is no whole zlib stream:
                 // "下载重新≌1" sent, nothing written
    Overrun,     // the block would give more than the download still misses: "下载重新≌1" sent,
                 // nothing written; such a chunk never completes the download
    Written,     // data appended, "下载开始≌1" sent for the next chunk
    Completed,   // "下载完成≌1" sent, the file closed and given its name in TEMP (replacing what
                 // stood there), (setActive) active cleared: the window runs the rest of its
                 // completion
    NotPlaced,   // "下载完成≌1" sent and the file whole, but its name cannot be given to it: the
                 // file under that name is held open (by another program, or by an upload of
                 // this window). The part is removed, (setActive) active cleared; what stood
                 // under the name stays. The window says "本地此文件未关闭"
    WriteFailed, // the file refused the bytes: nothing sent, the download dropped (its part
                 // file removed)
    NoFile,      // no download file is open (its header was refused, or none came): nothing sent
};

// On an arrival whose first 10 bytes are "∑∷∷∷∑". setActive: the working windows set their
// active flag first (the account window does not). The block is inflated in pieces of at most
// 64 KiB straight into the file and never past the bytes the download still misses (plus one,
// to see an overrun), so memory stays flat whatever the server sends. A block of no bytes, or
// one that inflates to nothing, writes nothing. Re-asking has no limit: every round needs a new
// chunk from the server, and the connection's events run between chunks. upload: the window's
// upload, whose open file a completed download never replaces (NotPlaced).
ChunkResult receiveDownloadChunk(DownloadState &state, MessageSink &sink, const QByteArray &chunk,
                                 bool setActive = true, UploadState *upload = nullptr);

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
    std::mutex steps;
    std::unique_ptr<QFile> fileHandle;
    qint64 fileSize = 0;
    // Length of the last frame sent ("JXCSWJ" + data + "JXCSWJ"): all that is needed of it, as
    // a resend reads its data again from positionBefore.
    qint64 lastFrameSize = 0;
    qint64 bytesAcknowledged = 0;
    std::atomic<int> percent{0};
    qint64 positionBefore = 0;
    // The chunk after the last one sent, read and digested while the server checks that one;
    // nextFramePos is where it begins in the file, -1 when none is ready.
    QByteArray nextFrame;
    QByteArray nextDigest;
    qint64 nextFramePos = -1;
    bool nextFrameWhole = false;
    bool endSent = false;           // the frame without data has gone out: only it follows
    // Counts the announcements, so that an upload can be told from the ones before and after
    // it; bumped by each announcement, under the lock.
    quint64 uploadNumber = 0;
    // A frame of the upload announced last has gone out. Until then the server cannot have the
    // file: a "传送完成" that comes first ends an earlier upload, not this one.
    bool frameSent = false;
    // Words that came while the connection still held an unsent chunk, served in order once it
    // has left (at most kMaxDeferredUploadWords; a server that asks further ahead is not heard).
    QList<bool> deferredResends;    // true: "重新传送", false: "开始传送"
    bool waitingForRoom = false;
    std::atomic<bool> doneFlag{false};
    std::atomic<bool> failedFlag{false};      // the server ended the upload with an abort word
    std::atomic<bool> underReviewFlag{false};
    std::atomic<bool> readFailedFlag{false};  // the local file could not be read to the end
    // Held by the one action that uploads through this state, from before its announcement to
    // the end of its wait (UploadTurn).
    std::atomic<bool> turnHeld{false};
    // Bumped when the window that waits gives up (it closes): a wait begun before never takes
    // an end that comes later for its own.
    std::atomic<quint64> waitEpoch{0};
};

constexpr int kMaxDeferredUploadWords = 4;

// "QQCSWJ" before every field, nothing after the last.
QByteArray uploadAnnouncement(const QList<QByteArray> &fields);

// Clears the flags, opens the file and sends the announcement. False (nothing sent) when the
// file cannot be opened; the caller reports it in its own words.
bool announceUpload(UploadState &state, MessageSink &sink, const QString &localPath,
                    const QByteArray &announcementText);

// How the wait for the end of an upload ended.
enum class UploadWaitEnd {
    Done,      // doneFlag: the caller reads readFailedFlag, underReviewFlag and failedFlag in the
               // order its window gives
    TimedOut,  // no end within timing.uploadRounds polls
    Lost,      // the connection went: the server may not have the file, nothing is shown as done
    Abandoned, // the window gave its waits up (it closed): nothing more is done for this upload
};

// One upload at a time through a state. An action takes its turn before it announces and keeps
// it until it has acted on the end of the wait; a second click meanwhile (the wait runs window
// events) finds the turn taken and does nothing. Any thread may take a turn.
class UploadTurn {
public:
    explicit UploadTurn(UploadState &state);
    ~UploadTurn();
    UploadTurn(const UploadTurn &) = delete;
    UploadTurn &operator=(const UploadTurn &) = delete;

    bool held() const { return held_; }

    // Polls doneFlag every timing.uploadPollMs, at most timing.uploadRounds times, running
    // pending events of the calling thread meanwhile (a thread without an event loop sleeps).
    // Ends at once when the connection is lost, and when the window gives up its waits
    // (abandonUploadWaits), whatever the state's flags say by then. Only with the turn held.
    UploadWaitEnd wait(const MessageSink &connection, const Timing &timing);

private:
    UploadState &state_;
    bool held_ = false;
    quint64 epoch_ = 0;
};

// The window that waits on the state closes: every wait begun on it ends as Abandoned, now or,
// for a wait further down the stack, as soon as it looks again. The file is closed, so late
// words of the server find nothing to send, and the turn is free for the next action at once;
// the given-up turn never frees it again. Called on the thread that takes the turns.
void abandonUploadWaits(UploadState &state);

// What one step of the upload exchange did; the window moves its bars and shows its boxes from
// it, in its own order.
enum class UploadStep {
    NotMine,       // not a word of the upload exchange: nothing done
    Sent,          // "开始传送" / "重新传送": the chunk went out; percent is the new one. After
                   // the frame without data, each ask gets that frame again
    Deferred,      // "开始传送" / "重新传送" while the connection still holds an unsent chunk:
                   // served, in order, once it has left (a server that asks without reading
                   // makes the client hold no more than that)
    NothingToSend, // no file is open (the upload ended or never began): nothing sent
    ReadFailed,    // the local file could not deliver its bytes (a read error, or it shrank):
                   // the upload ended here, readFailedFlag then doneFlag set, file closed,
                   // nothing sent. The window says that the local file could not be read.
    Finished,      // "传送完成": nothing done yet; the window runs closeUploadFile and
                   // markUploadFinished in its order (finishUpload does both)
    EarlyEnd,      // "传送完成" before any frame of the upload under way went out: the end of
                   // an earlier upload whose wait was given up. Nothing done, the wait goes on
    AbortWord,     // an abort word: nothing done yet; the window runs closeUploadFile and
                   // markUploadFailed in its order, with its box (abortUpload does both)
};

// The steps on the server's words. A step on a word that comes when no file is open sends
// nothing. A file that cannot deliver the bytes it had when announced ends the upload as
// ReadFailed, so a cut file is never taken for a whole one. percent never exceeds 100. The
// next chunk is read (ahead, while the server checks the last one) only when the connection
// has sent everything it was given, so the client holds at most the chunk just sent, the one
// read ahead and what the connection is still sending of one of them.
UploadStep sendNextUploadChunk(UploadState &state, MessageSink &sink); // "开始传送"
UploadStep resendUploadChunk(UploadState &state, MessageSink &sink);   // "重新传送"

void closeUploadFile(UploadState &state);
void markUploadFinished(UploadState &state);                   // doneFlag
void markUploadFailed(UploadState &state, bool underReview);   // underReviewFlag, failedFlag, then doneFlag
void finishUpload(UploadState &state);                         // close, then markUploadFinished

// The words with which the server ends an upload, one list for every window. Each window keeps
// only what it shows for each, in its own order.
enum class UploadAbort {
    Incomplete,    // "信息不全" (only the submission window knows it)
    NoSuchFile,    // "文件不存在"
    WriteError,    // "写文件错"
    WriteFailed,   // "写入失败"
    ServerBusy,    // "服务器忙"
    UnderReview,   // "文件正在审核": the only one that sets underReviewFlag
    BeingChanged,  // "文件正在修改"
};

// Which abort word field 1 is (exact bytes); nullopt for any other word. knowsIncomplete: only
// the submission window knows "信息不全".
std::optional<UploadAbort> uploadAbortOf(const QByteArray &word, bool knowsIncomplete = false);
bool isUploadAbortWord(const QByteArray &word, bool knowsIncomplete = false);
// Closes the file, then markUploadFailed (underReviewFlag only for UnderReview).
void abortUpload(UploadState &state, UploadAbort abort);

// Whether "传送完成" ends the upload under way: only once a frame of it has gone out. Before
// that the word can only be the late end of an upload given up earlier (a server that works one
// request at a time ends it before it reads the next announcement); taking it would end the
// new upload as done with not one byte of it sent.
bool takesFinishedWord(UploadState &state);

// The upload whose file is open now, if any, named so that no later announcement repeats it.
// A box that lets events run may outlive the upload it answers: the worker, or a wait that
// timed out, may have given it up and announced the next. What the box's answer does after it
// closes applies only while stillOpen holds.
std::optional<quint64> openUpload(UploadState &state);
bool stillOpen(UploadState &state, quint64 upload);

// Serves field 1 of a reply if it is a word of the upload exchange: sends or defers chunks,
// and only reports "传送完成" (or EarlyEnd) and the abort words.
UploadStep handleUploadWord(UploadState &state, MessageSink &sink, const QByteArray &word,
                            bool knowsIncomplete = false);

// The path of the local file this upload holds open for reading, read under its lock; the
// empty text when it holds none. A download must not replace that file under the upload.
QString uploadFileHeldOpen(UploadState &state);

} // namespace wire

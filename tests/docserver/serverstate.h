#pragma once
// What the double's thread and the tests share: the data, the log of received messages, the
// scripted replies and the armed faults, all under one lock. The server thread holds the lock
// while it handles one message, so a test that changes something sees it take effect between
// two messages, never inside one.
#include "docserver/datastore.h"

#include <QByteArray>
#include <QList>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace docserver {

enum class Match { Exact, Prefix };
enum class Times { Once, Always };

struct ScriptedReply {
    QByteArray request;
    Match match = Match::Exact;
    Times times = Times::Once;
    QList<QByteArray> replies; // none: the request goes unanswered
};

// Faults armed for the next upload, taken when its announcement arrives.
struct UploadFaults {
    QByteArray abortWord;       // sent in place of the (abortAfterChunks + 1)-th "开始传送"
    int abortAfterChunks = 0;
    int resendChunk = 0;        // this chunk (1-based) is answered "重新传送" once
    int disconnectAfterChunks = 0; // the connection is dropped once this many chunks arrived
};

// Faults armed for the next download, taken when its header goes out.
struct DownloadFaults {
    int corruptChunk = 0;       // this chunk (1-based) goes out once with a wrong digest
    int disconnectAfterChunks = 0; // the connection is dropped after this many chunks
};

struct Faults {
    int badListDigests = 0;     // so many next list replies carry a wrong digest
    int wrongListFieldCounts = 0; // so many next list replies carry one field too many
    UploadFaults upload;
    DownloadFaults download;
    int disconnectAfterChunks = 0; // for the next transfer of either kind

    UploadFaults takeUploadFaults();
    DownloadFaults takeDownloadFaults();
};

struct ServerState {
    // Standard locks, which ThreadSanitizer sees (Qt's lock with futexes that it does not).
    std::mutex mutex;
    std::condition_variable logged; // woken at every message appended to log

    DataStore store;
    QList<QByteArray> log;
    QList<ScriptedReply> scripts;
    Faults faults;

    // The caller holds mutex.
    void record(const QByteArray &message);
    std::optional<QList<QByteArray>> takeScriptedReply(const QByteArray &message);
};

// How a message appears in the log: as it came, except an upload chunk, which is logged as
// "JXCSWJ[<n> bytes]JXCSWJYZWJSJ" + its digest so that the log never holds a file's data.
QByteArray logForm(const QByteArray &message);

} // namespace docserver

#pragma once
// The program-wide state: the session, and each window's connection, transfer states and
// flags, grouped by the window that uses them. Created once before the first window, released
// once when the program ends; the per-window states outlive every opening of their window.
// A window gets the session, the services and its own state through its constructor:
//
//     SubmissionWindow(core::Session &, const core::Services &, core::SubmissionState &, QWidget *parent)
#include "core/existsreply.h"
#include "core/session.h"
#include "core/workerthread.h"
#include "wire/refreshmailbox.h"
#include "wire/serverconnection.h"
#include "wire/transfer.h"

#include <QString>

#include <atomic>
#include <memory>

namespace core {

struct AccountState {
    std::unique_ptr<wire::ServerConnection> accountConnection = std::make_unique<wire::ServerConnection>();
    QString loginPassword; // of the last successful login, for the password change
    wire::DownloadState updateDownload;
};

// Shared with the upload worker: every value the worker reads or writes is an atomic or locked.
struct SubmissionState {
    explicit SubmissionState(wire::RowRefreshMailbox &mailbox) : rowRefreshReply(mailbox) {}

    std::unique_ptr<wire::ServerConnection> submissionConnection = std::make_unique<wire::ServerConnection>();
    wire::DownloadState submissionDownload;
    wire::UploadState submissionUpload;
    std::atomic<int> pendingUploads{0};
    std::atomic<bool> uploadRunning{false};
    ExistsReply existsReply;
    // The submission window's name for its upload's failed flag: set with every abort word.
    std::atomic<bool> uploadServerError{false};
    std::atomic<bool> secondBarMode{false}; // while a modify re-upload runs
    // The upload worker; stopped (and waited for) before the window that started it goes.
    std::unique_ptr<WorkerThread> uploadThread;
    bool submittedSortAscending = false; // flips on every header click; never reset
    wire::RowRefreshMailbox &rowRefreshReply;
};

struct ReviewState {
    explicit ReviewState(wire::RowRefreshMailbox &mailbox) : rowRefreshReply(mailbox) {}

    std::unique_ptr<wire::ServerConnection> reviewConnection = std::make_unique<wire::ServerConnection>();
    wire::DownloadState reviewDownload;
    wire::UploadState reviewUpload;
    bool batchApproving = false;
    bool reviewSortAscending = false; // flips on every header click; never reset
    wire::RowRefreshMailbox &rowRefreshReply;
};

struct MessagesState {
    std::unique_ptr<wire::ServerConnection> messagesConnection = std::make_unique<wire::ServerConnection>();
    wire::DownloadState messagesDownload;
    wire::UploadState messagesUpload;
    QString attachmentName; // "无", or the server's name of the uploaded attachment
};

struct ProgramState {
    ProgramState() = default;
    ProgramState(const ProgramState &) = delete;
    ProgramState &operator=(const ProgramState &) = delete;

    Session session;
    // One mailbox for the row refreshes of both list windows; only one window is open at a time.
    wire::RowRefreshMailbox rowRefreshReply;
    AccountState account;
    SubmissionState submission{rowRefreshReply};
    ReviewState review{rowRefreshReply};
    MessagesState messages;
};

// Connections unconnected, lists empty, columnTable with 500 empty entries.
std::unique_ptr<ProgramState> createProgramState();
// Stops the upload worker, disconnects every connection and releases the state. Once; nothing
// is sent and nothing written on the way out.
void releaseProgramState(std::unique_ptr<ProgramState> &state);

} // namespace core

#pragma once
// The program-wide state the windows share. Created once before the first window, released once
// when the program ends. Windows get it (and the prompts and shell they use) from outside.
#include "wire/rowrefresh.h"
#include "wire/transfer.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace wire {
class ServerConnection;
}
namespace platform {
class Prompts;
class Shell;
}

namespace core {

struct ColumnEntry {
    QString columnName;
    QString levelMark; // "1" for a first-level column
    QString parentName;
};

constexpr int kColumnTableSize = 500;
constexpr int kServerPort = 18981;
constexpr const char *kBuildNumber = "140303";

// What the account window needs of the main window: the two values held in its controls, and
// the two things a login starts there.
class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;
    virtual QString currentUserName() const = 0;  // part 1 of the status bar
    virtual void setCurrentUserName(const QString &name) = 0;
    virtual QString permissionText() const = 0;   // caption of the permission label
    virtual void setPermissionText(const QString &text) = 0;
    virtual void startLoginNotice() = 0;          // the login-notice timer at 100 ms
    virtual void rebuildToolbar() = 0;
};

struct ProgramState {
    QString programDir; // where sys1.ini, pic and TEMP live
    // Where the single-instance lock lives; empty means the user's own runtime folder. Tests
    // point it at a folder of their own so that they never meet a client the user runs.
    QString instanceGuardFolder;

    int accountWindowMode = 0; // 0 login page, 1 password-change page
    int openedForLogin = 0;
    QString serverAddress;
    int serverPort = kServerPort; // tests point it at the double's port
    QString reviewMode;        // "一级审核" from the main window's creation on
    QString reviewLevel;
    QStringList firstLevelReviewers;
    QStringList userGroupEntries; // "name|group"
    QString loginPassword;
    wire::RowRefreshMailbox rowRefreshReply;
    QVector<ColumnEntry> columnTable;

    wire::ServerConnection *accountConnection = nullptr;
    wire::ServerConnection *reviewConnection = nullptr;
    wire::ServerConnection *messagesConnection = nullptr;
    wire::ServerConnection *submissionConnection = nullptr;

    wire::DownloadState updateDownload;

    platform::Prompts *prompts = nullptr;
    platform::Shell *shell = nullptr;
    MainWindowLink *mainWindow = nullptr; // set by the main window while it exists

    // Ends the program: every event loop is left, and the entry point releases the state and
    // returns exit code 0. Safe to call more than once.
    void endProgram();
    bool ending = false;

    // Program-directory paths.
    QString path(const QString &name) const; // programDir + "/" + name
    QString tempFolder() const;              // programDir + "/TEMP"

    // Read at the moment of use from the main window (defaults before it exists).
    QString currentUserName() const;
    QString permissionText() const;
};

// Connections unconnected, lists empty, columnTable with 500 empty entries.
std::unique_ptr<ProgramState> createProgramState(const QString &programDir, platform::Prompts *prompts,
                                                 platform::Shell *shell);
// Disconnects and destroys the connections and releases the texts and lists. Once.
void releaseProgramState(std::unique_ptr<ProgramState> &state);

} // namespace core

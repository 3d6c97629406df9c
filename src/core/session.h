#pragma once
// Who is logged in and what the server told the client about itself: plain values with change
// signals. The main window's labels display them; nothing reads a value back out of a widget.
//
// Threads: everything here belongs to the user-interface thread, except currentUserName(),
// which the upload worker also reads while it runs. That one value is kept behind a mutex and
// handed out as a copy, so a login on the user-interface thread never meets a half-read name.
#include "core/columntable.h"

#include <mutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

namespace core {

constexpr int kServerPort = 18981;
constexpr const char *kBuildNumber = "140303";

class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject *parent = nullptr);

    // Any thread.
    QString currentUserName() const;
    // User-interface thread only, from here on.
    QString permissionText() const { return permissionText_; }
    QString reviewMode() const { return reviewMode_; }
    QString reviewLevel() const { return reviewLevel_; }
    QStringList firstLevelReviewers() const { return firstLevelReviewers_; }
    QStringList userGroupEntries() const { return userGroupEntries_; } // "name|group"
    const QVector<ColumnEntry> &columnTable() const { return columnTable_; }
    QString serverAddress() const { return serverAddress_; }
    int serverPort() const { return serverPort_; }

    void setCurrentUserName(const QString &name);
    void setPermissionText(const QString &text);
    void setReviewMode(const QString &mode);
    void setReviewLevel(const QString &level);
    void setFirstLevelReviewers(const QStringList &names);
    void setUserGroupEntries(const QStringList &entries);
    // Takes at most kColumnTableSize entries; the rest of the table is emptied.
    void setColumnTable(const QVector<ColumnEntry> &entries);
    void clearColumnTable();
    void setServerAddress(const QString &address);
    void setServerPort(int port); // tests point it at the double

    // A successful login: the name and rights first, then loggedIn, on which the main window
    // rebuilds its toolbar and shows its login notice.
    void completeLogin(const QString &userName, const QString &permissions);

    // Ends the program: every event loop is left, and the entry point releases the program
    // state and returns exit code 0. Safe to call more than once.
    void endProgram();
    bool isEnding() const { return ending_; }

Q_SIGNALS:
    void currentUserNameChanged(const QString &name);
    void permissionTextChanged(const QString &text);
    void reviewModeChanged(const QString &mode);
    void reviewLevelChanged(const QString &level);
    void firstLevelReviewersChanged(const QStringList &names);
    void userGroupEntriesChanged(const QStringList &entries);
    void columnTableChanged();
    void serverAddressChanged(const QString &address);
    void loggedIn();
    void endingProgram();

private:
    mutable std::mutex userNameLock_; // a standard lock: ThreadSanitizer sees it
    QString currentUserName_;
    QString permissionText_;
    QString reviewMode_;
    QString reviewLevel_;
    QStringList firstLevelReviewers_;
    QStringList userGroupEntries_;
    QVector<ColumnEntry> columnTable_;
    QString serverAddress_;
    int serverPort_ = kServerPort;
    bool ending_ = false;
};

} // namespace core

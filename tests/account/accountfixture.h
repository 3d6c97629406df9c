#pragma once
// What every account-window test needs: the server double, a temporary program folder, the
// program state with scripted prompts and a recording shell, and a stand-in for the main window.
#include "core/accountwindow.h"
#include "core/programstate.h"
#include "docserver/testserver.h"
#include "platform/prompts.h"
#include "platform/shell.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QComboBox;

namespace accounttest {

// The two values the main window holds and the two things a login starts there.
class FakeMainWindow : public core::MainWindowLink {
public:
    explicit FakeMainWindow(core::ProgramState &state) : state_(state) {}
    QString currentUserName() const override { return userName; }
    void setCurrentUserName(const QString &name) override { userName = name; }
    QString permissionText() const override { return permissions; }
    void setPermissionText(const QString &text) override { permissions = text; }
    void startLoginNotice() override { ++loginNotices; }
    void rebuildToolbar() override { toolbarModes << state_.reviewMode; }

    QString userName = QStringLiteral("管理员");
    QString permissions = QStringLiteral("000");
    int loginNotices = 0;
    QStringList toolbarModes; // reviewMode at each rebuild

private:
    core::ProgramState &state_;
};

struct Fixture {
    Fixture();
    ~Fixture();

    // Opens the window as the main window would, mode and flag set first. The window connects
    // and sends its version query before this returns.
    std::unique_ptr<core::AccountWindow> open(int mode, int openedForLogin = 1);
    // Waits until the login names fill the box.
    static bool waitForNames(core::AccountWindow &w, int count);
    static QStringList names(const QComboBox *box);
    // The messages the server received that start with prefix.
    QList<QByteArray> receivedStartingWith(const QByteArray &prefix) const;

    docserver::TestServer server;
    QTemporaryDir dir;
    platform::ScriptedPrompts prompts;
    platform::RecordingShell shell;
    std::unique_ptr<core::ProgramState> state;
    std::unique_ptr<FakeMainWindow> main;
};

// The demo users of the double, in list order, with their groups and rights.
QStringList demoUserNames();

// A user list as the server sends it, with the right digest.
QByteArray userListReply(const QByteArray &mode, const QByteArray &payload);

} // namespace accounttest

#pragma once
// What every window test starts from: the server double on a thread of its own, a temporary
// program folder (TEMP, and a GBK sys1.ini pointing at 127.0.0.1), the program state with its
// session (server port set to the double's) and per-window state, and the services: scripted
// prompts, a recording shell and short timings.
//
//     testsupport::WindowFixture f;
//     f.loginAs(QStringLiteral("张老师"));
//     core::SubmissionWindow w(f.session(), f.services, f.state->submission, nullptr);
//     QVERIFY(f.server.waitForReceived(wire::gbk("HQLM")));
//     QCOMPARE(f.prompts.texts(), QStringList{...});
#include "core/programstate.h"
#include "core/services.h"
#include "core/session.h"
#include "docserver/testserver.h"
#include "support/recordingshell.h"
#include "support/scriptedprompts.h"
#include "wire/timing.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace testsupport {

// The system's timings, scaled down so that tests run quickly; the programs never use these.
wire::Timing shortTiming();

// A client as it stands at its start, in a temporary program folder with TEMP and a lock folder
// of its own (so no test ever meets a client the user runs), before the main window has read
// anything: no sys1.ini, no server. The main window's tests start here.
class ProgramFixture {
public:
    ProgramFixture();
    virtual ~ProgramFixture();
    ProgramFixture(const ProgramFixture &) = delete;
    ProgramFixture &operator=(const ProgramFixture &) = delete;

    core::Session &session() { return state->session; }

    // ---- the program folder ----
    QString path(const QString &name) const;     // inside the program folder
    QString tempPath(const QString &name) const; // inside TEMP
    bool writeFile(const QString &name, const QByteArray &bytes) const;
    bool writeGbk(const QString &name, const QString &text) const; // the INI files are GBK
    bool writeAddress() const; // a sys1.ini whose server is 127.0.0.1
    QByteArray read(const QString &name) const;

    // ---- waiting, with the window events running ----
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000);
    // Until at least `count` prompts have been shown.
    bool waitForPrompts(qsizetype count, int timeoutMs = 10000);

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    RecordingShell shell;
    wire::Timing timing = shortTiming();
    core::Services services;
    std::unique_ptr<core::ProgramState> state;
};

// The window tests' fixture: the program fixture with the server double running, sys1.ini
// pointing at it, and the session as the main window leaves it (address read, review mode
// "一级审核", server port the double's).
class WindowFixture : public ProgramFixture {
public:
    WindowFixture();
    ~WindowFixture() override;

    // As a successful login as the double's user would leave the session: the name and rights
    // the double holds for that user, its review mode, the first-level reviewers and the
    // user/group entries of its user list. False (nothing changed) when the double has no such
    // user. No window is needed and nothing is sent.
    bool loginAs(const QString &userName);

    // ---- the double's log ----
    QList<QByteArray> received() const { return server.received(); }
    QList<QByteArray> receivedStartingWith(const QByteArray &prefix) const;
    bool waitForReceived(const QByteArray &message, int timeoutMs = 10000);

    docserver::TestServer server;
};

} // namespace testsupport

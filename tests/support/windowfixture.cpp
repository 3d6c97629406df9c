/*
 * Builds the program and window test fixtures: a temporary program folder with TEMP and lock
 * subfolders, and services wired to scripted prompts, a recording shell and short timings. For
 * window tests it also writes a sys1.ini and points the session at the server double. Tests set up
 * a login through loginAs, and wait with events running through waitFor, waitForPrompts and
 * waitForReceived.
 */
#include "support/windowfixture.h"

#include "wire/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace testsupport {

wire::Timing shortTiming()
{
    wire::Timing t;
    t.connectTimeoutMs = 500;
    t.uploadPollMs = 2;
    t.existsRounds = 2500;
    t.refreshPollMs = 2;
    t.activeClearMs = 300;
    t.firstRunCheckMs = 20;
    t.loginNoticeMs = 10;
    return t;
}

// services is built from dir, prompts, shell and timing, which the header declares before it;
// declaring them after services would hand it members not yet constructed.
ProgramFixture::ProgramFixture()
    : services{prompts, shell, timing, dir.path(), dir.filePath(QStringLiteral("lock"))}
    , state(core::createProgramState())
{
    QDir(dir.path()).mkpath(QStringLiteral("TEMP"));
    QDir(dir.path()).mkpath(QStringLiteral("lock"));
}

ProgramFixture::~ProgramFixture() { core::releaseProgramState(state); }

WindowFixture::WindowFixture()
{
    writeAddress();
    session().setServerAddress(QStringLiteral("127.0.0.1"));
    session().setServerPort(server.port());
    session().setReviewMode(QStringLiteral("一级审核")); // as from the main window's creation on
}

// The connections go before the server they talk to.
WindowFixture::~WindowFixture() { core::releaseProgramState(state); }

bool WindowFixture::loginAs(const QString &userName)
{
    const docserver::DataStore data = server.data();
    const QByteArray name = wire::toGbk(userName);
    QStringList reviewers;
    QStringList groups;
    QString permissions;
    bool found = false;
    for (const docserver::User &u : data.users) {
        const QString n = wire::fromGbk(u.userName);
        // A '1' as the second permission character marks a first-level reviewer: flags "01"
        // qualify, "1" or "10" do not.
        if (u.permissionFlags.size() >= 2 && u.permissionFlags.at(1) == '1')
            reviewers << n;
        // Reviewers and group entries come from every user in the double, not only the one logging
        // in; each entry reads name|group.
        groups << n + u'|' + wire::fromGbk(u.userGroup);
        if (u.userName == name) {
            found = true;
            permissions = wire::fromGbk(u.permissionFlags);
        }
    }
    // Returns before touching the session, so an unknown user leaves it as the constructor set it.
    if (!found)
        return false;
    core::Session &s = session();
    s.setReviewMode(wire::fromGbk(data.reviewMode));
    s.setFirstLevelReviewers(reviewers);
    s.setUserGroupEntries(groups);
    s.completeLogin(userName, permissions);
    return true;
}

QString ProgramFixture::path(const QString &name) const { return dir.filePath(name); }

QString ProgramFixture::tempPath(const QString &name) const
{
    return QDir(services.tempFolder()).filePath(name);
}

bool ProgramFixture::writeFile(const QString &name, const QByteArray &bytes) const
{
    // Parent folders are made first, so a name such as "sub/a.ini" can be written.
    QDir().mkpath(QFileInfo(path(name)).absolutePath());
    QFile f(path(name));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool ProgramFixture::writeGbk(const QString &name, const QString &text) const
{
    return writeFile(name, wire::toGbk(text));
}

bool ProgramFixture::writeAddress() const
{
    return writeGbk(QStringLiteral("sys1.ini"), QStringLiteral("[服务器]\r\n服务器IP=127.0.0.1\r\n"));
}

QByteArray ProgramFixture::read(const QString &name) const
{
    QFile f(path(name));
    // An unreadable or missing file reads as empty, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<QByteArray> WindowFixture::receivedStartingWith(const QByteArray &prefix) const
{
    QList<QByteArray> out;
    for (const QByteArray &m : server.received())
        if (m.startsWith(prefix))
            out << m;
    return out;
}

bool WindowFixture::waitForReceived(const QByteArray &message, int timeoutMs)
{
    return server.waitForReceived(message, timeoutMs);
}

bool ProgramFixture::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

bool ProgramFixture::waitForPrompts(qsizetype count, int timeoutMs)
{
    // At least, not exactly: a test waiting for 2 also passes once 3 have been shown.
    return waitFor([this, count] { return prompts.shown.size() >= count; }, timeoutMs);
}

} // namespace testsupport

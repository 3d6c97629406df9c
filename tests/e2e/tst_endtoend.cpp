// The update road with the real programs: 客户端 runs on an X display, the user opens the login
// from the menu, the server double pushes a newer build, the user confirms the box, the client
// ends and 升级 installs the new build and starts it.
//
// Runs on an X display of its own (Xvfb) and acts as the user with xdotool; fails when either
// is missing.
#include "docserver/testserver.h"
#include "platform/ini.h"
#include "wire/digest.h"
#include "wire/gbk.h"
#include "support/testdisplay.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using wire::gbk;

using testfiles::readAll;
using testfiles::writeFile;

namespace {

// What the pushed build does when it is started: leave a marker beside itself.
const QByteArray kNewBuild = QByteArrayLiteral("#!/bin/sh\ncd \"$(dirname \"$0\")\"\n"
                                               "echo started > new-client-started.txt\n");

class Xdo {
public:
    Xdo(QString program, QString display) : program_(std::move(program)), display_(std::move(display)) {}
    QString run(const QStringList &args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        p.setProcessEnvironment(env);
        p.start(program_, args);
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QStringList visibleWindows(qint64 pid) const
    {
        return run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                    QString::number(pid)})
            .split(u'\n', Qt::SkipEmptyParts);
    }
    QString windowName(const QString &window) const { return run({QStringLiteral("getwindowname"), window}); }
    void key(const QString &keys) const { run({QStringLiteral("key"), keys}); }
    void focus(const QString &window) const
    {
        run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    }

private:
    QString program_;
    QString display_;
};

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pushedBuildReplacesTheClient();
};

void EndToEndTest::pushedBuildReplacesTheClient()
{
#ifdef Q_OS_WIN
    QSKIP("the pushed build is a shell script");
#endif
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QVERIFY2(!xdotool.isEmpty(), "needs xdotool to act as the user");
    testdisplay::Display display;
    QVERIFY2(display.start(), "needs Xvfb for a display of its own");
    const Xdo xdo(xdotool, display.name());

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir base(root.path());
    QVERIFY(base.mkpath(QStringLiteral("program/TEMP")));
    QVERIFY(base.mkpath(QStringLiteral("program/pic")));
    QVERIFY(base.mkpath(QStringLiteral("home/.config")));
    QVERIFY(base.mkpath(QStringLiteral("home/run")));
    QFile::setPermissions(base.filePath(QStringLiteral("home/run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QDir program(base.filePath(QStringLiteral("program")));
    const QString client = program.filePath(QStringLiteral("客户端"));
    QVERIFY(QFile::copy(QStringLiteral(CLIENT_PROGRAM_PATH), client));
    QVERIFY(QFile::copy(QStringLiteral(UPDATER_PROGRAM_PATH), program.filePath(QStringLiteral("升级"))));
    const QString picture = QFileInfo(QStringLiteral(CLIENT_PROGRAM_PATH)).dir().filePath(QStringLiteral("pic/tp.jpg"));
    if (QFileInfo::exists(picture))
        QFile::copy(picture, program.filePath(QStringLiteral("pic/tp.jpg")));
    QVERIFY(platform::writeIni(program.filePath(QStringLiteral("sys1.ini")), QStringLiteral("服务器"),
                               QStringLiteral("服务器IP"), QStringLiteral("127.0.0.1")));

    docserver::TestServer::Options options;
    options.port = 18981;
    docserver::TestServer server(options);
    QVERIFY2(server.isListening(), "port 18981 is taken");
    const QString newBuild = base.filePath(QStringLiteral("new-build.sh"));
    QVERIFY(writeFile(newBuild, kNewBuild));
    QVERIFY(server.setUpdate(150101, newBuild));

    // The client on the display, with a home of its own (desktop shortcut, instance lock).
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display.name());
    env.remove(QStringLiteral("XAUTHORITY"));
    env.insert(QStringLiteral("HOME"), base.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), base.filePath(QStringLiteral("home/.config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), base.filePath(QStringLiteral("home/run")));
    QProcess clientProcess;
    clientProcess.setProcessEnvironment(env);
    clientProcess.setWorkingDirectory(base.path());
    clientProcess.setProcessChannelMode(QProcess::ForwardedChannels);
    clientProcess.start(client, {});
    QVERIFY2(clientProcess.waitForStarted(10000), "客户端 did not start");
    const qint64 pid = clientProcess.processId();

    QStringList mainWindows;
    QVERIFY2(QTest::qWaitFor([&] { return !(mainWindows = xdo.visibleWindows(pid)).isEmpty(); }, 30000),
             "the main window did not appear");

    // 系统管理 → 重新登录, the last item of the menu. The menu is a window of the client too: the
    // keys that pick its item go out once it shows. Tried again if it did not open.
    bool queried = false;
    for (int attempt = 0; attempt < 3 && !queried; ++attempt) {
        xdo.focus(mainWindows.first());
        xdo.key(QStringLiteral("alt+s"));
        if (!QTest::qWaitFor([&] { return xdo.visibleWindows(pid).size() > mainWindows.size(); }, 10000)) {
            xdo.key(QStringLiteral("Escape"));
            continue;
        }
        xdo.key(QStringLiteral("Up"));
        xdo.key(QStringLiteral("Return"));
        queried = server.waitForReceived(gbk("HQSJ⊙140303"), 10000);
        if (!queried)
            xdo.key(QStringLiteral("Escape"));
    }
    QVERIFY2(queried, "the login window did not open");
    QVERIFY2(server.waitForReceived(gbk("下载完成≌1"), 60000), "the update was not downloaded");

    // The box "发现新版本，按确定升级程序！" is the window besides the main and the login window;
    // OK is its default button.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     if (clientProcess.state() == QProcess::NotRunning)
                         return true;
                     for (const QString &window : xdo.visibleWindows(pid)) {
                         if (!mainWindows.contains(window) && xdo.windowName(window) != QStringLiteral("欢迎登录")) {
                             xdo.focus(window);
                             xdo.key(QStringLiteral("Return"));
                         }
                     }
                     return clientProcess.waitForFinished(1000);
                 },
                 60000),
             "the client did not end after the box");
    QCOMPARE(clientProcess.exitStatus(), QProcess::NormalExit);
    QCOMPARE(clientProcess.exitCode(), 0);
    // Nothing was asked after the end of the download: no user list, no login.
    QCOMPARE(server.received().last(), gbk("下载完成≌1"));

    // 升级 waits about four seconds, installs, waits a second more and starts the new build.
    const QString marker = program.filePath(QStringLiteral("new-client-started.txt"));
    const bool started = QTest::qWaitFor([&] { return readAll(marker) == QByteArrayLiteral("started\n"); }, 60000);
    if (!started) // what the folder holds says which step stopped
        qInfo() << "program folder:" << program.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                << "TEMP:" << QDir(program.filePath(QStringLiteral("TEMP"))).entryList(QDir::Files)
                << "client starts with:" << readAll(client).left(40);
    QVERIFY2(started, "the new build was not started");
    QCOMPARE(readAll(client), kNewBuild);
    QVERIFY(QFileInfo(client).isExecutable());
    QCOMPARE(wire::decompressBlock(readAll(program.filePath(QStringLiteral("TEMP/客户端.TMP")))), kNewBuild);
    QVERIFY(QFileInfo::exists(program.filePath(QStringLiteral("升级"))));
}

QTEST_MAIN(EndToEndTest)
#include "tst_endtoend.moc"

// One client per user, within one process: a second main window finds the first one's lock,
// shows its box, brings the first forward and ends before anything else of its start runs.
// (tests/app does the same with real processes, crashes included.)
#include "programfolder.h"

#include "core/mainwindow.h"
#include "platform/instanceguard.h"

#include <QApplication>
#include <QFile>
#include <QLocalSocket>
#include <QTest>
#include <QToolBar>

using testing::ProgramFolder;

namespace {

const QString kAlreadyRunning = QStringLiteral("客户端已在运行中，请不要重复运行。");

// A client sharing the first one's lock folder, as a second start by the same user would.
struct SecondClient {
    explicit SecondClient(const ProgramFolder &first) : window(*folder.state, folder.services)
    {
        folder.writeAddress();
        folder.services.instanceGuardFolder = first.services.instanceGuardFolder;
    }
    ProgramFolder folder;
    core::MainWindow window;
};

} // namespace

class InstanceGuardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:

    void secondClientBringsTheFirstForwardAndEnds();
    void secondClientEndsEvenWhenTheFirstCannotBeReached();
    void startAfterTheFirstHasEnded();
    void unusableLockFolderStartsNormally();
    void foreignRequestsAreIgnored();
};

void InstanceGuardTest::secondClientBringsTheFirstForwardAndEnds()
{
    ProgramFolder first;
    QVERIFY(first.writeAddress());
    core::MainWindow firstWindow(*first.state, first.services);
    QVERIFY(firstWindow.onMainWindowCreated());
    firstWindow.showMinimized();
    QTRY_VERIFY(firstWindow.isMinimized());

    SecondClient second(first);
    bool minimisedDuringBox = false;
    second.folder.prompts.onShown = [&](const auto &) { minimisedDuringBox = firstWindow.isMinimized(); };
    QVERIFY(!second.window.onMainWindowCreated());

    QCOMPARE(second.folder.prompts.shown.size(), 1);
    QCOMPARE(second.folder.prompts.shown.at(0).kind, QStringLiteral("message"));
    QCOMPARE(second.folder.prompts.shown.at(0).text, kAlreadyRunning);
    QCOMPARE(second.folder.prompts.shown.at(0).title, QString());
    QVERIFY(minimisedDuringBox); // the box comes first, then the first client is asked
    QVERIFY(second.folder.session().isEnding());
    // Nothing else of the start ran: no title, no toolbar, no shortcut, no address read.
    QCOMPARE(second.window.windowTitle(), QString());
    QCOMPARE(second.window.findChild<QToolBar *>(QStringLiteral("工具条2"))->actions().size(), 0);
    QCOMPARE(second.folder.shell.calls, QStringList());
    QCOMPARE(second.folder.session().serverAddress(), QString());
    QCOMPARE(second.folder.session().reviewMode(), QString());

    QTRY_VERIFY(!firstWindow.isMinimized());
    QTRY_COMPARE(QApplication::activeWindow(), &firstWindow);
    QVERIFY(!first.session().isEnding());
    QCOMPARE(first.prompts.shown.size(), 0);
}

void InstanceGuardTest::secondClientEndsEvenWhenTheFirstCannotBeReached()
{
    // A first client that holds the lock but has not marked its window yet.
    ProgramFolder first;
    platform::InstanceGuard early(first.services.instanceGuardFolder);
    QVERIFY(!early.instanceMarkerExists());

    SecondClient second(first);
    QVERIFY(!second.window.onMainWindowCreated());
    QCOMPARE(second.folder.prompts.texts(), QStringList{kAlreadyRunning});
    QVERIFY(second.folder.session().isEnding());
}

void InstanceGuardTest::startAfterTheFirstHasEnded()
{
    ProgramFolder first;
    QVERIFY(first.writeAddress());
    {
        core::MainWindow firstWindow(*first.state, first.services);
        QVERIFY(firstWindow.onMainWindowCreated());
    }
    SecondClient next(first);
    QVERIFY(next.window.onMainWindowCreated());
    QCOMPARE(next.folder.prompts.shown.size(), 0);
    QVERIFY(!next.folder.session().isEnding());
    QCOMPARE(next.folder.shell.calls.size(), 1); // the shortcut: the start went on
}

void InstanceGuardTest::unusableLockFolderStartsNormally()
{
    ProgramFolder folder;
    QVERIFY(folder.writeAddress());
    QFile plain(folder.path(QStringLiteral("not-a-folder")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    folder.services.instanceGuardFolder = folder.path(QStringLiteral("not-a-folder/lock"));
    core::MainWindow window(*folder.state, folder.services);
    QVERIFY(window.onMainWindowCreated());
    QCOMPARE(folder.prompts.shown.size(), 0);
    QVERIFY(!folder.session().isEnding());
}

void InstanceGuardTest::foreignRequestsAreIgnored()
{
    ProgramFolder first;
    QVERIFY(first.writeAddress());
    core::MainWindow firstWindow(*first.state, first.services);
    QVERIFY(firstWindow.onMainWindowCreated());
    firstWindow.showMinimized();
    QTRY_VERIFY(firstWindow.isMinimized());

    platform::InstanceGuard probe(first.services.instanceGuardFolder);
    for (const QByteArray &request : {QByteArrayLiteral("hello"), QByteArrayLiteral("15935700 and more bytes")}) {
        QLocalSocket socket;
        socket.connectToServer(probe.serverName());
        QVERIFY(socket.waitForConnected(5000));
        socket.write(request);
        QVERIFY(socket.waitForBytesWritten(5000));
        QTest::qWait(100);
        socket.disconnectFromServer();
    }
    QTest::qWait(100);
    QVERIFY(firstWindow.isMinimized());
    // The one request the client sends still works afterwards.
    QVERIFY(probe.activateRunningInstance());
    QTRY_VERIFY(!firstWindow.isMinimized());
}

QTEST_MAIN(InstanceGuardTest)
#include "tst_instanceguard.moc"

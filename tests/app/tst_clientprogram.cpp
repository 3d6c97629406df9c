// The real 客户端 as a user starts it, twice: the second start shows its box, brings the first
// client's window to the front and ends with exit code 0; a start after the first client has
// ended (by 退出系统, or killed and leaving its lock behind) starts normally.
//
// Runs on an X display of its own (Xvfb) so that no other test's windows come between, and
// answers the boxes with xdotool; fails when either is missing.
#include "support/testdisplay.h"
#include "wire/gbk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kMainTitle = QStringLiteral("Tarnvik资料管理发布系统客户端140303");
const QString kLockName = QStringLiteral("2DD461A9-BAAB-4c3c-969A-D1E8C3195C81.lock");

// A program folder with the built client, its picture and an address, and a home of its own.
class Desk {
public:
    explicit Desk(const QString &display) : display_(display) {}

    bool prepare()
    {
        const QDir root(root_.path());
        for (const char *sub : {"prog/pic", "prog/TEMP", "home", "run", "run-other"}) {
            if (!root.mkpath(QString::fromLatin1(sub)))
                return false;
        }
        // The runtime folders must be private, as the desktop's own is.
        for (const char *sub : {"run", "run-other"})
            QFile::setPermissions(root.filePath(QString::fromLatin1(sub)),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString client = program();
        if (!QFile::copy(QStringLiteral(CLIENT_PROGRAM_PATH), client)
            || !QFile::setPermissions(client, QFile::permissions(client) | QFile::ExeOwner)
            || !QFile::copy(QStringLiteral(CLIENT_PICTURE_PATH), root.filePath(QStringLiteral("prog/pic/tp.jpg"))))
            return false;
        QFile ini(root.filePath(QStringLiteral("prog/sys1.ini")));
        // An address, so that the start asks for none.
        return ini.open(QIODevice::WriteOnly)
            && ini.write(wire::toGbk(QStringLiteral("[服务器]\r\n服务器IP=127.0.0.1\r\n"))) > 0;
    }

    QString program() const { return root_.filePath(QStringLiteral("prog/客户端")); }
    QString runtime(bool other = false) const
    {
        return root_.filePath(other ? QStringLiteral("run-other") : QStringLiteral("run"));
    }
    QString shortcut() const { return root_.filePath(QStringLiteral("home/Desktop/Tarnvik客户端.desktop")); }

    // Starts the client; `otherUser` gives it a runtime folder of its own, as another user's
    // client on the same screen would have.
    std::unique_ptr<QProcess> start(bool otherUser = false) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("HOME"), root_.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root_.filePath(QStringLiteral("home/.config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime(otherUser));
        env.remove(QStringLiteral("XAUTHORITY"));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program(), {});
        return process;
    }

    // xdotool on this display; its output lines, or nothing when it failed or took too long.
    QStringList xdotool(const QStringList &args) const
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("xdotool"), args);
        if (!tool.waitForFinished(10000)) {
            tool.kill();
            tool.waitForFinished();
            return {};
        }
        if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
            return {};
        return QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    QStringList windowsOf(const QProcess &process) const
    {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        QString::number(process.processId())});
    }

    // The first visible window of the process, waiting for it to appear.
    QString waitForWindow(const QProcess &process, int count = 1) const
    {
        QStringList windows;
        const bool shown = QTest::qWaitFor([&] {
            windows = windowsOf(process);
            return windows.size() >= count || process.state() == QProcess::NotRunning;
        }, 30000);
        return shown && windows.size() >= count ? windows.last() : QString();
    }

    // The visible window of the process with that title, waiting for it to appear.
    QString waitForTitle(const QProcess &process, const QString &wanted) const
    {
        QString found;
        const bool shown = QTest::qWaitFor([&] {
            for (const QString &window : windowsOf(process))
                if (title(window) == wanted)
                    found = window;
            return !found.isEmpty() || process.state() == QProcess::NotRunning;
        }, 30000);
        return shown ? found : QString();
    }

    QString title(const QString &window) const
    {
        return xdotool({QStringLiteral("getwindowname"), window}).value(0);
    }

    QString focus() const { return xdotool({QStringLiteral("getwindowfocus")}).value(0); }

    // The top-level windows that are shown, the top one last (xdotool walks the window tree in
    // the server's stacking order, bottom to top).
    QStringList stacking() const
    {
        return xdotool({QStringLiteral("search"), QStringLiteral("--maxdepth"), QStringLiteral("1"),
                        QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral(".")});
    }

    void press(const QString &window, const QString &keys) const
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), keys});
    }

private:
    QTemporaryDir root_;
    QString display_;
};

void stop(QProcess &process)
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(10000);
    }
}

} // namespace

class ClientProgramTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void secondStartBringsTheFirstForward();
    void startAfterTheFirstHasEnded_data();
    void startAfterTheFirstHasEnded();

private:
    testdisplay::Display display_;
};

void ClientProgramTest::initTestCase()
{
#ifndef Q_OS_LINUX
    QSKIP("drives X11 windows with xdotool");
#endif
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "needs xdotool");
    QVERIFY2(display_.start(), "needs Xvfb for a display of its own");
}

void ClientProgramTest::secondStartBringsTheFirstForward()
{
    Desk desk(display_.name());
    QVERIFY(desk.prepare());
    auto first = desk.start();
    const QString firstWindow = desk.waitForWindow(*first);
    QVERIFY2(!firstWindow.isEmpty(), "the first client shows no window");
    QVERIFY(desk.title(firstWindow).startsWith(kMainTitle));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(desk.shortcut()), 10000);

    // Another user's client covers the first one and has the keyboard.
    auto cover = desk.start(true);
    const QString coverWindow = desk.waitForWindow(*cover);
    QVERIFY(!coverWindow.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(desk.stacking().value(desk.stacking().size() - 1), coverWindow, 10000);
    QVERIFY(desk.focus() != firstWindow);

    auto second = desk.start();
    const QString box = desk.waitForWindow(*second);
    QVERIFY2(!box.isEmpty(), "the second client shows no box");
    // It waits for its box to be answered, and shows nothing else: no main window of its own.
    QTest::qWait(300);
    QCOMPARE(second->state(), QProcess::Running);
    QCOMPARE(desk.windowsOf(*second), QStringList{box});
    QVERIFY(!desk.title(box).startsWith(kMainTitle));

    desk.press(box, QStringLiteral("Return"));
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);

    // The first client is in front, with the keyboard, and runs on.
    QTRY_COMPARE_WITH_TIMEOUT(desk.stacking().value(desk.stacking().size() - 1), firstWindow, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(desk.focus(), firstWindow, 10000);
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(cover->state(), QProcess::Running);
    stop(*cover);
    stop(*first);
}

void ClientProgramTest::startAfterTheFirstHasEnded_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("ended by 退出系统") << false;
    QTest::newRow("killed, its lock left behind") << true;
}

void ClientProgramTest::startAfterTheFirstHasEnded()
{
    QFETCH(bool, killed);
    Desk desk(display_.name());
    QVERIFY(desk.prepare());
    auto first = desk.start();
    const QString firstWindow = desk.waitForWindow(*first);
    QVERIFY(!firstWindow.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(desk.shortcut()), 10000);

    if (killed) {
        first->kill();
        QVERIFY(first->waitForFinished(10000));
        QVERIFY(QFile::exists(QDir(desk.runtime()).filePath(kLockName)));
    } else {
        // 退出系统 from the menu "&Q.退出", then Yes to "确定要退出Tarnvik资料管理系统吗？". The
        // menu is a window of the client too: Return goes to it only once it shows.
        desk.press(firstWindow, QStringLiteral("alt+q"));
        QVERIFY2(!desk.waitForWindow(*first, 2).isEmpty(), "the menu did not open");
        desk.press(firstWindow, QStringLiteral("Return"));
        const QString question = desk.waitForTitle(*first, QStringLiteral("询问"));
        QVERIFY2(!question.isEmpty(), "no quit question");
        desk.press(question, QStringLiteral("Return"));
        QVERIFY(first->waitForFinished(20000));
        QCOMPARE(first->exitStatus(), QProcess::NormalExit);
        QCOMPARE(first->exitCode(), 0);
    }

    QVERIFY(QFile::remove(desk.shortcut()));
    auto next = desk.start();
    const QString nextWindow = desk.waitForWindow(*next);
    QVERIFY2(!nextWindow.isEmpty(), "the next client shows no window");
    QVERIFY(desk.title(nextWindow).startsWith(kMainTitle));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(desk.shortcut()), 10000); // its start ran through
    QTest::qWait(500);
    QCOMPARE(next->state(), QProcess::Running);
    QCOMPARE(desk.windowsOf(*next), QStringList{nextWindow}); // and no box
    stop(*next);
}

QTEST_GUILESS_MAIN(ClientProgramTest)
#include "tst_clientprogram.moc"

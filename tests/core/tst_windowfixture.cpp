// The fixture every window test starts from, and the main window's labels showing the session
// it sets up: what a window builder relies on.
#include "core/mainwindow.h"
#include "platform/ini.h"
#include "support/windowfixture.h"
#include "wire/gbk.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

class WindowFixtureTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void programFolderPointsAtTheDouble()
    {
        testsupport::WindowFixture f;
        // The fixture starts the server double and creates the temporary folder under the program
        // folder's TEMP directory.
        QVERIFY(f.server.isListening());
        QVERIFY(QFileInfo(f.services.tempFolder()).isDir());
        QCOMPARE(f.tempPath(QStringLiteral("a.pdf")), QDir(f.dir.path()).filePath(QStringLiteral("TEMP/a.pdf")));
        // sys1.ini holds the server address as GBK bytes with CRLF line ends, and readIni gets the
        // address back from it.
        QCOMPARE(f.read(QStringLiteral("sys1.ini")), wire::toGbk(QStringLiteral("[服务器]\r\n服务器IP=127.0.0.1\r\n")));
        QCOMPARE(platform::readIni(f.path(QStringLiteral("sys1.ini")), QStringLiteral("服务器"),
                                   QStringLiteral("服务器IP")),
                 QStringLiteral("127.0.0.1"));
        // Before any login, the session points at the double's address and port, with review mode
        // 一级审核 and user 管理员.
        QCOMPARE(f.session().serverAddress(), QStringLiteral("127.0.0.1"));
        QCOMPARE(f.session().serverPort(), int(f.server.port()));
        QCOMPARE(f.session().reviewMode(), QStringLiteral("一级审核"));
        QCOMPARE(f.session().currentUserName(), QStringLiteral("管理员"));
        // The services use the fixture's own scripted prompts and timing objects.
        QCOMPARE(&f.services.prompts, static_cast<platform::Prompts *>(&f.prompts));
        QCOMPARE(&f.services.timing, &f.timing);
    }

    void loginAs_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("rights");
        QTest::newRow("all rights") << QStringLiteral("admin") << QStringLiteral("111");
        QTest::newRow("submitter") << QStringLiteral("张老师") << QStringLiteral("100");
        QTest::newRow("first-level reviewer") << QStringLiteral("李主任") << QStringLiteral("010");
    }

    void loginAs()
    {
        QFETCH(QString, user);
        QFETCH(QString, rights);
        testsupport::WindowFixture f;
        // The address file is written before the main window starts, and startup must succeed
        // before the login.
        QVERIFY(f.writeAddress());
        core::MainWindow window(*f.state, f.services);
        QVERIFY(window.onMainWindowCreated());

        QVERIFY(f.loginAs(user));
        QCOMPARE(f.session().currentUserName(), user);
        QCOMPARE(f.session().permissionText(), rights);
        // The expected review mode and user count come from the server double's data store; the
        // review mode is compared after GBK decoding.
        const docserver::DataStore data = f.server.data();
        QCOMPARE(f.session().reviewMode(), wire::fromGbk(data.reviewMode));
        QCOMPARE(f.session().userGroupEntries().size(), data.users.size());
        // Group entries take the form name|group. 李主任 is listed as a first-level reviewer and 张老师
        // is not.
        QVERIFY(f.session().userGroupEntries().contains(QStringLiteral("李主任|3组")));
        QVERIFY(f.session().firstLevelReviewers().contains(QStringLiteral("李主任")));
        QVERIFY(!f.session().firstLevelReviewers().contains(QStringLiteral("张老师")));
        // The main window shows what the session holds.
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("状态条1_1"))->text(), user);
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("权限标签"))->text(), rights);
        // The login shows one box, titled 登录成功！.
        QVERIFY(f.waitForPrompts(1));
        QCOMPARE(f.prompts.shown.at(0).title, QStringLiteral("登录成功！"));
        // Nothing went to the server.
        QCOMPARE(f.server.receivedCount(), 0);
    }

    void unknownUserChangesNothing()
    {
        testsupport::WindowFixture f;
        // An unknown name returns false and leaves the startup session as it was: user 管理员, rights
        // 000 and no group entries.
        QVERIFY(!f.loginAs(QStringLiteral("无此人")));
        QCOMPARE(f.session().currentUserName(), QStringLiteral("管理员"));
        QCOMPARE(f.session().permissionText(), QStringLiteral("000"));
        QVERIFY(f.session().userGroupEntries().isEmpty());
    }
};

QTEST_MAIN(WindowFixtureTest)
#include "tst_windowfixture.moc"

// The double's account commands over real TCP: user list, login, password change.
#include "docserver/testserver.h"
#include "frameclient.h"
#include "wire/digest.h"
#include "wire/gbk.h"

#include <QtTest>

using wire::gbk;

// Each test starts its own TestServer, connects a FrameClient to it over TCP, and checks the
// replies. Where it matters, a test also checks what the server logged or stored.
class AccountTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void login_data();
    void login();
    void passwordChangeThenLogin();
    void passwordChangeOfUnknownUser();
    void userList_data();
    void userList();
    void emptyUserList();
    void versionCheckWithoutUpdate_data();
    void versionCheckWithoutUpdate();
};

void AccountTest::login_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    // The YES replies carry a per-user three-digit code that differs between admin and the two
    // reviewers. Every failing row gets a bare NO, including a password with a trailing space, so
    // the password is compared without trimming.
    QTest::newRow("admin") << gbk("YZYH≌admin≌123456") << gbk("YZJG≌YES≌111");
    QTest::newRow("first-level reviewer") << gbk("YZYH≌李主任≌123456") << gbk("YZJG≌YES≌010");
    QTest::newRow("second-level reviewer") << gbk("YZYH≌王校长≌123456") << gbk("YZJG≌YES≌001");
    QTest::newRow("wrong password") << gbk("YZYH≌admin≌12345") << gbk("YZJG≌NO");
    QTest::newRow("password with a trailing space") << gbk("YZYH≌admin≌123456 ") << gbk("YZJG≌NO");
    QTest::newRow("unknown user") << gbk("YZYH≌nobody≌123456") << gbk("YZJG≌NO");
    QTest::newRow("empty password") << gbk("YZYH≌admin≌") << gbk("YZJG≌NO");
    QTest::newRow("extra field") << gbk("YZYH≌admin≌123456≌x") << gbk("YZJG≌NO");
}

void AccountTest::login()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    docserver::TestServer server;
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    QCOMPARE(client.ask(request), reply);
    // The server's log must hold exactly this one request, so the login sent nothing else to the
    // server.
    QCOMPARE(server.received(), QList<QByteArray>{request});
}

void AccountTest::passwordChangeThenLogin()
{
    docserver::TestServer server;
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    QCOMPARE(client.ask(gbk("GGMM≌张老师≌新密码9")), gbk("XGMM≌CG"));
    QCOMPARE(client.ask(gbk("YZYH≌张老师≌123456")), gbk("YZJG≌NO"));
    // On the same connection the old password is refused and the new one accepted, with the user's
    // own code.
    QCOMPARE(client.ask(gbk("YZYH≌张老师≌新密码9")), gbk("YZJG≌YES≌100"));
    // Only that user's password changed.
    QCOMPARE(client.ask(gbk("YZYH≌admin≌123456")), gbk("YZJG≌YES≌111"));
    // checkPassword confirms the change through the server's store rather than over the wire.
    QVERIFY(server.checkPassword(gbk("张老师"), gbk("新密码9")));
}

void AccountTest::passwordChangeOfUnknownUser()
{
    docserver::TestServer server;
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    // An unknown user and an empty new password both fail, and admin's login still works
    // afterwards, so a failed change leaves the accounts as they were.
    QCOMPARE(client.ask(gbk("GGMM≌nobody≌x")), gbk("XGMM≌SB"));
    QCOMPARE(client.ask(gbk("GGMM≌admin≌")), gbk("XGMM≌SB"));
    QCOMPARE(client.ask(gbk("YZYH≌admin≌123456")), gbk("YZJG≌YES≌111"));
}

void AccountTest::userList_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::newRow("two levels") << gbk("二级审核");
    QTest::newRow("one level") << gbk("一级审核");
}

void AccountTest::userList()
{
    QFETCH(QByteArray, mode);
    docserver::TestServer server;
    // The mode set here is echoed in the reply header, and setUser adds a seventh user after the
    // six defaults.
    server.setReviewMode(mode);
    server.setUser(gbk("新老师"), "pw", "100", gbk("15组"));
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));

    const QByteArray reply = client.ask(QByteArrayLiteral("HQYH"));
    // The mode follows the 4-byte "YHLB" and is 8 bytes long: four Chinese characters at two GBK
    // bytes each.
    QCOMPARE(reply.mid(4, 8), mode);
    const QList<QByteArray> fields = wire::gbkSplit(reply, gbk("≌"));
    QCOMPARE(fields.size(), 3);
    QCOMPARE(fields.at(0), QByteArrayLiteral("YHLB") + mode);
    // The second field must be the digest of the payload field that follows it.
    QCOMPARE(fields.at(1), wire::digestText(fields.at(2)));
    // Users appear in the default order with the added one last, each as name∝code∝group after a
    // ⊙.
    const QByteArray expected = gbk("⊙admin∝111∝1组⊙张老师∝100∝1组⊙李主任∝010∝3组⊙王校长∝001∝3组"
                                    "⊙赵老师∝110∝2组⊙刘老师∝100∝3组⊙新老师∝100∝15组");
    QCOMPARE(fields.at(2), expected);
}

void AccountTest::emptyUserList()
{
    // With these options the server has no accounts: the list is empty, and admin's usual login
    // fails.
    docserver::TestServer server(docserver::TestServer::Options{0, {}, false});
    server.setReviewMode(gbk("一级审核"));
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    QCOMPARE(client.ask(QByteArrayLiteral("HQYH")),
             gbk("YHLB一级审核≌") + QByteArrayLiteral("D41D8CD98F00B204E9800998ECF8427E") + gbk("≌"));
    QCOMPARE(client.ask(gbk("YZYH≌admin≌123456")), gbk("YZJG≌NO"));
}

void AccountTest::versionCheckWithoutUpdate_data()
{
    QTest::addColumn<int>("offered");
    QTest::addColumn<QByteArray>("request");
    // Every row expects "YWSJ": no update held, an offered build equal to or older than the
    // client's, or a request without a build number.
    QTest::newRow("no update held") << 0 << gbk("HQSJ⊙140303");
    QTest::newRow("same build") << 140303 << gbk("HQSJ⊙140303");
    QTest::newRow("older build") << 140302 << gbk("HQSJ⊙140303");
    QTest::newRow("no build number") << 150000 << gbk("HQSJ⊙");
}

void AccountTest::versionCheckWithoutUpdate()
{
    QFETCH(int, offered);
    QFETCH(QByteArray, request);
    docserver::TestServer server;
    // An offered build of 0 leaves the update unset. Otherwise 1000 bytes of noise are written
    // into the server's data directory and offered as that build.
    if (offered) {
        const QString program = server.dataDir() + QStringLiteral("/new-client");
        QFile f(program);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(noise(1000, 1));
        f.close();
        // setUpdate must succeed, so a setup failure shows up here rather than as a wrong reply.
        QVERIFY(server.setUpdate(offered, program));
    }
    FrameClient client;
    QVERIFY(client.connectTo(server.port()));
    QCOMPARE(client.ask(request), QByteArrayLiteral("YWSJ"));
}

QTEST_GUILESS_MAIN(AccountTest)
#include "tst_account.moc"

// The password-change page: its checks against the password of the last login, what goes to
// the server, and the server's two answers.
#include "accountfixture.h"

#include "wire/gbk.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace accounttest;
using wire::gbk;

// Each slot builds its own Fixture, so the server, the prompt record and the session start fresh
// for every data row. The password set by loggedIn is what the page compares the typed old
// password against.
class PasswordChangeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the user name and the three box texts. It also gives the prompt expected
    // (kind, text, title), the widget that should then have focus (empty: not checked) and what
    // 原密码编辑框 should hold afterwards.
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void answers_data();
    void answers();
    void secondChangeStillExpectsTheLoginPassword();
};

namespace {

// The state after admin logged in with 123456.
void loggedIn(Fixture &f)
{
    // The login is set up directly in the session and the state, with no login exchange, and rows
    // may still override the user name afterwards.
    f.session().setCurrentUserName(QStringLiteral("admin"));
    f.state->account.loginPassword = QStringLiteral("123456");
}

// Fills the three boxes in order, then clicks 修改确定钮, and waits for nothing. A check right after it
// sees only what the click handled at once, such as a refusal prompt.
void change(core::AccountWindow &w, const QString &old, const QString &fresh, const QString &again)
{
    control<QLineEdit>(w, "原密码编辑框")->setText(old);
    control<QLineEdit>(w, "新密码编辑框")->setText(fresh);
    control<QLineEdit>(w, "确认密码编辑框")->setText(again);
    QTest::mouseClick(control<QPushButton>(w, "修改确定钮"), Qt::LeftButton);
}

} // namespace

void PasswordChangeTest::refusedBeforeSending_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("oldAfter");

    // The first three rows share this one message: an old password of two spaces, an empty
    // confirmation and a user of one space all count as blank. In each of them the old box keeps
    // what was typed.
    const QString blank = QStringLiteral("管理员的用户名或密码不能有空数据！");
    QTest::newRow("blank old password") << QStringLiteral("admin") << QStringLiteral("  ") << QStringLiteral("a")
                                        << QStringLiteral("a") << QStringLiteral("message") << blank << QString()
                                        << QString() << QStringLiteral("  ");
    QTest::newRow("empty confirmation") << QStringLiteral("admin") << QStringLiteral("123456") << QStringLiteral("a")
                                        << QString() << QStringLiteral("message") << blank << QString() << QString()
                                        << QStringLiteral("123456");
    QTest::newRow("blank user") << QStringLiteral(" ") << QStringLiteral("123456") << QStringLiteral("a")
                                << QStringLiteral("a") << QStringLiteral("message") << blank << QString() << QString()
                                << QStringLiteral("123456");
    // A wrong old password gets an error with a title: focus moves to 原密码编辑框 and that box is
    // emptied, so oldAfter is empty.
    QTest::newRow("wrong old password")
        << QStringLiteral("admin") << QStringLiteral("654321") << QStringLiteral("a") << QStringLiteral("a")
        << QStringLiteral("error") << QStringLiteral("您输入的管理员原密码有错误！") << QStringLiteral("错误")
        << QStringLiteral("原密码编辑框") << QString();
    // "123456 " does not match "123456", so the comparison with the login password keeps spaces,
    // while the blank check in the first row treats spaces as nothing.
    QTest::newRow("old password with a trailing space")
        << QStringLiteral("admin") << QStringLiteral("123456 ") << QStringLiteral("a") << QStringLiteral("a")
        << QStringLiteral("error") << QStringLiteral("您输入的管理员原密码有错误！") << QStringLiteral("错误")
        << QStringLiteral("原密码编辑框") << QString();
    QTest::newRow("confirmation differs")
        << QStringLiteral("admin") << QStringLiteral("123456") << QStringLiteral("abc") << QStringLiteral("abd")
        << QStringLiteral("message") << QStringLiteral("输入的新密码与确认新密码不一致！") << QString()
        << QStringLiteral("新密码编辑框") << QStringLiteral("123456");
    QTest::newRow("separator in the new password")
        << QStringLiteral("admin") << QStringLiteral("123456") << QStringLiteral("a≌b") << QStringLiteral("a≌b")
        << QStringLiteral("message") << QStringLiteral("输入的内容中不能含有字符“≌”，请修改后重试！")
        << QStringLiteral("提示") << QString() << QStringLiteral("123456");
    // The request goes out GBK-encoded, so a password with characters that GBK has no code for is
    // refused.
    QTest::newRow("new password GBK cannot hold")
        << QStringLiteral("admin") << QStringLiteral("123456") << QStringLiteral("pässwörd")
        << QStringLiteral("pässwörd") << QStringLiteral("message")
        << QStringLiteral("输入的内容中含有不能使用的字符，请修改后重试！") << QStringLiteral("提示") << QString()
        << QStringLiteral("123456");
}

void PasswordChangeTest::refusedBeforeSending()
{
    QFETCH(QString, user);
    QFETCH(QString, old);
    QFETCH(QString, fresh);
    QFETCH(QString, again);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, focus);
    QFETCH(QString, oldAfter);

    Fixture f;
    loggedIn(f);
    f.session().setCurrentUserName(user);
    // Typing starts only after the server has seen the window's HQYH request.
    auto w = f.open(core::AccountPage::PasswordChange, false);
    QVERIFY(f.server.waitForReceived(QByteArrayLiteral("HQYH")));
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    change(*w, old, fresh, again);

    // Exactly one prompt: each refusal shows its message once and goes no further.
    QCOMPARE(f.prompts.shown.size(), 1);
    QCOMPARE(f.prompts.shown.first().kind, kind);
    QCOMPARE(f.prompts.shown.first().text, text);
    QCOMPARE(f.prompts.shown.first().title, title);
    QCOMPARE(control<QLineEdit>(*w, "原密码编辑框")->text(), oldAfter);
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    if (focus == QStringLiteral("新密码编辑框"))
        QCOMPARE(control<QLineEdit>(*w, "新密码编辑框")->cursorPosition(), fresh.size());
    // A refusal leaves the page open for another try.
    QVERIFY(w->isVisible());

    // A valid change after it is the first "GGMM" the server sees.
    f.session().setCurrentUserName(QStringLiteral("admin"));
    // The session user and 标签1 are both set back to admin, so the valid change below carries admin
    // even after the blank-user row.
    control<QLabel>(*w, "标签1")->setText(QStringLiteral("admin"));
    change(*w, QStringLiteral("123456"), QStringLiteral("new"), QStringLiteral("new"));
    QVERIFY(f.server.waitForReceived(gbk("GGMM≌admin≌new")));
    // A single GGMM in the whole log shows that the refused attempt sent nothing.
    QCOMPARE(f.receivedStartingWith(QByteArrayLiteral("GGMM")).size(), 1);
}

void PasswordChangeTest::answers_data()
{
    QTest::addColumn<QList<QByteArray>>("replies"); // the server's answer to "GGMM"; none: its own
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changedOnServer");
    // With no scripted reply the fixture server answers by itself, and the password really changes
    // on the server.
    QTest::newRow("CG") << QList<QByteArray>{} << QStringLiteral("密码修改成功！  ") << true;
    QTest::newRow("refused") << QList<QByteArray>{gbk("XGMM≌SB")} << QStringLiteral("密码修改失败！  ") << false;
    // Only upper-case CG counts as success; cg gets the failure message.
    QTest::newRow("lower-case cg") << QList<QByteArray>{gbk("XGMM≌cg")} << QStringLiteral("密码修改失败！  ") << false;
    // A bare XGMM without fields is passed over and the next reply decides. The scripted success
    // does not change the server's stored password, so checkPassword stays false while the page
    // reports success.
    QTest::newRow("word alone is ignored, the next answer counts")
        << QList<QByteArray>{QByteArrayLiteral("XGMM"), gbk("XGMM≌CG")} << QStringLiteral("密码修改成功！  ") << false;
}

void PasswordChangeTest::answers()
{
    QFETCH(QList<QByteArray>, replies);
    QFETCH(QString, text);
    QFETCH(bool, changedOnServer);
    Fixture f;
    loggedIn(f);
    if (!replies.isEmpty())
        f.server.script(gbk("GGMM≌admin≌new pw"), replies);
    auto w = f.open(core::AccountPage::PasswordChange, false);
    QVERIFY(f.server.waitForReceived(QByteArrayLiteral("HQYH")));
    change(*w, QStringLiteral("123456"), QStringLiteral("new pw"), QStringLiteral("new pw"));
    // The button is checked right after the click, before the answer arrives.
    QVERIFY(control<QPushButton>(*w, "修改确定钮")->isEnabled()); // nothing is disabled while the answer is awaited
    QVERIFY(f.server.waitForReceived(gbk("GGMM≌admin≌new pw")));
    QTRY_COMPARE_WITH_TIMEOUT(f.prompts.texts(), QStringList{text}, 10000);
    QCOMPARE(f.prompts.shown.first().kind, QStringLiteral("message"));
    QCOMPARE(f.prompts.shown.first().title, QString());
    // The page closes after either answer, success or failure.
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 10000);
    QCOMPARE(f.server.checkPassword(gbk("admin"), gbk("new pw")), changedOnServer);
    // The login password in the state stays the one from the login even after a successful change;
    // the next test relies on this.
    QCOMPARE(f.state->account.loginPassword, QStringLiteral("123456"));
}

// After a successful change to "first", a new opening still takes only "123456" as the old
// password. "first" is refused, and "123456" then goes through.
void PasswordChangeTest::secondChangeStillExpectsTheLoginPassword()
{
    Fixture f;
    loggedIn(f);
    {
        auto w = f.open(core::AccountPage::PasswordChange, false);
        change(*w, QStringLiteral("123456"), QStringLiteral("first"), QStringLiteral("first"));
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 10000);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("密码修改成功！  ")});
    }
    QVERIFY(f.server.checkPassword(gbk("admin"), gbk("first")));
    f.prompts.shown.clear();

    auto w = f.open(core::AccountPage::PasswordChange, false);
    // Typing starts only once the second window is connected to the server.
    QVERIFY(f.server.waitForClients(1));
    change(*w, QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("second"));
    // Compared at once, with no wait, since the refusal is shown within the click.
    QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("您输入的管理员原密码有错误！")});
    change(*w, QStringLiteral("123456"), QStringLiteral("second"), QStringLiteral("second"));
    QVERIFY(f.server.waitForReceived(gbk("GGMM≌admin≌second")));
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 10000);
    QVERIFY(f.server.checkPassword(gbk("admin"), gbk("second")));
}

QTEST_MAIN(PasswordChangeTest)
#include "tst_passwordchange.moc"

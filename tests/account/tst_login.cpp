// The account window's login page against the server double: what the user sees on opening,
// the checks before a login, the keys, and what a refused and an accepted login leave behind.
#include "accountfixture.h"

#include "wire/gbk.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>

using namespace accounttest;
using wire::gbk;

// Each slot builds its own Fixture, so every test runs against a fresh server double, session and
// prompt log; each _data slot feeds its rows to the slot of the same name.
class LoginTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openingShowsTheLoginPageAndTheUsers();
    void openingForAPasswordChangeShowsTheUser();
    void everyControlShowsWhole_data();
    void everyControlShowsWhole();
    void connectFailureIsShownAndNothingIsSent();
    void enterMovesFromNameToPasswordAndLogsIn();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void wrongPasswordLetsTheUserTryAgain();
    void rightLoginHandsTheUserToTheMainWindow_data();
    void rightLoginHandsTheUserToTheMainWindow();
    void lateAnswerTakesTheLoginThatWasSent();
    void enterWhileALoginIsAwaitedSendsNothing_data();
    void enterWhileALoginIsAwaitedSendsNothing();
    void shortLoginResultsAreIgnored_data();
    void shortLoginResultsAreIgnored();
    void leaveButton_data();
    void leaveButton();
    void escapeDoesNotLeaveTheLoginPage();
};

namespace {

// Goes through the same click a user makes, so the window's own checks run: a refused input shows
// as a prompt and sends nothing, and an accepted one goes to the server and disables 登录钮 until the
// answer comes.
void login(core::AccountWindow &w, const QString &name, const QString &password)
{
    control<QComboBox>(w, "登陆名组合框")->setEditText(name);
    control<QLineEdit>(w, "登陆密码编辑框")->setText(password);
    QTest::mouseClick(control<QPushButton>(w, "登录钮"), Qt::LeftButton);
}

} // namespace

// Opening for a login: the frameless window on tab 0, the connected status line, the sixteen group
// entries, and the name list that arrives after the version check.
void LoginTest::openingShowsTheLoginPageAndTheUsers()
{
    Fixture f;
    auto w = f.open(core::AccountPage::Login);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("欢迎登录"));
    // Only the login opening drops the frame; the password-change opening keeps it.
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    // Tab 0 holds the login page; the password-change opening shows tab 1.
    QCOMPARE(control<QTabWidget>(*w, "选择夹1")->currentIndex(), 0);
    QCOMPARE(control<QLabel>(*w, "透明标签3")->text(), QStringLiteral("Tarnvik资料管理系统网络版"));
    QCOMPARE(control<QLabel>(*w, "标签2")->text(), QStringLiteral("已连接到服务器！"));
    QCOMPARE(control<QLabel>(*w, "标签2")->palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0x80));
    QCOMPARE(control<QLineEdit>(*w, "登陆密码编辑框")->echoMode(), QLineEdit::Password);
    // The expected groups are 全部 followed by 1组 to 15组, sixteen entries in all.
    QStringList groups{QStringLiteral("全部")};
    for (int g = 1; g <= 15; ++g)
        groups << QStringLiteral("%1组").arg(g);
    QCOMPARE(Fixture::names(control<QComboBox>(*w, "组合框2")), groups);
    QCOMPARE(control<QComboBox>(*w, "组合框2")->currentText(), QStringLiteral("全部"));

    // The names come from a later server answer, so the test waits until the box holds all six
    // before comparing.
    QVERIFY(Fixture::waitForNames(*w, 6));
    QCOMPARE(Fixture::names(control<QComboBox>(*w, "登陆名组合框")), demoUserNames());
    QCOMPARE(control<QComboBox>(*w, "登陆名组合框")->currentText(), QString()); // no name is chosen for the user
    // The version query first, then the list once the server said nothing is newer.
    const QList<QByteArray> log = f.server.received();
    // Only the first two messages are compared, so anything the window sends after them does not
    // affect this check.
    QCOMPARE(log.mid(0, 2), (QList<QByteArray>{gbk("HQSJ⊙140303"), QByteArrayLiteral("HQYH")}));
    // The double's default review mode, read while the window opens, ends up in the session.
    QCOMPARE(f.session().reviewMode(), QStringLiteral("二级审核"));
    QVERIFY(control<QPushButton>(*w, "登录钮")->isEnabled());
}

// Opening on the password-change page, not for a login, names the session's current user, which
// must be set before the window opens.
void LoginTest::openingForAPasswordChangeShowsTheUser()
{
    Fixture f;
    f.session().setCurrentUserName(QStringLiteral("赵老师"));
    auto w = f.open(core::AccountPage::PasswordChange, false);
    QCOMPARE(w->windowTitle(), QStringLiteral("修改管理员资料"));
    QVERIFY(!(w->windowFlags() & Qt::FramelessWindowHint));
    QCOMPARE(control<QTabWidget>(*w, "选择夹1")->currentIndex(), 1);
    QCOMPARE(control<QLabel>(*w, "标签1")->text(), QStringLiteral("赵老师"));
    QCOMPARE(control<QTabWidget>(*w, "高级选择夹2")->tabText(0), QStringLiteral("请在下面修改管理员资料"));
    for (const char *box : {"原密码编辑框", "新密码编辑框", "确认密码编辑框"})
        QCOMPARE(control<QLineEdit>(*w, box)->echoMode(), QLineEdit::Password);
    // Every opening checks the version, whatever the page.
    QVERIFY(f.server.waitForReceived(gbk("HQSJ⊙140303")));
    QVERIFY(f.server.waitForReceived(QByteArrayLiteral("HQYH")));
}

// Each row gives a page and the object names of the controls that must show whole and not overlap
// on it.
void LoginTest::everyControlShowsWhole_data()
{
    QTest::addColumn<core::AccountPage>("page");
    QTest::addColumn<QStringList>("controls");
    QTest::newRow("login page") << core::AccountPage::Login
                                << QStringList{QStringLiteral("透明标签3"), QStringLiteral("标签2"),
                                               QStringLiteral("透明标签4"), QStringLiteral("组合框2"),
                                               QStringLiteral("透明标签1"), QStringLiteral("登陆名组合框"),
                                               QStringLiteral("透明标签2"), QStringLiteral("登陆密码编辑框"),
                                               QStringLiteral("登录钮"), QStringLiteral("退出登陆钮")};
    QTest::newRow("password page") << core::AccountPage::PasswordChange
                                   << QStringList{QStringLiteral("标签11"), QStringLiteral("标签1"),
                                                  QStringLiteral("标签10"), QStringLiteral("原密码编辑框"),
                                                  QStringLiteral("标签7"), QStringLiteral("新密码编辑框"),
                                                  QStringLiteral("标签8"), QStringLiteral("确认密码编辑框"),
                                                  QStringLiteral("修改确定钮"), QStringLiteral("修改取消按钮"),
                                                  QStringLiteral("标签2")};
}

// Checks layout after the window is exposed: every listed control visible, uncut by its
// containers, labels wide enough for their text, and no two controls overlapping.
void LoginTest::everyControlShowsWhole()
{
    QFETCH(core::AccountPage, page);
    QFETCH(QStringList, controls);
    Fixture f;
    // Gives 标签1 a name to show on the password page, so its width check has real text to measure.
    f.session().setCurrentUserName(QStringLiteral("赵老师"));
    // Only the login row opens the window for a login.
    auto w = f.open(page, page == core::AccountPage::Login);
    // Positions and sizes are only settled once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));

    // Where each control shows in the window: its own rectangle less whatever its containers cut.
    const auto shownPart = [&](const QWidget *control) {
        // Starts from the control's rectangle in window coordinates and intersects it with every
        // ancestor's; for example a 100-wide control at x 90 inside a 150-wide parent at x 0 keeps
        // only 60 pixels, so it no longer equals its whole rectangle.
        QRect part(control->mapTo(w.get(), QPoint(0, 0)), control->size());
        for (const QWidget *c = control->parentWidget(); c; c = c->parentWidget())
            part &= QRect(c->mapTo(w.get(), QPoint(0, 0)), c->size());
        return part;
    };
    QList<QPair<QString, QRect>> shown;
    for (const QString &name : controls) {
        const QWidget *control = w->findChild<QWidget *>(name);
        // A control that is missing or hidden fails here with its object name as the message.
        QVERIFY2(control && control->isVisible(), qPrintable(name));
        const QRect whole(control->mapTo(w.get(), QPoint(0, 0)), control->size());
        QVERIFY2(shownPart(control) == whole, qPrintable(name + QStringLiteral(" is cut off")));
        if (const auto *label = qobject_cast<const QLabel *>(control)) {
            // A size hint wider than the label means the text needs more room than the label has.
            QVERIFY2(label->sizeHint().width() <= label->width(),
                     qPrintable(name + QStringLiteral(" cuts its text \"") + label->text() + u'"'));
        }
        shown.append({name, whole});
    }
    // The tab headers of the password page are shown too, and nothing lies over another (the
    // form lets the status line touch the password caption by a pixel, which shows nothing).
    const QTabBar *headers = control<QTabWidget>(*w, "高级选择夹2")->findChild<QTabBar *>();
    if (page == core::AccountPage::PasswordChange && headers)
        shown.append({QStringLiteral("tab headers"), QRect(headers->mapTo(w.get(), QPoint(0, 0)), headers->size())});
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            // Each rectangle is shrunk by one pixel on every side before the test, so an overlap
            // of one or two pixel rows or columns passes and three or more fail.
            QVERIFY2(!shown.at(i).second.adjusted(1, 1, -1, -1).intersects(shown.at(j).second.adjusted(1, 1, -1, -1)),
                     qPrintable(shown.at(i).first + QStringLiteral(" overlaps ") + shown.at(j).first));
        }
    }
}

// An unreachable server: the red status line, no names, and a login that neither prompts nor
// reaches the double.
void LoginTest::connectFailureIsShownAndNothingIsSent()
{
    Fixture f;
    // Listening on any free local port and closing again yields a port number on which a
    // connection is refused; it must be set in the session before the window opens.
    QTcpServer closed; // a port that was free a moment ago and is closed again
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    f.session().setServerPort(closed.serverPort());
    closed.close();

    auto w = f.open(core::AccountPage::Login);
    QCOMPARE(control<QLabel>(*w, "标签2")->text(), QStringLiteral("不能连接到服务器！"));
    QCOMPARE(control<QLabel>(*w, "标签2")->palette().color(QPalette::WindowText), QColor(0xFF, 0x00, 0x00));
    // With no connection the list request never goes out, so the name box stays empty.
    QCOMPARE(control<QComboBox>(*w, "登陆名组合框")->count(), 0);
    // A login typed all the same goes nowhere and waits for an answer that never comes.
    login(*w, QStringLiteral("admin"), QStringLiteral("123456"));
    // The inputs pass the checks, so the button is disabled as for any sent login and stays so,
    // since no answer can arrive.
    QVERIFY(!control<QPushButton>(*w, "登录钮")->isEnabled());
    QVERIFY(f.prompts.shown.isEmpty());
    QVERIFY(w->isVisible());
    // Zero means not even the version query reached the double.
    QCOMPARE(f.server.receivedCount(), 0);
}

// Enter in the name box only moves focus to the password box; Enter there sends the login.
void LoginTest::enterMovesFromNameToPasswordAndLogsIn()
{
    Fixture f;
    auto w = f.open(core::AccountPage::Login);
    QVERIFY(Fixture::waitForNames(*w, 6));
    // Key clicks reach the widgets only when the window is active, so the test waits for that
    // first.
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));

    QComboBox *name = control<QComboBox>(*w, "登陆名组合框");
    QLineEdit *password = control<QLineEdit>(*w, "登陆密码编辑框");
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("admin"));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), password);
    QVERIFY(w->isVisible());
    // The count taken here is passed as the starting index to waitForReceived below, so only
    // messages after this point are searched.
    const qsizetype before = f.server.receivedCount();

    QTest::keyClicks(password, QStringLiteral("123456"));
    QTest::keyClick(password, Qt::Key_Return);
    // The login goes out as YZYH, name and password joined by ≌ and encoded in GBK; the 10000 is a
    // timeout in milliseconds.
    QVERIFY(f.server.waitForReceived(gbk("YZYH≌admin≌123456"), 10000, before));
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 10000);
    QCOMPARE(f.session().currentUserName(), QStringLiteral("admin"));
    // Enter in the name box sent nothing of its own.
    QCOMPARE(f.server.received().mid(before).size(), 1);
}

// Each row gives the typed name and password, the expected prompt text, and the object name that
// should hold focus afterwards, where an empty name leaves focus unchecked.
void LoginTest::refusedBeforeSending_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focus");

    // The name is checked first: with both boxes empty only the name prompt shows.
    QTest::newRow("empty name") << QString() << QStringLiteral("123456")
                                << QStringLiteral("请输入管理员用户名！  ") << QStringLiteral("登陆名组合框");
    QTest::newRow("empty name and password") << QString() << QString()
                                             << QStringLiteral("请输入管理员用户名！  ") << QStringLiteral("登陆名组合框");
    QTest::newRow("empty password") << QStringLiteral("admin") << QString()
                                    << QStringLiteral("请输入管理员密码！  ") << QStringLiteral("登陆密码编辑框");
    // The separator is refused in either box, because the login message joins its fields with it.
    const QString refused = QStringLiteral("输入的内容中不能含有字符“≌”，请修改后重试！");
    QTest::newRow("separator in the password") << QStringLiteral("admin") << QStringLiteral("12≌3456") << refused
                                               << QString();
    QTest::newRow("separator in the name") << QStringLiteral("ad≌min") << QStringLiteral("123456") << refused
                                           << QString();
    // GBK cannot hold them: sent, they would be "??" and "p?ssw?rd", another user's bytes.
    const QString unsendable = QStringLiteral("输入的内容中含有不能使用的字符，请修改后重试！");
    QTest::newRow("name GBK cannot hold") << QStringLiteral("한글") << QStringLiteral("123456") << unsendable
                                          << QString();
    QTest::newRow("password GBK cannot hold") << QStringLiteral("admin") << QStringLiteral("pässwörd")
                                              << unsendable << QString();
}

// A refused input shows one message prompt titled 提示, keeps 登录钮 enabled and the window open, and
// sends no login.
void LoginTest::refusedBeforeSending()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, text);
    QFETCH(QString, focus);

    Fixture f;
    auto w = f.open(core::AccountPage::Login);
    QVERIFY(Fixture::waitForNames(*w, 6));
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    login(*w, name, password);

    QCOMPARE(f.prompts.shown.size(), 1);
    QCOMPARE(f.prompts.shown.first().kind, QStringLiteral("message"));
    QCOMPARE(f.prompts.shown.first().text, text);
    QCOMPARE(f.prompts.shown.first().title, QStringLiteral("提示"));
    if (!focus.isEmpty()) {
        QVERIFY(QApplication::focusWidget());
        QWidget *focused = QApplication::focusWidget();
        // The name box's own line edit holds the focus for it.
        QVERIFY(focused->objectName() == focus || focused->parentWidget()->objectName() == focus);
    }
    // Nothing was sent, so there is no answer to wait for and the button stays usable.
    QVERIFY(control<QPushButton>(*w, "登录钮")->isEnabled());
    QVERIFY(w->isVisible());
    // Nothing after the list request: a login that would follow it is seen by the double first.
    login(*w, QStringLiteral("张老师"), QStringLiteral("123456"));
    QVERIFY(f.server.waitForReceived(gbk("YZYH≌张老师≌123456")));
    // Exactly one YZYH-prefixed message means the refused attempt sent no login of its own.
    QCOMPARE(f.receivedStartingWith(QByteArrayLiteral("YZYH")).size(), 1);
}

// A refused login prompts with an error, clears the password, keeps the name, leaves the session's
// default user and rights untouched, and lets a second login through.
void LoginTest::wrongPasswordLetsTheUserTryAgain()
{
    Fixture f;
    auto w = f.open(core::AccountPage::Login);
    QVERIFY(Fixture::waitForNames(*w, 6));
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // The callback runs while the prompt is shown, recording whether the button was still disabled
    // at that moment, which shows it is re-enabled only after the prompt.
    bool disabledWhileShown = false;
    f.prompts.onShown = [&](const testsupport::ScriptedPrompts::Shown &) {
        disabledWhileShown = !control<QPushButton>(*w, "登录钮")->isEnabled();
    };

    login(*w, QStringLiteral("admin"), QStringLiteral("wrong pw"));
    // The button is disabled right after the click, before any answer arrives.
    QVERIFY(!control<QPushButton>(*w, "登录钮")->isEnabled());
    QVERIFY(f.server.waitForReceived(gbk("YZYH≌admin≌wrong pw")));
    QTRY_COMPARE_WITH_TIMEOUT(f.prompts.shown.size(), 1, 10000);
    QCOMPARE(f.prompts.shown.first().kind, QStringLiteral("error"));
    QCOMPARE(f.prompts.shown.first().text, QStringLiteral("用户名或密码错误，请重新登录！  "));
    QCOMPARE(f.prompts.shown.first().title, QStringLiteral("错误！"));
    QVERIFY(disabledWhileShown);
    QCOMPARE(control<QLineEdit>(*w, "登陆密码编辑框")->text(), QString());
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(*w, "登陆密码编辑框"));
    QVERIFY(control<QPushButton>(*w, "登录钮")->isEnabled());
    QVERIFY(w->isVisible());
    QCOMPARE(control<QComboBox>(*w, "登陆名组合框")->currentText(), QStringLiteral("admin"));
    // 管理员 and 000 are the session's values before any login; a refused login leaves them as they
    // were.
    QCOMPARE(f.session().currentUserName(), QStringLiteral("管理员"));
    QCOMPARE(f.session().permissionText(), QStringLiteral("000"));
    // A refused login neither notifies nor stores the password.
    QCOMPARE(f.loginNotices, 0);
    QVERIFY(f.state->account.loginPassword.isEmpty());

    // And the second attempt goes through.
    login(*w, QStringLiteral("admin"), QStringLiteral("123456"));
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 10000);
    QCOMPARE(f.session().currentUserName(), QStringLiteral("admin"));
}

// Each row gives the user picked, the rights text the double grants, and the review mode it
// reports.
void LoginTest::rightLoginHandsTheUserToTheMainWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("permissions");
    QTest::addColumn<QByteArray>("serverMode");
    QTest::newRow("administrator, two levels") << QStringLiteral("admin") << QStringLiteral("111") << gbk("二级审核");
    QTest::newRow("first-level reviewer, one level") << QStringLiteral("李主任") << QStringLiteral("010")
                                                     << gbk("一级审核");
}

void LoginTest::rightLoginHandsTheUserToTheMainWindow()
{
    QFETCH(QString, name);
    QFETCH(QString, permissions);
    QFETCH(QByteArray, serverMode);

    Fixture f;
    // Set before opening, so the mode read during opening is this row's.
    f.server.setReviewMode(serverMode);
    auto w = f.open(core::AccountPage::Login);
    QVERIFY(Fixture::waitForNames(*w, 6));
    // Picked from the list, as a user would.
    control<QComboBox>(*w, "登陆名组合框")->setCurrentIndex(static_cast<int>(demoUserNames().indexOf(name)));
    control<QLineEdit>(*w, "登陆密码编辑框")->setText(QStringLiteral("123456"));
    QTest::mouseClick(control<QPushButton>(*w, "登录钮"), Qt::LeftButton);
    // toGbk is applied to the whole joined string because the name differs per row.
    QVERIFY(f.server.waitForReceived(wire::toGbk(QStringLiteral("YZYH≌") + name + QStringLiteral("≌123456"))));

    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 10000);
    QCOMPARE(f.session().currentUserName(), name);
    QCOMPARE(f.session().permissionText(), permissions);
    // An accepted login keeps its password in the shared state, where later pages can compare
    // against it.
    QCOMPARE(f.state->account.loginPassword, QStringLiteral("123456"));
    QCOMPARE(f.loginNotices, 1);
    // Exactly one toolbar update, carrying the server's mode decoded from GBK.
    QCOMPARE(f.toolbarModes, QStringList{wire::fromGbk(serverMode)});
    QVERIFY(f.prompts.shown.isEmpty());
    // Closing lets go of the connection and of the login flag.
    QVERIFY(!w->openedForLogin());
    QVERIFY(f.server.waitForClients(0));
}

// The boxes stay editable while the answer is awaited: the session gets the user and password
// that went out, not what the boxes were changed to meanwhile.
void LoginTest::lateAnswerTakesTheLoginThatWasSent()
{
    Fixture f;
    // The double holds back its answer to this login; the test sends the answer itself with
    // pushToClients below.
    f.server.silence(gbk("YZYH≌李主任≌123456")); // answered below, once the boxes were changed
    auto w = f.open(core::AccountPage::Login);
    QVERIFY(Fixture::waitForNames(*w, 6));
    login(*w, QStringLiteral("李主任"), QStringLiteral("123456"));
    QVERIFY(f.server.waitForReceived(gbk("YZYH≌李主任≌123456")));
    // Changed only after the login was seen by the double, so the boxes differ from what went out.
    control<QComboBox>(*w, "登陆名组合框")->setEditText(QStringLiteral("admin"));
    control<QLineEdit>(*w, "登陆密码编辑框")->setText(QStringLiteral("x"));

    // The answer carries YES and the rights 010 but no user name, so the window must remember whom
    // it sent.
    f.server.pushToClients(gbk("YZJG≌YES≌010"));
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 10000);
    QCOMPARE(f.session().currentUserName(), QStringLiteral("李主任"));
    QCOMPARE(f.session().permissionText(), QStringLiteral("010"));
    QCOMPARE(f.loginNotices, 1);
    // The login window is destroyed before the password-change window opens on the same fixture.
    w.reset();

    // What follows names 李主任 and knows the password the server checked.
    auto change = f.open(core::AccountPage::PasswordChange, false);
    QCOMPARE(control<QLabel>(*change, "标签1")->text(), QStringLiteral("李主任"));
    // The old password typed matches the one stored from the accepted login, so the change is
    // sent.
    control<QLineEdit>(*change, "原密码编辑框")->setText(QStringLiteral("123456"));
    control<QLineEdit>(*change, "新密码编辑框")->setText(QStringLiteral("654321"));
    control<QLineEdit>(*change, "确认密码编辑框")->setText(QStringLiteral("654321"));
    QTest::mouseClick(control<QPushButton>(*change, "修改确定钮"), Qt::LeftButton);
    // The change names 李主任, the user of the accepted login, not the admin typed afterwards.
    QVERIFY(f.server.waitForReceived(gbk("GGMM≌李主任≌654321")));
    QTRY_COMPARE_WITH_TIMEOUT(f.prompts.texts(), QStringList{QStringLiteral("密码修改成功！  ")}, 10000);
    QVERIFY(f.receivedStartingWith(gbk("GGMM≌admin")).isEmpty());
}

// Each row names how the wait for the silent login ends, selecting a branch below.
void LoginTest::enterWhileALoginIsAwaitedSendsNothing_data()
{
    QTest::addColumn<QString>("end"); // how the wait for 李主任's login ends
    QTest::newRow("the server accepts") << QStringLiteral("accepted");
    QTest::newRow("the server refuses, the user tries again") << QStringLiteral("refused");
    QTest::newRow("the user leaves") << QStringLiteral("left");
}

// A login goes unanswered; the user types another user's name and password and presses Enter in
// the password box. The answer names no user, so a second login in flight could make the session
// one user with the other's rights: Enter sends nothing, as the disabled 登录钮 does, until the
// first login's answer, or leaving, ends the wait.
void LoginTest::enterWhileALoginIsAwaitedSendsNothing()
{
    QFETCH(QString, end);
    Fixture f;
    // Held back so the login stays in flight while the test presses Enter.
    f.server.silence(gbk("YZYH≌李主任≌123456")); // the server is silent about this one
    auto w = f.open(core::AccountPage::Login);
    QVERIFY(Fixture::waitForNames(*w, 6));
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    login(*w, QStringLiteral("李主任"), QStringLiteral("123456"));
    QVERIFY(f.server.waitForReceived(gbk("YZYH≌李主任≌123456")));
    QVERIFY(!control<QPushButton>(*w, "登录钮")->isEnabled());

    // admin is a user the double accepts at once, with the rights "111".
    const auto typeAdminAndEnter = [&] {
        control<QComboBox>(*w, "登陆名组合框")->setEditText(QStringLiteral("admin"));
        QLineEdit *password = control<QLineEdit>(*w, "登陆密码编辑框");
        password->clear();
        password->setFocus();
        QTest::keyClicks(password, QStringLiteral("123456"));
        QTest::keyClick(password, Qt::Key_Return);
    };
    typeAdminAndEnter();
    // No prompt and a window still open: Enter during the wait did nothing visible.
    QVERIFY(w->isVisible());
    QVERIFY(f.prompts.shown.isEmpty());

    // The YZYH messages the log must hold at the end; only the refused branch adds a second one.
    QList<QByteArray> logins{gbk("YZYH≌李主任≌123456")};
    if (end == QStringLiteral("accepted")) {
        // The answer is 李主任's, with 李主任's rights.
        f.server.pushToClients(gbk("YZJG≌YES≌010"));
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 10000);
        QCOMPARE(f.session().currentUserName(), QStringLiteral("李主任"));
        QCOMPARE(f.session().permissionText(), QStringLiteral("010"));
        QCOMPARE(f.state->account.loginPassword, QStringLiteral("123456"));
        QCOMPARE(f.loginNotices, 1);
    } else if (end == QStringLiteral("refused")) {
        // A refusal carries no rights field and ends the wait.
        f.server.pushToClients(gbk("YZJG≌NO"));
        QTRY_COMPARE_WITH_TIMEOUT(f.prompts.texts(), QStringList{QStringLiteral("用户名或密码错误，请重新登录！  ")},
                                  10000);
        QVERIFY(control<QPushButton>(*w, "登录钮")->isEnabled());
        QCOMPARE(f.session().permissionText(), QStringLiteral("000"));
        // The wait is over: Enter logs in again.
        typeAdminAndEnter();
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 10000);
        QCOMPARE(f.session().currentUserName(), QStringLiteral("admin"));
        QCOMPARE(f.session().permissionText(), QStringLiteral("111"));
        QCOMPARE(f.state->account.loginPassword, QStringLiteral("123456"));
        // One notice in all: the refused first login gave none, the accepted second one gave one.
        QCOMPARE(f.loginNotices, 1);
        logins << gbk("YZYH≌admin≌123456");
    } else {
        // Leaving is allowed while a login is awaited; the window was opened for a login, so it
        // closes without ending the program and the session keeps its defaults.
        QVERIFY(control<QPushButton>(*w, "退出登陆钮")->isEnabled());
        control<QPushButton>(*w, "退出登陆钮")->click();
        QVERIFY(!w->isVisible());
        QVERIFY(!f.session().isEnding());
        QCOMPARE(f.session().currentUserName(), QStringLiteral("管理员"));
        QCOMPARE(f.session().permissionText(), QStringLiteral("000"));
        QCOMPARE(f.loginNotices, 0);
    }
    // Closed, the window has let go of its connection: everything it sent is in the log.
    QVERIFY(f.server.waitForClients(0));
    // The exact list proves that Enter during the wait sent no login of its own.
    QCOMPARE(f.receivedStartingWith(QByteArrayLiteral("YZYH")), logins);
}

// Each row gives the double's reply to the login and whether it counts as accepted: both YES and a
// permission field are needed, though the field may be empty.
void LoginTest::shortLoginResultsAreIgnored_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("YES without permissions") << gbk("YZJG≌YES") << false;
    QTest::newRow("word alone") << QByteArrayLiteral("YZJG") << false;
    QTest::newRow("YES with empty permissions") << gbk("YZJG≌YES≌") << true;
}

void LoginTest::shortLoginResultsAreIgnored()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, loggedIn);
    Fixture f;
    // The scripted reply replaces the double's own answer to this login.
    f.server.script(gbk("YZYH≌admin≌123456"), {reply});
    auto w = f.open(core::AccountPage::Login);
    QVERIFY(Fixture::waitForNames(*w, 6));
    login(*w, QStringLiteral("admin"), QStringLiteral("123456"));
    QVERIFY(f.server.waitForReceived(gbk("YZYH≌admin≌123456")));
    if (loggedIn) {
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 10000);
        QCOMPARE(f.session().currentUserName(), QStringLiteral("admin"));
        // An empty third field is accepted and gives an empty rights text.
        QCOMPARE(f.session().permissionText(), QString());
        return;
    }
    // A later push proves the ignored reply was handled before it.
    f.server.pushToClients(gbk("XGMM≌CG"));
    QTRY_COMPARE_WITH_TIMEOUT(f.prompts.texts(), QStringList{QStringLiteral("密码修改成功！  ")}, 10000);
    QCOMPARE(f.session().currentUserName(), QStringLiteral("管理员"));
    QVERIFY(f.state->account.loginPassword.isEmpty());
    QCOMPARE(f.loginNotices, 0);
}

// Each row gives the page, whether the window is opened for a login, and whether leaving should
// end the program.
void LoginTest::leaveButton_data()
{
    QTest::addColumn<core::AccountPage>("page");
    QTest::addColumn<bool>("openedForLogin");
    QTest::addColumn<bool>("programEnds");
    QTest::newRow("opened for a login: the window closes") << core::AccountPage::Login << true << false;
    QTest::newRow("not opened for a login: the program ends") << core::AccountPage::PasswordChange << false << true;
}

void LoginTest::leaveButton()
{
    QFETCH(core::AccountPage, page);
    QFETCH(bool, openedForLogin);
    QFETCH(bool, programEnds);
    Fixture f;
    auto w = f.open(page, openedForLogin);
    // Waiting for the window's connection first means a later drop to zero clients is caused by
    // the click.
    QVERIFY(f.server.waitForClients(1));
    control<QPushButton>(*w, "退出登陆钮")->click();
    // Leaving ends the program only when the window was not opened for a login.
    QCOMPARE(f.session().isEnding(), programEnds);
    // Only when the program keeps running is the window checked to close and let go of its
    // connection.
    if (!programEnds) {
        QVERIFY(!w->isVisible());
        QVERIFY(f.server.waitForClients(0));
    }
    // The login flag is cleared in both rows.
    QVERIFY(!w->openedForLogin());
}

// Escape on the window, the password box or the name box neither closes the window nor ends the
// program, and the login still works afterwards.
void LoginTest::escapeDoesNotLeaveTheLoginPage()
{
    Fixture f;
    auto w = f.open(core::AccountPage::Login);
    QVERIFY(Fixture::waitForNames(*w, 6));
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // The window itself first, then each input box, each given focus before its Escape.
    for (QWidget *target : {static_cast<QWidget *>(w.get()), control<QWidget>(*w, "登陆密码编辑框"),
                            control<QWidget>(*w, "登陆名组合框")}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        // The short wait lets any close queued by Escape run before visibility is checked.
        QTest::qWait(50);
        QVERIFY(w->isVisible());
    }
    // The result stays 0, the login flag stays set and the one connection stays open after all
    // three key presses.
    QCOMPARE(w->result(), 0);
    QVERIFY(w->openedForLogin());
    QCOMPARE(f.server.clientCount(), 1);
    QVERIFY(!f.session().isEnding());
    QVERIFY(f.prompts.shown.isEmpty());
    // The login still goes through afterwards.
    login(*w, QStringLiteral("admin"), QStringLiteral("123456"));
    // QTRY_VERIFY retries with its default timeout until the accepted login hides the window.
    QTRY_VERIFY(!w->isVisible());
    QCOMPARE(f.session().currentUserName(), QStringLiteral("admin"));
}

// Creates the application object the widgets need and runs each private slot of LoginTest, once
// per data row where a _data slot exists.
QTEST_MAIN(LoginTest)
#include "tst_login.moc"

// The main window's commands: what each toolbar entry and menu item does for each set of rights,
// the fixed places of the toolbar's entries, and the second-level entry that follows the review
// mode.
#include "programfolder.h"

#include "core/accountwindow.h"
#include "core/mainwindow.h"
#include "core/settingsdialog.h"

#include <QAction>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using testing::ProgramFolder;

namespace {

// The whole trail that a refused command leaves: one box of kind "message", in the form that the
// prompts hook below builds. Every row whose rights are not granted expects exactly this.
const QString kDenied = QStringLiteral("message   抱歉！您没有当前的操作权限，请登录相应帐号操作！  ");

// A port on which nothing listens, so that the account window's connect fails at once.
int closedPort()
{
    // Listening on port zero picks a free local port. The probe closes when it goes out of scope
    // at the return, so nothing listens on that port afterwards.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// A started client whose commands leave a trail: boxes, shell calls, opened windows.
struct Client {
    // The window member is built from folder. This works only because folder is declared before
    // window and so is constructed first. The default mode shows the second-level entry, which the
    // 二级审核 row clicks.
    explicit Client(const QString &reviewMode = QStringLiteral("二级审核"))
        : window(*folder.state, folder.services)
    {
        folder.writeAddress();
        // The session is pointed at the closed port, so an account window's connection attempt
        // fails at once instead of reaching a server.
        folder.session().setServerPort(closedPort());
        // The three builders stand in for the working windows, in the order submission, review,
        // messages. Each records its name and owner instead of opening a window. The review
        // builder also records the session's review level at the moment it is asked to open.
        window.setWorkingWindows({
            [this](QWidget *parent) { trail << QStringLiteral("submission") + owner(parent); },
            [this](QWidget *parent) { trail << QStringLiteral("review ") + folder.session().reviewLevel() + owner(parent); },
            [this](QWidget *parent) { trail << QStringLiteral("messages") + owner(parent); },
        });
        folder.prompts.onShown = [this](const testsupport::ScriptedPrompts::Shown &s) {
            // Each box becomes its kind, a space and its text, then a space and the title only
            // when there is one. For example, the quit row's outcome is the question kind, its
            // text and the title 询问.
            trail << s.kind + u' ' + s.text + (s.title.isEmpty() ? QString() : u' ' + s.title);
        };
        // Startup's result is kept in ok for each test to check. The shell calls made during
        // startup are cleared next, so they never reach a trail.
        ok = window.onMainWindowCreated();
        folder.shell.calls.clear();
        // The review mode is set after startup, and the toolbar is rebuilt so the second-level
        // entry follows it. Showing the window makes the buttons visible, which clickEntry
        // requires.
        folder.session().setReviewMode(reviewMode);
        window.rebuildToolbar();
        window.show();
    }

    // Names how a working window or modal is owned: by the main window, by some other widget, or
    // by no parent.
    QString owner(QWidget *parent) const
    {
        return parent == &window ? QStringLiteral(" over main window")
                                 : parent ? QStringLiteral(" over another window") : QStringLiteral(" ownerless");
    }

    // Records each modal window that opens and closes it.
    void watch()
    {
        // The watcher calls back for each modal that opens, and the callback records the modal and
        // then closes it. This lets a command that opens a modal return, so the test can go on.
        watcher = std::make_unique<testing::ModalWatcher>([this](QWidget *modal) {
            if (auto *account = qobject_cast<core::AccountWindow *>(modal)) {
                trail << QStringLiteral("AccountWindow page %1 forLogin %2")
                             .arg(int(account->page()))
                             .arg(account->openedForLogin() ? 1 : 0)
                         + owner(account->parentWidget());
                // The hook runs while the account window is still open, so a test can change the
                // session or queue input at that moment.
                if (onAccountWindow)
                    onAccountWindow();
                testing::keepClosing(account);
            } else if (auto *settings = qobject_cast<core::SettingsDialog *>(modal)) {
                trail << QStringLiteral("SettingsDialog ") + settings->windowTitle() + owner(settings->parentWidget());
                testing::keepClosing(settings);
            } else {
                // Any other modal is recorded by its class name so the trail comparison fails, and
                // it is closed so the test does not hang.
                trail << QStringLiteral("unexpected ") + QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
    }

    // Indices count separators as entries, so 3, 7, 9, 11 and 13 are separators. Past the last
    // entry the result is null, which the placement tests use to see how many entries exist.
    QAction *entry(int index) const
    {
        const auto actions = window.findChild<QToolBar *>(QStringLiteral("工具条2"))->actions();
        return index < actions.size() ? actions.at(index) : nullptr;
    }

    // Clicks the entry's button as a mouse would. Returns false when the index is past the end,
    // when the action has no button, or when the button is hidden, as the second-level entry is in
    // one-level mode.
    bool clickEntry(int index) const
    {
        QAction *action = entry(index);
        auto *toolbar = window.findChild<QToolBar *>(QStringLiteral("工具条2"));
        QWidget *button = action ? toolbar->widgetForAction(action) : nullptr;
        if (!button || !button->isVisible())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    // What the command left behind, once it has run (shell calls are added at the end).
    QStringList waitForTrail()
    {
        // Waits up to ten seconds for either a recorded event or a shell call. If neither comes,
        // the single marker entry makes the comparison fail with a readable value.
        if (!QTest::qWaitFor([this] { return !trail.isEmpty() || !folder.shell.calls.isEmpty(); }, 10000))
            return {QStringLiteral("<nothing happened>")};
        // A short further wait lets a second event arrive. A command that does two things then
        // shows both and fails a one-entry comparison.
        QTest::qWait(50);
        QStringList all = trail;
        // Shell calls always follow the recorded events, each prefixed with "shell ", which
        // matches the outcomes of the help and tool rows.
        for (const QString &call : folder.shell.calls)
            all << QStringLiteral("shell ") + call;
        return all;
    }

    ProgramFolder folder;
    core::MainWindow window;
    std::unique_ptr<testing::ModalWatcher> watcher;
    std::function<void()> onAccountWindow;
    QStringList trail;
    bool ok = false;
};

// One command under test: its data-row name, where to click it (a toolbar index, or a menu and
// item), which rights let it go ahead, and the single trail entry expected when it does.
struct Command {
    const char *row;
    int toolbarIndex; // -1: a menu item
    const char *menu;
    const char *item;
    QStringList grantedFor; // rights with which the command goes ahead
    QString outcome;        // its trail then; "<dir>" is the program folder
};

// The rights texts that every command is tried with. Each text missing from a command's grantedFor
// must produce the refusal box.
const QStringList kAllRights = {QStringLiteral("000"), QStringLiteral("010"), QStringLiteral("100"),
                                QStringLiteral("001")};

QList<Command> commands()
{
    // Both account windows open without a parent: page 0 for login, and page 1 for the password
    // change.
    const QString login = QStringLiteral("AccountWindow page 0 forLogin 1 ownerless");
    const QString password = QStringLiteral("AccountWindow page 1 forLogin 0 ownerless");
    const QString help = QStringLiteral("shell openFile <dir>/Tarnvik资料管理系统1.0.chm");
    const QString quit = QStringLiteral("question 确定要退出Tarnvik资料管理系统吗？ 询问");
    const QString submission = QStringLiteral("submission over main window");
    const QString firstReview = QStringLiteral("review 一级审核 over main window");
    const QStringList onlySubmit = {QStringLiteral("100")};
    const QStringList onlyFirst = {QStringLiteral("010")};
    // Toolbar indices match the captions checked in entriesKeepTheirPlaces and skip the separators
    // at 3, 7, 9 and 11. A command reached both from the toolbar and from a menu shares one
    // outcome.
    return {
        {"toolbar 用户登录", 0, "", "", kAllRights, login},
        {"toolbar 修改密码", 1, "", "", kAllRights, password},
        {"toolbar 系统设置", 2, "", "", kAllRights, QStringLiteral("SettingsDialog 系统设置 over main window")},
        {"toolbar 文件提交", 4, "", "", onlySubmit, submission},
        {"toolbar 文件审核", 5, "", "", onlyFirst, firstReview},
        {"toolbar 二级审核", 6, "", "", {QStringLiteral("001")}, QStringLiteral("review 二级审核 over main window")},
        {"toolbar 我的消息", 8, "", "", {QStringLiteral("100"), QStringLiteral("010")},
         QStringLiteral("messages over main window")},
        {"toolbar 系统帮助", 10, "", "", kAllRights, help},
        {"toolbar 退出系统", 12, "", "", kAllRights, quit},
        {"menu 修改密码", -1, "&S.系统管理", "修改密码", kAllRights, password},
        {"menu 名称设置", -1, "&S.系统管理", "名称设置", kAllRights,
         QStringLiteral("input 请您输入'名称',用于在主窗口中显示 请输入")},
        {"menu 重新登录", -1, "&S.系统管理", "重新登录", kAllRights, login},
        {"menu 导入文件", -1, "&T.文件管理", "导入文件", onlySubmit, submission},
        {"menu 文件审核", -1, "&T.文件管理", "文件审核", onlyFirst, firstReview},
        {"menu 记事本", -1, "&C.常用工具", "记事本", kAllRights, QStringLiteral("shell startTool notepad")},
        {"menu 计算器", -1, "&C.常用工具", "计算器", kAllRights, QStringLiteral("shell startTool calculator")},
        {"menu 系统帮助", -1, "&H.帮助", "系统帮助", kAllRights, help},
        {"menu 退出系统", -1, "&Q.退出", "退出系统", kAllRights, quit},
    };
}

} // namespace

class ToolbarTest : public QObject {
    Q_OBJECT
private Q_SLOTS:

    void commandsFollowTheRights_data();
    void commandsFollowTheRights();
    void entriesKeepTheirPlaces_data();
    void entriesKeepTheirPlaces();
    void loginRebuildsTheToolbarUnderItsOwnClick();
    void accountWindowKeepsTheMainWindowFromInput_data();
    void accountWindowKeepsTheMainWindowFromInput();
    void reviewLevelStaysAfterTheWindowCloses();
};

void ToolbarTest::commandsFollowTheRights_data()
{
    QTest::addColumn<int>("toolbarIndex");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("outcome");
    // Every command meets every rights text, so 19 commands by 4 rights make 76 rows. For example,
    // "toolbar 文件提交, rights 010" expects the refusal box, while "toolbar 文件提交, rights 100" expects
    // the submission window.
    for (const Command &c : commands()) {
        for (const QString &rights : kAllRights) {
            const bool granted = c.grantedFor.contains(rights);
            QTest::addRow("%s, rights %s", c.row, qPrintable(rights))
                << c.toolbarIndex << QString::fromUtf8(c.menu) << QString::fromUtf8(c.item) << rights
                << (granted ? c.outcome : kDenied);
        }
    }
}

void ToolbarTest::commandsFollowTheRights()
{
    QFETCH(int, toolbarIndex);
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, rights);
    QFETCH(QString, outcome);
    Client client;
    QVERIFY(client.ok);
    // Rights are set after the client is built, so startup never sees them, and before the click.
    client.folder.session().setPermissionText(rights);
    client.watch();

    if (toolbarIndex >= 0)
        QVERIFY(client.clickEntry(toolbarIndex));
    else
        QVERIFY(testing::clickMenuItem(&client.window, menu, item));

    // Replaces the placeholder with this client's temporary folder, which gives the help file its
    // full path.
    outcome.replace(QStringLiteral("<dir>"), client.folder.dir.path());
    QCOMPARE(client.waitForTrail(), QStringList{outcome});
    if (outcome == kDenied)
        QCOMPARE(client.folder.session().reviewLevel(), QString()); // a refusal sets nothing
    // Every row, the quit row included, must leave the main window shown and the session not
    // ending.
    QVERIFY(client.window.isVisible());
    QVERIFY(!client.folder.session().isEnding());
}

void ToolbarTest::entriesKeepTheirPlaces_data()
{
    QTest::addColumn<QString>("reviewMode");
    QTest::addColumn<bool>("secondLevelShown");
    // Only the exact text 一级审核 hides the second-level entry. An empty mode, or one with a trailing
    // space, shows it.
    QTest::newRow("one review level") << QStringLiteral("一级审核") << false;
    QTest::newRow("two review levels") << QStringLiteral("二级审核") << true;
    QTest::newRow("no mode delivered") << QString() << true;
    QTest::newRow("not exactly one level") << QStringLiteral("一级审核 ") << true;
}

void ToolbarTest::entriesKeepTheirPlaces()
{
    QFETCH(QString, reviewMode);
    QFETCH(bool, secondLevelShown);
    Client client(reviewMode);
    QVERIFY(client.ok);

    QStringList captions;
    QStringList shown;
    // Sixteen is only an upper bound above the fourteen entries expected; the loop stops at the
    // first null.
    for (int i = 0; i < 16; ++i) {
        QAction *action = client.entry(i);
        if (!action)
            break;
        captions << (action->isSeparator() ? QStringLiteral("|") : action->text());
        if (!action->isSeparator() && action->isVisible()) {
            shown << action->text();
            // Each shown entry must have an icon that renders at 35 by 35.
            QVERIFY(!action->icon().pixmap(35, 35).isNull());
        }
    }
    QCOMPARE(captions, QStringList({QStringLiteral("用户登录"), QStringLiteral("修改密码"),
                                    QStringLiteral("系统设置"), QStringLiteral("|"), QStringLiteral("文件提交"),
                                    QStringLiteral("文件审核"), QStringLiteral("二级审核"), QStringLiteral("|"),
                                    QStringLiteral("我的消息"), QStringLiteral("|"), QStringLiteral("系统帮助"),
                                    QStringLiteral("|"), QStringLiteral("退出系统"), QStringLiteral("|")}));
    QCOMPARE(shown.contains(QStringLiteral("二级审核")), secondLevelShown);
    // There are nine named entries, so eight are shown when the second level is hidden.
    QCOMPARE(shown.size(), secondLevelShown ? 9 : 8);

    // "我的消息" is entry 8 either way, and its button runs the messages command.
    client.folder.session().setPermissionText(QStringLiteral("100"));
    client.watch();
    // Rights 100 grant the messages command, so the click reaches the builder instead of the
    // refusal box.
    QVERIFY(client.clickEntry(8));
    QCOMPARE(client.waitForTrail(), QStringList{QStringLiteral("messages over main window")});
}

void ToolbarTest::loginRebuildsTheToolbarUnderItsOwnClick()
{
    // A login from "用户登录" rebuilds the toolbar while that entry's click is still running.
    Client client(QStringLiteral("一级审核"));
    QVERIFY(client.ok);
    // In one-level mode, entry 6 exists but is hidden.
    QVERIFY(!client.entry(6)->isVisible());
    // Runs while the login window is open, inside entry 0's click. The mode and rights change and
    // the toolbar is rebuilt, which replaces the action whose click is still on the stack.
    client.onAccountWindow = [&client] {
        client.folder.session().setReviewMode(QStringLiteral("二级审核"));
        client.folder.session().setPermissionText(QStringLiteral("001"));
        client.window.rebuildToolbar();
    };
    client.watch();
    QVERIFY(client.clickEntry(0));
    QCOMPARE(client.waitForTrail(), QStringList{QStringLiteral("AccountWindow page 0 forLogin 1 ownerless")});

    // QTRY gives the rebuild time to take effect; the entry must then both exist and be shown.
    QTRY_VERIFY(client.entry(6) && client.entry(6)->isVisible());
    // There are fourteen entries, indices 0 to 13, so the rebuild replaced the entries rather than
    // appending a second set.
    QCOMPARE(client.entry(14), nullptr);
    client.trail.clear();
    QVERIFY(client.clickEntry(6));
    // Rights 001, set in the hook, grant the second-level review.
    QCOMPARE(client.waitForTrail(), QStringList{QStringLiteral("review 二级审核 over main window")});

    // A later login that delivers one review level hides it again, in the same place.
    client.folder.session().setReviewMode(QStringLiteral("一级审核"));
    client.window.rebuildToolbar();
    // Entry 6 keeps its caption and its place; it is only hidden.
    QCOMPARE(client.entry(6)->text(), QStringLiteral("二级审核"));
    QVERIFY(!client.entry(6)->isVisible());
}

void ToolbarTest::accountWindowKeepsTheMainWindowFromInput_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("opened");
    QTest::newRow("login") << 0 << QStringLiteral("AccountWindow page 0 forLogin 1 ownerless");
    QTest::newRow("password change") << 1 << QStringLiteral("AccountWindow page 1 forLogin 0 ownerless");
}

void ToolbarTest::accountWindowKeepsTheMainWindowFromInput()
{
    QFETCH(int, entry);
    QFETCH(QString, opened);
    Client client;
    QVERIFY(client.ok);
    // While the account window is open, the user clicks "系统设置" on the main window, through
    // the window system as a mouse would (from the account window's own event loop, not from
    // inside the watcher, which must stay free to close what opens).
    client.onAccountWindow = [&client] {
        // Queued with zero delay, so the click runs from the account window's own event loop after
        // the watcher callback has returned.
        QTimer::singleShot(0, &client.window, [&client] {
            auto *toolbar = client.window.findChild<QToolBar *>(QStringLiteral("工具条2"));
            QWidget *settings = toolbar->widgetForAction(client.entry(2));
            // The click goes to the main window's native window at the centre of the settings
            // button, mapped into window coordinates, just as a real mouse press would.
            QTest::mouseClick(client.window.windowHandle(), Qt::LeftButton, {},
                              settings->mapTo(&client.window, settings->rect().center()));
        });
    };
    client.watch();
    QVERIFY(client.clickEntry(entry));
    // Only the account window is recorded, so the settings did not open while it was open.
    QCOMPARE(client.waitForTrail(), QStringList{opened});
    // Had the click got through, the settings would open once the account window had closed.
    QTest::qWait(300);
    // The trail still holds only the account window after the wait, so the click was dropped
    // rather than queued.
    QCOMPARE(client.trail, QStringList{opened});
}

void ToolbarTest::reviewLevelStaysAfterTheWindowCloses()
{
    Client client;
    QVERIFY(client.ok);
    // Rights 011 grant both review levels, so entries 5 and 6 both open the review window.
    client.folder.session().setPermissionText(QStringLiteral("011"));
    client.watch();
    QVERIFY(client.clickEntry(5));
    QCOMPARE(client.waitForTrail(), QStringList{QStringLiteral("review 一级审核 over main window")});
    QCOMPARE(client.folder.session().reviewLevel(), QStringLiteral("一级审核"));
    client.trail.clear();
    QVERIFY(client.clickEntry(6));
    QCOMPARE(client.waitForTrail(), QStringList{QStringLiteral("review 二级审核 over main window")});
    // Clicking the second level replaces the stored level with its own.
    QCOMPARE(client.folder.session().reviewLevel(), QStringLiteral("二级审核"));
}

QTEST_MAIN(ToolbarTest)
#include "tst_toolbar.moc"

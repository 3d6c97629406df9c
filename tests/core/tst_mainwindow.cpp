// The main window as a user meets it: what it shows at start, its first-run check, the display
// name, the background picture, its size rules, the login notice and the quit question.
#include "programfolder.h"

#include "core/mainwindow.h"
#include "core/picturebox.h"
#include "core/settingsdialog.h"
#include "platform/ini.h"
#include "wire/gbk.h"
#include "wire/timing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

using testing::ProgramFolder;

namespace {

// The first-run box text; it is compared once at the moment the settings dialog opens and once
// more after a pause, to show it came first and came only once.
const QString kFirstRunText = QStringLiteral("您是第一次登录客户端，需要设置服务器IP地址！");

// Returns a marker naming the missing label instead of null text, so a renamed or absent label
// makes the QCOMPARE fail with a readable value rather than crash.
QString labelText(const QWidget &window, const char *name)
{
    const auto *label = window.findChild<QLabel *>(QString::fromUtf8(name));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QString::fromUtf8(name));
}

// findChild searches all descendants, not only direct children, so the box is found wherever the
// window's layout places it.
const core::PictureBox *pictureBox(const QWidget &window)
{
    return window.findChild<core::PictureBox *>(QStringLiteral("图片框5"));
}

// Records the size of every resize event the window receives.
class ResizeLog : public QObject {
public:
    // Sizes are kept in arrival order; smallestSize compares the whole list, so both the order and
    // the number of resize events matter.
    QList<QSize> sizes;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            sizes << static_cast<QResizeEvent *>(event)->size();
        // Returning false passes the event on to the window, so logging does not change how the
        // window reacts to its own resizes.
        return false;
    }
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:

    void firstStartWithoutSettings_data();
    void firstStartWithoutSettings();
    void startWithSettings();
    void welcomeLine_data();
    void welcomeLine();
    void smallestSize_data();
    void smallestSize();
    void layoutFollowsTheSize();
    void displayName_data();
    void displayName();
    void changeBackground_data();
    void changeBackground();
    void loginNotice_data();
    void loginNotice();
    void closeBoxAsksFirst_data();
    void closeBoxAsksFirst();
};

void MainWindowTest::firstStartWithoutSettings_data()
{
    QTest::addColumn<QString>("sys1"); // "" = no file at all
    QTest::newRow("no sys1.ini") << QString();
    // An address key that is present but empty, with another key beside it, must count as a first
    // run just as a missing file does.
    QTest::newRow("an empty address saved") << QStringLiteral("[服务器]\r\n服务器IP=\r\n指定审核=李老师\r\n");
}

void MainWindowTest::firstStartWithoutSettings()
{
    QFETCH(QString, sys1);
    ProgramFolder folder;
    // The "no sys1.ini" row writes nothing, leaving the folder without the file.
    if (!sys1.isEmpty())
        QVERIFY(folder.writeGbk(QStringLiteral("sys1.ini"), sys1));
    QVERIFY(folder.writePicture(QStringLiteral("pic/tp.jpg"), QSize(64, 32), Qt::darkCyan));
    // Both values are filled inside the watcher at the moment the dialog appears, so they record
    // the state then and not at the end of the test.
    QStringList shownBeforeDialog;
    QWidget *dialogParent = nullptr;
    core::MainWindow window(*folder.state, folder.services);
    // On the settings dialog the watcher presses 按钮2, the "返 回" button, which closes the dialog
    // without saving and lets the test go on.
    testing::ModalWatcher watcher([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<core::SettingsDialog *>(modal)) {
            // A snapshot of the prompts shown so far proves the first-run box was shown before the
            // dialog opened.
            shownBeforeDialog = folder.prompts.texts();
            dialogParent = dialog->parentWidget();
            dialog->findChild<QPushButton *>(QStringLiteral("按钮2"))->click();
        }
    });
    // Every test here calls onMainWindowCreated after construction and before looking at labels or
    // prompts.
    QVERIFY(window.onMainWindowCreated());
    window.show();

    QVERIFY(window.windowTitle().startsWith(QStringLiteral("Tarnvik资料管理发布系统客户端140303")));
    QCOMPARE(folder.session().serverAddress(), QString());
    // A fresh session has an empty review mode (see tst_session), so the start itself sets the
    // one-level default, whatever reviewer sys1.ini names.
    QCOMPARE(folder.session().reviewMode(), QStringLiteral("一级审核"));
    // Without a [名称] entry the label shows the fixed fallback name.
    QCOMPARE(labelText(window, "首页校名标签"), QStringLiteral("Tarnvik资料管理系统"));
    QCOMPARE(labelText(window, "权限标签"), QStringLiteral("000"));
    QCOMPARE(pictureBox(window)->picture().size(), QSize(64, 32));
    // The status bar parts show the session's defaults, "管理员" and "000", because nobody has logged
    // in yet.
    QCOMPARE(labelText(window, "状态条1_0"), QStringLiteral("  当前系统管理员："));
    QCOMPARE(labelText(window, "状态条1_1"), QStringLiteral("管理员"));
    QCOMPARE(labelText(window, "状态条1_2"), QStringLiteral("    当前状态：请选择操作"));
    QCOMPARE(folder.session().currentUserName(), QStringLiteral("管理员"));
    QCOMPARE(folder.session().permissionText(), QStringLiteral("000"));
#ifdef Q_OS_WIN
    // The shortcut target is the executable inside the program folder; only on Windows does its
    // name carry ".exe".
    const QString target = folder.path(QStringLiteral("客户端.exe"));
#else
    const QString target = folder.path(QStringLiteral("客户端"));
#endif
    // The shell service records its calls, so exactly one shortcut request per start is expected,
    // with the fixed shortcut name and the target.
    QCOMPARE(folder.shell.calls, QStringList{QStringLiteral("createDesktopShortcut Tarnvik客户端 ") + target});

    // About a second after start (scaled down here): the box, then the settings over the window.
    QTRY_VERIFY_WITH_TIMEOUT(dialogParent != nullptr, 10000);
    QCOMPARE(shownBeforeDialog, QStringList{kFirstRunText});
    // The dialog's parent is the window itself, so it opens over the main window and not as a free
    // top-level window.
    QCOMPARE(dialogParent, &window);
    // It asks once per start.
    QTest::qWait(100);
    // After a further 100 ms there is still one box: the check does not repeat on a timer.
    QCOMPARE(folder.prompts.texts(), QStringList{kFirstRunText});
}

void MainWindowTest::startWithSettings()
{
    ProgramFolder folder;
    // The file supplies an address, a background picture name and a display name, so none of the
    // fallbacks should apply.
    QVERIFY(folder.writeGbk(QStringLiteral("sys1.ini"),
                            QStringLiteral("[服务器]\r\n服务器IP=10.1.2.3\r\n[背景图片]\r\n图片名称=校园.png\r\n"
                                           "[名称]\r\n名称=北岭中学资料中心\r\n")));
    QVERIFY(folder.writePicture(QStringLiteral("pic/校园.png"), QSize(40, 30), Qt::darkGreen));
    // tp.jpg is written too, at a different size, so a 40 × 30 picture proves the configured
    // picture wins over the fallback.
    QVERIFY(folder.writePicture(QStringLiteral("pic/tp.jpg"), QSize(20, 20), Qt::red));
    core::MainWindow window(*folder.state, folder.services);
    QVERIFY(window.onMainWindowCreated());
    window.show();

    QCOMPARE(folder.session().serverAddress(), QStringLiteral("10.1.2.3"));
    QCOMPARE(labelText(window, "首页校名标签"), QStringLiteral("北岭中学资料中心"));
    QCOMPARE(pictureBox(window)->picture().size(), QSize(40, 30));
    // With an address there is nothing to ask.
    QTest::qWait(folder.timing.firstRunCheckMs * 10);
    QCOMPARE(folder.prompts.texts(), QStringList());
}

void MainWindowTest::welcomeLine_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("line");
    // The rows cover four weekday names; a single-digit month and day appear without a leading
    // zero.
    QTest::newRow("Sunday") << QDate(2026, 12, 13)
                            << QStringLiteral("        欢迎使用Pellaro软件！ 今天是2026年12月13日  星期日");
    QTest::newRow("Monday") << QDate(2026, 12, 14)
                            << QStringLiteral("        欢迎使用Pellaro软件！ 今天是2026年12月14日  星期一");
    QTest::newRow("Wednesday") << QDate(2027, 3, 3)
                               << QStringLiteral("        欢迎使用Pellaro软件！ 今天是2027年3月3日  星期三");
    QTest::newRow("Saturday") << QDate(2026, 1, 3)
                              << QStringLiteral("        欢迎使用Pellaro软件！ 今天是2026年1月3日  星期六");
}

void MainWindowTest::welcomeLine()
{
    QFETCH(QDate, today);
    QFETCH(QString, line);
    ProgramFolder folder;
    // The third constructor argument fixes "today", so the line does not depend on the clock.
    core::MainWindow window(*folder.state, folder.services, today);
    QVERIFY(window.onMainWindowCreated());
    QCOMPARE(labelText(window, "状态条1_3"), line);
}

void MainWindowTest::smallestSize_data()
{
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<QList<QSize>>("events");
    // Each row lists every resize event in order, with 800 × 600 as the smallest size: 700 × 500
    // arrives, then the width is raised (800 × 500), then the height (800 × 600). A size that is
    // large enough gives a single event.
    QTest::newRow("too narrow and too low: width first, then height")
        << QSize(700, 500) << QList<QSize>{{700, 500}, {800, 500}, {800, 600}};
    QTest::newRow("too low only") << QSize(1000, 450) << QList<QSize>{{1000, 450}, {1000, 600}};
    QTest::newRow("too narrow only") << QSize(640, 700) << QList<QSize>{{640, 700}, {800, 700}};
    QTest::newRow("large enough") << QSize(1024, 768) << QList<QSize>{{1024, 768}};
}

void MainWindowTest::smallestSize()
{
    QFETCH(QSize, asked);
    QFETCH(QList<QSize>, events);
    ProgramFolder folder;
    QVERIFY(folder.writeAddress()); // no first-run dialog
    core::MainWindow window(*folder.state, folder.services);
    QVERIFY(window.onMainWindowCreated());
    // showNormal keeps the window from being maximised, so resize takes effect.
    window.showNormal();
    // Starting from 900 × 700, above both limits, and waiting for it to apply gives the log a
    // known baseline. QTRY is used because the window system applies sizes asynchronously.
    window.resize(900, 700);
    QTRY_COMPARE(window.size(), QSize(900, 700));

    // The filter goes in only after the baseline, so the 900 × 700 event is not logged.
    ResizeLog log;
    window.installEventFilter(&log);
    window.resize(asked);
    QTRY_COMPARE(window.size(), events.last());
    // The extra wait lets any later correction arrive, so a surplus event would show up in the
    // comparison.
    QTest::qWait(50);
    QCOMPARE(log.sizes, events);
}

void MainWindowTest::layoutFollowsTheSize()
{
    ProgramFolder folder;
    core::MainWindow window(*folder.state, folder.services);
    QVERIFY(window.onMainWindowCreated());
    window.showNormal();
    // The last size is the smallest allowed one, so the layout is also checked at the limit.
    for (const QSize size : {QSize(1024, 768), QSize(1280, 1000), QSize(800, 600)}) {
        window.resize(size);
        QTRY_COMPARE(window.size(), size);
        const QWidget *client = window.centralWidget();
        const QWidget *picture = pictureBox(window);
        const QWidget *name = window.findChild<QLabel *>(QStringLiteral("首页校名标签"));
        const QWidget *button = window.findChild<QPushButton *>(QStringLiteral("换桌面"));
        const QWidget *bar = window.findChild<QStatusBar *>(QStringLiteral("状态条1"));
        // The picture box is inset 5 px left and right and starts 65 px down, giving up 100 px of
        // height; a client 1000 px wide gives a picture 990 px wide.
        QCOMPARE(picture->geometry(), QRect(5, 65, client->width() - 10, client->height() - 100));
        // The 712 × 50 name label is placed from the picture box's own size, 80 px from its right
        // edge and 10 px above its bottom: with a width of 990, x = 990 − 712 − 80 = 198.
        QCOMPARE(name->geometry(), QRect(picture->width() - 712 - 80, picture->height() - 50 - 10, 712, 50));
        // The button sits 100 px in from the client's right edge at y = 80; a client 1000 px wide
        // puts it at x = 900.
        QCOMPARE(button->pos(), QPoint(client->width() - 100, 80));
        // The status bar lies along the bottom, below the picture.
        QCOMPARE(bar->geometry().bottom(), client->height() - 1);
        QVERIFY(bar->geometry().top() > picture->geometry().bottom());
        QVERIFY(button->isVisible());
    }
}

void MainWindowTest::displayName_data()
{
    QTest::addColumn<bool>("withFiles");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("initial");  // what the label shows at start
    QTest::addColumn<QString>("offered");  // what the input box offers
    QTest::addColumn<QString>("shown");    // what it shows after the answer
    QTest::addColumn<QString>("stored");   // sys.ini [名称] 名称 afterwards ("" = no file)
    const QString fallback = QStringLiteral("Tarnvik资料管理系统");
    // The box offers sys.ini's name, not the one shown, which came from sys1.ini.
    QTest::newRow("new name") << true << std::optional<QString>(QStringLiteral("南湖小学"))
                              << QStringLiteral("北岭中学") << QStringLiteral("东坡中学")
                              << QStringLiteral("南湖小学") << QStringLiteral("南湖小学");
    // An empty answer and a cancelled box both leave the label and sys.ini as they were.
    QTest::newRow("empty answer changes nothing") << true << std::optional<QString>(QString())
                                                  << QStringLiteral("北岭中学") << QStringLiteral("东坡中学")
                                                  << QStringLiteral("北岭中学") << QStringLiteral("东坡中学");
    QTest::newRow("cancelled") << true << std::optional<QString>() << QStringLiteral("北岭中学")
                               << QStringLiteral("东坡中学") << QStringLiteral("北岭中学")
                               << QStringLiteral("东坡中学");
    // With no files, both the label and the box show the fixed fallback, and the answer creates
    // sys.ini.
    QTest::newRow("no files yet") << false << std::optional<QString>(QStringLiteral("西山学校")) << fallback
                                  << fallback << QStringLiteral("西山学校") << QStringLiteral("西山学校");
}

void MainWindowTest::displayName()
{
    QFETCH(bool, withFiles);
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, initial);
    QFETCH(QString, offered);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    ProgramFolder folder;
    const QString sys1 = QStringLiteral("[服务器]\r\n服务器IP=127.0.0.1\r\n[名称]\r\n名称=北岭中学\r\n");
    // The no-files row writes only an address, so no first-run box disturbs the prompt count and
    // there is no [名称] entry.
    QVERIFY(withFiles ? folder.writeGbk(QStringLiteral("sys1.ini"), sys1) : folder.writeAddress());
    if (withFiles) {
        QVERIFY(folder.writeGbk(QStringLiteral("sys.ini"), QStringLiteral("[名称]\r\n名称=东坡中学\r\n")));
    }
    {
        core::MainWindow window(*folder.state, folder.services);
        QVERIFY(window.onMainWindowCreated());
        window.show();
        QCOMPARE(labelText(window, "首页校名标签"), initial);

        // The queued answer is taken by the input box; an empty optional acts as Cancel.
        folder.prompts.inputAnswers << answer;
        QVERIFY(testing::clickMenuItem(&window, QStringLiteral("&S.系统管理"), QStringLiteral("名称设置")));
        // QTRY is used because the menu action may only run once the event loop turns.
        QTRY_COMPARE(folder.prompts.shown.size(), 1);
        QCOMPARE(folder.prompts.shown.at(0).text, QStringLiteral("请您输入'名称',用于在主窗口中显示"));
        QCOMPARE(folder.prompts.shown.at(0).title, QStringLiteral("请输入"));
        QCOMPARE(folder.prompts.shown.at(0).initial, offered);
        QCOMPARE(labelText(window, "首页校名标签"), shown);
        // Without a fourth argument readIni gives an empty string when the file is missing, which
        // matches the column's "" = no file.
        QCOMPARE(platform::readIni(folder.path(QStringLiteral("sys.ini")), QStringLiteral("名称"),
                                   QStringLiteral("名称")),
                 stored);
        if (withFiles)
            QCOMPARE(folder.read(QStringLiteral("sys1.ini")), wire::toGbk(sys1));
    }
    // The next start shows sys1.ini's name again.
    core::MainWindow restarted(*folder.state, folder.services);
    QVERIFY(restarted.onMainWindowCreated());
    // The restart shows `initial` again, even in the no-files row where sys.ini now holds the
    // answer, so the start reads the name from sys1.ini alone.
    QCOMPARE(labelText(restarted, "首页校名标签"), initial);
}

void MainWindowTest::changeBackground_data()
{
    QTest::addColumn<QString>("chosen");     // relative to the program folder; "" = nothing chosen
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("storedName"); // sys1.ini [背景图片] 图片名称 afterwards
    QTest::addColumn<QSize>("shownSize");    // picture shown afterwards (0 × 0: none)
    const QString failed = QStringLiteral("换桌面图片失败！可能是图片不符合要求。");
    QTest::newRow("already in pic: stored without copying")
        << QStringLiteral("pic/蓝天.png") << QStringList() << QStringLiteral("蓝天.png") << QSize(30, 10);
    QTest::newRow("elsewhere: copied into pic") << QStringLiteral("相册/白云.png") << QStringList()
                                                << QStringLiteral("白云.png") << QSize(50, 20);
    // A picture copied in over one of the same name replaces it, so 70 × 35 is shown rather than
    // the old 30 × 10.
    QTest::newRow("elsewhere, same name as one in pic: replaced")
        << QStringLiteral("相册/蓝天.png") << QStringList() << QStringLiteral("蓝天.png") << QSize(70, 35);
    // 丢失.png is never written, so reading it fails, yet its name is still stored.
    QTest::newRow("unreadable: failure box, name stored all the same")
        << QStringLiteral("相册/丢失.png") << QStringList{failed} << QStringLiteral("丢失.png") << QSize(0, 0);
    // With nothing chosen, no name is stored and the 16 × 16 tp.jpg stays on show.
    QTest::newRow("nothing chosen") << QString() << QStringList() << QString() << QSize(16, 16);
}

void MainWindowTest::changeBackground()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, boxes);
    QFETCH(QString, storedName);
    QFETCH(QSize, shownSize);
    ProgramFolder folder;
    // An address avoids the first-run box, which would otherwise add to the prompt count.
    QVERIFY(folder.writeAddress());
    QVERIFY(folder.writePicture(QStringLiteral("pic/tp.jpg"), QSize(16, 16), Qt::gray));
    QVERIFY(folder.writePicture(QStringLiteral("pic/蓝天.png"), QSize(30, 10), Qt::blue));
    QVERIFY(folder.writePicture(QStringLiteral("相册/白云.png"), QSize(50, 20), Qt::white));
    QVERIFY(folder.writePicture(QStringLiteral("相册/蓝天.png"), QSize(70, 35), Qt::cyan));
    core::MainWindow window(*folder.state, folder.services);
    QVERIFY(window.onMainWindowCreated());
    window.show();

    // The answer is given with native separators; an empty answer means nothing was chosen.
    folder.prompts.openFileAnswers << (chosen.isEmpty() ? QString() : QDir::toNativeSeparators(folder.path(chosen)));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("换桌面")), Qt::LeftButton);

    // The first prompt is always the open-file dialog; any boxes follow it.
    QCOMPARE(folder.prompts.shown.size(), 1 + boxes.size());
    QCOMPARE(folder.prompts.shown.at(0).kind, QStringLiteral("openFile"));
    // The open-file dialog starts in the program's pic folder.
    QCOMPARE(QDir::fromNativeSeparators(folder.prompts.shown.at(0).text), folder.path(QStringLiteral("pic")));
    QCOMPARE(folder.prompts.texts().mid(1), boxes);
    QCOMPARE(platform::readIni(folder.path(QStringLiteral("sys1.ini")), QStringLiteral("背景图片"),
                               QStringLiteral("图片名称")),
             storedName);
    QCOMPARE(pictureBox(window)->picture().size(), shownSize);
    if (!storedName.isEmpty() && !shownSize.isEmpty()) {
        // The picture now lies in pic, byte for byte the one chosen.
        QCOMPARE(folder.read(QStringLiteral("pic/") + storedName), folder.read(chosen));
    }
}

void MainWindowTest::loginNotice_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("text");
    // Each position of the rights text stands for one right: the first gives 文件提交 and the second
    // 文件审核, while the third adds no name. A one-character text still yields the first right, and
    // "001" leaves the notice ending right after the colon.
    QTest::newRow("submit and review") << QStringLiteral("110")
                                       << QStringLiteral("您已成功登录，权限有： 文件提交  文件审核 ");
    QTest::newRow("submit") << QStringLiteral("100") << QStringLiteral("您已成功登录，权限有： 文件提交 ");
    QTest::newRow("review") << QStringLiteral("010") << QStringLiteral("您已成功登录，权限有： 文件审核 ");
    QTest::newRow("second level only") << QStringLiteral("001") << QStringLiteral("您已成功登录，权限有：");
    QTest::newRow("all three") << QStringLiteral("111")
                               << QStringLiteral("您已成功登录，权限有： 文件提交  文件审核 ");
    QTest::newRow("short text") << QStringLiteral("1") << QStringLiteral("您已成功登录，权限有： 文件提交 ");
}

void MainWindowTest::loginNotice()
{
    QFETCH(QString, rights);
    QFETCH(QString, text);
    ProgramFolder folder;
    QVERIFY(folder.writeAddress());
    core::MainWindow window(*folder.state, folder.services);
    QVERIFY(window.onMainWindowCreated());
    window.show();

    // What a login hands back to the window: the labels show the session's values.
    folder.session().completeLogin(QStringLiteral("张老师"), rights);
    QCOMPARE(labelText(window, "状态条1_1"), QStringLiteral("张老师"));
    QCOMPARE(labelText(window, "权限标签"), rights);
    // QTRY is used because the notice comes after a delay, not within completeLogin.
    QTRY_COMPARE(folder.prompts.shown.size(), 1);
    const auto &notice = folder.prompts.shown.at(0);
    QCOMPARE(notice.kind, QStringLiteral("selfClosing"));
    QCOMPARE(notice.text, text);
    QCOMPARE(notice.title, QStringLiteral("登录成功！"));
    // The notice closes itself after 1000 ms.
    QCOMPARE(notice.ms, 1000);
    // Once per login.
    QTest::qWait(folder.timing.loginNoticeMs * 10);
    QCOMPARE(folder.prompts.shown.size(), 1);
}

void MainWindowTest::closeBoxAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the window open") << false;
    QTest::newRow("Yes ends the program") << true;
}

void MainWindowTest::closeBoxAsksFirst()
{
    QFETCH(bool, yes);
    ProgramFolder folder;
    QVERIFY(folder.writeAddress());
    core::MainWindow window(*folder.state, folder.services);
    QVERIFY(window.onMainWindowCreated());
    window.show();
    // The queued answer is taken by the quit question.
    folder.prompts.questionAnswers << yes;

    // close() returns whether the window really closed, so it must match the answer.
    QCOMPARE(window.close(), yes);
    QCOMPARE(folder.prompts.shown.size(), 1);
    QCOMPARE(folder.prompts.shown.at(0).kind, QStringLiteral("question"));
    QCOMPARE(folder.prompts.shown.at(0).text, QStringLiteral("确定要退出Tarnvik资料管理系统吗？"));
    QCOMPARE(folder.prompts.shown.at(0).title, QStringLiteral("询问"));
    QCOMPARE(window.isVisible(), !yes);
    // Only Yes marks the session as ending; No leaves both the window and the session as they
    // were.
    QCOMPARE(folder.session().isEnding(), yes);
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"

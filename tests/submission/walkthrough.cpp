// A scripted walk through the submission window on a real display, for looking at it: a
// submitter logs in, opens 文件提交, imports files through the real file dialog, picks columns,
// types and reviewers from the drop-downs and opens the list of earlier submissions. Each step
// leaves a screenshot of the whole screen in the folder given as the first argument.
//
//     xvfb-run -a -s "-screen 0 1280x1024x24" ./submission_walkthrough shots
#include "core/accountwindow.h"
#include "core/mainwindow.h"
#include "platform/grid.h"
#include "platform/prompts.h"
#include "submission/submissionwindow.h"
#include "support/controls.h"
#include "support/submissioncontrols.h"
#include "support/windowfixture.h"
#include "wire/gbk.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <deque>
#include <optional>
#include <functional>

using namespace Qt::Literals::StringLiterals;

// Builds the main window on the fixture's state but with real prompts and the system's own
// timings, writes four 4096-byte sample files, then drives the session from a queue of steps that
// a 1500 ms timer pops one per tick. Each step expects what the step before it left open, such as
// the login dialog or the file dialog, so the order of the queue matters. The submission window
// exists only inside the hook the main window calls, so `window` and `ui` are set only while its
// exec() runs. The exit code is 0 only when every step has run before the application quits.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
    QDir().mkpath(out);
    int shotNumber = 0;
    const auto shot = [&](const char *name) {
        QApplication::processEvents();
        // The counter is padded to two digits so the shots sort in order; the first one, "login",
        // becomes "shots/01-login.png".
        const QString file = QStringLiteral("%1/%2-%3.png").arg(out).arg(++shotNumber, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(name));
        // Window id 0 grabs the whole screen, so modal dialogs and open drop-down lists show up in
        // the picture too.
        QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    };

    testsupport::WindowFixture f;
    f.timing = wire::Timing(); // the system's own timings, as a user meets them
    platform::QtPrompts prompts;
    // QtPrompts replaces the fixture's prompts, so any message the program shows appears as a real
    // box on the screen.
    const core::Services services{prompts, f.shell, f.timing, f.services.programDir, f.services.instanceGuardFolder};
    const QString files = f.path(u"我的文件"_s);
    QDir().mkpath(files);
    for (const char *name : {"期末复习提纲.pdf", "运动会合影.jpg", "英语听力第一课.mp3", "成绩统计表.xls"}) {
        QFile file(files + QLatin1Char('/') + QString::fromUtf8(name));
        // A sample file that cannot be created or fully written ends the run with 1 before any
        // window is built.
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(4096, 'x')) != 4096)
            return 1;
    }

    core::MainWindow main(*f.state, services);
    submission::SubmissionWindow *window = nullptr;
    // Kept in an optional because the controls can exist only while the window does.
    std::optional<testsupport::SubmissionControls> ui; // its controls, found by their names
    core::WorkingWindows windows;
    windows.submission = [&](QWidget *parent) {
        // The window lives on this hook's stack, and exec() blocks here, so the later timer steps
        // run inside its nested event loop.
        submission::SubmissionWindow w(f.state->session, services, f.state->submission, parent);
        window = &w;
        ui.emplace(w);
        w.exec();
        // The controls are dropped before the window is destroyed, so no later step reaches them.
        ui.reset();
        window = nullptr;
    };
    main.setWorkingWindows(std::move(windows));
    if (!main.onMainWindowCreated())
        return 1;
    main.show();

    // Matches by object name rather than by the visible text, and returns null when no toolbar
    // action has that name.
    const auto action = [&](const char *caption) {
        for (QToolBar *bar : main.findChildren<QToolBar *>())
            for (QAction *a : bar->actions())
                if (a->objectName() == QString::fromUtf8(caption))
                    return a;
        return static_cast<QAction *>(nullptr);
    };
    // The first visible combo box under the grid is taken as the cell editor that F2 has just
    // opened.
    const auto openCombo = [&](platform::Grid *grid) -> QComboBox * {
        for (QComboBox *c : grid->findChildren<QComboBox *>())
            if (c->isVisible())
                return c;
        return nullptr;
    };
    // Drops the cell's list down, photographs it, and picks `item`.
    const auto pick = [&](int row, int column, const char *item, const char *name) {
        platform::Grid *g = ui->高级表格1;
        g->setFocus();
        g->setCursorCell(row, column);
        QTest::keyClick(g, Qt::Key_F2);
        QComboBox *combo = openCombo(g);
        // Without an open editor, the step does nothing.
        if (!combo)
            return;
        if (name) {
            combo->showPopup();
            QTest::qWait(300);
            shot(name);
            combo->hidePopup();
        }
        // An item that is not in the list gives index -1.
        const int index = combo->findText(QString::fromUtf8(item));
        combo->setCurrentIndex(index);
        // setCurrentIndex() does not emit activated(), which Qt sends only for user choices, so it
        // is emitted here for the window to react as it would to a user's pick.
        Q_EMIT combo->activated(index);
        QTest::qWait(100);
    };

    // One step per timer tick gives each dialog time to open and paint before the next step looks
    // for it.
    std::deque<std::function<void()>> steps{
        [&] { action("用户登录")->trigger(); },
        [&] {
            auto *login = qobject_cast<core::AccountWindow *>(QApplication::activeModalWidget());
            testsupport::control<QComboBox>(login, "登陆名组合框")->setEditText(u"张老师"_s);
            testsupport::control<QLineEdit>(login, "登陆密码编辑框")->setText(QStringLiteral("123456"));
            shot("login");
            QTest::mouseClick(testsupport::control<QPushButton>(login, "登录钮"), Qt::LeftButton);
        },
        [&] { shot("logged-in"); },
        [&] { action("文件提交")->trigger(); },
        [&] { shot("opened"); },
        // The dialog runs its own loop, outside this timer's handler, so that the timer goes on.
        [&] { QTimer::singleShot(0, window, [&] { QTest::mouseClick(ui->导入按钮, Qt::LeftButton); }); },
        [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            dialog->setDirectory(files);
            QTest::qWait(300);
            // "fileNameEdit" is the name edit of Qt's own, non-native dialog; several names go in
            // one string, each in its own quotes.
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
                ->setText(u"\"期末复习提纲.pdf\" \"运动会合影.jpg\" \"英语听力第一课.mp3\" \"成绩统计表.xls\""_s);
            shot("file-dialog");
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog keeps its own accept protected
        },
        [&] { shot("imported"); },
        [&] { pick(1, 1, "教学资源", "first-level-list"); },
        [&] { pick(1, 2, "语文", "second-level-list"); },
        [&] { pick(1, 3, "一年级", "third-level-list"); },
        [&] {
            for (QPushButton *b : {ui->一级相同, ui->二级相同, ui->三级相同})
                QTest::mouseClick(b, Qt::LeftButton);
        },
        [&] { pick(2, 4, ".jpg", "type-list"); },
        [&] { pick(1, 5, "李主任", "reviewer-list"); },
        [&] { shot("filled"); },
        [&] {
            // Sends a GBK-encoded text over the submission connection, then turns the tab widget
            // to its second page.
            f.state->submission.submissionConnection->sendText(wire::gbk("YJ≌张老师"));
            ui->选择夹1->setCurrentIndex(1);
        },
        [&] { shot("submitted-list"); },
        [&] { QTest::mouseClick(ui->按钮1, Qt::LeftButton); },
        [&] { QApplication::quit(); },
    };
    QTimer runner;
    runner.setInterval(1500);
    // Once the queue is empty, further ticks do nothing.
    QObject::connect(&runner, &QTimer::timeout, [&] {
        if (steps.empty())
            return;
        // The step is copied out first, because pop_front() destroys the element the front
        // reference points to.
        const std::function<void()> step = steps.front();
        steps.pop_front();
        step();
    });
    runner.start();
    QApplication::exec();
    // An event loop that ends with steps still queued counts as a failed run.
    return steps.empty() ? 0 : 1;
}

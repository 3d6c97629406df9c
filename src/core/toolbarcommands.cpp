// The main window's toolbar and menu, and the commands behind them.
#include "core/accountwindow.h"
#include "core/mainwindow.h"
#include "core/mainwindowtexts.h"
#include "core/programstate.h"
#include "core/reviewwords.h"
#include "core/session.h"
#include "core/settingsdialog.h"
#include "core/toolbarpictures.h"
#include "platform/prompts.h"
#include "platform/shell.h"

#include <QAction>
#include <QMenuBar>
#include <QToolBar>

#include <array>

namespace core {

namespace {

// One toolbar slot: a caption, the picture number handed to toolbarIcon, and the member function a
// click runs. A null caption makes a separator, and the other two fields are then unused.
struct ToolbarEntry {
    const char16_t *caption; // null for a separator
    int picture;
    void (MainWindow::*command)();
};

} // namespace

// Clears 工具条2 and refills it from the fixed table in order. Calling it again after a login, when
// the review mode may differ, gives a fresh set of buttons rather than duplicates.
void MainWindow::buildToolbar()
{
    // Here, inside a member, the table may name the window's private commands.
    static constexpr std::array<ToolbarEntry, 14> kToolbarEntries = {{
        {u"用户登录", 43, &MainWindow::openLogin},
        {u"修改密码", 52, &MainWindow::openPasswordChange},
        {u"系统设置", 30, &MainWindow::openSettings},
        {nullptr, -1, nullptr},
        {u"文件提交", 16, &MainWindow::openSubmissionWindow},
        {u"文件审核", 50, &MainWindow::openFirstLevelReview},
        {u"二级审核", 44, &MainWindow::openSecondLevelReview},
        {nullptr, -1, nullptr},
        {u"我的消息", 57, &MainWindow::openMessagesWindow},
        {nullptr, -1, nullptr},
        {u"系统帮助", 20, &MainWindow::openHelpFile},
        {nullptr, -1, nullptr},
        {u"退出系统", 21, &MainWindow::offerQuit},
        {nullptr, -1, nullptr},
    }};

    // The old entries may belong to the click that is running this rebuild (a login from
    // "用户登录"), so they go once that click has returned.
    for (QAction *old : 工具条2->actions()) {
        工具条2->removeAction(old);
        old->deleteLater();
    }
    for (const ToolbarEntry &entry : kToolbarEntries) {
        if (!entry.caption) {
            工具条2->addSeparator();
            continue;
        }
        QAction *action = 工具条2->addAction(toolbarIcon(entry.picture), QString::fromUtf16(entry.caption));
        // Object names repeat the captions, so each action can be found by its caption text.
        action->setObjectName(QString::fromUtf16(entry.caption));
        // Only the second-level review button depends on session state: it is hidden while the
        // review mode equals kFirstLevel and shown for any other mode, including an empty one.
        if (entry.command == &MainWindow::openSecondLevelReview)
            action->setVisible(session_.reviewMode() != kFirstLevel);
        // The command runs after the click has returned: it may open a modal window whose
        // login rebuilds this toolbar, and the button clicked must not go while in use.
        connect(action, &QAction::triggered, this, [this, command = entry.command] {
            // The outer lambda only queues the inner one. For example, a click on 用户登录 returns
            // first, and openLogin then runs its modal exec from the event loop.
            QMetaObject::invokeMethod(this, [this, command] { (this->*command)(); }, Qt::QueuedConnection);
        });
    }
    placeToolbar();
}

void MainWindow::buildMenu()
{
    // Menu items connect straight to their commands, unlike the toolbar. buildToolbar never
    // removes them, so a command that rebuilds the toolbar cannot delete the menu item it came
    // from.
    const auto item = [this](QMenu *menu, const QString &caption, void (MainWindow::*command)()) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(caption);
        connect(action, &QAction::triggered, this, command);
    };

    // The ampersand gives each menu its Alt-key letter, here Alt+S.
    QMenu *system = menuBar()->addMenu(QStringLiteral("&S.系统管理"));
    item(system, QStringLiteral("修改密码"), &MainWindow::openPasswordChange);
    system->addSeparator();
    item(system, QStringLiteral("名称设置"), &MainWindow::setDisplayName);
    system->addSeparator();
    item(system, QStringLiteral("重新登录"), &MainWindow::openLogin);

    QMenu *files = menuBar()->addMenu(QStringLiteral("&T.文件管理"));
    item(files, QStringLiteral("导入文件"), &MainWindow::openSubmissionWindow);
    item(files, QStringLiteral("文件审核"), &MainWindow::openFirstLevelReview);

    QMenu *tools = menuBar()->addMenu(QStringLiteral("&C.常用工具"));
    item(tools, QStringLiteral("记事本"), &MainWindow::openNotepad);
    item(tools, QStringLiteral("计算器"), &MainWindow::openCalculator);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&H.帮助"));
    item(help, QStringLiteral("系统帮助"), &MainWindow::openHelpFile);

    QMenu *quit = menuBar()->addMenu(QStringLiteral("&Q.退出"));
    item(quit, QStringLiteral("退出系统"), &MainWindow::offerQuit);
}

void MainWindow::permissionDenied()
{
    services_.prompts.message(this, QStringLiteral("  抱歉！您没有当前的操作权限，请登录相应帐号操作！  "));
}

void MainWindow::openLogin()
{
    // The window lives on this stack frame, and exec blocks until it closes; it shares the
    // session, the services and the program's account state.
    AccountWindow window(session_, services_, state_.account, AccountPage::Login, true);
    window.exec();
}

void MainWindow::openPasswordChange()
{
    AccountWindow window(session_, services_, state_.account, AccountPage::PasswordChange, false);
    window.exec();
}

void MainWindow::openSettings()
{
    SettingsDialog dialog(session_, services_, this);
    dialog.exec();
}

void MainWindow::openSubmissionWindow()
{
    // Each guarded command tests one right in the permission text and shows the shared refusal box
    // when that right is missing.
    if (!hasRight(session_.permissionText(), Right::Submit))
        return permissionDenied();
    showSubmissionWindow();
}

void MainWindow::openFirstLevelReview()
{
    if (!hasRight(session_.permissionText(), Right::FirstLevelReview))
        return permissionDenied();
    // Stored in the session before showReviewWindow runs; openSecondLevelReview stores
    // kSecondLevel the same way before the same call.
    session_.setReviewLevel(kFirstLevel);
    showReviewWindow();
}

void MainWindow::openSecondLevelReview()
{
    if (!hasRight(session_.permissionText(), Right::SecondLevelReview))
        return permissionDenied();
    session_.setReviewLevel(kSecondLevel);
    showReviewWindow();
}

void MainWindow::openMessagesWindow()
{
    // Messages need the submit right or the first-level review right; a user with only the
    // second-level review right is refused.
    const QString rights = session_.permissionText();
    if (!hasRight(rights, Right::Submit) && !hasRight(rights, Right::FirstLevelReview))
        return permissionDenied();
    showMessagesWindow();
}

// The three working windows open here, once the program has handed them over.
void MainWindow::showSubmissionWindow()
{
    // The callbacks stay empty until the program hands the windows over; until then the command
    // does nothing and shows no box.
    if (workingWindows_.submission)
        workingWindows_.submission(this);
}

void MainWindow::showReviewWindow()
{
    if (workingWindows_.review)
        workingWindows_.review(this);
}

void MainWindow::showMessagesWindow()
{
    if (workingWindows_.messages)
        workingWindows_.messages(this);
}

// The help file is looked up through services.path, like sys1.ini in the settings dialog.
void MainWindow::openHelpFile() { services_.shell.openFile(services_.path(QStringLiteral("Tarnvik资料管理系统1.0.chm"))); }

void MainWindow::openNotepad() { services_.shell.startTool(platform::Shell::Tool::Notepad); }

void MainWindow::offerQuit() { confirmQuit(); }

void MainWindow::openCalculator() { services_.shell.startTool(platform::Shell::Tool::Calculator); }

} // namespace core

// The main window's toolbar and menu, and the commands behind them.
#include "core/accountwindow.h"
#include "core/mainwindow.h"
#include "core/mainwindowtexts.h"
#include "core/reviewwords.h"
#include "core/settingsdialog.h"
#include "core/toolbarpictures.h"
#include "platform/prompts.h"
#include "platform/shell.h"

#include <QAction>
#include <QMenuBar>
#include <QToolBar>

namespace core {

namespace {

struct ToolbarEntry {
    const char16_t *caption; // null for a separator
    int picture;
};

// Fixed order: a click is dispatched on the entry's index.
constexpr std::array<ToolbarEntry, 14> kToolbarEntries = {{
    {u"用户登录", 43},
    {u"修改密码", 52},
    {u"系统设置", 30},
    {nullptr, -1},
    {u"文件提交", 16},
    {u"文件审核", 50},
    {u"二级审核", 44},
    {nullptr, -1},
    {u"我的消息", 57},
    {nullptr, -1},
    {u"系统帮助", 20},
    {nullptr, -1},
    {u"退出系统", 21},
    {nullptr, -1},
}};

constexpr int kSecondLevelEntry = 6;

} // namespace

void MainWindow::buildToolbar()
{
    // The old entries may belong to the click that is running this rebuild (a login from
    // "用户登录"), so they go once that click has returned.
    for (QAction *old : 工具条2->actions()) {
        工具条2->removeAction(old);
        old->deleteLater();
    }
    for (int index = 0; index < int(kToolbarEntries.size()); ++index) {
        const ToolbarEntry &entry = kToolbarEntries.at(static_cast<std::size_t>(index));
        if (!entry.caption) {
            工具条2->addSeparator();
            continue;
        }
        QAction *action = 工具条2->addAction(toolbarIcon(entry.picture), QString::fromUtf16(entry.caption));
        action->setObjectName(QString::fromUtf16(entry.caption));
        if (index == kSecondLevelEntry)
            action->setVisible(session_.reviewMode() != kFirstLevel);
        // The command runs after the click has returned: it may open a modal window whose
        // login rebuilds this toolbar, and the button clicked must not go while in use.
        connect(action, &QAction::triggered, this, [this, index] {
            QMetaObject::invokeMethod(this, [this, index] { onToolbarClick(index); }, Qt::QueuedConnection);
        });
    }
    placeToolbar();
}

void MainWindow::onToolbarClick(int index)
{
    switch (index) {
    case 0: openLogin(); break;
    case 1: openPasswordChange(); break;
    case 2: openSettings(); break;
    case 4: openSubmissionWindow(); break;
    case 5: openFirstLevelReview(); break;
    case 6: openSecondLevelReview(); break;
    case 8: openMessagesWindow(); break;
    case 10: openHelpFile(); break;
    case 12: confirmQuit(); break;
    default: break; // separators
    }
}

void MainWindow::buildMenu()
{
    const auto item = [this](QMenu *menu, const QString &caption, void (MainWindow::*command)()) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(caption);
        connect(action, &QAction::triggered, this, command);
    };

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
    QAction *quitItem = quit->addAction(QStringLiteral("退出系统"));
    quitItem->setObjectName(QStringLiteral("退出系统"));
    connect(quitItem, &QAction::triggered, this, [this] { confirmQuit(); });
}

void MainWindow::permissionDenied()
{
    services_.prompts.message(this, QStringLiteral("  抱歉！您没有当前的操作权限，请登录相应帐号操作！  "));
}

void MainWindow::openLogin()
{
    state_.account.openedForLogin = 1;
    state_.account.accountWindowMode = 0;
    AccountWindow window(session_, services_, state_.account);
    window.exec();
}

void MainWindow::openPasswordChange()
{
    state_.account.accountWindowMode = 1;
    AccountWindow window(session_, services_, state_.account);
    window.exec();
}

void MainWindow::openSettings()
{
    SettingsDialog dialog(session_, services_, this);
    dialog.exec();
}

void MainWindow::openSubmissionWindow()
{
    if (!hasRight(session_.permissionText(), Right::Submit))
        return permissionDenied();
    showSubmissionWindow();
}

void MainWindow::openFirstLevelReview()
{
    if (!hasRight(session_.permissionText(), Right::FirstLevelReview))
        return permissionDenied();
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
    const QString rights = session_.permissionText();
    if (!hasRight(rights, Right::Submit) && !hasRight(rights, Right::FirstLevelReview))
        return permissionDenied();
    showMessagesWindow();
}

// The three working windows open here, once the program has handed them over.
void MainWindow::showSubmissionWindow()
{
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

void MainWindow::openHelpFile() { services_.shell.openFile(services_.path(QStringLiteral("Tarnvik资料管理系统1.0.chm"))); }

void MainWindow::openNotepad() { services_.shell.startTool(platform::Shell::Tool::Notepad); }

void MainWindow::openCalculator() { services_.shell.startTool(platform::Shell::Tool::Calculator); }

} // namespace core

/*
 * Builds the main window's widgets by hand at fixed places, then lets onMainWindowCreated do the
 * start-up work once the window exists: the single-instance check, the server address and display
 * name from the settings file, the toolbar, the background and the first-run timer. Every resize
 * keeps the window at least 800 by 600 and lays the children out again from the client area's
 * size. Connections to the session keep the status bar and the rights label current, and a login
 * starts the notice timer and rebuilds the toolbar. A close asks the user first, unless the
 * session is already ending.
 */
#include "core/mainwindow.h"

#include "core/mainwindowtexts.h"
#include "core/picturebox.h"
#include "core/programstate.h"
#include "core/reviewwords.h"
#include "core/session.h"
#include "core/settingsdialog.h"
#include "core/toolbarpictures.h"
#include "platform/ini.h"
#include "platform/instanceguard.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "wire/timing.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace core {

namespace {

const QString kSettingsFile = QStringLiteral("sys1.ini");
const QString kDefaultPicture = QStringLiteral("tp.jpg");
const QString kDefaultDisplayName = QStringLiteral("Tarnvik资料管理系统");

constexpr int kSmallestWidth = 800;
constexpr int kSmallestHeight = 600;

// The status bar's parts: at least these widths, the last one takes the rest.
constexpr std::array<int, 3> kStatusPartWidths = {110, 90, 200};

// Compares canonical paths, so links and ".." parts do not matter. A path that does not exist has
// no canonical form and falls back to its absolute form. On Windows the comparison ignores case,
// so "C:/Prog/pic" and "c:/prog/pic/" count as one folder.
bool sameFolder(const QString &a, const QString &b)
{
    const auto normal = [](const QString &path) {
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
    };
#ifdef Q_OS_WIN
    return normal(a).compare(normal(b), Qt::CaseInsensitive) == 0;
#else
    return normal(a) == normal(b);
#endif
}

// Replaces `target` whole or not at all, so a failed copy never spoils a picture already there.
bool copyPicture(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The target folder may not exist yet, so it is created before anything is written.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = in.readAll();
    // A read error or a short write cancels the save file, which drops its temporary and leaves
    // any existing target as it was.
    if (in.error() != QFileDevice::NoError || out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    // Only the commit puts the new bytes in place of the target.
    return out.commit();
}

} // namespace

MainWindow::MainWindow(ProgramState &state, const Services &services, QDate today, QWidget *parent)
    : QMainWindow(parent)
    , state_(state)
    , session_(state.session)
    , services_(services)
    , today_(today)
{
    // These sizes and the children's geometries below only hold until the first resize event, when
    // onMainWindowResized lays the children out again.
    resize(800, 629);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("客户区"));
    setCentralWidget(client_);

    // The toolbar is a child of the client area rather than a window toolbar. It is placed by its
    // geometry and sized by placeToolbar.
    工具条2 = new QToolBar(client_);
    工具条2->setObjectName(QStringLiteral("工具条2"));
    工具条2->setMovable(false);
    工具条2->setFloatable(false);
    工具条2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    工具条2->setIconSize(QSize(kToolbarSmallPicture, kToolbarSmallPicture));
    工具条2->setGeometry(8, 0, 660, 64);

    图片框5 = new PictureBox(client_);
    图片框5->setObjectName(QStringLiteral("图片框5"));
    图片框5->setGeometry(0, 84, 795, 372);

    首页校名标签 = new QLabel(图片框5);
    首页校名标签->setObjectName(QStringLiteral("首页校名标签"));
    首页校名标签->setTextFormat(Qt::PlainText);
    首页校名标签->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    首页校名标签->setGeometry(16, 276, 712, 50);
    QFont nameFont = 首页校名标签->font();
    nameFont.setPixelSize(30);
    nameFont.setBold(true);
    首页校名标签->setFont(nameFont);
    首页校名标签->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // The drop shadow keeps the white name readable on a light picture.
    auto *shadow = new QGraphicsDropShadowEffect(首页校名标签);
    shadow->setOffset(1.5, 1.5);
    shadow->setBlurRadius(6);
    shadow->setColor(QColor(0, 0, 0, 150));
    首页校名标签->setGraphicsEffect(shadow);

    // Holds the rights of the logged-in user; kept where the form has it, but faint, since it
    // is meant for the program rather than the reader.
    权限标签 = new QLabel(session_.permissionText(), 图片框5);
    权限标签->setObjectName(QStringLiteral("权限标签"));
    权限标签->setTextFormat(Qt::PlainText);
    权限标签->setGeometry(288, 8, 87, 24);
    QFont rightsFont = 权限标签->font();
    rightsFont.setPixelSize(9);
    权限标签->setFont(rightsFont);
    权限标签->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 70); background: transparent;"));

    换桌面 = new QPushButton(changeBackgroundIcon(), QStringLiteral("换桌面"), client_);
    换桌面->setObjectName(QStringLiteral("换桌面"));
    换桌面->setGeometry(24, 80, 71, 23);
    换桌面->setCursor(Qt::PointingHandCursor);
    换桌面->setStyleSheet(QStringLiteral(
        "QPushButton { background: rgba(255, 255, 255, 185); border: 1px solid rgba(0, 0, 0, 60);"
        " border-radius: 3px; padding: 0 4px; }"
        "QPushButton:hover { background: rgba(255, 255, 255, 235); }"));
    connect(换桌面, &QPushButton::clicked, this, &MainWindow::changeBackground);

    状态条1 = new QStatusBar(client_);
    状态条1->setObjectName(QStringLiteral("状态条1"));
    const QStringList partTexts = {QStringLiteral("  当前系统管理员："), session_.currentUserName(), QString(),
                                   QString()};
    // The status bar gets four labels. The first three keep the widths in kStatusPartWidths and
    // the last stretches over the rest. Part 1 follows the session's user name, and parts 2 and 3
    // are filled in onMainWindowCreated.
    for (int i = 0; i < 4; ++i) {
        auto *part = new QLabel(partTexts.at(i), 状态条1);
        part->setObjectName(QStringLiteral("状态条1_%1").arg(i));
        part->setTextFormat(Qt::PlainText);
        if (i < 3) {
            part->setMinimumWidth(kStatusPartWidths.at(static_cast<std::size_t>(i)));
            状态条1->addWidget(part);
        } else {
            状态条1->addWidget(part, 1);
        }
        statusParts_.at(static_cast<std::size_t>(i)) = part;
    }

    // Each handler stops its own timer first, so both timers fire once for each start.
    时钟1 = new QTimer(this);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    connect(时钟1, &QTimer::timeout, this, &MainWindow::showLoginNotice);
    时钟2 = new QTimer(this);
    时钟2->setObjectName(QStringLiteral("时钟2"));
    connect(时钟2, &QTimer::timeout, this, &MainWindow::firstRunCheck);

    buildMenu();
    // The picture box was created after the toolbar, so it would lie on top of it. Lowering it
    // puts it under every sibling.
    图片框5->lower();

    // The labels show the session; nothing reads a value back out of them.
    connect(&session_, &Session::currentUserNameChanged, statusParts_.at(1), &QLabel::setText);
    connect(&session_, &Session::permissionTextChanged, 权限标签, &QLabel::setText);
    // Each login shows the delayed notice and rebuilds the toolbar for the rights it brought.
    connect(&session_, &Session::loggedIn, this, [this] {
        startLoginNotice();
        rebuildToolbar();
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::setWorkingWindows(WorkingWindows windows) { workingWindows_ = std::move(windows); }

bool MainWindow::onMainWindowCreated()
{
    // With an empty folder the guard uses the user's own runtime folder.
    guard_ = std::make_unique<platform::InstanceGuard>(services_.instanceGuardFolder);
    if (guard_->instanceMarkerExists()) {
        // The box has no parent because this window is not shown yet. endProgram marks the session
        // as ending, so closing afterwards asks nothing.
        services_.prompts.message(nullptr, QStringLiteral("客户端已在运行中，请不要重复运行。"));
        guard_->activateRunningInstance();
        session_.endProgram();
        return false;
    }
    guard_->markInstanceWindow(this);

    // Qt draws the platform's own style already; there is nothing to switch on.

    // The screen less the desktop's own panels; the program then shows the window maximised.
    if (const QScreen *s = screen())
        setGeometry(s->availableGeometry());

    // An empty address is what makes firstRunCheck ask for one later.
    session_.setServerAddress(platform::readIni(services_.path(kSettingsFile), QStringLiteral("服务器"),
                                                QStringLiteral("服务器IP")));
    setWindowTitle(mainWindowTitle());
    // The review mode is set before buildToolbar, because the toolbar is built for the rights and
    // review mode.
    session_.setReviewMode(kFirstLevel);
    buildToolbar();
    showBackground();
    首页校名标签->setText(platform::readIni(services_.path(kSettingsFile), QStringLiteral("名称"),
                                            QStringLiteral("名称"), kDefaultDisplayName));
    statusParts_.at(2)->setText(QStringLiteral("    当前状态：请选择操作"));
    // An invalid date given to the constructor means today's date.
    statusParts_.at(3)->setText(welcomeLine(today_.isValid() ? today_ : QDate::currentDate()));

    // The shortcut points at the client program in the program folder, with ".exe" added on
    // Windows.
    QString target = services_.path(QStringLiteral("客户端"));
#ifdef Q_OS_WIN
    target += QStringLiteral(".exe");
#endif
    services_.shell.createDesktopShortcut(QStringLiteral("Tarnvik客户端"), target);

    // The check runs later from the event loop, so its box comes after the window is up.
    时钟2->start(services_.timing.firstRunCheckMs);
    return true;
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    onMainWindowResized();
}

void MainWindow::onMainWindowResized()
{
    // One correction per event, the width first: the correction itself brings the next event.
    if (width() < kSmallestWidth)
        resize(kSmallestWidth, height());
    else if (height() < kSmallestHeight)
        resize(width(), kSmallestHeight);

    // For example, a client area of 790 by 560 puts the picture box at (5, 65) with a size of 780
    // by 460.
    const int clientWidth = client_->width();
    const int clientHeight = client_->height();
    图片框5->setGeometry(5, 65, clientWidth - 10, clientHeight - 100);
    // The name label stays 80 pixels from the box's right edge and 10 pixels from its bottom.
    首页校名标签->move(图片框5->width() - 首页校名标签->width() - 80,
                       图片框5->height() - 首页校名标签->height() - 10);
    // The button keeps its height on the window and sits 100 pixels from the right edge.
    换桌面->move(clientWidth - 100, 换桌面->y());
    const int barHeight = 状态条1->sizeHint().height();
    // The status bar spans the bottom of the client area at its own preferred height.
    状态条1->setGeometry(0, clientHeight - barHeight, clientWidth, barHeight);
    placeToolbar();
}

void MainWindow::placeToolbar()
{
    // As wide as its entries need, within the client area; what does not fit goes into the
    // toolbar's overflow menu.
    工具条2->resize(std::min(工具条2->sizeHint().width(), client_->width() - 工具条2->x()), 64);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Once the session is ending, for example after endProgram, the window closes without asking.
    if (session_.isEnding() || confirmQuit())
        event->accept();
    else
        event->ignore();
}

bool MainWindow::confirmQuit()
{
    if (!services_.prompts.question(this, QStringLiteral("确定要退出Tarnvik资料管理系统吗？"),
                                  QStringLiteral("询问")))
        return false;
    // The program is ended here, and returning true lets the close go through.
    session_.endProgram();
    return true;
}

void MainWindow::showBackground()
{
    // The picture name comes from the settings file, with tp.jpg when none is set, and is looked
    // up in the pic folder.
    const QString name = platform::readIni(services_.path(kSettingsFile), QStringLiteral("背景图片"),
                                           QStringLiteral("图片名称"), kDefaultPicture);
    图片框5->showFile(QDir(services_.path(QStringLiteral("pic"))).filePath(name));
}

void MainWindow::changeBackground()
{
    const QString picFolder = services_.path(QStringLiteral("pic"));
    const QString chosen = services_.prompts.openFile(this, QDir::toNativeSeparators(picFolder));
    // An empty choice means the user cancelled the dialog.
    if (chosen.isEmpty())
        return;
    const QFileInfo info(QDir::fromNativeSeparators(chosen));
    const QString name = info.fileName();
    // A picture already in the pic folder is used where it is. Any other picture is copied in
    // under its own file name, replacing a file of that name.
    if (!sameFolder(info.absolutePath(), picFolder)
        && !copyPicture(info.absoluteFilePath(), QDir(picFolder).filePath(name)))
        services_.prompts.message(this, QStringLiteral("换桌面图片失败！可能是图片不符合要求。"));
    platform::writeIni(services_.path(kSettingsFile), QStringLiteral("背景图片"), QStringLiteral("图片名称"),
                       name);
    showBackground();
}

void MainWindow::setDisplayName()
{
    const QString file = services_.path(QStringLiteral("sys.ini"));
    const QString current =
        platform::readIni(file, QStringLiteral("名称"), QStringLiteral("名称"), kDefaultDisplayName);
    const std::optional<QString> answer = services_.prompts.input(
        this, QStringLiteral("请您输入'名称',用于在主窗口中显示"), QStringLiteral("请输入"), current);
    // A cancelled or empty answer keeps the current name.
    if (!answer || answer->isEmpty())
        return;
    platform::writeIni(file, QStringLiteral("名称"), QStringLiteral("名称"), *answer);
    首页校名标签->setText(*answer);
}

void MainWindow::startLoginNotice() { 时钟1->start(services_.timing.loginNoticeMs); }

void MainWindow::showLoginNotice()
{
    // Stopping the timer first makes the notice appear once for each login.
    时钟1->stop();
    services_.prompts.selfClosing(loginNoticeText(session_.permissionText()), QStringLiteral("登录成功！"),
                                services_.timing.selfClosingBoxMs, true);
}

void MainWindow::firstRunCheck()
{
    时钟2->stop();
    // The settings dialog is offered only while no server address is known.
    if (!session_.serverAddress().isEmpty())
        return;
    services_.prompts.message(this, QStringLiteral("您是第一次登录客户端，需要设置服务器IP地址！"));
    // The program may have begun ending while the box was open, and then no dialog follows.
    if (session_.isEnding())
        return;
    SettingsDialog dialog(session_, services_, this);
    dialog.exec();
}

void MainWindow::rebuildToolbar() { buildToolbar(); }

} // namespace core

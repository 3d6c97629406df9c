#include "core/accountwindow.h"

#include "core/formcontrols.h"
#include "core/programstate.h"
#include "core/services.h"
#include "core/session.h"
#include "core/typedtext.h"
#include "core/versioncheck.h"
#include "platform/prompts.h"
#include "wire/gbk.h"
#include "wire/lists.h"
#include "wire/protocol.h"
#include "wire/records.h"
#include "wire/serverconnection.h"
#include "wire/timing.h"
#include "wire/transfer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <utility>

namespace core {

namespace {

QLabel *caption(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *l = plainLabel(parent, name, text, geometry);
    // The form's widths were measured for another face; a caption is never cut short of its text.
    l->setGeometry(geometry.adjusted(0, 0, std::max(0, l->sizeHint().width() - geometry.width()), 0));
    return l;
}

QLineEdit *passwordBox(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *e = named(new QLineEdit(parent), name);
    e->setGeometry(geometry);
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    return e;
}

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace

AccountWindow::AccountWindow(Session &session, const Services &services, AccountState &state, AccountPage page,
                             bool openedForLogin, QWidget *parent)
    : QDialog(parent)
    , session_(session)
    , services_(services)
    , state_(state)
    , page_(page)
    , openedForLogin_(openedForLogin)
    , versionCheck_(state, services, *state.accountConnection, [this] {
        handingOver_ = true;
        handOffToUpdater(session_, services_, this);
    })
{
    setObjectName(QStringLiteral("AccountWindow"));
    setWindowTitle(QStringLiteral("管理员设置"));

    选择夹1 = named(new QTabWidget(this), "选择夹1");
    选择夹1->setGeometry(0, 0, 472, 240);
    // The page is the one the window was opened on; the headers offer no other choice.
    选择夹1->tabBar()->hide();
    选择夹1->setDocumentMode(true);
    auto *loginPage = new QWidget;
    auto *passwordPage = new QWidget;
    选择夹1->addTab(loginPage, QStringLiteral("登录"));
    选择夹1->addTab(passwordPage, QStringLiteral("修改密码"));

    标签12 = caption(loginPage, "标签12", QString(), QRect(-8, -15, 480, 161));
    标签12->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                          "stop:0 #1d5fa8, stop:1 #7fb2e5);"));
    透明标签3 = caption(loginPage, "透明标签3", QString(), QRect(24, 66, 440, 64));
    透明标签3->setAlignment(Qt::AlignCenter);
    透明标签3->setStyleSheet(QStringLiteral("color: white; font-size: 24px; font-weight: bold;"));
    标签2 = caption(this, "标签2", QStringLiteral("正在连接服务器……"), QRect(147, 146, 145, 24));
    标签2->setAlignment(Qt::AlignCenter);
    buildLoginPage(loginPage);
    buildPasswordPage(passwordPage);
    buildReplyTable();

    onAccountWindowCreated();
}

AccountWindow::~AccountWindow() { onAccountWindowDestroyed(); }

void AccountWindow::buildLoginPage(QWidget *page)
{
    透明标签1 = caption(page, "透明标签1", QStringLiteral("用户名："), QRect(100, 170, 42, 20));
    登陆名组合框 = named(new QComboBox(page), "登陆名组合框");
    登陆名组合框->setGeometry(98, 189, 95, 20);
    登陆名组合框->setEditable(true);
    登陆名组合框->setInsertPolicy(QComboBox::NoInsert);
    透明标签2 = caption(page, "透明标签2", QStringLiteral("密码：："), QRect(202, 169, 38, 20));
    登陆密码编辑框 = passwordBox(page, "登陆密码编辑框", QRect(204, 189, 97, 20));
    透明标签4 = caption(page, "透明标签4", QStringLiteral("用户组："), QRect(19, 170, 42, 20));
    组合框2 = named(new QComboBox(page), "组合框2");
    组合框2->setGeometry(18, 190, 64, 20);
    组合框2->addItem(QStringLiteral("全部"));
    for (int g = 1; g <= 15; ++g)
        组合框2->addItem(QString::number(g) + QStringLiteral("组"));
    登录钮 = formButton(page, "登录钮", QStringLiteral("登 录"), QRect(324, 187, 58, 22));
    退出登陆钮 = formButton(page, "退出登陆钮", QStringLiteral("退 出"), QRect(396, 187, 58, 22));

    connect(登陆名组合框->lineEdit(), &QLineEdit::returnPressed, this, [this] { 登陆密码编辑框->setFocus(); });
    connect(登陆名组合框, &QComboBox::activated, this, [this] { 登陆密码编辑框->setFocus(); });
    connect(登陆密码编辑框, &QLineEdit::returnPressed, this, &AccountWindow::submitLogin);
    connect(组合框2, &QComboBox::activated, this, &AccountWindow::filterLoginNames);
    connect(登录钮, &QPushButton::clicked, this, &AccountWindow::submitLogin);
    connect(退出登陆钮, &QPushButton::clicked, this, &AccountWindow::leaveLogin);
}

void AccountWindow::buildPasswordPage(QWidget *page)
{
    高级选择夹2 = named(new QTabWidget(page), "高级选择夹2");
    高级选择夹2->setGeometry(8, 8, 440, 144);
    高级选择夹2->addTab(new QWidget, QStringLiteral("请在下面修改管理员资料"));
    // The form places the page's controls from the tab control's own corner, the row of tab
    // headers included; on the page below the headers the last row would fall off its bottom.
    QWidget *inner = 高级选择夹2;
    标签11 = caption(inner, "标签11", QStringLiteral("用户名："), QRect(95, 32, 77, 20));
    标签1 = caption(inner, "标签1", QString(), QRect(181, 27, 112, 24));
    标签10 = caption(inner, "标签10", QStringLiteral("原密码："), QRect(95, 59, 77, 20));
    原密码编辑框 = passwordBox(inner, "原密码编辑框", QRect(174, 59, 112, 20));
    标签7 = caption(inner, "标签7", QStringLiteral("新密码："), QRect(95, 86, 77, 20));
    新密码编辑框 = passwordBox(inner, "新密码编辑框", QRect(174, 86, 112, 20));
    标签8 = caption(inner, "标签8", QStringLiteral("确认新密码："), QRect(95, 113, 77, 20));
    确认密码编辑框 = passwordBox(inner, "确认密码编辑框", QRect(174, 113, 112, 20));
    修改确定钮 = formButton(page, "修改确定钮", QStringLiteral("确 定"), QRect(136, 162, 72, 24));
    修改取消按钮 = formButton(page, "修改取消按钮", QStringLiteral("取 消"), QRect(248, 162, 72, 24));

    connect(修改确定钮, &QPushButton::clicked, this, &AccountWindow::submitPasswordChange);
    connect(修改取消按钮, &QPushButton::clicked, this, &QDialog::reject);
}

void AccountWindow::onAccountWindowCreated()
{
    透明标签3->setText(QStringLiteral("Tarnvik资料管理系统网络版"));
    登陆名组合框->clear();
    if (page_ == AccountPage::Login) {
        setWindowTitle(QStringLiteral("欢迎登录"));
        setWindowFlag(Qt::FramelessWindowHint, true);
        选择夹1->setCurrentIndex(0);
        标签2->raise();
    } else {
        setWindowTitle(QStringLiteral("修改管理员资料"));
        标签1->setText(session_.currentUserName());
        选择夹1->setCurrentIndex(1);
        标签2->raise();
    }
    // The login row reaches 209 on its page and would be cut by a 200-pixel client area; on the
    // password page the status line goes below the buttons instead of over them.
    if (选择夹1->currentIndex() == 0) {
        setFixedSize(471, 212);
    } else {
        标签2->move(147, 192);
        setFixedSize(471, 218);
    }

    // The connect blocks for up to five seconds: the window is drawn first. Modal from this show
    // on, since exec() cannot make a window modal that is already shown.
    setWindowModality(Qt::ApplicationModal);
    show();
    QCoreApplication::processEvents();

    wire::ServerConnection *conn = state_.accountConnection.get();
    const bool connected = conn->connectToServer(session_.serverPort(), session_.serverAddress(),
                                                 [this](const wire::Arrival &a) { accountReceiveHandler(a); },
                                                 services_.timing.connectTimeoutMs);
    if (connected) {
        // The server may answer with the new build's download: the query asks for its header.
        wire::awaitDownloadHeader(state_.updateDownload);
        conn->sendText(versionQueryText());
        setTextColour(标签2, QColor(0x00, 0x80, 0x80)); // 0x808000 in blue-green-red order
        标签2->setText(QStringLiteral("已连接到服务器！"));
    } else {
        setTextColour(标签2, QColor(0xFF, 0x00, 0x00));
        标签2->setText(QStringLiteral("不能连接到服务器！"));
    }
}

void AccountWindow::done(int result)
{
    // Closing the window in any way lets go of the connection, as its destruction would.
    onAccountWindowDestroyed();
    QDialog::done(result);
}

void AccountWindow::onAccountWindowDestroyed()
{
    if (destroyedHandled_)
        return;
    destroyedHandled_ = true;
    state_.accountConnection->disconnectFromServer();
    // Nothing more of an update can come: an unfinished one goes, and the next opening owes
    // only the header its own query asks for.
    wire::releaseDownload(state_.updateDownload);
    openedForLogin_ = false;
}

void AccountWindow::leaveLogin()
{
    if (!openedForLogin_)
        session_.endProgram();
    else
        close();
}

void AccountWindow::keyPressEvent(QKeyEvent *event)
{
    // The boxes serve Enter themselves; the dialog must not turn it into a button click. The
    // borderless login page is left only by a login or by 退出登陆钮, never by Escape.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || (event->key() == Qt::Key_Escape && 选择夹1->currentIndex() == 0)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AccountWindow::buildReplyTable()
{
    // In the order of the window's tests: the user list, the login result, the password change,
    // then the version check's three.
    replies_.when(wire::isUserListReply, [this](const wire::Reply &r) { takeUserList(r); })
        .word(QByteArrayLiteral("YZJG"), [this](const wire::Reply &r) { takeLoginResult(r); })
        .word(QByteArrayLiteral("XGMM"), [this](const wire::Reply &r) { takePasswordChangeResult(r); });
    versionCheck_.addTo(replies_);
}

void AccountWindow::accountReceiveHandler(const wire::Arrival &arrival)
{
    // From the complete update on (its box included) and once the program is ending, nothing
    // more is answered or taken: no request may follow "下载完成≌1", and a second header would
    // empty the update that the updater is about to read.
    if (handingOver_ || session_.isEnding())
        return;
    replies_.dispatch(wire::fetchArrival(arrival, false));
}

void AccountWindow::takeUserList(const wire::Reply &reply)
{
    const QByteArray &text = reply.text();
    // Taken before the list is checked: a list that is asked for again still sets it.
    session_.setReviewMode(wire::fromGbk(wire::userListReviewMode(reply.fields())));
    if (wire::verifyListReply(text, wire::ListKind::Users) != wire::ListCheck::Valid) {
        state_.accountConnection->sendText(QByteArrayLiteral("HQYH"));
        return;
    }
    QStringList reviewers;
    QStringList groups;
    QStringList names;
    const wire::SplitList list = wire::splitRecords(wire::listPayload(text), wire::ListKind::Users);
    for (const wire::ListRecord &record : list.records) {
        const wire::UserEntry user(record.fields);
        const QString name = wire::fromGbk(user.userName);
        if (user.isFirstLevelReviewer())
            reviewers << name;
        groups << wire::fromGbk(user.groupEntry());
        names << name;
    }
    session_.setFirstLevelReviewers(reviewers);
    session_.setUserGroupEntries(groups);

    // Every user, whatever the group filter shows. A second list in the same opening replaces
    // the names rather than adding them again; a name already typed stays.
    const QString typed = 登陆名组合框->currentText();
    登陆名组合框->clear();
    登陆名组合框->addItems(names);
    登陆名组合框->setCurrentIndex(-1);
    登陆名组合框->setEditText(typed);
}

void AccountWindow::takeLoginResult(const wire::Reply &reply)
{
    if (reply.fieldCount() < 2)
        return;
    // The answer is to the login awaited. The boxes stay editable meanwhile, so what they show
    // now may be nobody the server checked.
    if (reply.field(2) == QByteArrayLiteral("YES")) {
        // An acceptance of no login this window sent names nobody.
        if (reply.fieldCount() < 3 || !awaitedLogin_)
            return;
        const SentLogin sent = *std::exchange(awaitedLogin_, std::nullopt);
        state_.loginPassword = sent.password;
        session_.completeLogin(sent.name, wire::fromGbk(reply.field(3)));
        close();
        return;
    }
    awaitedLogin_.reset();
    services_.prompts.error(this, QStringLiteral("用户名或密码错误，请重新登录！  "), QStringLiteral("错误！"));
    登陆密码编辑框->clear();
    登陆密码编辑框->setFocus();
    登录钮->setEnabled(true);
}

void AccountWindow::takePasswordChangeResult(const wire::Reply &reply)
{
    if (reply.fieldCount() < 2)
        return;
    services_.prompts.message(this, reply.field(2) == QByteArrayLiteral("CG") ? QStringLiteral("密码修改成功！  ")
                                                                          : QStringLiteral("密码修改失败！  "));
    close();
}

void AccountWindow::submitLogin()
{
    // While a login is awaited nothing more goes out, from 登录钮 or from Enter in the password
    // box: an answer names no user, so of two logins in flight none could be told from the other.
    if (awaitedLogin_)
        return;
    const QString name = 登陆名组合框->currentText();
    const QString password = 登陆密码编辑框->text();
    if (name.isEmpty()) {
        services_.prompts.message(this, QStringLiteral("请输入管理员用户名！  "), QStringLiteral("提示"));
        登陆名组合框->setFocus();
        return;
    }
    if (password.isEmpty()) {
        services_.prompts.message(this, QStringLiteral("请输入管理员密码！  "), QStringLiteral("提示"));
        登陆密码编辑框->setFocus();
        return;
    }
    if (refuseTypedText(services_, this, name + password))
        return;
    state_.accountConnection->sendText(
        wire::commandText(QByteArrayLiteral("YZYH"), {wire::toGbk(name), wire::toGbk(password)}));
    awaitedLogin_ = SentLogin{name, password};
    // Enabled again only by a refused login; a login that is never answered leaves it so.
    登录钮->setEnabled(false);
}

void AccountWindow::filterLoginNames()
{
    const QString group = 组合框2->currentText();
    const bool all = group == QStringLiteral("全部");
    登陆名组合框->clear();
    const QStringList entries = session_.userGroupEntries();
    for (const QString &entry : entries) {
        // Groups are "1组" … "15组"; a name could carry a bar, a group cannot.
        const qsizetype bar = entry.lastIndexOf(u'|');
        const QString name = bar < 0 ? entry : entry.left(bar);
        const QString entryGroup = bar < 0 ? QString() : entry.mid(bar + 1);
        if (all || entryGroup == group)
            登陆名组合框->addItem(name);
    }
    登陆名组合框->setCurrentIndex(-1);
}

void AccountWindow::submitPasswordChange()
{
    if (isBlank(标签1->text()) || isBlank(原密码编辑框->text()) || isBlank(新密码编辑框->text())
        || isBlank(确认密码编辑框->text())) {
        services_.prompts.message(this, QStringLiteral("管理员的用户名或密码不能有空数据！"));
        return;
    }
    // Against the password of the last login: a change does not update it.
    if (原密码编辑框->text() != state_.loginPassword) {
        services_.prompts.error(this, QStringLiteral("您输入的管理员原密码有错误！"), QStringLiteral("错误"));
        原密码编辑框->setFocus();
        原密码编辑框->clear();
        return;
    }
    if (新密码编辑框->text() != 确认密码编辑框->text()) {
        services_.prompts.message(this, QStringLiteral("输入的新密码与确认新密码不一致！"));
        新密码编辑框->setFocus();
        新密码编辑框->end(false);
        return;
    }
    if (refuseTypedText(services_, this, 确认密码编辑框->text()))
        return;
    state_.accountConnection->sendText(wire::commandText(
        QByteArrayLiteral("GGMM"), {wire::toGbk(标签1->text()), wire::toGbk(确认密码编辑框->text())}));
}

} // namespace core

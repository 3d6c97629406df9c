#pragma once
// The account window: login, user list, password change, and the version check of every
// opening. The main window opens it modally on the page it asks for.
#include "core/versioncheck.h"
#include "wire/replytable.h"

#include <QDialog>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace wire {
struct Arrival;
}

namespace core {

struct AccountState;
class Session;
struct Services;

enum class AccountPage { Login = 0, PasswordChange = 1 };

class AccountWindow : public QDialog {
    Q_OBJECT
public:
    // Draws itself on `page`, connects accountConnection and sends the version query before it
    // returns. Opened for a login, 退出登陆钮 closes the window; otherwise it ends the program.
    AccountWindow(Session &session, const Services &services, AccountState &state, AccountPage page,
                  bool openedForLogin, QWidget *parent = nullptr);
    ~AccountWindow() override;

    void done(int result) override;

    AccountPage page() const { return page_; }
    // False again once the window has closed.
    bool openedForLogin() const { return openedForLogin_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Tests reach the controls by their object names. Always present:
    QTabWidget *选择夹1;
    QLabel *标签2;     // connection status
    QLabel *透明标签3; // title
    QLabel *标签12;    // banner

    // Page 0, login.
    QLabel *透明标签1;
    QComboBox *登陆名组合框;
    QLabel *透明标签2;
    QLineEdit *登陆密码编辑框;
    QLabel *透明标签4;
    QComboBox *组合框2; // group filter
    QPushButton *登录钮;
    QPushButton *退出登陆钮;

    // Page 1, password change.
    QTabWidget *高级选择夹2;
    QLabel *标签11;
    QLabel *标签1; // the user whose password changes
    QLabel *标签10;
    QLineEdit *原密码编辑框;
    QLabel *标签7;
    QLineEdit *新密码编辑框;
    QLabel *标签8;
    QLineEdit *确认密码编辑框;
    QPushButton *修改确定钮;
    QPushButton *修改取消按钮;

    void accountReceiveHandler(const wire::Arrival &arrival);
    void submitLogin();
    void filterLoginNames();
    void submitPasswordChange();

    void buildLoginPage(QWidget *page);
    void buildPasswordPage(QWidget *page);
    void onAccountWindowCreated();
    void onAccountWindowDestroyed();
    void leaveLogin();
    void buildReplyTable();
    void takeUserList(const wire::Reply &reply);
    void takeLoginResult(const wire::Reply &reply);
    void takePasswordChangeResult(const wire::Reply &reply);

    Session &session_;
    const Services &services_;
    AccountState &state_;
    const AccountPage page_;
    bool openedForLogin_;
    VersionCheck versionCheck_;
    wire::ReplyTable replies_;
    // The name and password of the login sent and not yet answered: the answer accepts what was
    // sent, whatever the boxes were changed to while it was awaited. The answer names no user,
    // so only one login is ever in flight.
    struct SentLogin {
        QString name;
        QString password;
    };
    std::optional<SentLogin> awaitedLogin_;
    bool destroyedHandled_ = false;
    bool handingOver_ = false; // the update is complete and goes to the updater
};

} // namespace core

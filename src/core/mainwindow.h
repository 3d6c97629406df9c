#pragma once
// The client's start window and hub: menu, toolbar, background picture with the display name,
// status bar, and the commands that open every other window.
#include "core/services.h"

#include <QDate>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;

namespace platform {
class InstanceGuard;
}

namespace core {

class PictureBox;
struct ProgramState;
class Session;

// The working windows live in libraries that build on this one, so the program tells the main
// window how to open each of them (modally, over the window it is given).
struct WorkingWindows {
    std::function<void(QWidget *parent)> submission;
    std::function<void(QWidget *parent)> review; // reads session.reviewLevel()
    std::function<void(QWidget *parent)> messages;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `today` is the date the welcome line shows; an invalid date means the current one.
    MainWindow(ProgramState &state, const Services &services, QDate today = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    // What runs once the window exists, before it is shown. False when another client runs:
    // this one has shown its box, asked the other to come forward and is ending.
    bool onMainWindowCreated();

    void setWorkingWindows(WorkingWindows windows);

    // A login rebuilds the toolbar for the rights and review mode it brought; tests that set
    // those without a login rebuild it themselves.
    void rebuildToolbar();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // What a login starts here besides (on the session's loggedIn).
    void startLoginNotice();

    // Toolbar and menu (toolbarcommands.cpp).
    void buildToolbar();
    void openLogin();
    void openPasswordChange();
    void openSettings();
    void openSubmissionWindow();
    void openFirstLevelReview();
    void openSecondLevelReview();
    void openMessagesWindow();
    void openHelpFile();
    void openNotepad();
    void openCalculator();
    void offerQuit(); // 退出系统: asks, and ends the program on yes

    // The window's own handlers.
    void changeBackground();
    void setDisplayName();
    bool confirmQuit(); // true when the user chose to quit
    void showLoginNotice();
    void firstRunCheck();

    void buildMenu();
    void onMainWindowResized();
    void placeToolbar();
    void showBackground();
    void permissionDenied();
    void showSubmissionWindow();
    void showReviewWindow();
    void showMessagesWindow();

    ProgramState &state_;
    Session &session_;
    const Services &services_;
    QDate today_;
    WorkingWindows workingWindows_;
    std::unique_ptr<platform::InstanceGuard> guard_;

    QWidget *client_ = nullptr; // the client area: everything below the menu
    QToolBar *工具条2 = nullptr;
    PictureBox *图片框5 = nullptr;
    QLabel *首页校名标签 = nullptr;
    QLabel *权限标签 = nullptr;
    QPushButton *换桌面 = nullptr;
    QStatusBar *状态条1 = nullptr;
    std::array<QLabel *, 4> statusParts_{};
    QTimer *时钟1 = nullptr;
    QTimer *时钟2 = nullptr;
};

} // namespace core

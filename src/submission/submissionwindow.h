#pragma once
// The submission window "文件导入管理": the import grid and the upload queue on the first tab,
// the submitted-files list on the second (SubmittedFilesTab), and one receive handler for
// everything that arrives on the window's connection. The main window opens it modally after
// the submit-permission check.
#include "wire/replytable.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QCheckBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;

namespace core {
class Session;
struct Services;
struct SubmissionState;
}
namespace platform {
class Grid;
}
namespace wire {
struct Arrival;
}

namespace submission {

struct QueueItem;
class SubmittedFilesTab;
class UploadWorker;

class SubmissionWindow : public QDialog {
    Q_OBJECT
public:
    // Draws itself, disables the tabs, connects submissionConnection and asks for the column
    // tree before it returns.
    SubmissionWindow(core::Session &session, const core::Services &services, core::SubmissionState &state,
                     QWidget *parent = nullptr);
    ~SubmissionWindow() override;

    void done(int result) override;

    // Every message that arrives on the window's connection, in arrival order. Public so that a
    // benchmark can hand a reply to it without a server.
    void submissionReceiveHandler(const wire::Arrival &arrival);

    // Registers what the upload queue holds as uploaded ("DJ"), as the worker does once it has
    // walked the queue. Public so that a test can register a queue without uploading it.
    void registerUploads();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Escape leaves the window open: one stray key would throw away an import grid and its
    // queue, or stop a running submission. The window closes by 返回 and by its frame.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildImportTab(QWidget *page);
    void buildReplyTable();
    void onSubmissionWindowCreated();
    void onSubmissionTabChanged();
    void submissionDownloadWatchdog();
    void leaveSubmissionWindow();
    // The narrow layout for a primary screen narrower than 1280 pixels; the resize handler
    // passes the screen's width.
    void layoutForScreenWidth(int screenWidth);

    // The import grid.
    void importFiles();
    void fillColumnChoices(int row, int column);
    void validateEditedCell(int row, int column);
    // The file rows' cells of a column, rewritten by rule from row firstWritten on.
    void rewriteColumn(int column, int firstWritten, QStringList (*rule)(const QStringList &));
    void fillDownColumn(int column);
    void copyTypeToAllRows();
    void deleteImportRow();
    void clearImportGrid();
    void clearUploadQueue();

    // The end of a submission, once the server has answered its registration.
    void finishSubmission();
    // 提交: checks the grid, queues its rows and starts the upload worker.
    void submitFiles();

    void placePagesFromTabCorner();
    void onSubmissionWindowMayClose();
    void onSubmissionWindowDestroyed();
    // The server's side of the connection went: every wait on it ends, the download is let go
    // of, a running submission ends as failed and both status lines say what happened.
    void onConnectionLost();
    void endSubmissionOnLostConnection();
    void showImportCount();
    void setWorkingControlsEnabled(bool enabled);
    // The upload pipeline (submitfiles.cpp): its buttons, the worker and the queue as values.
    void connectUploadPipeline();
    void startUploadWorker();
    void wakeUploadWorker();
    // Stops the upload worker, if one runs, and waits until it has returned.
    void stopUploadWorker();
    QList<QueueItem> queueItems() const;
    QString cell(int row, int column) const;

    // Replies; those of the submitted-files tab are handed to it.
    void takeNextChunkWord();
    void takeResendWord();
    void takeFinishedWord();
    void takeAbortWord(const QByteArray &word);
    void reportLocalReadFailure();
    void takeRegistrationDone(const wire::Reply &reply);
    void fillColumnTable(const wire::Reply &reply);
    void takeRegistrationRepeat();
    void takeExistsAnswer(const wire::Reply &reply);

    QTabWidget *选择夹1;
    // Tab 0, "导入新文件".
    QLabel *状态2;
    platform::Grid *高级表格1;
    QLabel *状态;
    QLabel *标签1;
    QProgressBar *进度条1;
    QTreeWidget *下载框;
    QFrame *外形框1;
    QCheckBox *相同覆盖;
    QPushButton *导入按钮;
    QPushButton *清空按钮;
    QPushButton *删除按钮;
    QPushButton *一级相同;
    QPushButton *二级相同;
    QPushButton *三级相同;
    QPushButton *类型相同;
    QPushButton *提交;
    QPushButton *清空;
    QPushButton *返回;
    // Tab 1, "已提交文件", with the list grids it draws over the pages.
    SubmittedFilesTab *listTab_;
    // The window's own.
    QTimer *时钟1;
    QProgressBar *进度条2; // over both tabs: a download's bar, and a modify's second one

    core::Session &session_;
    const core::Services &services_;
    core::SubmissionState &state_;
    wire::ReplyTable replies_;
    bool destroyedHandled_ = false;
    // From 提交's confirmation until finishSubmission: the worker, then its registration.
    bool submissionRunning_ = false;
    // The queue items of the "DJ" that has gone out and is not yet answered (none: no
    // registration outstanding): "DJCG" marks only them, and "DJCF" repeats only a
    // registration that went out.
    QList<int> registrationItems_;
    bool connectionLost_ = false;
    // The worker of the last submission; its thread is owned by state_.uploadThread.
    std::shared_ptr<UploadWorker> uploadWorker_;
};

} // namespace submission

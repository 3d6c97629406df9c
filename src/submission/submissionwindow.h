#pragma once
// The submission window "文件导入管理": the import grid and the upload queue on the first tab,
// the submitted-files list on the second, and one receive handler for everything that arrives
// on the window's connection. The main window opens it modally after the submit-permission
// check.
#include "wire/replytable.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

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
struct SubmissionSlots;
}
namespace platform {
class Grid;
}
namespace wire {
struct Arrival;
class UploadTurn;
}

namespace submission {

struct QueueItem;
class UploadWorker;

class SubmissionWindow : public QDialog {
    Q_OBJECT
public:
    // Draws itself, disables the tabs, connects submissionConnection and asks for the column
    // tree before it returns.
    SubmissionWindow(core::Session &session, const core::Services &services, core::SubmissionSlots &slots,
                     QWidget *parent = nullptr);
    ~SubmissionWindow() override;

    void done(int result) override;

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
    // Tab 1, "已提交文件".
    QLabel *状态1;
    QFrame *外形框2;
    QPushButton *获取列表;
    QPushButton *打开文件;
    QPushButton *修改;
    QPushButton *打开网页;
    QPushButton *删除文件;
    QPushButton *按钮1;
    // The window's own.
    QTimer *时钟1;
    platform::Grid *显示表格;
    platform::Grid *显示表格1;
    QProgressBar *进度条2;

    // Set-up, layout and lifecycle.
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

    // Registration of what the upload queue holds, and the end of a submission.
    void registerUploads();
    void finishSubmission();

    void submissionReceiveHandler(const wire::Arrival &arrival);

    // 提交: checks the grid, queues its rows and starts the upload worker.
    void submitFiles();

    // Asks the server to delete the file of list row `row` ("SCWJ≌fileNumber≌row") and
    // remembers which file that was, so that the answer removes that file's row only.
    void requestDeletion(int row);

    // The submitted-files list and the actions on its cursor row (submittedactions.cpp).
    // The buttons of the submitted-files tab that a pending list request turns off.
    QList<QPushButton *> listButtons() const;
    void requestSubmittedList();
    void onSubmittedHeaderClicked(int column);
    void showSelectedFileName();
    void selectCursorRow();
    void refreshRow(const QString &fileNumber, int gridRow);
    void modifySubmittedFile();
    void deleteSubmittedFile();
    void openPublishedPage();
    void requestDownload();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Escape leaves the window open: one stray key would throw away an import grid and its
    // queue, or stop a running submission. The window closes by 返回 and by its frame.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildImportTab(QWidget *page);
    void buildListTab(QWidget *page);
    void buildListGrid(platform::Grid *grid, const char *name);
    void buildReplyTable();
    void onSubmissionWindowCreated();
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
    // An upload of this window has its file open: it has been announced and has not ended.
    bool uploadInFlight();
    QList<QueueItem> queueItems() const;
    QString cell(int row, int column) const;
    void connectSubmittedList();
    // The upload of the edited copy of list row r, with the turn held. False when the window
    // gave the wait up (it closed): nothing of it may be touched any more.
    bool uploadEditedCopy(wire::UploadTurn &turn, int r);
    void setModifyControlsEnabled(bool enabled);
    void endModify();

    // Replies.
    void takeDownloadHeader(const wire::Reply &reply);
    void takeDownloadChunk(const wire::Reply &reply);
    void takeNextChunkWord();
    void takeResendWord();
    void takeFinishedWord();
    void takeAbortWord(const QByteArray &word);
    void reportLocalReadFailure();
    void takeRegistrationDone(const wire::Reply &reply);
    void fillSubmittedList(const wire::Reply &reply);
    void fillColumnTable(const wire::Reply &reply);
    void takeDeletionDone(const wire::Reply &reply);
    void takeRegistrationRepeat();
    void takeExistsAnswer(const wire::Reply &reply);
    void takePageAddress(const wire::Reply &reply);
    void takeRowRefresh(const wire::Reply &reply);

    core::Session &session_;
    const core::Services &services_;
    core::SubmissionSlots &slots_;
    wire::ReplyTable replies_;
    // Deletions asked and not yet answered, oldest first: (row sent, file number of that row).
    QList<std::pair<int, QString>> pendingDeletions_;
    bool destroyedHandled_ = false;
    bool modifyRunning_ = false; // a modify upload holds the window's upload state
    // From 提交's confirmation until finishSubmission: the worker, then its registration.
    bool submissionRunning_ = false;
    // A "DJ" has gone out and is not yet answered, carrying these queue items: "DJCG" marks
    // only them, and "DJCF" repeats only a registration that went out.
    bool registrationPending_ = false;
    QList<int> registrationItems_;
    // The file name of the list row whose refresh is awaited: an answer naming another file is
    // a late one, to a refresh that was given up, and is not taken.
    std::optional<QString> refreshAwaited_;
    bool connectionLost_ = false;
    // The worker of the last submission; its thread is owned by slots_.uploadThread.
    std::shared_ptr<UploadWorker> uploadWorker_;
};

} // namespace submission

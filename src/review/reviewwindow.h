#pragma once
// The review window: a reviewer of the first or second level lists the files waiting for review
// or reviewed at that level, and approves, rejects, cancels, downloads, re-uploads an edited
// copy and opens the published page. The main window opens it modally after setting the level.
#include "review/reviewrow.h"
#include "wire/refreshrow.h"
#include "wire/replytable.h"

#include <QDialog>

#include <optional>

class QFrame;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace wire {
struct Arrival;
enum class UploadAbort;
enum class UploadStep;
}
namespace platform {
class Grid;
}
namespace core {
class Session;
struct Services;
struct ReviewState;
} // namespace core

namespace review {

class ReviewWindow : public QDialog {
    Q_OBJECT
public:
    // Draws itself and connects reviewConnection before it returns.
    ReviewWindow(core::Session &session, const core::Services &services, core::ReviewState &state,
                 QWidget *parent = nullptr);
    ~ReviewWindow() override;

    // Every message on reviewConnection comes here; the list benchmark hands it replies itself.
    void reviewReceiveHandler(const wire::Arrival &arrival);

private:
    // Tests reach the controls by their object names.
    QFrame *外形框1;
    QLabel *状态;
    platform::Grid *显示表格;
    platform::Grid *显示表格1;
    QFrame *外形框2;
    QProgressBar *进度条1;
    QTimer *时钟1;
    QPushButton *获取未审列表;
    QPushButton *获取已审列表;
    QPushButton *打开选中文件;
    QPushButton *修改;
    QPushButton *打开发布文件;
    QPushButton *通过;
    QPushButton *取消;
    QPushButton *不通过;
    QPushButton *按钮2;

    void disableReviewButtons();
    void enableReviewButtons();

    // Rewrites columns 1 to 13 of the file's row from the server; returns the row the file now
    // stands in (-1 when it has left the list meanwhile).
    int refreshRow(const QString &fileNumber, int row);
    // The cursor row's file refreshed from the server: its row now (below 1: no file chosen, or
    // gone), with its number in fileNumber.
    // Sends an action on the file at row; its answer will name the row.
    void sendRowRequest(const QByteArray &request, int row, const QString &fileNumber);
    int refreshChosenRow(QString &fileNumber);
    void approveRow(const QString &fileNumber, int row, bool inBatch);

public:
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Set-up and lifecycle.
    void buildControls();
    void onReviewWindowCreated();
    void onReviewWindowDestroyed();
    void onConnectionLost();
    void requestList(bool reviewed);
    void sortByHeader(int column);
    void showChosenFile(int row);
    void narrowLayout();

    // Receive handler: one test after another, in this order, the first match decides.
    void buildReplyTable();
    void takeDownloadHeader(const wire::Reply &reply);
    void takeDownloadChunk(const wire::Reply &reply);
    void takeNextChunkWord(const wire::Reply &reply);
    void takeResendWord(const wire::Reply &reply);
    void showUploadStep(wire::UploadStep step);
    void takeFinishedWord(const wire::Reply &reply);
    void takeAbortWord(wire::UploadAbort abort);
    void takeReviewList(const wire::Reply &reply);
    void takeActionResult(const wire::Reply &reply);
    void takePublishedPage(const wire::Reply &reply);
    void takeRefreshReply(const wire::Reply &reply);

    // Actions.
    void approve();
    void rejectChosenFile(); // not QDialog::reject, which closes the window
    void cancelReview();
    void openPublishedPage();
    void downloadChosenFile();
    void uploadEditedCopy();

    void sendText(const QByteArray &text);
    void message(const QString &text, const QString &title = {});

    core::Session &session_;
    const core::Services &services_;
    core::ReviewState &state_;
    wire::ReplyTable replies_;
    EchoedRows echoedRows_;
    // The file whose row a refresh waits for, while it waits.
    std::optional<wire::RefreshedFile> refreshAwaited_;
    bool destroyedHandled_ = false;
};

} // namespace review

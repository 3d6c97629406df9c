#pragma once
// The submission window's second tab "已提交文件": the list of the user's submitted files and
// what can be done with a row of it (open, modify, delete, published page), with the replies
// that answer those requests. The window owns the connection and its one receive handler, and
// hands this tab the replies that are its own.
#include "wire/refreshrow.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace core {
class Session;
struct Services;
struct SubmissionState;
}
namespace platform {
class Grid;
}
namespace wire {
class Reply;
class UploadTurn;
}

namespace submission {

// What the tab uses of the window around it.
struct SubmittedTabWindow {
    // The list and its cover lie over the tab pages, not on them: the tab control's disabled
    // state does not reach them. They are drawn on this widget.
    QWidget *overlayParent = nullptr;
    // 进度条1, the import tab's upload bar: a modify's upload shows on it too.
    QProgressBar *uploadBar = nullptr;
    // 进度条2, over both tabs: a download's bar, and a modify's second one.
    QProgressBar *transferBar = nullptr;
    // Off while a modify holds the window's upload state (提交 and the tabs).
    QList<QWidget *> uploadStarters;
    // A submission holds the window's upload state: no modify may start.
    std::function<bool()> submissionRunning;
};

class SubmittedFilesTab : public QWidget {
    Q_OBJECT
public:
    SubmittedFilesTab(core::Session &session, const core::Services &services, core::SubmissionState &state,
                      SubmittedTabWindow window);

    // The list shows while this tab is the current one, the cover and the bar over it.
    void showList(bool shown);
    // The narrow layout for a primary screen narrower than 1280 pixels.
    void layoutForNarrowScreen();
    // 获取列表 follows the window's working controls during a submission.
    void setFetchEnabled(bool enabled);
    // The status line 状态1.
    void showStatus(const QString &text);

    // A modify's upload holds the window's upload state from 修改 until its end has been acted on.
    bool modifyRunning() const { return modifyRunning_; }
    // Controls given back meanwhile (a fetched list, the column tree) go off again.
    void keepModifyHold();
    // The window closes: the modify wait has been given up, and nobody acts on its end.
    void forgetModify() { modifyRunning_ = false; }

    // Asks the server to delete the file of list row `row` ("SCWJ≌fileNumber≌row") and
    // remembers which file that was, so that the answer removes that file's row only.
    void requestDeletion(int row);

    // The replies that are this tab's, as the window's receive handler hands them on.
    void takeDownloadHeader(const wire::Reply &reply);
    void takeDownloadChunk(const wire::Reply &reply);
    void fillSubmittedList(const wire::Reply &reply);
    void takeDeletionDone(const wire::Reply &reply);
    void takePageAddress(const wire::Reply &reply);
    void takeRowRefresh(const wire::Reply &reply);

Q_SIGNALS:
    // 按钮1 "返回": the user leaves the window.
    void leaveRequested();

private:
    void buildListGrid(platform::Grid *grid);
    void connectSubmittedList();
    // The buttons of the tab that a pending list request turns off.
    QList<QPushButton *> listButtons() const;
    void requestSubmittedList();
    void onSubmittedHeaderClicked(int column);
    void showSelectedFileName();
    void selectCursorRow();
    // The row that holds the file after the refresh's wait, with the answer written into it;
    // -1 when the file has left the list meanwhile.
    int refreshRow(const QString &fileNumber, int gridRow);
    void modifySubmittedFile();
    // The upload of the edited copy of list row r, with the turn held. False when the window
    // gave the wait up (it closed): nothing of it may be touched any more.
    bool uploadEditedCopy(wire::UploadTurn &turn, int r);
    void setModifyControlsEnabled(bool enabled);
    void endModify();
    void deleteSubmittedFile();
    void openPublishedPage();
    void requestDownload();

    core::Session &session_;
    const core::Services &services_;
    core::SubmissionState &state_;
    SubmittedTabWindow window_;

    QLabel *状态1;
    QFrame *外形框2;
    QPushButton *获取列表;
    QPushButton *打开文件;
    QPushButton *修改;
    QPushButton *打开网页;
    QPushButton *删除文件;
    QPushButton *按钮1;
    platform::Grid *显示表格;
    platform::Grid *显示表格1; // the cover over the list while a fetch is under way

    // Deletions asked and not yet answered, oldest first: (row sent, file number of that row).
    QList<std::pair<int, QString>> pendingDeletions_;
    bool modifyRunning_ = false; // a modify upload holds the window's upload state
    // The file (name and columns) of the list row whose refresh is awaited: an answer naming
    // another file is a late one, to a refresh that was given up, and is not taken.
    std::optional<wire::RefreshedFile> refreshAwaited_;
};

} // namespace submission

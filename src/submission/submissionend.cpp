// The end of a submission: registering what the upload queue holds as uploaded, and marking
// what was not registered once the server has answered.
#include "submission/submissionwindow.h"

#include "core/programstate.h"
#include "core/session.h"
#include "submission/submittedtab.h"
#include "submission/uploadqueue.h"
#include "submission/uploadregistration.h"
#include "wire/serverconnection.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace submission {

void SubmissionWindow::setWorkingControlsEnabled(bool enabled)
{
    for (QWidget *w : std::initializer_list<QWidget *>{导入按钮, 提交, 清空, 选择夹1, 一级相同, 二级相同, 三级相同,
                                                       删除按钮, 清空按钮, 类型相同, 返回})
        w->setEnabled(enabled);
    listTab_->setFetchEnabled(enabled);
}

void SubmissionWindow::registerUploads()
{
    // A connection lost meanwhile ends the submission itself; nothing goes out.
    if (connectionLost_)
        return;
    core::Session &session = session_;
    const QList<QueueItem> queue = queueItems();
    const QByteArray request = registrationRequest(queue, [&session] { return session.currentUserName(); });
    if (request.isEmpty()) {
        finishSubmission();
    } else {
        registrationItems_ = itemsToRegister(queue);
        state_.submissionConnection->sendText(request);
    }
    state_.uploadRunning = false;
}

void SubmissionWindow::finishSubmission()
{
    submissionRunning_ = false;
    registrationItems_.clear();
    QStringList states;
    for (int i = 0; i < 下载框->topLevelItemCount(); ++i)
        states << 下载框->topLevelItem(i)->text(kQueueState);
    const SubmissionEnd end = submissionEnd(states);
    for (const ItemChange &change : end.changes) {
        QTreeWidgetItem *item = 下载框->topLevelItem(change.item);
        item->setText(kQueueState, change.state);
        setQueueIcon(*item, change.icon);
    }
    setWorkingControlsEnabled(true);
    状态->setText(end.status);
    进度条1->setValue(0);
}

} // namespace submission

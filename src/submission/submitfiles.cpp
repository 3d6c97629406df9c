// The upload pipeline of the submission window: 提交 checks the import grid and queues its
// rows, a worker thread uploads the queue, and the window shows what the worker reports. The
// worker touches no widget: what it shows comes here as calls queued to this window's thread.
#include "submission/submissionwindow.h"

#include "core/programstate.h"
#include "core/services.h"
#include "core/session.h"
#include "core/typedtext.h"
#include "core/workerthread.h"
#include "platform/grid.h"
#include "platform/prompts.h"
#include "submission/gridrules.h"
#include "submission/submitchecks.h"
#include "submission/submittedtab.h"
#include "submission/uploadqueue.h"
#include "submission/uploadworker.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace submission {

void SubmissionWindow::connectUploadPipeline()
{
    connect(提交, &QPushButton::clicked, this, &SubmissionWindow::submitFiles);
    // Read by the worker at each decision; the worker keeps its own copy of the tick.
    connect(相同覆盖, &QCheckBox::toggled, this, [this](bool ticked) {
        if (uploadWorker_)
            uploadWorker_->setOverwriteExisting(ticked);
    });
}

void SubmissionWindow::submitFiles()
{
    // One upload at a time: the confirmation runs window events, and while a submission or a
    // modify runs a click that gets through must not start another over the same upload state.
    if (submissionRunning_ || listTab_->modifyRunning())
        return;
    // Nothing can reach the server any more: the status line already says to open the window
    // again, and a worker started now would wait on nothing.
    if (connectionLost_)
        return;
    QList<QStringList> rows;
    for (int r = 1; r < 高级表格1->gridRowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < kImportColumns; ++c)
            row << cell(r, c);
        rows << row;
    }
    const SubmitVerdict verdict = checkSubmission(
        rows, [](const QString &text) { return core::typedTextRefusal(text, wire::FieldLevel::Record); });
    if (!verdict.message.isEmpty()) {
        if (verdict.refusal)
            services_.prompts.message(this, verdict.message, QStringLiteral("提示"));
        else
            services_.prompts.message(this, verdict.message);
        return;
    }
    if (verdict.thirdLevelNotice)
        services_.prompts.message(this, kThirdLevelNoticeText);
    if (!services_.prompts.question(this, kSubmitQuestionText, {}))
        return;
    // Asked again after the question, which ran window events.
    if (submissionRunning_ || listTab_->modifyRunning())
        return;

    submissionRunning_ = true;
    setWorkingControlsEnabled(false);
    state_.pendingUploads = int(rows.size());
    for (const QStringList &row : std::as_const(rows)) {
        const QueueItem item = queueItem(row);
        auto *entry = new QTreeWidgetItem(下载框, item.columns());
        setQueueIcon(*entry, item.icon);
    }
    状态->setText(kStatusSubmitting);
    startUploadWorker();
}

QList<QueueItem> SubmissionWindow::queueItems() const
{
    QList<QueueItem> items;
    for (int i = 0; i < 下载框->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *entry = 下载框->topLevelItem(i);
        QStringList columns;
        for (int c = 0; c < kQueueColumns; ++c)
            columns << entry->text(c);
        items << QueueItem::fromColumns(columns, queueIcon(*entry));
    }
    return items;
}

void SubmissionWindow::startUploadWorker()
{
    UploadWorker::View view{
        [this](int item, const QString &state, QueueIconChange icon) {
            if (QTreeWidgetItem *entry = 下载框->topLevelItem(item)) {
                entry->setText(kQueueState, state);
                if (icon)
                    setQueueIcon(*entry, *icon);
            }
        },
        [this](const QString &text) { 状态->setText(text); },
        // Every upload starts with its bar in sight, also after an abort word hid it.
        [this](int percent) {
            进度条1->setValue(percent);
            进度条1->show();
        },
        [this] { registerUploads(); },
    };
    core::Session &session = session_;
    uploadWorker_ = std::make_shared<UploadWorker>(
        UploadWorker::Shared{state_.pendingUploads, state_.uploadRunning, state_.existsReply, state_.uploadServerError,
                            state_.submissionUpload},
        *state_.submissionConnection, services_.timing, [&session] { return session.currentUserName(); }, this,
        std::move(view), queueItems());
    uploadWorker_->setOverwriteExisting(相同覆盖->isChecked());
    // Set here as well as by the worker: a window closed before the worker has begun must still
    // find it running and stop it, since the worker reports to this window.
    state_.uploadRunning = true;
    std::shared_ptr<UploadWorker> worker = uploadWorker_;
    state_.uploadThread = std::make_unique<core::WorkerThread>(
        [worker](const core::StopToken &stop) { worker->run([&stop] { return stop.stopRequested(); }); });
    state_.uploadThread->start();
}

void SubmissionWindow::wakeUploadWorker()
{
    if (uploadWorker_)
        uploadWorker_->wake();
}

} // namespace submission

#include "submission/submissionwindow.h"

#include "core/connectionloss.h"
#include "core/formcontrols.h"
#include "core/programstate.h"
#include "core/workerthread.h"
#include "core/services.h"
#include "core/session.h"
#include "platform/grid.h"
#include "submission/gridrules.h"
#include "submission/importrules.h"
#include "submission/layoutrules.h"
#include "submission/submittedtab.h"
#include "submission/uploadworker.h"
#include "wire/serverconnection.h"
#include "wire/timing.h"
#include "wire/transfer.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace submission {

namespace {

using core::named;

QProgressBar *greenBar(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *bar = named(new QProgressBar(parent), name);
    bar->setGeometry(geometry);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #00FF00; }"));
    return bar;
}

const char *const kImportTitles[] = {"文件标题", "一级栏目", "二级栏目", "三级栏目",
                                     "发布类型", "指定审核", "参考权限", "文件地址"};
const int kImportWidths[] = {300, 100, 150, 150, 100, 100, 100, 500};

const char *const kQueueTitles[] = {"文件名", "位置", "状态", "一级栏目", "二级栏目",
                                    "三级栏目", "类型", "指定审核", "浏览权限"};
const int kQueueWidths[] = {255, 550, 200, 0, 0, 0, 0, 0, 0};

} // namespace

SubmissionWindow::SubmissionWindow(core::Session &session, const core::Services &services,
                                   core::SubmissionState &state, QWidget *parent)
    : QDialog(parent)
    , session_(session)
    , services_(services)
    , state_(state)
{
    setObjectName(QStringLiteral("SubmissionWindow"));
    setWindowTitle(QStringLiteral("文件导入管理"));
    resize(1280, 675);

    选择夹1 = named(new QTabWidget(this), "选择夹1");
    选择夹1->setGeometry(10, 7, 1254, 625);
    auto *importPage = new QWidget;
    选择夹1->addTab(importPage, QStringLiteral("导入新文件"));
    buildImportTab(importPage);

    // Over the tab pages, not on them, and over the list the second tab draws there.
    进度条2 = greenBar(this, "进度条2", QRect(464, 320, 214, 12));
    listTab_ = new SubmittedFilesTab(session_, services_, state_,
                                     {.overlayParent = this,
                                      .uploadBar = 进度条1,
                                      .transferBar = 进度条2,
                                      .uploadStarters = {提交, 选择夹1},
                                      .submissionRunning = [this] { return submissionRunning_; }});
    选择夹1->addTab(listTab_, QStringLiteral("已提交文件"));
    connect(listTab_, &SubmittedFilesTab::leaveRequested, this, &SubmissionWindow::leaveSubmissionWindow);
    进度条2->raise();
    进度条2->hide();

    时钟1 = named(new QTimer(this), "时钟1");
    时钟1->setInterval(services_.timing.activeClearMs);
    connect(时钟1, &QTimer::timeout, this, &SubmissionWindow::submissionDownloadWatchdog);
    时钟1->start();
    connect(选择夹1, &QTabWidget::currentChanged, this, &SubmissionWindow::onSubmissionTabChanged);

    buildReplyTable();
    connectUploadPipeline();
    onSubmissionWindowCreated();
}

SubmissionWindow::~SubmissionWindow()
{
    onSubmissionWindowMayClose();
    onSubmissionWindowDestroyed();
}

void SubmissionWindow::buildImportTab(QWidget *page)
{
    状态2 = core::plainLabel(page, "状态2",
                  QStringLiteral("请先点“导入”，设置好各级栏目、发布类型后按“提交”。已提交文件在“已提交文件”中管理。"),
                  QRect(144, 26, 710, 32));
    高级表格1 = named(new platform::Grid(page), "高级表格1");
    高级表格1->setGeometry(8, 65, 1104, 327);
    状态 = core::plainLabel(page, "状态", QStringLiteral("……"), QRect(8, 400, 488, 32));
    标签1 = core::plainLabel(page, "标签1", QStringLiteral("上传进度"), QRect(526, 404, 72, 24));
    进度条1 = greenBar(page, "进度条1", QRect(600, 410, 214, 12));

    下载框 = named(new QTreeWidget(page), "下载框");
    下载框->setGeometry(8, 440, 1104, 176);
    下载框->setRootIsDecorated(false);
    下载框->setColumnCount(9);
    QStringList titles;
    for (const char *t : kQueueTitles)
        titles << QString::fromUtf8(t);
    下载框->setHeaderLabels(titles);
    for (int c = 0; c < 9; ++c) {
        下载框->setColumnWidth(c, kQueueWidths[c]);
        下载框->setColumnHidden(c, kQueueWidths[c] == 0); // they carry the publishing data only
    }

    外形框1 = named(new QFrame(page), "外形框1");
    外形框1->setGeometry(1128, 32, 118, 584);
    相同覆盖 = named(new QCheckBox(QStringLiteral("相同文件覆盖"), 外形框1), "相同覆盖");
    相同覆盖->setGeometry(8, 0, 96, 26);
    相同覆盖->hide();
    导入按钮 = core::formButton(外形框1, "导入按钮", QStringLiteral("导    入"), QRect(16, 35, 90, 35));
    清空按钮 = core::formButton(外形框1, "清空按钮", QStringLiteral("清    空"), QRect(17, 88, 90, 35));
    删除按钮 = core::formButton(外形框1, "删除按钮", QStringLiteral("删    除"), QRect(16, 139, 90, 35));
    一级相同 = core::formButton(外形框1, "一级相同", QStringLiteral("一级相同"), QRect(16, 195, 90, 35));
    二级相同 = core::formButton(外形框1, "二级相同", QStringLiteral("二级相同"), QRect(16, 251, 90, 35));
    三级相同 = core::formButton(外形框1, "三级相同", QStringLiteral("三级相同"), QRect(16, 307, 90, 35));
    类型相同 = core::formButton(外形框1, "类型相同", QStringLiteral("类型相同"), QRect(16, 363, 90, 35));
    提交 = core::formButton(外形框1, "提交", QStringLiteral("提    交"), QRect(16, 419, 90, 35));
    清空 = core::formButton(外形框1, "清空", QStringLiteral("清    空"), QRect(16, 475, 90, 35));
    返回 = core::formButton(外形框1, "返回", QStringLiteral("返    回"), QRect(16, 531, 90, 35));

    connect(导入按钮, &QPushButton::clicked, this, &SubmissionWindow::importFiles);
    connect(清空按钮, &QPushButton::clicked, this, &SubmissionWindow::clearImportGrid);
    connect(删除按钮, &QPushButton::clicked, this, &SubmissionWindow::deleteImportRow);
    connect(一级相同, &QPushButton::clicked, this, [this] { fillDownColumn(kColumn1); });
    connect(二级相同, &QPushButton::clicked, this, [this] { fillDownColumn(kColumn2); });
    connect(三级相同, &QPushButton::clicked, this, [this] { fillDownColumn(kColumn3); });
    connect(类型相同, &QPushButton::clicked, this, &SubmissionWindow::copyTypeToAllRows);
    connect(清空, &QPushButton::clicked, this, &SubmissionWindow::clearUploadQueue);
    connect(返回, &QPushButton::clicked, this, &SubmissionWindow::leaveSubmissionWindow);
    connect(高级表格1, &platform::Grid::editStarting, this, &SubmissionWindow::fillColumnChoices);
    connect(高级表格1, &platform::Grid::valueCommitted, this, &SubmissionWindow::validateEditedCell);
}

void SubmissionWindow::onSubmissionWindowCreated()
{
    // The import grid: drop-downs, widths, titles, the fixed items.
    高级表格1->setGridColumnCount(kImportColumns);
    高级表格1->setGridRowCount(1);
    for (int c = kColumn1; c <= kPermissionColumn; ++c)
        高级表格1->setColumnDropDown(c);
    for (int c = 0; c < kImportColumns; ++c) {
        高级表格1->setGridColumnWidth(c, kImportWidths[c]);
        高级表格1->setCellText(0, c, QString::fromUtf8(kImportTitles[c]));
    }
    // The path names the file to upload: it is chosen in the dialog, not typed.
    高级表格1->setColumnReadOnly(kPathColumn);
    高级表格1->setDropDownItems(kTypeColumn, publishTypes());
    高级表格1->setDropDownItems(kReviewerColumn, session_.firstLevelReviewers());
    高级表格1->setDropDownItems(kPermissionColumn, {QStringLiteral("公开"), QStringLiteral("专家")});

    // Disabled before the connection is made, so that no column tree can arrive first and be
    // undone by this step.
    选择夹1->setEnabled(false);

    // The connect blocks for up to five seconds: the window is drawn first. Modal from this show
    // on, since exec() cannot make a window modal that is already shown.
    setWindowModality(Qt::ApplicationModal);
    show();
    QCoreApplication::processEvents();
    placePagesFromTabCorner();

    wire::ServerConnection *conn = state_.submissionConnection.get();
    core::whenConnectionLost(*conn, this, [this] { onConnectionLost(); });
    if (conn->connectToServer(session_.serverPort(), session_.serverAddress(),
                              [this](const wire::Arrival &a) { submissionReceiveHandler(a); },
                              services_.timing.connectTimeoutMs)) {
        状态->setText(QStringLiteral("连接服务器成功，正在更新栏目信息……"));
        conn->sendText(QByteArrayLiteral("HQLM"));
    } else {
        状态->setText(QStringLiteral("连接服务器失败，请与管理员联系！"));
    }
    state_.uploadRunning = false;
}

void SubmissionWindow::placePagesFromTabCorner()
{
    // The form places the pages' controls from the tab control's own corner, the row of tab
    // headers included; on the pages below the headers the upload queue and the buttons at the
    // bottom would be cut off.
    const int shift = 选择夹1->widget(0)->mapTo(选择夹1, QPoint(0, 0)).y();
    for (int tab = 0; tab < 选择夹1->count(); ++tab)
        for (QWidget *child : 选择夹1->widget(tab)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->move(child->x(), child->y() - shift);
}

void SubmissionWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        layoutForScreenWidth(screen->geometry().width());
}

void SubmissionWindow::layoutForScreenWidth(int screenWidth)
{
    if (!isNarrowScreen(screenWidth))
        return;
    listTab_->layoutForNarrowScreen();
    for (QWidget *w : std::initializer_list<QWidget *>{下载框, 高级表格1})
        w->resize(850, w->height());
    外形框1->move(880, 外形框1->y());
}

void SubmissionWindow::onSubmissionTabChanged()
{
    listTab_->showList(选择夹1->currentIndex() != 0);
}

void SubmissionWindow::submissionDownloadWatchdog() { state_.submissionDownload.active = false; }

void SubmissionWindow::leaveSubmissionWindow()
{
    state_.submissionConnection->disconnectFromServer();
    close();
}

void SubmissionWindow::done(int result)
{
    // However the window is left (返回, 按钮1, the frame), a running upload is stopped, the
    // files the window holds are let go of and the connection too.
    onSubmissionWindowMayClose();
    onSubmissionWindowDestroyed();
    QDialog::done(result);
}

void SubmissionWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SubmissionWindow::onSubmissionWindowMayClose()
{
    // Every close, whatever uploadRunning says: a worker left running would go on reading its
    // file and reporting to a window that is gone. It is stopped first, so that it never finds
    // its file closed under it; then the modify wait is given up and the files are let go of.
    stopUploadWorker();
    if (uploadWorker_)
        uploadWorker_->forgetView();
    wire::abandonUploadWaits(state_.submissionUpload);
    wire::releaseDownload(state_.submissionDownload);
    // Nobody acts on the end of a modify any more (its wait returns without touching the window).
    listTab_->forgetModify();
    state_.secondBarMode = false;
}

void SubmissionWindow::stopUploadWorker()
{
    if (!state_.uploadThread)
        return;
    // It looks at once rather than at its next poll; then the handle waits for it.
    wakeUploadWorker();
    state_.uploadThread->stop();
}

void SubmissionWindow::onConnectionLost()
{
    connectionLost_ = true;
    wire::releaseDownload(state_.submissionDownload);
    进度条2->hide();
    if (submissionRunning_) {
        // The worker sees the loss itself within one poll; stopped, its last reports still
        // waiting are shown first, then the submission ends.
        stopUploadWorker();
        if (uploadWorker_)
            uploadWorker_->afterQueuedCalls([this] { endSubmissionOnLostConnection(); });
        else
            endSubmissionOnLostConnection();
    }
    // A modify wait and a row refresh see the loss themselves and end.
    状态->setText(core::connectionLostText());
    listTab_->showStatus(core::connectionLostText());
}

void SubmissionWindow::endSubmissionOnLostConnection()
{
    // Nothing was registered that the server did not confirm: every item not finished for
    // good shows the failure, and 提交 is usable as after any failed submission.
    finishSubmission();
    state_.uploadRunning = false;
    状态->setText(core::connectionLostText());
}

void SubmissionWindow::onSubmissionWindowDestroyed()
{
    if (destroyedHandled_)
        return;
    destroyedHandled_ = true;
    时钟1->stop();
    state_.submissionDownload.active = false;
    state_.submissionConnection->disconnectFromServer();
}

} // namespace submission

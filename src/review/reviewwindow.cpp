#include "review/reviewwindow.h"

#include "core/connectionloss.h"
#include "core/formcontrols.h"
#include "core/headersort.h"
#include "core/listfill.h"
#include "core/programstate.h"
#include "core/services.h"
#include "core/session.h"
#include "platform/grid.h"
#include "review/reviewlayout.h"
#include "wire/serverconnection.h"
#include "wire/timing.h"
#include "wire/transfer.h"

#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace review {

namespace {
using core::named;

QPushButton *button(QWidget *frame, const char *name, const QString &caption, int top)
{
    return core::formButton(frame, name, caption, QRect(16, top, 95, 36));
}

const QList<int> kStatusColumns{kFirstStatus, kSecondStatus};
} // namespace

ReviewWindow::ReviewWindow(core::Session &session, const core::Services &services, core::ReviewState &state,
                           QWidget *parent)
    : QDialog(parent)
    , session_(session)
    , services_(services)
    , state_(state)
{
    setObjectName(QStringLiteral("ReviewWindow"));
    setWindowTitle(QStringLiteral("文件审核管理"));
    resize(1280, 673);
    buildControls();
    buildReplyTable();
    onReviewWindowCreated();
}

ReviewWindow::~ReviewWindow() { onReviewWindowDestroyed(); }

void ReviewWindow::buildControls()
{
    外形框1 = named(new QFrame(this), "外形框1");
    外形框1->setGeometry(7, 8, 1260, 624);
    外形框1->setFrameShape(QFrame::Box);
    状态 = named(new QLabel(QStringLiteral("……"), this), "状态");
    状态->setGeometry(216, 16, 704, 32);
    状态->setTextFormat(Qt::PlainText);
    QFont face(QStringLiteral("微软雅黑"));
    face.setPointSize(11);
    状态->setFont(face);

    显示表格 = named(new platform::Grid(this), "显示表格");
    显示表格1 = named(new platform::Grid(this), "显示表格1");
    for (platform::Grid *grid : {显示表格, 显示表格1}) {
        grid->setGeometry(24, 72, 1088, 544);
        grid->setGridColumnCount(kReviewColumns);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    显示表格1->hide();

    外形框2 = named(new QFrame(this), "外形框2");
    外形框2->setGeometry(1120, 64, 128, 544);
    外形框2->setFrameShape(QFrame::Box);
    获取未审列表 = button(外形框2, "获取未审列表", QStringLiteral("未审文件"), 18);
    获取已审列表 = button(外形框2, "获取已审列表", QStringLiteral("已审文件"), 76);
    打开选中文件 = button(外形框2, "打开选中文件", QStringLiteral("打开文件"), 134);
    修改 = button(外形框2, "修改", QStringLiteral("提交修改"), 192);
    打开发布文件 = button(外形框2, "打开发布文件", QStringLiteral("打开网址"), 250);
    通过 = button(外形框2, "通过", QStringLiteral("通过审核"), 308);
    取消 = button(外形框2, "取消", QStringLiteral("取消审核"), 366);
    不通过 = button(外形框2, "不通过", QStringLiteral("不能通过"), 424);
    按钮2 = button(外形框2, "按钮2", QStringLiteral("返    回"), 488);

    进度条1 = named(new QProgressBar(this), "进度条1");
    进度条1->setGeometry(472, 336, 214, 12);
    进度条1->setTextVisible(false);
    进度条1->hide();

    时钟1 = named(new QTimer(this), "时钟1");

    connect(获取未审列表, &QPushButton::clicked, this, [this] { requestList(false); });
    connect(获取已审列表, &QPushButton::clicked, this, [this] { requestList(true); });
    connect(打开选中文件, &QPushButton::clicked, this, &ReviewWindow::downloadChosenFile);
    connect(修改, &QPushButton::clicked, this, &ReviewWindow::uploadEditedCopy);
    connect(打开发布文件, &QPushButton::clicked, this, &ReviewWindow::openPublishedPage);
    connect(通过, &QPushButton::clicked, this, &ReviewWindow::approve);
    connect(取消, &QPushButton::clicked, this, &ReviewWindow::cancelReview);
    connect(不通过, &QPushButton::clicked, this, &ReviewWindow::rejectChosenFile);
    connect(按钮2, &QPushButton::clicked, this, [this] {
        state_.reviewConnection->disconnectFromServer();
        close();
    });
    connect(显示表格, &platform::Grid::headerClicked, this, &ReviewWindow::sortByHeader);
    connect(显示表格, &platform::Grid::cursorMoved, this, &ReviewWindow::showChosenFile);
    connect(显示表格, &platform::Grid::cellDoubleClickedAt, this, [this] { downloadChosenFile(); });
    // A download that stalls blocks a new one for at most one tick.
    connect(时钟1, &QTimer::timeout, this, [this] { state_.reviewDownload.active = false; });
}

void ReviewWindow::onReviewWindowCreated()
{
    const QStringList titles = reviewColumnTitles(session_.reviewMode());
    const QList<int> widths = reviewColumnWidths(session_.reviewMode());
    for (platform::Grid *grid : {显示表格, 显示表格1}) {
        for (int c = 0; c < kReviewColumns; ++c) {
            grid->setGridColumnWidth(c, widths.at(c));
            grid->setCellText(0, c, titles.at(c));
        }
    }
    setWindowTitle(reviewWindowTitle(session_.reviewMode(), session_.reviewLevel()));
    进度条1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #00FF00; }"));
    时钟1->start(services_.timing.activeClearMs);

    // The connect blocks for up to five seconds: the window is drawn first, and modal from this
    // show on, since exec() cannot make a window modal that is already shown.
    setWindowModality(Qt::ApplicationModal);
    show();
    QCoreApplication::processEvents();
    const bool connected = state_.reviewConnection->connectToServer(
        session_.serverPort(), session_.serverAddress(), [this](const wire::Arrival &a) { reviewReceiveHandler(a); },
        services_.timing.connectTimeoutMs);
    状态->setText(connected ? QStringLiteral("连接服务器成功!") : QStringLiteral("连接服务器失败，请与管理员联系……"));
    core::whenConnectionLost(*state_.reviewConnection, this, [this] { onConnectionLost(); });
    state_.batchApproving = false;
}

void ReviewWindow::onConnectionLost()
{
    // An edited copy waiting for its end sees the loss itself. Nothing more of a download can
    // come: its file is let go of, and the next request is not refused as busy.
    wire::releaseDownload(state_.reviewDownload);
    wire::closeUploadFile(state_.reviewUpload);
    进度条1->hide();
    状态->setText(core::connectionLostText());
}

void ReviewWindow::onReviewWindowDestroyed()
{
    if (destroyedHandled_)
        return;
    destroyedHandled_ = true;
    时钟1->stop();
    state_.batchApproving = false;
    // The download file is let go of, and the next opening takes no header it did not ask for.
    wire::releaseDownload(state_.reviewDownload);
    state_.reviewConnection->disconnectFromServer();
}

void ReviewWindow::done(int result)
{
    // Every way out (the close box, 返回) comes here; the window closes in every case.
    // A batch approval stops before its next row; the files the window holds open are let go.
    if (state_.batchApproving) {
        state_.batchApproving = false;
        state_.reviewDownload.fileHandle.reset();
        wire::closeUploadFile(state_.reviewUpload);
        QThread::msleep(static_cast<unsigned long>(services_.timing.reviewCloseWaitMs));
    }
    // An edited copy still waiting for its end would keep the closed window's handler on the
    // stack for up to ten minutes: the wait ends here, without a box.
    wire::abandonUploadWaits(state_.reviewUpload);
    onReviewWindowDestroyed();
    QDialog::done(result);
}

void ReviewWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape is no way out: it would close the window under a reviewer's work.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReviewWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    narrowLayout();
}

void ReviewWindow::narrowLayout()
{
    const QScreen *s = screen();
    if (!s || s->geometry().width() >= 1280)
        return;
    显示表格->resize(850, 显示表格->height());
    显示表格1->resize(850, 显示表格1->height());
    外形框2->move(880, 外形框2->y());
}

void ReviewWindow::disableReviewButtons()
{
    for (QPushButton *b : {获取已审列表, 获取未审列表, 打开选中文件, 不通过, 通过, 取消, 打开发布文件, 修改, 按钮2})
        b->setEnabled(false);
}

void ReviewWindow::enableReviewButtons()
{
    for (QPushButton *b : {获取已审列表, 获取未审列表, 打开选中文件, 不通过, 通过, 取消, 打开发布文件, 修改, 按钮2})
        b->setEnabled(true);
}

void ReviewWindow::sendText(const QByteArray &text) { state_.reviewConnection->sendText(text); }

void ReviewWindow::requestList(bool reviewed)
{
    sendText(listRequest(reviewed, session_.reviewLevel(), session_.currentUserName()));
    disableReviewButtons();
}

void ReviewWindow::sortByHeader(int column)
{
    core::sortByHeaderClick(*显示表格, column, state_.reviewSortAscending,
                            {.numbersColumn = kFileName,
                             .statusColumns = kStatusColumns,
                             .palette = core::StatusPalette::RejectedAndApproved});
}

void ReviewWindow::showChosenFile(int row)
{
    if (row != -1)
        状态->setText(QStringLiteral("当前选中文件：") + 显示表格->cellText(row, kFileName));
}

} // namespace review

#include "messages/messageswindow.h"

#include "core/connectionloss.h"
#include "core/formcontrols.h"
#include "core/programstate.h"
#include "core/services.h"
#include "core/session.h"
#include "core/tempdownload.h"
#include "core/typedtext.h"
#include "messages/messagelist.h"
#include "messages/recipients.h"
#include "messages/sendrules.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "wire/gbk.h"
#include "wire/replytable.h"
#include "wire/serverconnection.h"
#include "wire/timing.h"
#include "wire/transfer.h"
#include "wire/transfermarkers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTextCursor>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace messages {

namespace {

using core::placed;

struct Column {
    const char16_t *title;
    int width;
};
constexpr Column kColumns[MessageColumnCount] = {
    {u"  留言时间", 180}, {u"留言人", 80}, {u"类型", 50}, {u"留言内容", 1000}, {u"文件地址", 200}};

const QString kNotReadable = QStringLiteral("] 发送失败！请确认文件保存并关闭！");

} // namespace

MessagesWindow::MessagesWindow(core::Session &session, const core::Services &services, core::MessagesState &state,
                               QWidget *parent)
    : QDialog(parent)
    , session_(session)
    , services_(services)
    , state_(state)
{
    setObjectName(QStringLiteral("MessagesWindow"));
    setWindowTitle(QStringLiteral("消息及文件发送管理"));
    setFixedSize(1063, 684);
    buildControls();
    buildReplyTable();
    onMessagesWindowCreated();
}

MessagesWindow::~MessagesWindow() = default;

void MessagesWindow::buildControls()
{
    状态 = core::plainLabel(this, "状态", QStringLiteral("……"), QRect(80, 7, 704, 33));
    状态->setFont(QFont(QStringLiteral("微软雅黑"), 12));

    显示表格 = placed(new QTreeWidget(this), "显示表格", QRect(23, 48, 986, 216));
    显示表格->setColumnCount(MessageColumnCount);
    QStringList titles;
    for (const Column &c : kColumns)
        titles << QString::fromUtf16(c.title);
    显示表格->setHeaderLabels(titles);
    for (int i = 0; i < MessageColumnCount; ++i)
        显示表格->setColumnWidth(i, kColumns[i].width);
    显示表格->setRootIsDecorated(false);
    显示表格->setItemsExpandable(false);
    显示表格->setUniformRowHeights(true);
    显示表格->setAllColumnsShowFocus(true);
    显示表格->setSelectionMode(QAbstractItemView::SingleSelection);
    显示表格->setEditTriggers(QAbstractItemView::NoEditTriggers);
    显示表格->header()->setStretchLastSection(false);

    进度条1 = placed(new QProgressBar(this), "进度条1", QRect(344, 280, 214, 12));
    进度条1->setRange(0, 100);
    进度条1->setTextVisible(false);
    进度条1->hide();

    标签7 = core::plainLabel(this, "标签7", QStringLiteral("请选择发送对象："), QRect(32, 273, 104, 24));
    按钮6 = core::formButton(this, "按钮6", QStringLiteral("全 选"), QRect(144, 272, 56, 24));
    显示表格7 = placed(new QListWidget(this), "显示表格7", QRect(25, 304, 984, 152));
    // Many users side by side, as a report list with check boxes shows them.
    显示表格7->setFlow(QListView::TopToBottom);
    显示表格7->setWrapping(true);
    显示表格7->setResizeMode(QListView::Adjust);

    标签5 = core::plainLabel(this, "标签5", QStringLiteral("请输入发送内容(100字)："), QRect(34, 469, 232, 21));
    编辑框2 = placed(new QPlainTextEdit(this), "编辑框2", QRect(24, 492, 985, 60));
    编辑框2->setTabChangesFocus(true);
    标签6 = core::plainLabel(this, "标签6", QStringLiteral("请选择发送的文件："), QRect(36, 553, 232, 24));
    编辑框3 = placed(new QLineEdit(this), "编辑框3", QRect(24, 579, 497, 32));
    按钮5 = core::formButton(this, "按钮5", QStringLiteral("浏览"), QRect(536, 580, 80, 32));
    按钮4 = core::formButton(this, "按钮4", QStringLiteral("发 送"), QRect(801, 578, 88, 36));
    按钮2 = core::formButton(this, "按钮2", QStringLiteral("返 回"), QRect(920, 578, 89, 36));

    时钟1 = new QTimer(this);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    时钟1->setInterval(services_.timing.activeClearMs);

    connect(按钮5, &QPushButton::clicked, this, &MessagesWindow::pickAttachmentFile);
    connect(按钮4, &QPushButton::clicked, this, &MessagesWindow::sendMessage);
    connect(显示表格, &QTreeWidget::currentItemChanged, this, &MessagesWindow::tickSenderAsRecipient);
    connect(按钮6, &QPushButton::clicked, this, &MessagesWindow::toggleAllRecipients);
    connect(显示表格, &QTreeWidget::itemDoubleClicked, this, &MessagesWindow::openAttachment);
    connect(按钮2, &QPushButton::clicked, this, &MessagesWindow::leaveMessagesWindow);
    connect(时钟1, &QTimer::timeout, this, &MessagesWindow::messagesDownloadWatchdog);
    connect(编辑框2, &QPlainTextEdit::textChanged, this, &MessagesWindow::limitContent);
}

void MessagesWindow::onMessagesWindowCreated()
{
    // The connect blocks for up to five seconds: the window is drawn first, and modal from here
    // on, since exec() cannot make a shown window modal.
    setWindowModality(Qt::ApplicationModal);
    show();
    QCoreApplication::processEvents();
    时钟1->start();

    // The connection outlives the window when it is closed other than by 返回: what arrives
    // after the window has gone is dropped, never handed to a window that no longer exists.
    wire::ServerConnection &conn = *state_.messagesConnection;
    const QPointer<MessagesWindow> window(this);
    const bool connected = conn.connectToServer(
        session_.serverPort(), session_.serverAddress(),
        [window](const wire::Arrival &a) {
            if (window)
                window->messagesReceiveHandler(a);
        },
        services_.timing.connectTimeoutMs);
    状态->setText(connected ? QStringLiteral("连接服务器成功。文件类型的消息可以双击打开文件！")
                            : QStringLiteral("连接服务器失败，请与管理员联系……"));
    core::whenConnectionLost(conn, this, [this] { onConnectionLost(); });
    // Sent whether or not the connect succeeded, as the only request of this opening.
    conn.sendText(messageListRequest(session_.currentUserName()));

    显示表格7->clear();
    for (const QString &entry : recipientEntries(session_.userGroupEntries())) {
        auto *item = new QListWidgetItem(entry, 显示表格7);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
}

void MessagesWindow::buildReplyTable()
{
    replies_ = std::make_unique<wire::ReplyTable>();
    (*replies_)
        .prefix(QByteArrayLiteral("QQXZWJ"), [this](const wire::Reply &r) { takeDownloadHeader(r); })
        .prefix(wire::kBlockDelimiter, [this](const wire::Reply &r) { takeDownloadChunk(r); })
        .word(wire::gbk("开始传送"), [this](const wire::Reply &r) { takeNextChunkWord(r); })
        .word(wire::gbk("重新传送"), [this](const wire::Reply &r) { takeResendWord(r); })
        .word(wire::gbk("传送完成"), [this](const wire::Reply &r) { takeFinishedWord(r); })
        .when([](const wire::Reply &r) { return wire::isUploadAbortWord(r.field(1)); },
              [this](const wire::Reply &r) { takeAbortWord(*wire::uploadAbortOf(r.field(1))); })
        .word(QByteArrayLiteral("HQXX"), [this](const wire::Reply &r) { takeMessageList(r); });
}

void MessagesWindow::onConnectionLost()
{
    // A send waiting for its attachment sees the loss itself. Nothing more of a download can
    // come: its file is let go of, and the next double-click is not refused as busy.
    wire::releaseDownload(state_.messagesDownload);
    wire::closeUploadFile(state_.messagesUpload);
    进度条1->hide();
    状态->setText(core::connectionLostText());
}

void MessagesWindow::messagesReceiveHandler(const wire::Arrival &arrival)
{
    replies_->dispatch(wire::fetchArrival(arrival, true));
}

// ---- the receive handler's tests ----

void MessagesWindow::takeDownloadHeader(const wire::Reply &r)
{
    // The bar was set to 0 and shown when the attachment was asked for.
    const wire::HeaderResult result =
        wire::beginDownload(state_.messagesDownload, *state_.messagesConnection, services_.tempFolder(), r.text());
    if (result == wire::HeaderResult::NameTooLong) {
        进度条1->hide();
        services_.prompts.message(this, core::downloadNameTooLongText());
    }
}

void MessagesWindow::takeDownloadChunk(const wire::Reply &r)
{
    core::takeTempDownloadChunk(state_.messagesDownload, state_.messagesUpload, *state_.messagesConnection, r.bytes(),
                                *进度条1, services_, this);
}

void MessagesWindow::takeNextChunkWord(const wire::Reply &)
{
    wire::sendNextUploadChunk(state_.messagesUpload, *state_.messagesConnection);
}

void MessagesWindow::takeResendWord(const wire::Reply &)
{
    wire::resendUploadChunk(state_.messagesUpload, *state_.messagesConnection);
}

void MessagesWindow::takeFinishedWord(const wire::Reply &r)
{
    // "传送完成≌name≌stored name"; in any other form the message goes without its file. The
    // name is in place before the done flag ends the send's wait. An end before the attachment
    // under way sent anything is that of one given up earlier, and names its stored file.
    if (!wire::takesFinishedWord(state_.messagesUpload))
        return;
    if (r.fieldCount() == 3)
        state_.attachmentName = wire::fromGbk(r.field(3));
    wire::finishUpload(state_.messagesUpload);
}

void MessagesWindow::takeAbortWord(wire::UploadAbort abort)
{
    // What this window shows for each abort word: no box for the two write errors.
    const auto box = [](wire::UploadAbort a) -> QString {
        switch (a) {
        case wire::UploadAbort::BeingChanged:
            return QStringLiteral("此文件有人正在提交，请稍后再试……");
        case wire::UploadAbort::NoSuchFile:
            return QStringLiteral("服务器此文件不存在或者读取错误");
        case wire::UploadAbort::UnderReview:
            return QStringLiteral("此文件正在审核，不能操作！");
        case wire::UploadAbort::ServerBusy:
            return QStringLiteral("服务器忙，请稍后再试……");
        case wire::UploadAbort::WriteError:
        case wire::UploadAbort::WriteFailed:
        case wire::UploadAbort::Incomplete:
            break;
        }
        return {};
    }(abort);
    wire::abortUpload(state_.messagesUpload, abort);
    进度条1->hide();
    if (!box.isEmpty())
        services_.prompts.message(this, box);
}

void MessagesWindow::takeMessageList(const wire::Reply &r)
{
    const MessageListFill fill = fillMessageList(r.text());
    switch (fill.kind) {
    case MessageListFill::Kind::AskAgain:
        state_.messagesConnection->sendText(messageListRequest(session_.currentUserName()));
        return;
    case MessageListFill::Kind::Empty:
        显示表格->clear();
        状态->setText(QStringLiteral("共0条消息。"));
        return;
    case MessageListFill::Kind::Rows:
        break;
    }
    状态->setText(QStringLiteral("正在获取消息，请稍后……"));
    // A list is the whole list: one the server sends unasked replaces what is shown rather than
    // piling up under it.
    显示表格->clear();
    QList<QTreeWidgetItem *> items;
    for (const QStringList &row : fill.rows)
        items << new QTreeWidgetItem(row);
    显示表格->insertTopLevelItems(0, items);
    状态->setText(QStringLiteral("获取完成，文件类型的消息可双击打开。"));
}

// ---- the window's own handlers ----

void MessagesWindow::pickAttachmentFile()
{
    // A dialog closed without a choice keeps the file picked before.
    const QString picked = services_.prompts.openFile(this, QString());
    if (!picked.isEmpty())
        编辑框3->setText(picked);
}

void MessagesWindow::limitContent()
{
    if (settingContent_)
        return;
    const ContentEdit kept = limitContentEdit(lastContent_, 编辑框2->toPlainText(), kContentLimitBytes);
    lastContent_ = kept.text;
    if (kept.text == 编辑框2->toPlainText())
        return;
    settingContent_ = true;
    编辑框2->setPlainText(kept.text);
    QTextCursor cursor = 编辑框2->textCursor();
    cursor.setPosition(int(kept.cursor));
    编辑框2->setTextCursor(cursor);
    settingContent_ = false;
}

void MessagesWindow::setContent(const QString &text)
{
    // The file's name goes in whole, as the message will carry it; typing is what the limit stops.
    settingContent_ = true;
    编辑框2->setPlainText(text);
    settingContent_ = false;
    lastContent_ = text;
}

void MessagesWindow::sendMessage()
{
    // One send at a time: the wait for an attachment runs window events, so 发送 can be
    // clicked again meanwhile.
    wire::UploadTurn turn(state_.messagesUpload);
    if (!turn.held())
        return;
    // The boxes stay editable while the attachment uploads: the file, the content and the
    // recipients that go out are the ones checked and confirmed, never what the boxes show when
    // the wait ends.
    const QString path = 编辑框3->text();
    const SendPlan plan = planSend(编辑框2->toPlainText(), path);
    if (plan.bothEmpty) {
        services_.prompts.message(this, QStringLiteral("不能内容框和文件框同时为空！"));
        return;
    }
    if (plan.content != 编辑框2->toPlainText())
        setContent(plan.content);
    // Both come back to every recipient inside the records of the list, the name also in the
    // upload announcement.
    if (core::refuseTypedText(services_, this, plan.content, wire::FieldLevel::Record)
        || core::refuseTypedText(services_, this, plan.shownName, wire::FieldLevel::Record))
        return;
    if (!services_.prompts.question(this, sendQuestion(plan.shownName), QString()))
        return;
    // Those the user saw ticked when they said Yes.
    const QStringList recipients = tickedRecipients();
    state_.attachmentName = QStringLiteral("无");
    if (!plan.withFile) {
        sendMessageCommand(state_.attachmentName, plan.content, path, recipients);
        return;
    }

    wire::UploadState &upload = state_.messagesUpload;
    const QString notReadable = QStringLiteral("文件[") + plan.shownName + kNotReadable;
    const QByteArray announcement =
        attachmentAnnouncement(QFileInfo(path).size(), plan.shownName, session_.currentUserName());
    if (!wire::announceUpload(upload, *state_.messagesConnection, path, announcement)) {
        services_.prompts.message(this, notReadable, QStringLiteral("发送失败"));
        return;
    }
    const wire::UploadWaitEnd end = turn.wait(*state_.messagesConnection, services_.timing);
    // A window that closed meanwhile sends nothing.
    if (end == wire::UploadWaitEnd::Abandoned)
        return;
    // A lost connection cannot carry the message, and the server may not have the file: the
    // send failed. A file that could not be read to its end is the same fault as one that
    // cannot be opened.
    if (end == wire::UploadWaitEnd::Lost || upload.readFailedFlag) {
        wire::closeUploadFile(upload);
        services_.prompts.message(this, notReadable, QStringLiteral("发送失败"));
        return;
    }
    // The server's reason has been shown already.
    if (upload.underReviewFlag || upload.failedFlag)
        return;
    // A finished upload gave the stored name; after a time-out the message goes without it.
    sendMessageCommand(state_.attachmentName, plan.content, path, recipients);
}

QStringList MessagesWindow::tickedRecipients() const
{
    QStringList ticked;
    for (int i = 0; i < 显示表格7->count(); ++i)
        if (显示表格7->item(i)->checkState() == Qt::Checked)
            ticked << 显示表格7->item(i)->text();
    return ticked;
}

void MessagesWindow::sendMessageCommand(const QString &attachment, const QString &content, const QString &path,
                                        const QStringList &recipients)
{
    // Nothing goes out on a connection that is not there, so nothing is called sent; the boxes
    // keep the message for the next opening.
    if (!state_.messagesConnection->isConnected()) {
        services_.prompts.message(this, core::connectionLostText(), QStringLiteral("发送失败"));
        return;
    }
    state_.messagesConnection->sendText(sendMessageText(session_.currentUserName(), attachment, content, recipients));
    // While an attachment uploads the user may already type the next message or pick its file:
    // a box is emptied only while it still holds what went out.
    if (编辑框3->text() == path)
        编辑框3->clear();
    if (编辑框2->toPlainText() == content)
        setContent(QString());
    services_.prompts.message(this, QStringLiteral("已发送！"));
}

void MessagesWindow::tickSenderAsRecipient()
{
    const QTreeWidgetItem *current = 显示表格->currentItem();
    if (!current)
        return;
    QStringList entries;
    for (int i = 0; i < 显示表格7->count(); ++i)
        entries << 显示表格7->item(i)->text();
    const QList<bool> ticks = ticksForSender(entries, current->text(SenderColumn));
    for (int i = 0; i < 显示表格7->count(); ++i)
        显示表格7->item(i)->setCheckState(ticks.at(i) ? Qt::Checked : Qt::Unchecked);
}

void MessagesWindow::toggleAllRecipients()
{
    QList<bool> ticks;
    for (int i = 0; i < 显示表格7->count(); ++i)
        ticks << (显示表格7->item(i)->checkState() == Qt::Checked);
    ticks = toggledTicks(ticks);
    for (int i = 0; i < 显示表格7->count(); ++i)
        显示表格7->item(i)->setCheckState(ticks.at(i) ? Qt::Checked : Qt::Unchecked);
}

void MessagesWindow::openAttachment()
{
    const QTreeWidgetItem *current = 显示表格->currentItem();
    if (!current || isTextMessage(current->text(KindColumn)))
        return;
    const QString fileAddress = current->text(FileAddressColumn);
    if (core::requestTempDownload(state_.messagesDownload, state_.messagesUpload, *state_.messagesConnection, services_,
                                  this, fileAddress,
                                  attachmentDownloadRequest(fileAddress, session_.currentUserName()))) {
        进度条1->setValue(0);
        进度条1->show();
    }
}

void MessagesWindow::leaveMessagesWindow()
{
    state_.messagesConnection->disconnectFromServer();
    close();
}

void MessagesWindow::done(int result)
{
    // Left while a send waits for its attachment: that wait ends now and sends nothing, and
    // the upload is free for the window opened next, which may well open while the wait of
    // this one is still on the stack.
    wire::abandonUploadWaits(state_.messagesUpload);
    // The download file is let go of, and the next opening takes no header it did not ask for.
    wire::releaseDownload(state_.messagesDownload);
    QDialog::done(result);
}

void MessagesWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape would close the window and throw away a message being typed.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MessagesWindow::messagesDownloadWatchdog() { state_.messagesDownload.active = false; }

} // namespace messages

#pragma once
// The messages window "消息及文件发送管理": the user's messages, the recipients, sending a
// message with an optional attachment, and opening an attachment. The main window opens it
// modally; its connection, transfer states and attachment name belong to core and outlive it.
#include <QDialog>
#include <QStringList>

#include <memory>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace core {
class Session;
struct Services;
struct MessagesState;
}
namespace wire {
struct Arrival;
class Reply;
class ReplyTable;
enum class UploadAbort;
}

namespace messages {

class MessagesWindow : public QDialog {
    Q_OBJECT
public:
    // Draws itself, connects messagesConnection, asks for the list and lists the recipients
    // before it returns.
    MessagesWindow(core::Session &session, const core::Services &services, core::MessagesState &state,
                   QWidget *parent = nullptr);
    ~MessagesWindow() override;

    // Every way out (the close box, 返回) comes here: a send that waits for its attachment ends
    // without sending anything.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Tests reach the controls by their object names.
    QLabel *状态;
    QTreeWidget *显示表格;   // the messages
    QProgressBar *进度条1;   // attachment download
    QLabel *标签7;
    QPushButton *按钮6;      // 全选
    QListWidget *显示表格7;  // the recipients, each with a tick
    QLabel *标签5;
    QPlainTextEdit *编辑框2; // the content, at most 200 GBK bytes
    QLabel *标签6;
    QLineEdit *编辑框3;      // the attachment's path
    QPushButton *按钮5;      // 浏览
    QPushButton *按钮4;      // 发送
    QPushButton *按钮2;      // 返回
    QTimer *时钟1;           // download watchdog

    void buildControls();
    void onMessagesWindowCreated();
    void buildReplyTable();
    void onConnectionLost();
    // content, path and recipients: what the send checked and the user confirmed.
    void sendMessageCommand(const QString &attachment, const QString &content, const QString &path,
                            const QStringList &recipients);
    QStringList tickedRecipients() const;
    void limitContent();
    void setContent(const QString &text);

    void messagesReceiveHandler(const wire::Arrival &arrival);
    // What the controls start.
    void pickAttachmentFile();
    void sendMessage();
    void tickSenderAsRecipient();
    void toggleAllRecipients();
    void openAttachment();
    void leaveMessagesWindow();
    void messagesDownloadWatchdog();

    // The receive handler's tests, in order.
    void takeDownloadHeader(const wire::Reply &r);
    void takeDownloadChunk(const wire::Reply &r);
    void takeNextChunkWord(const wire::Reply &r);
    void takeResendWord(const wire::Reply &r);
    void takeFinishedWord(const wire::Reply &r);
    void takeAbortWord(wire::UploadAbort abort);
    void takeMessageList(const wire::Reply &r);

    core::Session &session_;
    const core::Services &services_;
    core::MessagesState &state_;
    std::unique_ptr<wire::ReplyTable> replies_;
    bool settingContent_ = false;
    QString lastContent_; // the content box as the limit last let it stand
};

} // namespace messages

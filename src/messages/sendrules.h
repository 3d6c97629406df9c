#pragma once
// Sending a message: the content box's limit, what a click on 发送 sends, and the texts it
// builds; and the request for an attachment.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace messages {

// The content box holds at most 200 GBK bytes (100 Chinese characters).
constexpr int kContentLimitBytes = 200;

// The GBK length of a text (a character GBK cannot hold counts as the one byte it would become).
qsizetype gbkLength(const QString &text);
// The longest start of text within maxBytes GBK bytes; a character is never cut in half.
QString cutToGbkBytes(const QString &text, qsizetype maxBytes);

// One edit of the content box, kept within maxBytes: what the edit inserted is cut short so
// that the whole fits, as a box with a length limit refuses what does not fit. A text that was
// already longer (the box was given a long file name) may still lose characters. cursor: where
// the caret goes, after the kept insertion; -1 when the edit stands as it was made.
struct ContentEdit {
    QString text;
    qsizetype cursor = 0;
};
ContentEdit limitContentEdit(const QString &before, const QString &after, qsizetype maxBytes);

struct SendPlan {
    bool bothEmpty = false; // "不能内容框和文件框同时为空！"
    bool withFile = false;
    QString shownName; // "无" for a text message; the question shows it in its brackets
    QString content;   // what the content box holds from here on: the name when it was empty
};

// What a click on 发送 does with the content box and the file box. The content and the name are
// typed or picked text: the window refuses them at the record level before anything is sent.
SendPlan planSend(const QString &content, const QString &filePath);

// "您确定发送[" + shownName + "]给指定用户吗?"
QString sendQuestion(const QString &shownName);

// The attachment form of the upload announcement: size, name, "0" … "4", user.
QByteArray attachmentAnnouncement(qint64 fileSize, const QString &shownName, const QString &user);

// "FSXX≌user≌attachment≌content≌recipients"; an empty content is replaced by the attachment
// value. attachment is "无" or the name the server stored the file under.
QByteArray sendMessageText(const QString &user, const QString &attachment, const QString &content,
                           const QStringList &tickedEntries);

// "请求下载≌1≌2≌" + fileAddress + "≌" + user.
QByteArray attachmentDownloadRequest(const QString &fileAddress, const QString &user);

} // namespace messages

#pragma once
// The message list: what one "HQXX" reply does to it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace messages {

// Columns of the message list, left to right.
enum MessageColumn { SendTimeColumn, SenderColumn, KindColumn, ContentColumn, FileAddressColumn, MessageColumnCount };

struct MessageListFill {
    enum class Kind {
        Empty,    // the exact empty form: the list is emptied, "共0条消息。"
        Rows,     // a valid list: its rows replace what the list holds
        AskAgain, // wrong field count or digest: the request again, nothing changes
    };
    Kind kind = Kind::AskAgain;
    // Top row first. Every record goes to the top as it is read, so the last record of the
    // payload, the newest, is the first row. Records without exactly six fields are left out.
    QList<QStringList> rows;
};

MessageListFill fillMessageList(const QByteArray &text);

// "HQXX≌" + user: the list request, and its repetition after a bad reply.
QByteArray messageListRequest(const QString &user);

// The kind of a text message; any other kind carries a file.
bool isTextMessage(const QString &kind);

} // namespace messages

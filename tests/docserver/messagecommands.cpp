// The message list and sending a message. Attachments travel as uploads (uploadplan.cpp) and
// downloads ("请求下载≌1≌2≌name≌user", downloadcommands.cpp); here they are only names.
#include "docserver/command.h"

#include "wire/gbk.h"

#include <QDateTime>

namespace docserver {

namespace {
using wire::gbk;

// "HQXX≌user": the messages addressed to the user, oldest first, so that the client, which puts
// each record at the top of its list, shows the newest first. None: exactly "HQXX≌" + d0 + "≌".
void messageList(Request &r)
{
    if (r.fields().size() != 2)
        return;
    const QByteArray user = r.field(1);
    QByteArray payload;
    for (const MessageRow &m : std::as_const(r.store().messages))
        if (m.recipient == user)
            payload += gbk("⊙") + m.fields().join(gbk("∝"));
    r.replyList(QByteArrayLiteral("HQXX"), payload);
}

// The user name of a recipient entry "name|group" (the group never holds a bar, a name might).
QByteArray recipientName(const QByteArray &entry)
{
    const qsizetype bar = entry.lastIndexOf('|');
    return bar < 0 ? entry : entry.left(bar);
}

// "FSXX≌sender≌attachment≌content≌∝name|group∝name|group…": one stored message per recipient;
// attachment "无" makes it a text message. No reply, as the client expects none.
void sendMessage(Request &r)
{
    if (r.fields().size() != 5)
        return;
    const QByteArray none = gbk("无");
    const QByteArray attachment = r.field(2);
    const QByteArray sendTime =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    QList<QByteArray> entries = wire::gbkSplit(r.field(4), gbk("∝"));
    entries.removeFirst(); // what stands before the first "∝" is no recipient
    for (const QByteArray &entry : std::as_const(entries)) {
        const QByteArray name = recipientName(entry);
        if (name.isEmpty())
            continue;
        r.store().messages.append({sendTime, r.field(1), name, attachment == none ? gbk("消息") : gbk("文件"),
                                   r.field(3), attachment});
    }
}
} // namespace

void addMessageCommands(CommandTable &table)
{
    table.add(QByteArrayLiteral("HQXX"), messageList);
    table.add(QByteArrayLiteral("FSXX"), sendMessage);
}

} // namespace docserver

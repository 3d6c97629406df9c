/*
 * Turns one "HQXX" reply into the rows of the message list and builds the request for that list.
 * fillMessageList checks the reply first: the empty form and an invalid reply return before any
 * splitting. Only a valid reply is split into records, each read as a MessageRow whose fields are
 * decoded from GBK.
 */
#include "messages/messagelist.h"

#include "wire/gbk.h"
#include "wire/lists.h"
#include "wire/protocol.h"
#include "wire/records.h"

namespace messages {

MessageListFill fillMessageList(const QByteArray &text)
{
    MessageListFill fill;
    switch (wire::verifyListReply(text, wire::ListKind::Messages)) {
    case wire::ListCheck::Empty:
        fill.kind = MessageListFill::Kind::Empty;
        return fill;
    case wire::ListCheck::Invalid:
        fill.kind = MessageListFill::Kind::AskAgain;
        return fill;
    case wire::ListCheck::Valid:
        break;
    }
    fill.kind = MessageListFill::Kind::Rows;
    const wire::SplitList list = wire::splitRecords(wire::listPayload(text), wire::ListKind::Messages);
    for (const wire::ListRecord &record : list.records) {
        const wire::MessageRow m(record.fields);
        // The third field names the recipient, which is the user who asked: not shown.
        fill.rows.prepend({wire::fromGbk(m.sendTime), wire::fromGbk(m.sender), wire::fromGbk(m.kind),
                           wire::fromGbk(m.content), wire::fromGbk(m.fileAddress)});
    }
    return fill;
}

QByteArray messageListRequest(const QString &user)
{
    return wire::commandText(QByteArrayLiteral("HQXX"), {wire::toGbk(user)});
}

// Compared exactly, so a kind with any other text, spaces included, counts as a file message.
bool isTextMessage(const QString &kind) { return kind == QStringLiteral("消息"); }

} // namespace messages

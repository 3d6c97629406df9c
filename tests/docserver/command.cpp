/*
 * Wraps one incoming request so that a command can read its fields, reach the shared data and
 * answer through its session. It also maps a request's first word to its command. The session and
 * server state are held by reference, so a Request must not outlive either. The fields are split
 * once, at construction. Every list reply is built in replyList, and defaultCommands fills one
 * table from each area's register function.
 */
#include "docserver/command.h"

#include "docserver/serverstate.h"
#include "docserver/session.h"
#include "wire/digest.h"
#include "wire/gbk.h"

namespace docserver {

Request::Request(Session &session, ServerState &state, const QByteArray &text)
    : session_(session)
    , state_(state)
    , text_(text)
    , fields_(wire::gbkSplit(text, wire::gbk("≌")))
{
}

DataStore &Request::store() { return state_.store; }

void Request::reply(const QByteArray &message) { session_.send(message); }

void Request::replyList(const QByteArray &head, const QByteArray &payload)
{
    const QByteArray sep = wire::gbk("≌");
    QByteArray digest = wire::digestText(payload);
    // Each armed count spoils exactly one list reply and is then used up. The digest is taken over
    // the payload plus "-", so it no longer matches the payload that is sent.
    if (state_.faults.badListDigests > 0) {
        --state_.faults.badListDigests;
        digest = wire::digestText(payload + QByteArrayLiteral("-"));
    }
    QByteArray message = head + sep + digest + sep + payload;
    if (state_.faults.wrongListFieldCounts > 0) {
        --state_.faults.wrongListFieldCounts;
        message += sep;
    }
    session_.send(message);
}

bool Request::startDownload(const QString &path, const QByteArray &offeredName)
{
    return session_.startDownload(path, offeredName);
}

void CommandTable::add(const QByteArray &word, Command command) { commands_.insert(word, std::move(command)); }

const Command *CommandTable::find(const QByteArray &text) const
{
    const qsizetype end = wire::gbkIndexOf(text, wire::gbk("≌"));
    const QByteArray first = end < 0 ? text : text.left(end);
    auto it = commands_.constFind(first);
    if (it != commands_.constEnd())
        return &it.value();
    // An exact match of the whole first word wins. Only when that fails is the word cut at "⊙". A
    // mark at index 0 is skipped, so an empty prefix is never looked up.
    const qsizetype mark = wire::gbkIndexOf(first, wire::gbk("⊙"));
    if (mark > 0) {
        it = commands_.constFind(first.left(mark));
        if (it != commands_.constEnd())
            return &it.value();
    }
    return nullptr;
}

CommandTable defaultCommands()
{
    CommandTable table;
    addAccountCommands(table);
    addDownloadCommands(table);
    addSubmissionCommands(table);
    addMessageCommands(table);
    addReviewCommands(table);
    addDocumentCommands(table);
    return table;
}

} // namespace docserver

#pragma once
// How the double answers a command. A command is one small function that gets the request
// (its text and fields) and the data, and answers through the request:
//
//     table.add(wire::gbk("HQLM"), [](Request &r) {
//         r.replyList(wire::gbk("LMLB"), columnPayload(r.store()));
//     });
//
// Handlers run on the double's thread with the data locked; they must not block.
#include "docserver/datastore.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <functional>

namespace docserver {

class Session;
struct ServerState;

class Request {
public:
    Request(Session &session, ServerState &state, const QByteArray &text);

    const QByteArray &text() const { return text_; }
    // The text split at "≌", empty members kept; fields()[0] is the word.
    const QList<QByteArray> &fields() const { return fields_; }
    QByteArray field(qsizetype i) const { return fields_.value(i); }
    DataStore &store();

    void reply(const QByteArray &message);
    // head + "≌" + digest + "≌" + payload, the form of every list reply; the armed list faults
    // (wrong digest, one field too many) are applied here.
    void replyList(const QByteArray &head, const QByteArray &payload);
    // Sends the header "QQXZWJ⊙offeredName⊙size" and serves the chunks as the client asks.
    // False (nothing sent) when the file cannot be read.
    bool startDownload(const QString &path, const QByteArray &offeredName);

private:
    Session &session_;
    ServerState &state_;
    QByteArray text_;
    QList<QByteArray> fields_;
};

using Command = std::function<void(Request &)>;

class CommandTable {
public:
    void add(const QByteArray &word, Command command);
    // The command for a request: looked up by its first field, and for "HQSJ⊙…" by the part
    // before "⊙".
    const Command *find(const QByteArray &text) const;

private:
    QHash<QByteArray, Command> commands_;
};

// Every command the double knows. Each area adds its commands in its own register function.
CommandTable defaultCommands();
void addAccountCommands(CommandTable &table);
void addDownloadCommands(CommandTable &table);
void addSubmissionCommands(CommandTable &table);
void addMessageCommands(CommandTable &table);
void addReviewCommands(CommandTable &table);
void addDocumentCommands(CommandTable &table); // NEWMSG, DKFB, CXSH

// The address "DKFB" answers for a published document.
QByteArray publishedPageAddress(const FileRecord &record);

} // namespace docserver

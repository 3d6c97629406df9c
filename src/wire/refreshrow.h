#pragma once
// Fetching one grid row again before an action on it: "NEWMSG≌" + file number out, a
// 14-field "NEWMSG" reply (the word in the place of the file number) back.
#include "wire/refreshmailbox.h"
#include "wire/timing.h"

#include <QByteArray>
#include <QString>

namespace wire {

class ServerConnection;

constexpr int kRefreshReplyFields = 14;

// For the receive handler: a reply whose field 1 is "NEWMSG" and which has exactly 14 fields
// is stored whole. True when stored; any other reply leaves the mailbox as it is.
bool acceptRefreshReply(RowRefreshMailbox &mailbox, const QByteArray &replyText);

// The file a refresh is for, as its grid row shows it. The reply carries no file number, only
// the file's name and its place: the column levels 1 to 3, a missing third level being " ".
struct RefreshedFile {
    QString fileName;
    QString column1;
    QString column2;
    QString column3;
};

// True when the reply is about this file: its name (field 2) and its column levels (fields 12
// to 14) equal the row's cells, exactly. Files of one name in different columns are different
// files; a reply about another one answers an earlier refresh that was given up.
bool refreshAnswersFile(const QByteArray &replyText, const RefreshedFile &file);

// Empties the mailbox, sends the request, then waits on this connection alone (no window
// events run) for at most timing.refreshRounds delays of timing.refreshPollMs; arrivals
// meanwhile go to the connection's handler, which is expected to call acceptRefreshReply.
// Returns the reply, or the empty text when the refresh is given up (at once when the
// connection is not connected).
QByteArray refreshRow(ServerConnection &connection, RowRefreshMailbox &mailbox,
                      const QByteArray &fileNumber, const Timing &timing);

} // namespace wire

#pragma once
// List replies: word, "≌", digest, "≌", payload (the review list has its selector "WS" or "YS"
// before the digest). The payload is a run of records, each introduced by "⊙".
#include <QByteArray>
#include <QList>

namespace wire {

enum class ListKind {
    Users,          // "YHLB" + review mode: UserEntry records joined by "∝"
    Columns,        // "LMLB": ColumnRecord records joined by "÷"
    SubmittedFiles, // "YJLB": SubmittedFileRow records joined by "∝"
    ReviewFiles,    // "SHLBCG" + "WS"/"YS": FileRecord records joined by "∝"
    Messages,       // "HQXX": MessageRow records joined by "∝"
};

enum class ListCheck {
    Empty,   // the list's exact empty form: show the empty list
    Valid,   // field count and digest hold: split the payload
    Invalid, // ask for the list again, change nothing
};

// The empty form first (the column and user lists have none), then the field count (3, the
// review list 4), then the digest of the last field against the field before it.
ListCheck verifyListReply(const QByteArray &text, ListKind kind);

// The payload of a list reply: its last field.
QByteArray listPayload(const QByteArray &text);

struct ListRecord {
    int row = 0;               // grid row the record goes to (see SplitList)
    QList<QByteArray> fields;  // all fields of the record, empty ones kept
};

// What a window fills its grid from: set the row count, then write each record to its row.
// A list of n "⊙" pieces (the piece before the first "⊙" included) gives rowCount n, title
// row 0 included, and record j (1 … n − 1, payload order) row n − j, so the last record is
// row 1. A record that fails its list's field-count rule is left out and its row stays
// unfilled. The user list is no grid: it walks every piece, the first included, skips empty
// ones, and numbers the entries it keeps 1, 2, … in payload order (rowCount is then their
// number plus one).
struct SplitList {
    int rowCount = 1;
    QList<ListRecord> records; // payload order
};

SplitList splitRecords(const QByteArray &payload, ListKind kind);

// The field separator inside the records of that list ("∝", or "÷" for the column list).
const QByteArray &recordFieldSeparator(ListKind kind);

} // namespace wire

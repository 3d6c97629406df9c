#pragma once
// What the submission window's replies mean, apart from the widgets they end up in: the column
// tree, the registration and deletion answers, the existence answer, the published-page address
// and the upload abort words.
#include "submission/gridrules.h"


#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace submission {

// "LMLB": the 500 entries of the column table, record k in entry k; short records leave their
// entry empty and records after the 500th are dropped. nullopt: ask for the tree again.
std::optional<ColumnTable> columnTableFill(const QByteArray &text);

// "DJCG": the queue positions named after the word. A field that is not a number names no
// item (an empty or garbled field must never mark item 0 registered); others are truncated.
QList<int> registeredItems(const QList<QByteArray> &fields);

// "SCCG": the row number after the word, truncated; nullopt when the reply has no such field.
std::optional<int> deletedRowField(const QList<QByteArray> &fields);

// Which row of the list a deletion answer removes. The answer names the row that was sent with
// the request; the list may have been sorted or fetched again since, so the row goes only while
// it still holds the file whose deletion was asked, else the row that now holds that file, and
// none when the file is no longer listed. fileNumbers[r] is column 0 of grid row r (0: title).
int rowToDelete(const QStringList &fileNumbers, int answeredRow, const QString &askedFileNumber);

// "WJSFCZ" with exactly 6 fields: the flag (field 2) and the key (fields 3 to 6 joined by "≌").
struct ExistsAnswer {
    QByteArray flag;
    QByteArray key;
};
std::optional<ExistsAnswer> existsAnswer(const QList<QByteArray> &fields);

// "FBWZ" with exactly 2 fields whose address is an http or https address with a host: the
// address to open in the browser. nullopt: "打开失败！".
std::optional<QString> publishedPageAddress(const QList<QByteArray> &fields);

// What one upload abort word does in this window, in order: close the file first (unless
// closeAfter), move 进度条1 to 100 (barTo100), set the failure flags and hide 进度条1 (after the
// box when flagsAfterMessage), show `message`, then close the file when closeAfter.
struct AbortSteps {
    QString message;
    bool barTo100 = false;
    bool underReview = false;
    bool flagsAfterMessage = false;
    bool closeAfter = false;
};
std::optional<AbortSteps> abortSteps(const QByteArray &word);

} // namespace submission

#pragma once
// The rules of the review actions, apart from any window: the guards that stop an action on a
// file, the rejection reason, the request texts, and what the answers to approve, reject and
// cancel write into the list.
#include "core/reviewwords.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace review {

using core::kApproved;
using core::kFirstLevel;
using core::kRejected;
using core::kSecondLevel;
inline const QString kNotReviewed = QStringLiteral("未审核");
inline const QString kReReview = QStringLiteral("重审核");
inline const QString kPublished = QStringLiteral("已发布");

// Columns of the review list, one per file-record field.
enum ReviewColumn {
    kFileNumber = 0,
    kFileName = 1,
    kSubmitTime = 2,
    kSubmitter = 3,
    kFirstStatus = 4,
    kFirstReviewer = 5,
    kSecondStatus = 6,
    kSecondReviewer = 7,
    kRejectReason = 8,
    kPublishState = 9,
    kPublishTime = 10,
    kColumn1 = 11,
    kColumn2 = 12,
    kColumn3 = 13,
};

// The cells of one list row that the actions read.
struct ReviewRow {
    QString fileNumber, fileName, firstLevelStatus, secondLevelStatus, rejectReason, publishState,
        publishTime, column1, column2, column3;
};

// ---- guards: the text that stops the action, or nothing when it may go on ----

// Shown in the status line, not in a box (a batch goes on with its next row).
std::optional<QString> approveRefusal(const QString &reviewLevel, const ReviewRow &row);
// Message boxes. At the second level only publishing stops a rejection or a cancel; at the first
// a decision of the second level does too.
std::optional<QString> rejectRefusal(const QString &reviewLevel, const ReviewRow &row);
std::optional<QString> cancelRefusal(const QString &reviewLevel, const ReviewRow &row);
std::optional<QString> publishedPageRefusal(const ReviewRow &row);
std::optional<QString> modifyRefusal(const QString &reviewLevel, const ReviewRow &row);

// ---- the rejection reason ----

// An entry that is empty once its spaces are removed (a cancelled box included) becomes one
// space; a reason already recorded for the file (not blank) wins over whatever was typed.
QString rejectReason(const std::optional<QString> &entry, const QString &recordedReason);

// Why a reason may not be sent: it holds the field separator "≌", or a character that GBK
// cannot hold (it would go out as "?"). Nothing when it may.
std::optional<QString> reasonRefusal(const QString &reason);

// ---- request texts (GBK) ----

QByteArray listRequest(bool reviewed, const QString &reviewLevel, const QString &user); // "SHLB≌WS|YS≌…"
QByteArray approveRequest(const ReviewRow &row, int gridRow, const QString &user, const QString &reviewLevel);
QByteArray rejectRequest(const ReviewRow &row, int gridRow, const QString &user, const QString &reason,
                         const QString &reviewLevel);
QByteArray cancelRequest(const ReviewRow &row, int gridRow, const QString &user, const QString &reviewLevel);
QByteArray publishedPageRequest(const ReviewRow &row);
QByteArray backIntoReviewRequest(const QString &fileNumber, const QString &reviewLevel); // "CXSH"

// column1\column2\column3\name, column3 and its "\" left out when it is " ".
QByteArray serverPath(const ReviewRow &row);
QByteArray downloadRequest(const ReviewRow &row, const QString &reviewLevel, const QString &user);
// The modify form of the upload announcement: size, name, grid row, three blanks, number, level, user.
QByteArray modifyAnnouncement(qint64 fileSize, const ReviewRow &row, int gridRow, const QString &reviewLevel,
                              const QString &user);

// ---- answers to approve ("SHCG"), reject ("BNWJ") and cancel ("QXCG") ----

struct CellWrite {
    int column = 0;
    QString text;
    std::optional<quint32> colour; // a status cell's new text colour
    bool operator==(const CellWrite &) const = default;
};

struct ActionResult {
    int row = 0;          // the grid row the answer echoes (its integer part; 0 when no number)
    bool gone = false;    // row below 1: the submitter has deleted the file
    QString statusSuffix; // "审核成功！" …, after "文件[" + name + " ]"
    QList<CellWrite> writes;
};

// Nothing for another word, or one of these words with another field count than its own.
std::optional<ActionResult> actionResult(const QList<QByteArray> &fields, const QString &currentUser);

// "文件[" + name + " ]" + suffix.
QString actionStatusText(const QString &fileName, const QString &suffix);

} // namespace review

/*
 * Decides whether an approve, reject, cancel, modify or published-page action is refused for a
 * row's cells, builds the requests the review window sends, and turns an approve, reject or cancel
 * answer into the cells to write. Most requests go through command(), and the row number a request
 * carries comes back in its answer, where actionResult reads it as result.row.
 */
#include "review/reviewrules.h"

#include "core/listfill.h"
#include "core/typedtext.h"
#include "wire/gbk.h"
#include "wire/protocol.h"
#include "wire/transfer.h"

#include <cmath>
#include <limits>

namespace review {

namespace {
using wire::toGbk;

QString fileTag(const ReviewRow &row) { return QStringLiteral("文件[") + row.fileName + u']'; }


// Converts each field to GBK in order and passes them, with the word in GBK, to wire::commandText,
// so the order of this list is the order of the fields on the wire.
QByteArray command(const char *word, const QList<QString> &fields)
{
    QList<QByteArray> bytes;
    bytes.reserve(fields.size());
    for (const QString &f : fields)
        bytes.append(toGbk(f));
    return wire::commandText(wire::gbk(word), bytes);
}

// The integer part of a field read as a number; no number counts as 0.
int rowNumber(const QByteArray &field)
{
    bool ok = false;
    const double value = field.toDouble(&ok);
    // The test !(value >= 1) also catches NaN, so zero, negatives, NaN and text all give 0, which
    // actionResult reads as a file that is gone.
    if (!ok || !(value >= 1))
        return 0;
    // Values at or above the int maximum clamp to it rather than overflowing the cast; anything
    // lower truncates, e.g. 12.9 gives 12.
    return value >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                             : int(std::trunc(value));
}
} // namespace

std::optional<QString> approveRefusal(const QString &reviewLevel, const ReviewRow &row)
{
    if (row.publishState == kPublished)
        return fileTag(row) + QStringLiteral("已经发布！");
    // Only the status of the reviewer's own level counts, so a second-level reviewer can approve a
    // file whatever its first-level status.
    const QString &status = reviewLevel == kFirstLevel ? row.firstLevelStatus : row.secondLevelStatus;
    if (status == kApproved)
        return fileTag(row) + QStringLiteral("已经通过！");
    return std::nullopt;
}

std::optional<QString> rejectRefusal(const QString &reviewLevel, const ReviewRow &row)
{
    if (row.publishState == kPublished)
        return QStringLiteral("该文件已经发布了！");
    // A first-level reviewer may not reject once the second level has approved; a second-level
    // reviewer is refused only for a published file.
    if (reviewLevel == kFirstLevel && row.secondLevelStatus == kApproved)
        return QStringLiteral("该文件二级审核已经通过了！");
    return std::nullopt;
}

std::optional<QString> cancelRefusal(const QString &reviewLevel, const ReviewRow &row)
{
    if (const auto refused = rejectRefusal(reviewLevel, row))
        return refused;
    // Cancel adds one check to reject's: a first-level reviewer also cannot cancel once the second
    // level has rejected.
    if (reviewLevel == kFirstLevel && row.secondLevelStatus == kRejected)
        return QStringLiteral("该文件二级已经审核,不能取消！");
    return std::nullopt;
}

std::optional<QString> publishedPageRefusal(const ReviewRow &row)
{
    if (row.publishState != kPublished)
        return QStringLiteral("文件还未发布!");
    return std::nullopt;
}

std::optional<QString> modifyRefusal(const QString &reviewLevel, const ReviewRow &row)
{
    if (row.publishState == kPublished)
        return QStringLiteral("该文件已经发布，不能修改了。");
    if (row.secondLevelStatus == kApproved && reviewLevel == kFirstLevel)
        return QStringLiteral("该文件二级审核已通过了，不能再修改。");
    return std::nullopt;
}

QString rejectReason(const std::optional<QString> &entry, const QString &recordedReason)
{
    // A cancelled or blank entry becomes a single space, and a reason already recorded on the row,
    // when not blank, replaces whatever was typed; e.g. an entry "x" with a recorded "old" gives
    // "old".
    QString reason = entry.value_or(QString());
    if (core::isBlank(reason))
        reason = QStringLiteral(" ");
    if (!core::isBlank(recordedReason))
        reason = recordedReason;
    return reason;
}

std::optional<QString> reasonRefusal(const QString &reason)
{
    // An empty text from core::typedTextRefusal means the reason is accepted as a command field.
    const QString refusal = core::typedTextRefusal(reason, wire::FieldLevel::Command);
    if (refusal.isEmpty())
        return std::nullopt;
    return refusal;
}

QByteArray listRequest(bool reviewed, const QString &reviewLevel, const QString &user)
{
    return command("SHLB", {reviewed ? QStringLiteral("YS") : QStringLiteral("WS"), reviewLevel, user});
}

QByteArray approveRequest(const ReviewRow &row, int gridRow, const QString &user, const QString &reviewLevel)
{
    // gridRow is the second request field and comes back as field 1 of the answer, where
    // EchoedRows matches it to this file.
    return command("SHWJ", {row.fileNumber, QString::number(gridRow), user, row.publishTime, reviewLevel});
}

QByteArray rejectRequest(const ReviewRow &row, int gridRow, const QString &user, const QString &reason,
                         const QString &reviewLevel)
{
    return command("BNWJ", {row.fileNumber, QString::number(gridRow), user, reason, reviewLevel});
}

QByteArray cancelRequest(const ReviewRow &row, int gridRow, const QString &user, const QString &reviewLevel)
{
    return command("QXSH", {row.fileNumber, QString::number(gridRow), user, row.publishTime, reviewLevel});
}

QByteArray publishedPageRequest(const ReviewRow &row) { return command("DKFB", {row.fileNumber}); }

QByteArray backIntoReviewRequest(const QString &fileNumber, const QString &reviewLevel)
{
    return command("CXSH", {fileNumber, reviewLevel});
}

QByteArray serverPath(const ReviewRow &row)
{
    // Joins the three column names and the file name with backslashes and leaves out the third
    // column when it holds a single space; e.g. A, B, " " and f.doc give A\B\f.doc.
    QByteArray path = toGbk(row.column1) + '\\' + toGbk(row.column2) + '\\';
    if (row.column3 != QStringLiteral(" "))
        path += toGbk(row.column3) + '\\';
    return path + toGbk(row.fileName);
}

QByteArray downloadRequest(const ReviewRow &row, const QString &reviewLevel, const QString &user)
{
    return wire::commandText(wire::gbk("请求下载"),
                             {serverPath(row), toGbk(reviewLevel), toGbk(row.fileNumber), toGbk(user)});
}

QByteArray modifyAnnouncement(qint64 fileSize, const ReviewRow &row, int gridRow, const QString &reviewLevel,
                              const QString &user)
{
    const QByteArray blank = QByteArrayLiteral(" ");
    return wire::uploadAnnouncement({QByteArray::number(fileSize), toGbk(row.fileName),
                                     QByteArray::number(gridRow), blank, blank, blank, toGbk(row.fileNumber),
                                     toGbk(reviewLevel), toGbk(user)});
}

std::optional<ActionResult> actionResult(const QList<QByteArray> &fields, const QString &currentUser)
{
    const QByteArray word = fields.value(0);
    // The field count must match exactly: three for approve and cancel, four for reject, which
    // carries the reason; any other reply is not treated as an action answer.
    const bool approved = word == "SHCG" && fields.size() == 3;
    const bool rejected = word == "BNWJ" && fields.size() == 4;
    const bool cancelled = word == "QXCG" && fields.size() == 3;
    if (!approved && !rejected && !cancelled)
        return std::nullopt;

    ActionResult result;
    result.row = rowNumber(fields.at(1));
    // A row below 1 marks a file the submitter deleted; the writes are still built, but
    // takeActionResult shows a box instead of applying them.
    result.gone = result.row < 1;
    const bool firstLevel = wire::fromGbk(fields.at(2)) == kFirstLevel;
    const quint32 red = core::kStatusRed, green = core::kStatusGreen, black = core::kStatusBlack;
    if (approved) {
        result.statusSuffix = QStringLiteral("审核成功！");
        if (firstLevel)
            result.writes = {{kFirstStatus, kApproved, green}, {kFirstReviewer, currentUser, {}}};
        else
            result.writes = {{kSecondStatus, kApproved, green},
                             {kSecondReviewer, currentUser, {}},
                             {kRejectReason, QStringLiteral(" "), {}}};
    } else if (rejected) {
        result.statusSuffix = QStringLiteral("退回提交人！");
        const QString reason = wire::fromGbk(fields.at(3));
        // A second-level rejection writes the second-level cells and then the first-level ones
        // too, so both statuses read rejected and the reason is set.
        if (!firstLevel)
            result.writes = {{kSecondStatus, kRejected, red}, {kSecondReviewer, currentUser, {}}};
        result.writes += {{kFirstStatus, kRejected, red}, {kFirstReviewer, currentUser, {}}, {kRejectReason, reason, {}}};
    } else {
        result.statusSuffix = QStringLiteral("取消审核成功！");
        if (firstLevel)
            result.writes = {{kFirstStatus, kNotReviewed, black}, {kFirstReviewer, QStringLiteral(" "), {}}};
        else
            result.writes = {{kSecondStatus, kNotReviewed, black}, {kSecondReviewer, QStringLiteral(" "), {}}};
    }
    return result;
}

QString actionStatusText(const QString &fileName, const QString &suffix)
{
    return QStringLiteral("文件[") + fileName + QStringLiteral(" ]") + suffix;
}

} // namespace review

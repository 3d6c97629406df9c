/*
 * Checks the import grid's row texts before 提交 queues anything, and maps a checked row to its
 * queue item. checkSubmission runs an ordered list of tests and stops at the first message it
 * finds, reporting that row's number from 1. It notes a blank third-level column only when every
 * test passed. titleNamesFile, the title test, refuses a title that would name no file on the
 * server. queueFileName lowers the extension's Latin letters for the item's name.
 */
#include "submission/submitchecks.h"

#include "core/typedtext.h"

#include <algorithm>

namespace submission {

namespace {
enum Cell { kTitle = 0, kColumn1 = 1, kColumn2 = 2, kColumn3 = 3, kType = 4, kReviewer = 5, kPermission = 6, kPath = 7 };

bool listedType(const QString &cell)
{
    static const QStringList types = {QStringLiteral(".swf"), QStringLiteral(".pdf"), QStringLiteral(".jpg"),
                                      QStringLiteral(".xls"), QStringLiteral(".xlsx"), QStringLiteral(".flv"),
                                      QStringLiteral(".jpeg"), QStringLiteral(".wma"), QStringLiteral(".mp3")};
    // Spaces are removed but case is kept, so " .pdf " is listed and ".PDF" is not.
    QString t = cell;
    t.remove(u' ');
    return types.contains(t);
}
} // namespace

SubmitVerdict checkSubmission(const QList<QStringList> &rows, const TextRefusal &refusal)
{
    SubmitVerdict v;
    if (rows.isEmpty()) {
        v.message = kNoFilesText;
        return v;
    }
    // Each test gives the box for a failing row (its number from 1), else the empty text.
    using Test = std::function<QString(const QStringList &, int)>;
    // Builds one test that gives `message` for any row whose cell at `cell` is blank; a short row
    // reads as blank through value().
    const auto blankCell = [](int cell, const QString &message) -> Test {
        return [cell, message](const QStringList &r, int) {
            return core::isBlank(r.value(cell)) ? message : QString();
        };
    };
    // Index of the refusal lambda in `tests`, counted from 0; it must move if a test is added
    // before it.
    constexpr qsizetype kRefusalTest = 6;
    const QList<Test> tests = {
        blankCell(kColumn1, kColumnsIncompleteText),
        blankCell(kColumn2, kColumnsIncompleteText),
        blankCell(kType, kNoTypeText),
        blankCell(kReviewer, kNoReviewerText),
        blankCell(kPermission, kNoPermissionText),
        [](const QStringList &r, int) { return listedType(r.value(kType)) ? QString() : kTypeNotListedText; },
        [&refusal](const QStringList &r, int) {
            // Title through permission are offered to `refusal`; the path cell is not.
            for (int c = kTitle; c <= kPermission; ++c) {
                const QString box = refusal(r.value(c));
                if (!box.isEmpty())
                    return box;
            }
            return QString();
        },
        [](const QStringList &r, int row) {
            return titleNamesFile(r.value(kTitle)) ? QString() : titleNamesNoFileText(row);
        },
    };
    // Tests are the outer loop, so the earliest failing test wins over the earliest row. If row 1
    // lacks a type and row 2 lacks column 1, the column message is reported for row 2.
    for (qsizetype t = 0; t < tests.size(); ++t) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QString message = tests.at(t)(rows.at(i), int(i) + 1);
            if (!message.isEmpty()) {
                v.message = message;
                v.row = int(i) + 1;
                v.refusal = t == kRefusalTest;
                return v;
            }
        }
    }
    // Only reached when every test passed.
    for (const QStringList &r : rows)
        v.thirdLevelNotice = v.thirdLevelNotice || core::isBlank(r.value(kColumn3));
    return v;
}

bool titleNamesFile(const QString &title)
{
    if (title.contains(u'\\') || title.contains(u'/'))
        return false;
    QString bare = title;
    bare.remove(u' ');
    // Blank, ".", "..": the folder itself or the one above it (the server's file system drops
    // trailing dots, so "..." too).
    if (std::all_of(bare.cbegin(), bare.cend(), [](QChar c) { return c == u'.'; }))
        return false;
    // The name before the extension: nothing of it left means an extension alone.
    const qsizetype dot = bare.lastIndexOf(u'.');
    // -1 (no dot) is accepted. "a.pdf" gives 1 and passes; ".pdf" gives 0 and is refused. The
    // check runs after spaces are removed, so " .pdf" is refused too.
    return dot != 0;
}

QString titleNamesNoFileText(int row)
{
    return QStringLiteral("第") + QString::number(row) + QStringLiteral("行文件标题不能作为文件名，请修改后再提交！");
}

QString queueFileName(const QString &title)
{
    // The dot is looked for in the title as given, spaces included; "Report.PDF" becomes
    // "Report.pdf".
    const qsizetype dot = title.lastIndexOf(u'.');
    if (dot < 0)
        return title;
    QString name = title;
    // Only Latin letters change: a byte-wise lowering of the GBK text would break the
    // two-byte characters whose trail byte falls on an upper-case letter.
    for (qsizetype i = dot + 1; i < name.size(); ++i)
        if (name.at(i) >= u'A' && name.at(i) <= u'Z')
            name[i] = name.at(i).toLower();
    return name;
}

QueueItem queueItem(const QStringList &row)
{
    QueueItem item;
    item.fileName = queueFileName(row.value(kTitle));
    item.path = row.value(kPath);
    item.column1 = row.value(kColumn1);
    item.column2 = row.value(kColumn2);
    item.column3 = row.value(kColumn3);
    item.publishType = row.value(kType);
    item.reviewer = row.value(kReviewer);
    item.viewPermission = row.value(kPermission);
    return item;
}

} // namespace submission

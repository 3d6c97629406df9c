#include "submission/submitchecks.h"

namespace submission {

namespace {
enum Cell { kTitle = 0, kColumn1 = 1, kColumn2 = 2, kColumn3 = 3, kType = 4, kReviewer = 5, kPermission = 6, kPath = 7 };

bool listedType(const QString &cell)
{
    static const QStringList types = {QStringLiteral(".swf"), QStringLiteral(".pdf"), QStringLiteral(".jpg"),
                                      QStringLiteral(".xls"), QStringLiteral(".xlsx"), QStringLiteral(".flv"),
                                      QStringLiteral(".jpeg"), QStringLiteral(".wma"), QStringLiteral(".mp3")};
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
    using Test = std::function<QString(const QStringList &)>;
    const auto blankCell = [](int cell, const QString &message) -> Test {
        return [cell, message](const QStringList &r) { return isBlank(r.value(cell)) ? message : QString(); };
    };
    const QList<Test> tests = {
        blankCell(kColumn1, kColumnsIncompleteText),
        blankCell(kColumn2, kColumnsIncompleteText),
        blankCell(kType, kNoTypeText),
        blankCell(kReviewer, kNoReviewerText),
        blankCell(kPermission, kNoPermissionText),
        [](const QStringList &r) { return listedType(r.value(kType)) ? QString() : kTypeNotListedText; },
        [&refusal](const QStringList &r) {
            for (int c = kTitle; c <= kPermission; ++c) {
                const QString box = refusal(r.value(c));
                if (!box.isEmpty())
                    return box;
            }
            return QString();
        },
    };
    for (qsizetype t = 0; t < tests.size(); ++t) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QString message = tests.at(t)(rows.at(i));
            if (!message.isEmpty()) {
                v.message = message;
                v.row = int(i) + 1;
                v.refusal = t == tests.size() - 1;
                return v;
            }
        }
    }
    for (const QStringList &r : rows)
        v.thirdLevelNotice = v.thirdLevelNotice || isBlank(r.value(kColumn3));
    return v;
}

QString queueFileName(const QString &title)
{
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

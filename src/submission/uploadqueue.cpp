#include "submission/uploadqueue.h"

#include "core/typedtext.h"

namespace submission {

QString column3OnWire(const QString &column3) { return core::isBlank(column3) ? QStringLiteral(" ") : column3; }

QStringList QueueItem::columns() const
{
    return {fileName, path, state, column1, column2, column3, publishType, reviewer, viewPermission};
}

QueueItem QueueItem::fromColumns(const QStringList &c, int icon)
{
    QueueItem item;
    item.fileName = c.value(kQueueName);
    item.path = c.value(kQueuePath);
    item.state = c.value(kQueueState);
    item.column1 = c.value(kQueueColumn1);
    item.column2 = c.value(kQueueColumn2);
    item.column3 = c.value(kQueueColumn3);
    item.publishType = c.value(kQueueType);
    item.reviewer = c.value(kQueueReviewer);
    item.viewPermission = c.value(kQueuePermission);
    item.icon = icon;
    return item;
}

SubmissionEnd submissionEnd(const QStringList &states)
{
    SubmissionEnd end;
    bool existing = false;
    for (int i = 0; i < states.size(); ++i) {
        const QString &s = states.at(i);
        if (s == kStateRegistered || s == kStateFileError || s == kStateServerError)
            continue;
        if (s == kStateExists) {
            // An item of an earlier submission that still exists brings the hint back each time.
            existing = true;
            end.changes.append({i, s, kIconEnded});
            continue;
        }
        end.changes.append({i, kStateFailed, kIconEnded});
    }
    end.status = existing ? kStatusExistsHint : kStatusDone;
    return end;
}

} // namespace submission

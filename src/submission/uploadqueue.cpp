/*
 * Converts queue items to and from their nine column texts, and decides how the end of a
 * submission rewrites each item's state. Columns come back by their enum positions. submissionEnd
 * walks the states by queue position: registered, file-error and server-error items are left as
 * they are, items that already exist keep their text but get the Ended picture, and every other
 * item becomes failed. An item's picture is kept in column 0's user data as an int, so queueIcon
 * can read back what setQueueIcon stored.
 */
#include "submission/uploadqueue.h"

#include "core/typedtext.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidgetItem>

namespace submission {

// A blank third column, as core::isBlank judges it, becomes a single space; any other text passes
// through unchanged.
QString column3OnWire(const QString &column3) { return core::isBlank(column3) ? QStringLiteral(" ") : column3; }

QStringList QueueItem::columns() const
{
    return {fileName, path, state, column1, column2, column3, publishType, reviewer, viewPermission};
}

// QStringList::value gives an empty string for a missing index, so a list shorter than nine still
// yields an item, with its remaining fields empty.
QueueItem QueueItem::fromColumns(const QStringList &c, QueueIcon icon)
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

// Example: states {registered, exists, waiting} give changes {1, exists, Ended} and {2, failed,
// Ended}, with the exists hint as status.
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
            end.changes.append({i, s, QueueIcon::Ended});
            continue;
        }
        end.changes.append({i, kStateFailed, QueueIcon::Ended});
    }
    // A single existing item anywhere is enough to choose the hint over the done text.
    end.status = existing ? kStatusExistsHint : kStatusDone;
    return end;
}

QueueIcon queueIcon(const QTreeWidgetItem &item) { return QueueIcon(item.data(0, Qt::UserRole).toInt()); }

void setQueueIcon(QTreeWidgetItem &item, QueueIcon icon)
{
    QStyle *style = QApplication::style();
    const QStyle::StandardPixmap picture = icon == QueueIcon::Registered ? QStyle::SP_DialogApplyButton
        : icon == QueueIcon::Ended                                       ? QStyle::SP_MessageBoxWarning
                                                                         : QStyle::SP_FileIcon;
    item.setIcon(0, style->standardIcon(picture));
    // The enum's int value is stored so that queueIcon can cast it back; the standard pixmap shown
    // is only its picture.
    item.setData(0, Qt::UserRole, int(icon));
}

} // namespace submission

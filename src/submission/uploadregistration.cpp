/*
 * Collects the queue positions of items waiting for registration, and builds one registration
 * request listing those items with their publishing data.
 */
#include "submission/uploadregistration.h"

#include "wire/gbk.h"
#include "wire/records.h"

namespace submission {

QList<int> itemsToRegister(const QList<QueueItem> &queue)
{
    QList<int> items;
    for (qsizetype i = 0; i < queue.size(); ++i)
        if (queue.at(i).state == kStateUploaded)
            items.append(int(i));
    return items;
}

QByteArray registrationRequest(const QList<QueueItem> &queue, const std::function<QString()> &userName)
{
    using wire::toGbk;
    QList<wire::RegistrationRecord> records;
    for (const int i : itemsToRegister(queue)) {
        const QueueItem &item = queue.at(i);
        // The queue position goes first, as text, so that each record names its own item; userName
        // is called once for every record.
        records.append(wire::RegistrationRecord({QByteArray::number(i), toGbk(item.fileName), toGbk(item.column1),
                                                 toGbk(item.column2), toGbk(column3OnWire(item.column3)), toGbk(userName()),
                                                 toGbk(item.publishType), toGbk(item.reviewer),
                                                 toGbk(item.viewPermission)}));
    }
    // With no waiting item the result is empty, so the caller sends nothing.
    return records.isEmpty() ? QByteArray() : wire::registrationText(records);
}

} // namespace submission

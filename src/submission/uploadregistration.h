#pragma once
// The registration of a submission: one "DJ" naming every item that was uploaded and waits
// for it, with its publishing data and the user who submits it.
#include "submission/uploadqueue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace submission {

// "DJ≌∝≌" + digest + "≌∝≌" + a "⊙∝⊙" record for each item in "上传完成，正在登记……", its
// itemIndex being its position in the queue; userName is asked once per record. Empty when no
// item waits, and then nothing is sent.
QByteArray registrationRequest(const QList<QueueItem> &queue, const std::function<QString()> &userName);

// The positions of the items that request carries: those in "上传完成，正在登记……".
QList<int> itemsToRegister(const QList<QueueItem> &queue);

} // namespace submission

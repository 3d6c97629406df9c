/*
 * Guards the mailbox value with lock_ through QMutexLocker, held for each member's whole body, so
 * stores and reads from different threads never overlap.
 */
#include "wire/rowrefresh.h"

#include <QMutexLocker>

namespace wire {

void RowRefreshMailbox::clear()
{
    QMutexLocker l(&lock_);
    value_.clear();
}

void RowRefreshMailbox::store(const QByteArray &reply)
{
    QMutexLocker l(&lock_);
    value_ = reply;
}

QByteArray RowRefreshMailbox::read() const
{
    QMutexLocker l(&lock_);
    return value_;
}

bool RowRefreshMailbox::isEmpty() const
{
    QMutexLocker l(&lock_);
    return value_.isEmpty();
}

} // namespace wire

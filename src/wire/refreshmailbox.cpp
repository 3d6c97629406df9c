/*
 * Each member holds lock_ for its whole body, and read returns a copy, so a store from another
 * thread never overlaps a read or a clear.
 */
#include "wire/refreshmailbox.h"


namespace wire {

void RowRefreshMailbox::clear()
{
    const std::lock_guard<std::mutex> l(lock_);
    value_.clear();
}

void RowRefreshMailbox::store(const QByteArray &reply)
{
    const std::lock_guard<std::mutex> l(lock_);
    value_ = reply;
}

QByteArray RowRefreshMailbox::read() const
{
    const std::lock_guard<std::mutex> l(lock_);
    return value_;
}

bool RowRefreshMailbox::isEmpty() const
{
    const std::lock_guard<std::mutex> l(lock_);
    return value_.isEmpty();
}

} // namespace wire

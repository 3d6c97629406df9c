/*
 * Holds one existence answer behind a mutex, so that key and flag are always set and read together
 * across threads.
 */
#include "core/existsreply.h"

namespace core {

void ExistsReply::clear() { await({}); }

void ExistsReply::await(const QString &key)
{
    const std::lock_guard<std::mutex> lock(lock_);
    value_ = {};
    awaited_ = key;
}

bool ExistsReply::store(const QString &key, const QString &flag)
{
    const std::lock_guard<std::mutex> lock(lock_);
    // An empty awaited key means any answer is stored.
    if (!awaited_.isEmpty() && key != awaited_)
        return false;
    value_ = {key, flag};
    return true;
}

ExistsReply::Value ExistsReply::read() const
{
    const std::lock_guard<std::mutex> lock(lock_);
    return value_;
}

} // namespace core

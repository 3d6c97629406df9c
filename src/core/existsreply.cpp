#include "core/existsreply.h"

namespace core {

void ExistsReply::store(const QString &key, const QString &flag)
{
    const std::lock_guard<std::mutex> lock(lock_);
    value_ = {key, flag};
}

ExistsReply::Value ExistsReply::read() const
{
    const std::lock_guard<std::mutex> lock(lock_);
    return value_;
}

} // namespace core

#pragma once
// The existence answer the upload worker waits for: key and flag stored and read as one unit.
#include <QMutex>
#include <QMutexLocker>
#include <QString>

namespace submission {

class ExistsReply {
public:
    struct Value {
        QString key;
        QString flag;
    };
    void clear() { store({}, {}); }
    void store(const QString &key, const QString &flag)
    {
        QMutexLocker l(&lock_);
        value_ = {key, flag};
    }
    Value read() const
    {
        QMutexLocker l(&lock_);
        return value_;
    }

private:
    mutable QMutex lock_;
    Value value_;
};

} // namespace submission

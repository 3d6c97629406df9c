#pragma once
// The one-slot mailbox of the row refresh: empty, or the whole text of the last accepted
// "NEWMSG" reply. Replaced in one assignment; read and written from any thread.
#include <QByteArray>
#include <mutex>

namespace wire {

class RowRefreshMailbox {
public:
    void clear();
    void store(const QByteArray &reply);
    QByteArray read() const;
    bool isEmpty() const;

private:
    mutable std::mutex lock_;
    QByteArray value_;
};

} // namespace wire

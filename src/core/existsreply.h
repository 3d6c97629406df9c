#pragma once
// The upload worker's existence question: "WJSFCZ" sets the key (fields 3 to 6 joined by "≌")
// and the flag (field 2), "DJCF" empties both; the worker waits for a key. Key and flag are
// stored and read as one unit, so the worker never sees a key with the flag of another answer.
#include <QString>

#include <mutex>

namespace core {

class ExistsReply {
public:
    struct Value {
        QString key;
        QString flag;
    };
    void clear() { store({}, {}); }
    void store(const QString &key, const QString &flag);
    Value read() const;

private:
    mutable std::mutex lock_;
    Value value_;
};

} // namespace core

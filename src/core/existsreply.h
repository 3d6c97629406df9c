#pragma once
// The upload worker's existence question: "WJSFCZ" sets the key (fields 3 to 6 joined by "≌")
// and the flag (field 2), "DJCF" empties both; the worker waits for a key. Key and flag are
// stored and read as one unit, so the worker never sees a key with the flag of another answer.
//
// While the worker waits for the answer about one item, only that item's answer is taken: the
// late answer of an item whose wait ran out says nothing about this one, and would otherwise
// end the wait and hide the answer that does.
#include <QString>

#include <mutex>

namespace core {

class ExistsReply {
public:
    struct Value {
        QString key;
        QString flag;
    };
    // Empties both texts and awaits nothing: any answer is stored.
    void clear();
    // Empties both texts and awaits the answer about the item of this key.
    void await(const QString &key);
    // An answer: stored when nothing is awaited or it is about the awaited item; false when it
    // is passed by.
    bool store(const QString &key, const QString &flag);
    Value read() const;

private:
    mutable std::mutex lock_;
    Value value_;
    QString awaited_;
};

} // namespace core

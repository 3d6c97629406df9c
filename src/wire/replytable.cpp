/*
 * Sends one accepted arrival to the first matching entry. word, prefix and the function-pointer
 * overloads all wrap their test into the general when. dispatch builds one Reply so that every
 * test shares its lazily split fields.
 */
#include "wire/replytable.h"

#include "wire/protocol.h"

#include <utility>

namespace wire {

const QList<QByteArray> &Reply::fields() const
{
    // The fields are split once per Reply and cached, so several field tests within one dispatch
    // split the text only once.
    if (!fields_)
        fields_ = splitReply(arrival_.text);
    return *fields_;
}

QByteArray Reply::field(int n) const { return replyField(fields(), n); }

ReplyTable &ReplyTable::word(const QByteArray &word, Handler handler)
{
    return when([word](const Reply &r) { return wordIs(r.fields(), word); }, std::move(handler));
}

ReplyTable &ReplyTable::prefix(const QByteArray &leading, Handler handler)
{
    // On the whole message: a binary chunk may hold a zero byte early on, the text would stop there.
    return when([leading](const Reply &r) { return r.bytes().startsWith(leading); }, std::move(handler));
}

ReplyTable &ReplyTable::when(std::function<bool(const Reply &)> test, Handler handler)
{
    entries_.push_back({std::move(test), std::move(handler)});
    return *this;
}

ReplyTable &ReplyTable::when(bool (*fieldsTest)(const QList<QByteArray> &), Handler handler)
{
    return when([fieldsTest](const Reply &r) { return fieldsTest(r.fields()); }, std::move(handler));
}

ReplyTable &ReplyTable::when(bool (*textTest)(const QByteArray &), Handler handler)
{
    return when([textTest](const Reply &r) { return textTest(r.text()); }, std::move(handler));
}

bool ReplyTable::dispatch(const FetchedArrival &arrival) const
{
    if (!arrival.accepted)
        return false;
    // Reply keeps a reference to the arrival, so it is valid only during this call.
    const Reply reply(arrival);
    for (const Entry &entry : entries_) {
        if (entry.test(reply)) {
            entry.handler(reply);
            return true;
        }
    }
    return false;
}

} // namespace wire

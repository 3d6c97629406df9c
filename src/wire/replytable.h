#pragma once
// A receive handler as a list of tests, each with its own small handler, tried in order; the
// first test that matches runs its handler and no other:
//
//     table.word(QByteArrayLiteral("YZJG"), [this](const wire::Reply &r) { takeLoginResult(r); })
//          .prefix(QByteArrayLiteral("QQXZWJ"), [this](const wire::Reply &r) { takeHeader(r); })
//          .when(wire::isNoUpdateReply, [this](const wire::Reply &r) { takeNoUpdate(r); });
//     table.dispatch(wire::fetchArrival(arrival, true));
//
// The order is the order of the window's own tests: a reply that two tests would take goes to
// the earlier one, as it always has.
#include "wire/serverconnection.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>
#include <vector>

namespace wire {

// One arrival as a handler sees it. The fields (the text split at "≌", field 1 the word) are
// split on first use only: a download chunk is binary and large, and is never split.
class Reply {
public:
    explicit Reply(const FetchedArrival &arrival) : arrival_(arrival) {}

    const QByteArray &text() const { return arrival_.text; }   // up to the first zero byte
    const QByteArray &bytes() const { return arrival_.bytes; } // the whole message
    const QList<QByteArray> &fields() const;
    // Field n counted from 1 (1 is the word); empty when the reply is shorter.
    QByteArray field(int n) const;
    qsizetype fieldCount() const { return fields().size(); }

private:
    const FetchedArrival &arrival_;
    mutable std::optional<QList<QByteArray>> fields_;
};

class ReplyTable {
public:
    using Handler = std::function<void(const Reply &)>;

    // Field 1 equal to `word`, byte for byte.
    ReplyTable &word(const QByteArray &word, Handler handler);
    // The message's leading bytes equal to `leading` ("QQXZWJ", the download chunk marker).
    ReplyTable &prefix(const QByteArray &leading, Handler handler);
    // Any other test: on the split fields, the text or the bytes.
    ReplyTable &when(std::function<bool(const Reply &)> test, Handler handler);
    ReplyTable &when(bool (*fieldsTest)(const QList<QByteArray> &), Handler handler);
    ReplyTable &when(bool (*textTest)(const QByteArray &), Handler handler);

    // Runs the handler of the first entry that matches; false when none did. An arrival that
    // was not accepted matches nothing.
    bool dispatch(const FetchedArrival &arrival) const;

    qsizetype size() const { return qsizetype(entries_.size()); }

private:
    struct Entry {
        std::function<bool(const Reply &)> test;
        Handler handler;
    };
    std::vector<Entry> entries_;
};

} // namespace wire

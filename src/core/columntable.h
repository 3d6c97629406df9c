#pragma once
// The column tree the server sends after a login: each column with its level and parent, in the
// server's order. The session keeps it; the submission window builds its pickers from it.
#include <QString>

namespace core {

struct ColumnEntry {
    QString columnName;
    QString levelMark; // "1" for a first-level column
    QString parentName;
    bool operator==(const ColumnEntry &) const = default;
};

constexpr int kColumnTableSize = 500;

} // namespace core

#include "core/gridsort.h"

#include "platform/grid.h"

#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <cmath>

namespace core {

namespace {

constexpr double epsilon = 1e-7;

int findTextPosition(const QStringList &s, const QString &key, Qt::CaseSensitivity cs)
{
    const int b = int(s.size());
    if (QString::compare(key, s.first(), cs) < 0)
        return 1;
    if (QString::compare(key, s.last(), cs) >= 0)
        return b + 1;
    int lo = 1;
    int hi = b;
    for (;;) {
        if (hi - lo <= 1)
            return lo + 1;
        const int mid = (lo + hi) / 2;
        const QString &probe = s.at(mid - 1);
        if (key == probe)
            return mid + 1;
        if (QString::compare(key, probe, cs) <= 0)
            hi = mid;
        else
            lo = mid;
    }
}

int findNumberPosition(const QStringList &s, const QString &key)
{
    const int b = int(s.size());
    const double v = key.toDouble();
    if (v - s.first().toDouble() < -epsilon)
        return 1;
    if (v - s.last().toDouble() >= -epsilon)
        return b + 1;
    int lo = 1;
    int hi = b;
    for (;;) {
        if (hi - lo <= 1)
            return lo + 1;
        const int mid = (lo + hi) / 2;
        const double d = v - s.at(mid - 1).toDouble();
        if (std::fabs(d) <= epsilon)
            return mid + 1;
        if (d > epsilon)
            lo = mid;
        else
            hi = mid;
    }
}

} // namespace

int findInsertPosition(const QStringList &sortedKeys, const QString &key, int compareKind, bool caseSensitive)
{
    if (sortedKeys.isEmpty())
        return 1;
    if (compareKind == 0)
        return findNumberPosition(sortedKeys, key);
    return findTextPosition(sortedKeys, key, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

QList<int> sortedRowOrder(const QStringList &keys, int compareKind, bool caseSensitive, int direction)
{
    QStringList sorted;
    QList<int> order;
    sorted.reserve(keys.size());
    order.reserve(keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        const int p = findInsertPosition(sorted, keys.at(i), compareKind, caseSensitive);
        sorted.insert(p - 1, keys.at(i));
        order.insert(p - 1, i);
    }
    if (direction != 1)
        std::reverse(order.begin(), order.end());
    return order;
}

int sortGridByColumn(platform::Grid *grid, int column, int compareKind, bool caseSensitive, int direction,
                     std::optional<int> givenRowCount, std::optional<int> givenColumnCount)
{
    QElapsedTimer clock;
    clock.start();
    if (!grid)
        return -1;
    // Counts beyond the grid would read empty cells and write rows that do not exist, losing the
    // texts that moved there.
    const int columnCount = std::min(givenColumnCount.value_or(grid->gridColumnCount()), grid->gridColumnCount());
    if (column < 0 || column >= columnCount)
        return -1;
    const int rowCount = std::min(givenRowCount.value_or(grid->gridRowCount()), grid->gridRowCount());
    if (rowCount <= 0)
        return -1;

    const int n = rowCount - 1;
    QStringList keys;
    keys.reserve(n);
    for (int i = 1; i <= n; ++i)
        keys << grid->cellText(i, column);
    const QList<int> order = sortedRowOrder(keys, compareKind, caseSensitive, direction);

    // Every read ends before the first write.
    QList<QStringList> snapshot;
    snapshot.reserve(n);
    for (int j = 0; j < n; ++j) {
        QStringList row;
        row.reserve(columnCount);
        for (int k = 0; k < columnCount; ++k)
            row << grid->cellText(order.at(j) + 1, k);
        snapshot << row;
    }
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < columnCount; ++k)
            grid->setCellText(j + 1, k, snapshot.at(j).at(k));
    return int(clock.elapsed());
}

} // namespace core

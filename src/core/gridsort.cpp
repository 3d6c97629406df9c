#include "core/gridsort.h"

#include "platform/grid.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace core {

namespace {

constexpr double kEpsilon = 1e-7;

// The place (1 … count + 1) of one key among the `count` keys placed before it, by the search the
// lists have always sorted with. `placed` tells how the key stands to the placed key at place p:
//   inFront(p): the key goes in front of it (the test against the first key);
//   behind(p):  the key goes behind it (the test against the last key);
//   probe(p):   0 when the key equals it (the key then goes right after it, even inside a run of
//               equal keys), < 0 when the search goes on below it, > 0 above it.
template <typename Placed>
int findInsertPosition(int count, const Placed &placed)
{
    if (count == 0)
        return 1;
    if (placed.inFront(1))
        return 1;
    if (placed.behind(count))
        return count + 1;
    int lo = 1;
    int hi = count;
    for (;;) {
        if (hi - lo <= 1)
            return lo + 1;
        const int mid = (lo + hi) / 2;
        const int c = placed.probe(mid);
        if (c == 0)
            return mid + 1;
        if (c < 0)
            hi = mid;
        else
            lo = mid;
    }
}

// ---- keys that are plainly equal or plainly apart ----
//
// Then the placed keys always stand in key order, and how a key stands to the placed key at
// place p follows from two counts: the placed keys below it (places 1 … below) and those equal
// to it (the places right after those). No placed key needs to be looked at, and the places
// found are turned into the final order at the end.

struct KeyRun {
    int below;
    int equal;
    bool inFront(int p) const { return p > below + equal; }
    bool behind(int p) const { return p <= below + equal; }
    int probe(int p) const { return p <= below ? 1 : (p <= below + equal ? 0 : -1); }
};

// Each key's class, from 0: keys of one class are equal, a lower class sorts below a higher one.
struct KeyClasses {
    std::vector<int> of;
    int count = 0;
};

// Nothing when some keys are neither plainly equal nor plainly apart: numbers that are not finite
// or closer than 1e-7 without being the same (equality within 1e-7 does not carry over from one
// pair to the next), texts that compare equal without case but differ in case (a probe finds
// such a key equal only when it is the very same text). Their order depends on which of them
// the search happens to probe, so those keys are placed one by one.
std::optional<KeyClasses> keyClasses(const QStringList &keys, const std::vector<double> &numbers, CompareAs compareAs,
                                     Qt::CaseSensitivity cs)
{
    const int n = int(keys.size());
    std::vector<int> byKey(static_cast<size_t>(n));
    std::iota(byKey.begin(), byKey.end(), 0);
    KeyClasses classes;
    classes.of.resize(size_t(n));
    if (compareAs == CompareAs::Numbers) {
        if (!std::all_of(numbers.begin(), numbers.end(), [](double v) { return std::isfinite(v); }))
            return std::nullopt;
        std::sort(byKey.begin(), byKey.end(), [&](int a, int b) { return numbers[size_t(a)] < numbers[size_t(b)]; });
        for (int k = 0; k < n; ++k) {
            if (k > 0) {
                const double lower = numbers[size_t(byKey[size_t(k - 1)])];
                const double upper = numbers[size_t(byKey[size_t(k)])];
                if (upper != lower) {
                    // As the search computes it: a difference that rounds to 1e-7 counts as equal.
                    if (!(upper - lower > kEpsilon))
                        return std::nullopt;
                    ++classes.count;
                }
            }
            classes.of[size_t(byKey[size_t(k)])] = classes.count;
        }
    } else {
        std::sort(byKey.begin(), byKey.end(),
                  [&](int a, int b) { return QString::compare(keys.at(a), keys.at(b), cs) < 0; });
        for (int k = 0; k < n; ++k) {
            if (k > 0) {
                const QString &lower = keys.at(byKey[size_t(k - 1)]);
                const QString &upper = keys.at(byKey[size_t(k)]);
                if (QString::compare(lower, upper, cs) != 0)
                    ++classes.count;
                else if (lower != upper)
                    return std::nullopt;
            }
            classes.of[size_t(byKey[size_t(k)])] = classes.count;
        }
    }
    ++classes.count;
    return classes;
}

// Where each key went when it was placed, key by key: counts per class in a Fenwick tree give
// the placed keys below a key in log n steps.
std::vector<int> placesByClass(const KeyClasses &classes)
{
    const size_t n = classes.of.size();
    const int m = classes.count;
    std::vector<int> tree(size_t(m) + 1, 0);
    std::vector<int> equal(size_t(m), 0);
    std::vector<int> places(n);
    for (size_t i = 0; i < n; ++i) {
        const int c = classes.of[i];
        int below = 0;
        for (int j = c; j > 0; j -= j & -j)
            below += tree[size_t(j)];
        places[i] = findInsertPosition(int(i), KeyRun{below, equal[size_t(c)]});
        for (int j = c + 1; j <= m; j += j & -j)
            ++tree[size_t(j)];
        ++equal[size_t(c)];
    }
    return places;
}

// The final order from the places the keys went to: the last key placed stands where it went;
// without it, the keys before it fill the places left over in the same way. A Fenwick tree over
// the places, each 1 while free, finds the p-th free place in log n steps.
QList<int> orderFromPlaces(const std::vector<int> &places)
{
    const int n = int(places.size());
    std::vector<int> tree(size_t(n) + 1);
    for (int j = 1; j <= n; ++j)
        tree[size_t(j)] = j & -j;
    int top = 1;
    while (top * 2 <= n)
        top *= 2;
    QList<int> order(n);
    for (int i = n - 1; i >= 0; --i) {
        int at = 0;
        int rest = places[size_t(i)];
        for (int step = top; step > 0; step /= 2) {
            if (at + step <= n && tree[size_t(at + step)] < rest) {
                at += step;
                rest -= tree[size_t(at)];
            }
        }
        order[at] = i; // place at + 1
        for (int j = at + 1; j <= n; j += j & -j)
            --tree[size_t(j)];
    }
    return order;
}

// ---- any other keys: placed one by one, as they always were ----

// The rows placed so far in the order of their keys, with the row at a place read and a row
// inserted at a place in log n steps: a tree kept balanced by fixed pseudo-random priorities.
class PlacedRows {
public:
    explicit PlacedRows(int capacity) { nodes_.reserve(size_t(capacity)); }

    int at(int place) const
    {
        int t = root_;
        for (;;) {
            const Node &node = nodes_[size_t(t)];
            const int left = sizeOf(node.left);
            if (place <= left) {
                t = node.left;
            } else if (place == left + 1) {
                return node.row;
            } else {
                place -= left + 1;
                t = node.right;
            }
        }
    }

    void insert(int place, int row)
    {
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 17;
        seed_ ^= seed_ << 5;
        nodes_.push_back({-1, -1, 1, seed_, row});
        const auto [before, after] = split(root_, place - 1);
        root_ = merge(merge(before, int(nodes_.size()) - 1), after);
    }

    QList<int> rows() const
    {
        QList<int> out;
        out.reserve(qsizetype(nodes_.size()));
        std::vector<int> path;
        for (int t = root_; t >= 0 || !path.empty();) {
            if (t >= 0) {
                path.push_back(t);
                t = nodes_[size_t(t)].left;
            } else {
                t = path.back();
                path.pop_back();
                out.append(nodes_[size_t(t)].row);
                t = nodes_[size_t(t)].right;
            }
        }
        return out;
    }

private:
    struct Node {
        int left, right, size;
        quint32 priority;
        int row;
    };

    int sizeOf(int t) const { return t < 0 ? 0 : nodes_[size_t(t)].size; }
    void resize(int t) { nodes_[size_t(t)].size = 1 + sizeOf(nodes_[size_t(t)].left) + sizeOf(nodes_[size_t(t)].right); }

    // The first k rows of the tree t, and the rest.
    std::pair<int, int> split(int t, int k)
    {
        if (t < 0)
            return {-1, -1};
        if (sizeOf(nodes_[size_t(t)].left) >= k) {
            const auto [first, rest] = split(nodes_[size_t(t)].left, k);
            nodes_[size_t(t)].left = rest;
            resize(t);
            return {first, t};
        }
        const auto [first, rest] = split(nodes_[size_t(t)].right, k - sizeOf(nodes_[size_t(t)].left) - 1);
        nodes_[size_t(t)].right = first;
        resize(t);
        return {t, rest};
    }

    int merge(int a, int b)
    {
        if (a < 0)
            return b;
        if (b < 0)
            return a;
        if (nodes_[size_t(a)].priority > nodes_[size_t(b)].priority) {
            nodes_[size_t(a)].right = merge(nodes_[size_t(a)].right, b);
            resize(a);
            return a;
        }
        nodes_[size_t(b)].left = merge(a, nodes_[size_t(b)].left);
        resize(b);
        return b;
    }

    std::vector<Node> nodes_;
    int root_ = -1;
    quint32 seed_ = 2463534242u;
};

struct PlacedTexts {
    const QStringList &keys;
    const PlacedRows &rows;
    const QString &key;
    Qt::CaseSensitivity cs;

    int compareAt(int p) const { return QString::compare(key, keys.at(rows.at(p)), cs); }
    bool inFront(int p) const { return compareAt(p) < 0; }
    bool behind(int p) const { return compareAt(p) >= 0; }
    int probe(int p) const
    {
        const QString &placed = keys.at(rows.at(p));
        if (key == placed)
            return 0;
        return QString::compare(key, placed, cs) <= 0 ? -1 : 1;
    }
};

struct PlacedNumbers {
    const std::vector<double> &numbers;
    const PlacedRows &rows;
    double key;

    double differenceAt(int p) const { return key - numbers[size_t(rows.at(p))]; }
    bool inFront(int p) const { return differenceAt(p) < -kEpsilon; }
    bool behind(int p) const { return differenceAt(p) >= -kEpsilon; }
    int probe(int p) const
    {
        const double d = differenceAt(p);
        if (std::fabs(d) <= kEpsilon)
            return 0;
        return d > kEpsilon ? 1 : -1;
    }
};

QList<int> placeOneByOne(const QStringList &keys, const std::vector<double> &numbers, CompareAs compareAs,
                         Qt::CaseSensitivity cs)
{
    const int n = int(keys.size());
    PlacedRows rows(n);
    for (int i = 0; i < n; ++i) {
        const int place = compareAs == CompareAs::Numbers
                              ? findInsertPosition(i, PlacedNumbers{numbers, rows, numbers[size_t(i)]})
                              : findInsertPosition(i, PlacedTexts{keys, rows, keys.at(i), cs});
        rows.insert(place, i);
    }
    return rows.rows();
}

} // namespace

QList<int> sortedRowOrder(const QStringList &keys, CompareAs compareAs, bool caseSensitive, Qt::SortOrder order)
{
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // A text that is no number counts as 0, the same at every test.
    std::vector<double> numbers;
    if (compareAs == CompareAs::Numbers) {
        numbers.reserve(size_t(keys.size()));
        for (const QString &key : keys)
            numbers.push_back(key.toDouble());
    }
    const std::optional<KeyClasses> classes = keyClasses(keys, numbers, compareAs, cs);
    QList<int> rows = classes ? orderFromPlaces(placesByClass(*classes)) : placeOneByOne(keys, numbers, compareAs, cs);
    if (order == Qt::DescendingOrder)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

int sortGridByColumn(platform::Grid *grid, int column, CompareAs compareAs, bool caseSensitive, Qt::SortOrder order,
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
    QList<int> sources = sortedRowOrder(keys, compareAs, caseSensitive, order);
    for (int &s : sources)
        ++s;
    // Every data cell of the sorted rows is written, also in rows that keep their place.
    if (n > 0)
        grid->moveRowTexts(1, sources, columnCount);
    return int(clock.elapsed());
}

} // namespace core

/*
 * Builds the import grid's drop-down lists and judges each committed cell against the column table
 * and the first-level reviewer list, returning a CellCheck that the window carries out, and
 * rewrites whole columns for the fill-down buttons. Everything here works on copied string lists;
 * nothing touches a grid or the settings file.
 */
#include "submission/gridrules.h"

#include "submission/importrules.h"

#include "core/typedtext.h"

namespace submission {

namespace {
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// An entry counts as first level only when its level mark is exactly "1".
bool isFirstLevel(const core::ColumnEntry &e) { return e.levelMark == QStringLiteral("1"); }

// True when some entry pairs this parent with this name; only the direct parent is compared, so a
// grandparent is never consulted.
bool hasChild(const ColumnTable &table, const QString &parent, const QString &name)
{
    for (const core::ColumnEntry &e : table)
        if (e.parentName == parent && e.columnName == name)
            return true;
    return false;
}

bool hasFirstLevel(const ColumnTable &table, const QString &name)
{
    for (const core::ColumnEntry &e : table)
        if (e.columnName == name && isFirstLevel(e))
            return true;
    return false;
}

// Rejects the value and empties only the offending cell.
CellCheck columnRefused(int column) { return {u("栏目名称必需从列表中选取"), {{column, QString()}}}; }

// Every U+0020 space removed; a full-width space is text here.
QString withoutAsciiSpaces(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char(' '));
    return out;
}
} // namespace

QStringList groupNames()
{
    QStringList names;
    for (int i = 1; i <= 15; ++i)
        names << QString::number(i) + u("组");
    return names;
}

// Column 1 ignores `left`; for columns 2 and 3 an entry matches when its parent name equals `left`
// exactly, so duplicates in the table repeat in the list.
QStringList columnChoices(const ColumnTable &table, int column, const QString &left)
{
    QStringList items;
    if (column == kColumn1) {
        for (const core::ColumnEntry &e : table)
            if (isFirstLevel(e))
                items << e.columnName;
    } else if ((column == kColumn2 || column == kColumn3) && !core::isBlank(left)) {
        for (const core::ColumnEntry &e : table)
            if (e.parentName == left)
                items << e.columnName;
    }
    return items;
}

bool isAcceptedReviewer(const QStringList &firstLevelReviewers, const QString &value)
{
    static const QStringList groups = groupNames();
    // The group test sits inside the loop, so with an empty reviewer list even "3组" is refused.
    for (const QString &name : firstLevelReviewers)
        if (name == value || groups.contains(value))
            return true;
    return false;
}

CellCheck validateEditedCell(const QStringList &row, int gridRow, int column, const ColumnTable &table,
                             const QStringList &firstLevelReviewers)
{
    // The title, permission and path columns and the header row (gridRow 0) pass unchecked.
    if (column < kColumn1 || column > kReviewerColumn || gridRow < 1)
        return {};
    const QString v = row.value(column);
    const QString left = row.value(column - 1);
    if (core::isBlank(v))
        return {};
    switch (column) {
    case kColumn1:
        // Committing a first level again also clears the levels below it.
        if (hasFirstLevel(table, v))
            return {{}, {{kColumn2, QString()}, {kColumn3, QString()}}};
        return columnRefused(kColumn1);
    case kColumn2:
        if (hasChild(table, left, v))
            return {{}, {{kColumn3, QString()}}};
        return columnRefused(kColumn2);
    case kColumn3:
        return hasChild(table, left, v) ? CellCheck{} : columnRefused(kColumn3);
    // checkPublishType may correct the type; the corrected text is written back only when it
    // differs, and its message is shown first.
    case kTypeColumn: {
        const TypeCheck t = checkPublishType(v, row.value(kTitleColumn));
        CellCheck check{t.message, {}};
        if (t.finalType != v)
            check.writes.append({kTypeColumn, t.finalType});
        return check;
    }
    case kReviewerColumn:
        if (!isAcceptedReviewer(firstLevelReviewers, v))
            return {u("指定审核必需从列表中选取"), {{kReviewerColumn, QString()}}};
        // Accepted reviewer: nothing is rewritten, it is saved, and when committed in data row 1
        // it also spreads to all rows.
        return {{}, {}, true, gridRow == 1};
    default:
        return {};
    }
}

QStringList fillDown(const QStringList &cells)
{
    QStringList out = cells;
    // Reads the already updated cell, so one value runs through consecutive blanks: ["A ", "",
    // "B", ""] gives ["A ", "A", "B", "B"]; the source cell itself keeps its spaces.
    for (qsizetype i = 0; i + 1 < out.size(); ++i) {
        const QString above = withoutAsciiSpaces(out.at(i));
        if (!above.isEmpty() && core::isBlank(out.at(i + 1)))
            out[i + 1] = above;
    }
    return out;
}

QStringList copyFirstToAll(const QStringList &cells)
{
    QStringList out = cells;
    // Each copy is taken from the cell just written, so the first value cascades: ["a b", "x",
    // "y"] gives ["a b", "ab", "ab"].
    for (qsizetype i = 0; i + 1 < out.size(); ++i)
        out[i + 1] = withoutAsciiSpaces(out.at(i));
    return out;
}

} // namespace submission

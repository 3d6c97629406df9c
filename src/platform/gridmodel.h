#pragma once
// The cells behind the grid. Each data row is one string holding its cells' texts one after
// another, behind a small table of where each ends, so that a list of a few hundred thousand
// files costs little more than its texts: there is no object per cell, and a row with nothing in
// it no more than an empty string. Text colours are kept per column, only for the columns that
// have one. The titles live apart, as the header's data. Rows and columns count from 0 here, as
// the view counts them; the grid translates.
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace platform {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The cell editors store their text through here.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // New rows and columns are empty and uncoloured; the others keep their cells.
    void setRows(int rows);
    void setColumns(int columns);

    // Cells inside the model only; the grid checks the bounds. A text read is valid until the
    // row is next written. `notify` false leaves telling the view to the caller (cellsChanged),
    // for writes of many cells at once.
    QStringView text(int row, int column) const;
    void setText(int row, int column, QStringView text, bool notify);
    // Columns 0 … texts.size() - 1 of one row at once.
    void setRowTexts(int row, std::span<const QStringView> texts, bool notify);
    std::optional<quint32> colour(int row, int column) const;
    void setColour(int row, int column, quint32 bgr, bool notify);

    const QString &title(int column) const { return titles_.at(column); }
    void setTitle(int column, const QString &title);
    std::optional<quint32> titleColour(int column) const;
    void setTitleColour(int column, quint32 bgr);

    // Rows firstRow + j take the texts of columns 0 … columns - 1 that rows sources[j] held;
    // colours stay. sources must be a permutation of firstRow … firstRow + sources.size() - 1.
    // The view is not told.
    void moveRowTexts(int firstRow, const QList<int> &sources, int columns);

    // Tells the view that cells of rows top … bottom changed.
    void cellsChanged(int top, int bottom);

private:
    // A row's string is the end of each cell's text (two UTF-16 units each, low half first),
    // then the texts; a row whose cells are all empty is the null string.
    static QString packed(std::span<const QStringView> cells);
    QStringView cell(const QString &row, int column) const;
    // The row's cells, with columns 0 … replaced.size() - 1 replaced, packed again.
    QString replaced(int row, std::span<const QStringView> replaced) const;

    int rows_ = 0;
    int columns_ = 0;
    QList<QString> texts_;            // one string per row
    QList<QList<quint32>> colours_;   // per column: empty, or one colour value (or none) per row
    QList<QString> titles_;
    QList<quint32> titleColours_;
};

} // namespace platform

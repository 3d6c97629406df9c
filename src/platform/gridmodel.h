#pragma once
// The cells behind the grid. Each data cell is one text and one text colour in flat arrays, so a
// list of a few hundred thousand files costs little more than its texts, and an empty cell no
// more than its slot: there is no object per cell. The titles live apart, as the header's data.
// Rows and columns count from 0 here, as the view counts them; the grid translates.
#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <optional>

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

    // Cells inside the model only; the grid checks the bounds. `notify` false leaves telling the
    // view to the caller (cellsChanged), for writes of many cells at once.
    const QString &text(int row, int column) const { return texts_.at(at(row, column)); }
    void setText(int row, int column, const QString &text, bool notify);
    std::optional<quint32> colour(int row, int column) const;
    void setColour(int row, int column, quint32 bgr, bool notify);

    QString title(int column) const { return titles_.value(column); }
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
    qsizetype at(int row, int column) const { return qsizetype(row) * columns_ + column; }
    void reshape(int rows, int columns);

    int rows_ = 0;
    int columns_ = 0;
    QList<QString> texts_;    // rows_ × columns_, row by row
    QList<quint32> colours_;  // the same cells: a Windows colour value, or kNoColour
    QList<QString> titles_;
    QList<quint32> titleColours_;
};

} // namespace platform

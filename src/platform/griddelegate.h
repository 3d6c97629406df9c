#pragma once
// The grid's cell editors: none in read-only columns, a drop-down list in drop-down columns,
// the usual line edit elsewhere.
#include <QStyledItemDelegate>

namespace platform {

class Grid;

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(Grid *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    Grid *grid_;
};

} // namespace platform

#pragma once

// The rows of a ListView. A row either reads its cells from the RowSource the list was
// filled from (SetRows) or holds texts of its own (rows inserted one by one, and a source's
// row once a cell of it is written). Appended rows stay pending (invisible to the view)
// until Flush(), which announces them all in one insertion.

#include <QAbstractTableModel>
#include <QList>
#include <QPixmap>
#include <QStringList>

#include <memory>
#include <vector>

#include "toolkit/RowSource.h"

namespace tk {

class ListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Every row, pending ones included.
    int Size() const { return int(values_.size()); }
    int Columns() const { return int(captions_.size()); }
    void SetColumns(const QStringList& captions);
    QString Caption(int column) const { return captions_.value(column); }
    void SetIcons(const QList<QPixmap>& icons);

    // Replaces every row with the source's rows, each with the icon.
    void SetRows(std::shared_ptr<const RowSource> source, int icon);
    int Append(int icon, int value);
    int Insert(int at, int icon, int value);
    void Remove(int row);
    // Removes the given rows (ascending, no repeats) in one pass per run of neighbours.
    void RemoveRows(const QList<int>& rows);
    void Clear();
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    int Value(int row) const;
    int Icon(int row) const;
    bool ValidRow(int row) const { return row >= 0 && row < Size(); }

    void Flush();

private:
    void ScheduleFlush();
    // A row's own texts, made from its source row on first need.
    std::vector<QString>& OwnCells(int row);

    QStringList captions_;
    std::shared_ptr<const RowSource> source_;
    // Per row: >= 0 its row in source_, < 0 the own texts at own_[-1 - ref].
    std::vector<int> refs_;
    std::vector<std::vector<QString>> own_;
    std::vector<int> values_;
    std::vector<int> icons_;
    QList<QPixmap> pictures_;
    int committed_ = 0;
    bool flushScheduled_ = false;
};

} // namespace tk

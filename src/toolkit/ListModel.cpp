/*
 * Serves a flat table to its view from parallel per-row vectors of cell references, values and
 * icons, which change together so that one row index fits all three. The view sees only the first
 * committed_ rows; Append() lets Size() run ahead, and Flush() closes the gap with one insertion.
 * Cell() follows the sign of a row's reference, either to the shared source or to the row's own
 * texts, and SetCell() first turns a source row into one with its own texts.
 */
#include "toolkit/ListModel.h"
#include "toolkit/ListView.h"

#include <QSize>
#include <QTimer>

namespace tk {

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is itself a row, and rows of a flat table have no children.
    return parent.isValid() ? 0 : committed_;
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columns();
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= committed_ || index.column() >= Columns())
        return {};
    const auto row = size_t(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        const QString text = Cell(index.row(), index.column());
        if (!text.contains(u'\n') && !text.contains(u'\r'))
            return text;
        // One line per row: line breaks show as spaces.
        return QString(text)
            .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
            .replace(u'\n', u' ')
            .replace(u'\r', u' ');
    }
    case Qt::DecorationRole:
        // An icon number outside the picture list, such as -1, draws nothing.
        if (index.column() == 0 && icons_[row] >= 0 && icons_[row] < pictures_.size())
            return pictures_[icons_[row]];
        return {};
    case Qt::SizeHintRole:
        return QSize(0, ListView::RowHeight);
    default:
        return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return captions_.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ListModel::SetColumns(const QStringList& captions)
{
    Flush();
    beginResetModel();
    captions_ = captions;
    // Own texts keep their column positions: added columns start empty, dropped ones lose their
    // text. Rows still read from the source need no change.
    for (auto& cells : own_)
        cells.resize(size_t(captions.size()));
    endResetModel();
}

void ListModel::SetIcons(const QList<QPixmap>& icons)
{
    pictures_ = icons;
    if (committed_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(committed_ - 1, 0), {Qt::DecorationRole});
}

void ListModel::ScheduleFlush()
{
    if (flushScheduled_)
        return;
    flushScheduled_ = true;
    // The zero timer fires once control returns to the event loop, so a thousand appends in one
    // handler reach the view as one insertion.
    QTimer::singleShot(0, this, &ListModel::Flush);
}

void ListModel::Flush()
{
    flushScheduled_ = false;
    if (committed_ >= Size())
        return;
    // With 3 rows committed and 5 held, rows 3 to 4 are announced. committed_ may change only
    // between the begin and end calls, since it is what rowCount() reports.
    beginInsertRows(QModelIndex(), committed_, Size() - 1);
    committed_ = Size();
    endInsertRows();
}

void ListModel::SetRows(std::shared_ptr<const RowSource> source, int icon)
{
    beginResetModel();
    // A null source counts as one without rows and empties the list.
    const int count = source ? source->RowCount() : 0;
    source_ = std::move(source);
    own_.clear();
    refs_.resize(size_t(count));
    values_.resize(size_t(count));
    icons_.assign(size_t(count), icon);
    for (int i = 0; i < count; ++i) {
        refs_[size_t(i)] = i;
        // Values are copied now, while cell texts are asked of the source only when read.
        values_[size_t(i)] = source_->RowValue(i);
    }
    committed_ = count;
    flushScheduled_ = false;
    endResetModel();
}

// The returned reference holds only until own_ grows again, so use it before adding another row.
std::vector<QString>& ListModel::OwnCells(int row)
{
    int& ref = refs_[size_t(row)];
    if (ref < 0)
        return own_[size_t(-1 - ref)];
    std::vector<QString> cells(static_cast<size_t>(Columns()));
    for (int c = 0; c < Columns(); ++c)
        cells[size_t(c)] = source_->CellText(ref, c);
    own_.push_back(std::move(cells));
    // own_ has already grown here: the first slot gives -1 and the third -3, which -1 - ref turns
    // back into 0 and 2.
    ref = -int(own_.size());
    return own_.back();
}

int ListModel::Append(int icon, int value)
{
    values_.push_back(value);
    icons_.push_back(icon);
    own_.emplace_back(size_t(Columns()));
    refs_.push_back(-int(own_.size()));
    ScheduleFlush();
    return Size() - 1;
}

int ListModel::Insert(int at, int icon, int value)
{
    if (at < 0 || at >= Size())
        return Append(icon, value);
    // Pending rows must be announced first, or setting committed_ to Size() below would count rows
    // the view never heard of.
    Flush();
    beginInsertRows(QModelIndex(), at, at);
    values_.insert(values_.begin() + at, value);
    icons_.insert(icons_.begin() + at, icon);
    own_.emplace_back(size_t(Columns()));
    refs_.insert(refs_.begin() + at, -int(own_.size()));
    committed_ = Size();
    endInsertRows();
    return at;
}

void ListModel::Remove(int row)
{
    if (!ValidRow(row))
        return;
    Flush();
    beginRemoveRows(QModelIndex(), row, row);
    values_.erase(values_.begin() + row);
    icons_.erase(icons_.begin() + row);
    // The row's own texts stay in own_, because erasing them would shift the slots other rows
    // refer to. SetRows() and Clear() drop them.
    refs_.erase(refs_.begin() + row);
    committed_ = Size();
    endRemoveRows();
}

void ListModel::RemoveRows(const QList<int>& rows)
{
    Flush();
    // From the last run up, so the rows above keep their indices; a run of neighbours is one
    // erase, which keeps removing a long selection from a long list linear.
    qsizetype end = rows.size();
    // For rows 2, 3, 4 and 8 the first pass removes 8 and the second removes 2 to 4 together.
    while (end > 0) {
        qsizetype begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1)
            --begin;
        const int first = rows[begin];
        const int last = rows[end - 1];
        end = begin;
        if (!ValidRow(first) || !ValidRow(last))
            continue;
        beginRemoveRows(QModelIndex(), first, last);
        values_.erase(values_.begin() + first, values_.begin() + last + 1);
        icons_.erase(icons_.begin() + first, icons_.begin() + last + 1);
        refs_.erase(refs_.begin() + first, refs_.begin() + last + 1);
        committed_ = Size();
        endRemoveRows();
    }
}

void ListModel::Clear()
{
    beginResetModel();
    // The memory goes too: a cleared list of 100,000 rows should not hold their room.
    values_ = std::vector<int>();
    icons_ = std::vector<int>();
    refs_ = std::vector<int>();
    own_ = std::vector<std::vector<QString>>();
    source_.reset();
    committed_ = 0;
    endResetModel();
}

QString ListModel::Cell(int row, int column) const
{
    if (!ValidRow(row) || column < 0 || column >= Columns())
        return {};
    const int ref = refs_[size_t(row)];
    return ref >= 0 ? source_->CellText(ref, column) : own_[size_t(-1 - ref)][size_t(column)];
}

void ListModel::SetCell(int row, int column, const QString& text)
{
    if (!ValidRow(row) || column < 0 || column >= Columns())
        return;
    OwnCells(row)[size_t(column)] = text;
    // A pending row needs no signal; the view reads its texts after Flush() inserts it.
    if (row < committed_)
        Q_EMIT dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

int ListModel::Value(int row) const
{
    return ValidRow(row) ? values_[size_t(row)] : 0;
}

int ListModel::Icon(int row) const
{
    return ValidRow(row) ? icons_[size_t(row)] : -1;
}

} // namespace tk

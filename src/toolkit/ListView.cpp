/*
 * Shows a ListModel as a flat, row-selecting list and wraps Qt's model indices in plain row and
 * column numbers. Row and cell calls pass straight to the model, which may hold appended rows back
 * for a while; selecting rows and showing the widget therefore call Flush() first. Double clicks
 * and the Enter key both end in itemActivated. Column widths use 0 for a hidden column throughout,
 * in the getters, the setters and the text form.
 */
#include "toolkit/ListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

#include "toolkit/KeyCodes.h"
#include "toolkit/ListModel.h"

namespace tk {

ListView::ListView(QWidget* parent) : QTreeView(parent), Control(this), model_(new ListModel(this))
{
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    // Lets the view measure one row and use that height for all, which suits the model's fixed
    // size hint and keeps long lists quick.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setIconSize(QSize(16, 16));
    header()->setStretchLastSection(false);
    // Lets a column be as narrow as 1 pixel; SetColumnWidth() hides those of 0 or less.
    header()->setMinimumSectionSize(1);
    header()->setSectionsMovable(false);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT itemActivated(index.row());
    });
}

ListView::~ListView() = default;

void ListView::SetColumns(const QStringList& captions, const QList<int>& widths)
{
    model_->SetColumns(captions);
    // The model must have its columns before this loop, since SetColumnWidth() ignores a column
    // beyond ColumnCount(). A caption without a width gets 100 pixels.
    for (int c = 0; c < captions.size(); ++c)
        SetColumnWidth(c, widths.value(c, 100));
}

int ListView::ColumnCount() const
{
    return model_->Columns();
}

QString ListView::ColumnCaption(int column) const
{
    return model_->Caption(column);
}

int ListView::ColumnWidth(int column) const
{
    if (column < 0 || column >= ColumnCount() || isColumnHidden(column))
        return 0;
    return columnWidth(column);
}

void ListView::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= ColumnCount())
        return;
    if (width <= 0) {
        setColumnHidden(column, true);
        return;
    }
    setColumnHidden(column, false);
    setColumnWidth(column, width);
}

QString ListView::ColumnsText() const
{
    QStringList parts;
    // A hidden column is written with width 0, as in "Name:120;Id:0", so SetColumnsText() hides it
    // again.
    for (int c = 0; c < ColumnCount(); ++c)
        parts << ColumnCaption(c) + u':' + QString::number(ColumnWidth(c));
    return parts.join(u';');
}

void ListView::SetColumnsText(const QString& text)
{
    QStringList captions;
    QList<int> widths;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        // The last colon splits the part, so "a:b:50" is caption "a:b" with width 50.
        const qsizetype colon = part.lastIndexOf(u':');
        captions << (colon < 0 ? part : part.left(colon)).trimmed();
        // No colon means 100 pixels. Text after the colon that is not a number converts to 0,
        // which hides the column.
        widths << (colon < 0 ? 100 : part.mid(colon + 1).trimmed().toInt());
    }
    SetColumns(captions, widths);
}

bool ListView::HeaderVisible() const
{
    return !isHeaderHidden();
}

void ListView::SetHeaderVisible(bool visible)
{
    setHeaderHidden(!visible);
}

void ListView::SetIcons(const QList<QPixmap>& icons)
{
    model_->SetIcons(icons);
}

void ListView::Clear()
{
    model_->Clear();
}

void ListView::SetRows(std::shared_ptr<const RowSource> source, int iconIndex)
{
    model_->SetRows(std::move(source), iconIndex);
}

int ListView::RowCount() const
{
    // Counts pending rows too, so a row just appended is included before the view shows it.
    return model_->Size();
}

int ListView::InsertRow(int iconIndex, int value, int at)
{
    // A position outside the present rows, such as -1, appends; the new row then stays pending
    // until the next flush.
    return model_->Insert(at, iconIndex, value);
}

void ListView::RemoveRow(int row)
{
    model_->Remove(row);
}

void ListView::RemoveRows(const QList<int>& rows)
{
    model_->RemoveRows(rows);
}

QString ListView::CellText(int row, int column) const
{
    return model_->Cell(row, column);
}

void ListView::SetCellText(int row, int column, const QString& text)
{
    model_->SetCell(row, column, text);
}

int ListView::RowValue(int row) const
{
    return model_->Value(row);
}

int ListView::RowIcon(int row) const
{
    return model_->Icon(row);
}

int ListView::CurrentRow() const
{
    const QItemSelectionModel* selection = selectionModel();
    const QModelIndex current = currentIndex();
    // The current row can be unselected, for instance after a Ctrl+click on it. Then the topmost
    // selected row is given instead, or -1 when there is none.
    if (current.isValid() && selection->isRowSelected(current.row(), QModelIndex()))
        return current.row();
    const QList<int> selected = SelectedRows();
    return selected.isEmpty() ? -1 : selected.first();
}

void ListView::SetCurrentRow(int row)
{
    // A pending row has no valid model index yet, so it could not be made current without this.
    Flush();
    if (!model_->ValidRow(row)) {
        // Drops the current index as well as the selection, so CurrentRow() then gives -1.
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = model_->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index);
}

QList<int> ListView::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row();
    // Qt gives the selected rows in no set order; RemoveRows() needs them ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ListView::SelectRows(const QList<int>& rows)
{
    Flush();
    QItemSelection selection;
    for (int row : rows)
        if (model_->ValidRow(row))
            selection.select(model_->index(row, 0), model_->index(row, ColumnCount() - 1));
    // Replaces the earlier selection, so an empty list of rows clears it.
    selectionModel()->select(selection,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!rows.isEmpty() && model_->ValidRow(rows.first()))
        selectionModel()->setCurrentIndex(model_->index(rows.first(), 0),
                                          QItemSelectionModel::NoUpdate);
}

bool ListView::SetBackgroundPicture(const QString& path)
{
    QPixmap picture;
    const bool ok = picture.load(path);
    // A file that fails to load removes the picture shown before.
    SetBackgroundPicture(ok ? picture : QPixmap());
    return ok;
}

void ListView::SetBackgroundPicture(const QPixmap& picture)
{
    background_ = picture;
    viewport()->update();
}

QColor ListView::TextColor() const
{
    return palette().color(QPalette::Text);
}

void ListView::SetTextColor(const QColor& color)
{
    QPalette p = palette();
    // The model gives no colour per cell, so this palette entry colours the text of unselected
    // rows.
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

void ListView::Flush()
{
    model_->Flush();
}

void ListView::paintEvent(QPaintEvent* event)
{
    // The painter lives in this block so that it ends before the base class opens its own on the
    // viewport. The picture goes first, as the rows are drawn over it.
    if (!background_.isNull()) {
        // The tiles scroll with the rows, so a stripe stays with its row.
        QPainter p(viewport());
        // Scrolled down 40 pixels, the pattern starts 40 pixels above the viewport's top edge.
        p.setBrushOrigin(-horizontalOffset(), -verticalOffset());
        p.fillRect(viewport()->rect(), QBrush(background_));
    }
    QTreeView::paintEvent(event);
}

void ListView::keyPressEvent(QKeyEvent* event)
{
    const int code = WindowsKeyCode(*event);
    if (code != 0)
        Q_EMIT keyPressed(code);
    if (code == key::Enter) {
        // Read after keyPressed has been emitted, because a slot may have moved the current row or
        // removed rows.
        const QModelIndex current = currentIndex();
        if (current.isValid())
            Q_EMIT itemActivated(current.row());
        // Enter stops here even without a current row, so neither the base class nor a parent
        // widget handles it again.
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ListView::showEvent(QShowEvent* event)
{
    // Rows appended while the list was hidden are there for the first paint, without waiting for
    // the timer.
    Flush();
    QTreeView::showEvent(event);
}

} // namespace tk

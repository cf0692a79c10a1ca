#pragma once

// A report-style list: rows of text cells with an icon in the first column and an integer
// value per row. Rows live in a columnar model; appended rows reach the view in batches
// (at the next event-loop turn, or before any call that needs the view), so a fill of
// 100,000 rows costs one insertion notice instead of 100,000.

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QTreeView>

#include <memory>

#include "toolkit/Control.h"
#include "toolkit/RowSource.h"

namespace tk {

class ListModel;

class ListView final : public QTreeView, public Control {
    Q_OBJECT
    TK_CONTROL_PROPERTIES
    // "caption:width;caption:width;..." — lets a layout declare its columns.
    Q_PROPERTY(QString columns READ ColumnsText WRITE SetColumnsText)
    Q_PROPERTY(bool headerShown READ HeaderVisible WRITE SetHeaderVisible)

public:
    static constexpr int RowHeight = 20;

    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // Columns. Setting them clears nothing but the old column layout.
    void SetColumns(const QStringList& captions, const QList<int>& widths);
    int ColumnCount() const;
    QString ColumnCaption(int column) const;
    // A width of 0 hides the column.
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    QString ColumnsText() const;
    void SetColumnsText(const QString& text);
    bool HeaderVisible() const;
    void SetHeaderVisible(bool visible);

    // The pictures that icon indexes refer to.
    void SetIcons(const QList<QPixmap>& icons);

    // Rows.
    void Clear();
    // Replaces every row with the rows of `source`, each with the icon; their cells are read
    // when painted or asked for. Writing a cell gives that row texts of its own.
    void SetRows(std::shared_ptr<const RowSource> source, int iconIndex);
    int RowCount() const;
    // Inserts a row before `at` (-1 or RowCount() appends) and gives its index.
    int InsertRow(int iconIndex, int value, int at = -1);
    void RemoveRow(int row);
    // Removes several rows given by their present indices, ascending.
    void RemoveRows(const QList<int>& rows);
    QString CellText(int row, int column) const;
    void SetCellText(int row, int column, const QString& text);
    int RowValue(int row) const;
    int RowIcon(int row) const;

    // The current row, -1 for none. Setting it also selects that row alone.
    int CurrentRow() const;
    void SetCurrentRow(int row);
    // Every selected row, ascending.
    QList<int> SelectedRows() const;
    void SelectRows(const QList<int>& rows);

    // Tiled behind the rows, which then draw no background of their own. A file that
    // cannot be read removes the picture; returns whether it was read.
    bool SetBackgroundPicture(const QString& path);
    void SetBackgroundPicture(const QPixmap& picture);
    QPixmap BackgroundPicture() const { return background_; }

    QColor TextColor() const;
    void SetTextColor(const QColor& color);

    // Makes every pending row visible to the view now.
    void Flush();

Q_SIGNALS:
    // Double-click or Enter on a row.
    void itemActivated(int row);
    void keyPressed(int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ListModel* model_;
    QPixmap background_;
};

} // namespace tk

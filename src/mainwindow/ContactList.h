#pragma once

// The contact list of the main window: the full reload, the row writer the editor and the
// search share, the group filter, the two column choosers and the header drop-downs.

#include "index/ContactIndex.h"
#include "store/ChoiceList.h"
#include "toolkit/RowSource.h"

#include <vector>

class AdoRecordset;
class MainWindow;

namespace tk {
class ComboBox;
class ListView;
} // namespace tk

// Reloads every contact (ordered by name) and refills the group filter, the editor's group,
// identity type and company type lists. Nothing while logged out. A query that fails empties
// the list and shows ContactListFailedMessage() instead of an empty address book.
// A query that could not read because another program keeps the database locked shows
// DatabaseBusyMessage() instead.
void FillContactList(MainWindow& window);
QString ContactListFailedMessage();
// Said when the contacts cannot be read because another program keeps the database locked.
QString DatabaseBusyMessage();
// The same on the live main window, if there is one.
void FillContactList();

// Writes the current row of `recordset` into the list: appends a new last row (icon 0, row
// value 编号) when `row` is -1, otherwise rewrites the cells of that row.
void AddListRow(tk::ListView& list, const AdoRecordset& recordset, int row = -1);

// Contacts kept in LoadedContacts() as the rows of a list, by 编号: list column i + 1 shows
// the text of columns[i]. A contact no longer kept shows empty cells.
class ContactRows final : public tk::RowSource {
public:
    ContactRows(std::vector<int> ids, std::vector<ContactColumn> columns)
        : ids_(std::move(ids)), columns_(std::move(columns))
    {}
    int RowCount() const override { return static_cast<int>(ids_.size()); }
    int RowValue(int row) const override { return ids_[static_cast<std::size_t>(row)]; }
    QString CellText(int row, int column) const override;

private:
    std::vector<int> ids_;
    std::vector<ContactColumn> columns_;
};

// The contacts of these 编号, in this order, as the rows of the contact list (icon 0,
// cells 1 to 8 as AddListRow writes them).
void ShowContactRows(tk::ListView& list, std::vector<int> ids);

// Opens the combo box's drop-down list as a click on it would.
void OpenDropDown(tk::ComboBox& box);
// The same, opening on the item of that text (on none when no item has it) rather than on
// whichever item the box last held: the list shows the value that stands beside it.
void OpenDropDown(tk::ComboBox& box, const QString& current);
// The item of a search-type list that a type caption names: the caption without its "：".
QString SearchTypeItem(const QString& caption);

// Group filter: item 0 ("全部") lists every contact, any other item the members of that
// group, by name. Nothing while logged out; a failed query is reported as above.
void FilterByGroup(MainWindow& window, int index);

// Column choosers: phone item 0 电话 / 1 公司电话; mobile item 0 手机 / 1 传真 / 2 公司传真.
void SetPhoneColumn(MainWindow& window, int index);
void SetMobileColumn(MainWindow& window, int index);

// The width a shown phone or mobile column gets.
inline constexpr int ChosenColumnWidth = 130;

// A combo box as the target of the choice-list fills.
class ComboChoiceList final : public ChoiceList {
public:
    explicit ComboChoiceList(tk::ComboBox& box) : box_(box) {}
    void Clear() override;
    void AddItem(const QString& text) override;
    void SetText(const QString& text) override;
    QString ItemText(int index) const override;
    int Count() const override;

private:
    tk::ComboBox& box_;
};

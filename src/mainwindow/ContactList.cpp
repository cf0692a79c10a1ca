#include "mainwindow/ContactList.h"

#include "base/ProgramState.h"
#include "data/MainData.h"
#include "data/ZhCollation.h"
#include "mainwindow/EditorPanel.h"
#include "mainwindow/MainWindow.h"
#include "skin/MessageBoxes.h"
#include "store/ChoiceLists.h"
#include "store/Schema.h"
#include "toolkit/ComboBox.h"
#include "toolkit/Label.h"
#include "toolkit/ListView.h"

#include <unordered_map>

using namespace Qt::StringLiterals;

namespace {

// List columns and the txlsj columns their cells show.
constexpr int kPhoneColumn = 2;
constexpr int kCompanyPhoneColumn = 3;
constexpr int kMobileColumn = 4;

// A query that fails (a damaged file, a lost table) must not look like an empty address
// book: the list is emptied and the user told.
bool QueryOrSay(tk::ListView& list, bool opened)
{
    if (opened)
        return true;
    list.Clear();
    // A lock held by another program is no damage: the user only has to try again later.
    skin::ShowMessage(MainConnection().LastFailureWasLock() ? DatabaseBusyMessage()
                                                            : ContactListFailedMessage());
    return false;
}

void FillFromRecordset(tk::ListView& list, AdoRecordset& recordset)
{
    const int count = recordset.RecordCount();
    list.Clear();
    for (int i = 0; i < count; ++i) {
        AddListRow(list, recordset);
        recordset.MoveNext();
    }
}

} // namespace

QString ContactListFailedMessage()
{
    return u"读取通讯录失败！数据库可能已损坏，请在“备份”面板中用“恢复”从备份文件恢复。"_s;
}

QString DatabaseBusyMessage()
{
    return u"数据库正被其他程序使用，请稍后再试！"_s;
}

QString ContactRows::CellText(int row, int column) const
{
    if (column < 1 || column > static_cast<int>(columns_.size()))
        return QString();
    const std::optional<std::string_view> text = LoadedContacts().TextOf(
        ids_[static_cast<std::size_t>(row)], columns_[static_cast<std::size_t>(column - 1)]);
    return text ? QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())) : QString();
}

void ShowContactRows(tk::ListView& list, std::vector<int> ids)
{
    using C = ContactColumn;
    list.SetRows(
        std::make_shared<ContactRows>(std::move(ids), std::vector<C>{C::xm, C::dh, C::gsdh, C::sj,
                                                                     C::cz, C::gscz, C::fl, C::bz}),
        0);
}

void FillContactList(MainWindow& window)
{
    if (!Program().LoggedIn)
        return;
    // Only what the list, the searches and the choice lists read (the editor and the card
    // read their contact by 编号), in the file's order: the copy in memory sorts by name
    // faster than the engine can.
    AdoRecordset& rs = MainRecordset();
    const bool opened = rs.OpenSql(u"select "_s + ContactIndex::SelectList() + u" from txlsj"_s);
    if (!opened)
        AllContactsChanged();
    ComboChoiceList filter(window.分类选择框());
    ComboChoiceList group(window.添加通讯录框().分组组合框());
    ComboChoiceList idType(window.添加通讯录框().证件类型组合框());
    if (!QueryOrSay(window.通讯录列表框(), opened)) {
        OfferDefaultChoices(filter, group, idType);
        return;
    }
    rs.MoveFirst();
    LoadMainContacts(rs);
    ShowContactRows(window.通讯录列表框(), LoadedContacts().IdsInNameOrder());

    FillGroupList(filter, true);
    FillGroupList(group, false);
    FillIdTypeList(idType);
    ComboChoiceList companyType(window.添加通讯录框().公司类型组合框());
    FillCompanyTypeList(companyType);
}

void FillContactList()
{
    if (MainWindow* window = MainWindow::Instance())
        FillContactList(*window);
}

void AddListRow(tk::ListView& list, const AdoRecordset& recordset, int row)
{
    if (row < 0)
        row = list.InsertRow(0, recordset.GetInteger(u"编号"_s));
    static const char16_t* const columns[] = {u"xm", u"dh",   u"gsdh", u"sj",
                                              u"cz", u"gscz", u"fl",   u"bz"};
    for (int i = 0; i < 8; ++i)
        list.SetCellText(row, i + 1, recordset.GetText(columns[i]));
}

void OpenDropDown(tk::ComboBox& box)
{
    box.ShowDropDown();
}

void OpenDropDown(tk::ComboBox& box, const QString& current)
{
    box.SetCurrentIndex(box.FindItem(current));
    box.ShowDropDown();
}

QString SearchTypeItem(const QString& caption)
{
    return caption.endsWith(u'：') ? caption.chopped(1) : caption;
}

namespace {

// The group filter over the contacts kept in memory: what the statement below finds, in the
// same order.
std::vector<int> GroupMembers(const QString& group)
{
    const ContactIndex& contacts = LoadedContacts();
    const QByteArray utf8 = group.toUtf8();
    const std::string wanted = data::FoldCase(std::string_view(utf8.constData(), utf8.size()));
    // Few spellings, many contacts: each spelling is folded once.
    std::unordered_map<std::string_view, bool> matches;
    std::vector<int> ids;
    for (int i = 0; i < contacts.Count(); ++i) {
        const std::optional<std::string_view> fl = contacts.TextAt(i, ContactColumn::fl);
        if (!fl)
            continue;
        auto [at, added] = matches.try_emplace(*fl, false);
        if (added)
            at->second = data::FoldCase(*fl) == wanted;
        if (at->second)
            ids.push_back(contacts.IdAt(i));
    }
    return ids;
}

} // namespace

void FilterByGroup(MainWindow& window, int index)
{
    if (!Program().LoggedIn)
        return;
    tk::ListView& shown = window.通讯录列表框();
    if (LoadedContactsCurrent()) {
        ShowContactRows(shown, index == 0 ? LoadedContacts().IdsInNameOrder()
                                          : GroupMembers(window.分类选择框().ItemText(index)));
        return;
    }
    AdoRecordset& rs = MainRecordset();
    bool opened = false;
    if (index == 0) {
        opened = rs.OpenSql(u"select * from txlsj"_s + kNameOrder);
    } else {
        // The group travels as a parameter, so any text (quotes included) matches itself;
        // it matches without regard to case, as Jet compared and as the group list merges.
        opened = rs.OpenSql(u"select * from txlsj where foldcase(fl) = foldcase(?)"_s + kNameOrder,
                            {window.分类选择框().ItemText(index)});
    }
    tk::ListView& list = window.通讯录列表框();
    if (!QueryOrSay(list, opened))
        return;
    rs.MoveFirst();
    list.SetVisible(false);
    FillFromRecordset(list, rs);
    list.SetVisible(true);
}

void SetPhoneColumn(MainWindow& window, int index)
{
    tk::ListView& list = window.通讯录列表框();
    if (index == 0) {
        list.SetColumnWidth(kPhoneColumn, ChosenColumnWidth);
        list.SetColumnWidth(kCompanyPhoneColumn, 0);
        window.电话标签().SetCaption(u"电话"_s);
    } else if (index == 1) {
        list.SetColumnWidth(kPhoneColumn, 0);
        list.SetColumnWidth(kCompanyPhoneColumn, ChosenColumnWidth);
        window.电话标签().SetCaption(u"公司电话"_s);
    }
}

void SetMobileColumn(MainWindow& window, int index)
{
    static const char16_t* const captions[] = {u"手机", u"传真", u"公司传真"};
    if (index < 0 || index > 2)
        return;
    tk::ListView& list = window.通讯录列表框();
    for (int i = 0; i < 3; ++i)
        list.SetColumnWidth(kMobileColumn + i, i == index ? ChosenColumnWidth : 0);
    window.手机标签().SetCaption(QString::fromUtf16(captions[index]));
}

void ComboChoiceList::Clear()
{
    box_.Clear();
}

void ComboChoiceList::AddItem(const QString& text)
{
    box_.AddItem(text);
}

void ComboChoiceList::SetText(const QString& text)
{
    box_.SetText(text);
}

QString ComboChoiceList::ItemText(int index) const
{
    return box_.ItemText(index);
}

int ComboChoiceList::Count() const
{
    return box_.Count();
}

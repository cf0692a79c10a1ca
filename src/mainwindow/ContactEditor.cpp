#include "mainwindow/ContactEditor.h"

#include "index/ContactIndex.h"

#include <QDateTime>

#include "base/ProgramState.h"
#include "data/MainData.h"
#include "exchange/ContactCards.h"
#include "mainwindow/ContactCardWindow.h"
#include "mainwindow/ContactList.h"
#include "mainwindow/EditorPanel.h"
#include "mainwindow/MainWindow.h"
#include "skin/MessageBoxes.h"
#include "store/ChoiceLists.h"
#include "store/ContactRecord.h"
#include "store/ContactStore.h"
#include "toolkit/ComboBox.h"
#include "toolkit/ListView.h"

using namespace Qt::StringLiterals;

namespace {

const QString kView = u"查看"_s;

// The list panel is shown (alone or with the search strip).
bool ListShown(const MainWindow& w)
{
    const QString panel = w.CurrentPanel();
    return panel == kView || panel == u"查询"_s;
}

// The list row of a contact: the remembered row while it still holds that contact.
int ListRowOf(const tk::ListView& list, int remembered, int id)
{
    if (remembered >= 0 && remembered < list.RowCount() && list.RowValue(remembered) == id)
        return remembered;
    for (int row = 0; row < list.RowCount(); ++row)
        if (list.RowValue(row) == id)
            return row;
    return -1;
}

// Changing or deleting needs the list shown (else it is brought up), a login and a selected
// row; false after saying which is missing.
bool SelectionReady(MainWindow& w)
{
    if (!ListShown(w)) {
        w.SwitchPanel(kView);
        return false;
    }
    if (!Program().LoggedIn) {
        skin::ShowMessage(u"请先登录！"_s);
        return false;
    }
    if (w.通讯录列表框().CurrentRow() < 0) {
        skin::ShowMessage(u"请选择要修改的联系人！"_s);
        return false;
    }
    return true;
}

// A saved group, identity type or company type is offered at once, as the last item; a new
// group joins the filter too.
void AddChoiceValues(MainWindow& w, const ContactRecord& r)
{
    if (w.添加通讯录框().OfferChoiceValues(r) && w.分类选择框().FindItem(r.fl) < 0)
        w.分类选择框().AddItem(r.fl);
}

} // namespace

void LoadContactForEdit(MainWindow& w)
{
    if (!SelectionReady(w))
        return;
    tk::ListView& list = w.通讯录列表框();
    const int row = list.CurrentRow();
    EditorPanel& editor = w.添加通讯录框();
    editor.Clear();
    Program().CurrentRow = row;
    Program().CurrentContactId = list.RowValue(row);

    AdoRecordset& rs = MainRecordset();
    if (!OpenContact(rs, Program().CurrentContactId)) {
        // A contact that another program's lock keeps from being read is not gone.
        skin::ShowMessage(MainConnection().LastFailureWasLock() ? DatabaseBusyMessage()
                                                                : u"联系人不存在,可能已经删除！"_s);
        return;
    }
    editor.ShowContact(ReadContactRecord(rs));
    w.SwitchPanel(u"修改"_s);
}

void SaveContact(MainWindow& w)
{
    EditorPanel& editor = w.添加通讯录框();
    const QString name = editor.Name();
    if (name.isEmpty()) {
        skin::ShowMessage(u"姓名不能为空，请输入姓名！"_s);
        return;
    }
    // Empty boxes are no birthday, stored as none: a made-up day would travel to every
    // phone as a real one. An impossible birthday (a year left out included) is refused
    // before anything is asked or written, so it can neither be stored as garbage nor turn
    // silently into another day.
    const BirthdayTexts typed = editor.Birthday();
    const bool noBirthday = BirthdayEmpty(typed);
    const std::optional<QDateTime> birthday =
        noBirthday ? std::optional<QDateTime>(QDateTime()) : BirthdayFrom(typed);
    if (!birthday) {
        skin::ShowMessage(u"生日不是有效的日期，请检查年、月、日！"_s);
        return;
    }

    AdoRecordset& rs = MainRecordset();
    const int id = Program().CurrentContactId;
    // A book that another program keeps locked can be neither read nor written: once a read
    // has waited for the lock in vain, the save fails without waiting for it again.
    const auto lockedOut = [] { return MainConnection().LastFailureWasLock(); };
    const QString storedName = id > 0 ? StoredContactName(rs, id) : QString();
    bool locked = id > 0 && storedName.isEmpty() && lockedOut();
    // A contact keeps its own name without a question.
    const bool ownName = id > 0 && storedName == name;
    const int sameNamed = locked || ownName ? 0 : CountContactsNamed(rs, name);
    locked = locked || (sameNamed < 0 && lockedOut());
    if (sameNamed > 0 && !skin::AskConfirm(u"该联系人已存在，是否要再增加相同名字的联系人？"_s))
        return;

    ContactRecord r = editor.TypedContact();
    r.nl = AgeForStorage(r.nl);
    r.srdate = *birthday;
    r.kjj = NameInitials(name);
    const QDateTime now = QDateTime::currentDateTime();
    tk::ListView& list = w.通讯录列表框();
    int savedRow = -1;

    if (id <= 0) {
        r.time = now;
        if (locked || !InsertContact(MainConnection(), r)) {
            skin::ShowMessage(u"添加联系人失败！"_s);
            return;
        }
        AddChoiceValues(w, r);
        if (OpenLastAddedContact(rs)) {
            ContactsChanged({rs.GetInteger(u"编号"_s)});
            AddListRow(list, rs);
            savedRow = list.RowCount() - 1;
        }
    } else {
        r.编号 = id;
        r.time1 = now;
        // An update of a contact deleted meanwhile changes nothing; that is no success.
        if (locked || !UpdateContact(MainConnection(), r) || !OpenContact(rs, id)) {
            skin::ShowMessage(u"修改联系人失败！"_s);
            return;
        }
        ContactsChanged({id});
        AddChoiceValues(w, r);
        savedRow = ListRowOf(list, Program().CurrentRow, id);
        if (savedRow >= 0)
            AddListRow(list, rs, savedRow);
    }
    w.SwitchPanel(kView);
    // The saved contact's row, selected and scrolled to, is the user's sign that it is there:
    // a new one stands last, below thousands of others.
    if (savedRow >= 0)
        list.SetCurrentRow(savedRow);
}

void DeleteSelected(MainWindow& w)
{
    if (!SelectionReady(w))
        return;
    tk::ListView& list = w.通讯录列表框();
    if (!skin::AskConfirm(u"是否真的要删除选中的联系人？"_s))
        return;

    // One transaction writes many deletes to the disk once. A failing delete ends the loop and
    // those before it stay deleted; a failed commit leaves every contact in place. Rows leave
    // the list only for contacts that are gone, and no notice waits inside the transaction.
    AdoConnection& db = MainConnection();
    const bool inTransaction = db.BeginTrans() > 0;
    QList<int> deleted;
    bool failed = false;
    for (const int row : list.SelectedRows()) {
        if (!DeleteContact(db, list.RowValue(row))) {
            failed = true;
            break;
        }
        deleted.append(row);
    }
    if (inTransaction && !db.CommitTrans()) {
        db.RollbackTrans();
        deleted.clear();
        failed = true;
    }
    // An open card of a contact that is gone would go on showing what no longer exists.
    if (ContactCardWindow* card = ContactCardWindow::Instance()) {
        for (const int row : deleted) {
            if (list.RowValue(row) == card->ShownContactId()) {
                card->Destroy();
                break;
            }
        }
    }
    QList<int> deletedIds;
    for (const int row : deleted)
        deletedIds.append(list.RowValue(row));
    ContactsChanged(deletedIds);
    list.RemoveRows(deleted);
    if (failed)
        skin::ShowMessage(u"删除联系人失败！"_s);
    ComboChoiceList filter(w.分类选择框());
    FillGroupList(filter, true);
}

void AttachContactEditor(MainWindow& w)
{
    QObject::connect(&w, &MainWindow::editorResetRequested, &w, [&w] { w.添加通讯录框().Clear(); });
    QObject::connect(&w, &MainWindow::editRequested, &w, [&w] { LoadContactForEdit(w); });
    QObject::connect(&w, &MainWindow::saveRequested, &w, [&w] { SaveContact(w); });
    QObject::connect(&w, &MainWindow::deleteRequested, &w, [&w] { DeleteSelected(w); });
    QObject::connect(&w, &MainWindow::cardRequested, &w, [&w](int) { ShowCard(w.通讯录列表框()); });
}

#include "search/MainSearch.h"

#include "base/ProgramState.h"
#include "base/Settings.h"
#include "contacts/ContactList.h"
#include "contacts/MainWindow.h"
#include "contacts/SearchStrip.h"
#include "data/MainData.h"
#include "search/SearchRun.h"
#include "search/SearchStatement.h"
#include "skin/MessageBoxes.h"
#include "toolkit/ComboBox.h"
#include "toolkit/ListView.h"
#include "toolkit/PopupMenu.h"

using namespace Qt::StringLiterals;

void AttachSearch(MainWindow& window)
{
    QObject::connect(&window, &MainWindow::searchRequested, &window,
                     [&window] { RunMainSearch(window); });
    tk::PopupMenu& menu = window.菜单();
    QObject::connect(menu.Item(u"精确查询"_s), &QAction::triggered, &window,
                     [&window] { SetMainExactSearch(window, true); });
    QObject::connect(menu.Item(u"模糊查询"_s), &QAction::triggered, &window,
                     [&window] { SetMainExactSearch(window, false); });
    QObject::connect(&window.查询外形框().查询类型组合框(), &tk::ComboBox::itemChosen, &window,
                     [&window](int index) { ChooseMainSearchType(window, index); });
}

void RunMainSearch(MainWindow& window)
{
    SearchStrip& strip = window.查询外形框();
    const QString text = strip.Text();
    if (text.isEmpty()) {
        skin::ShowMessage(u"请输入要查询的内容！"_s);
        return;
    }
    const SearchStatement statement = BuildSearchStatement(
        text, strip.TypeCaption(), Program().MainExactSearch, /*ordered=*/true);
    AdoRecordset& recordset = MainRecordset();
    const int found = RunSearch(MainConnection(), recordset, statement);
    if (found == SearchDatabaseBusy) {
        skin::ShowMessage(DatabaseBusyMessage());
    } else if (found <= 0) {
        skin::ShowMessage(u"没有找到相关信息！"_s);
    } else {
        tk::ListView& list = window.通讯录列表框();
        recordset.MoveFirst();
        list.SetVisible(false);
        list.Clear();
        for (int i = 0; i < found; ++i) {
            AddListRow(list, recordset);
            recordset.MoveNext();
        }
        list.SetVisible(true);
    }
    Program().SearchResultsShown = true;
    strip.SelectAllText();
}

void SetMainExactSearch(MainWindow& window, bool exact)
{
    Program().MainExactSearch = exact;
    WriteSetting(u"txl"_s, u"cxfs1"_s, exact ? u"1"_s : u"0"_s);
    window.ApplyMainSearchMode();
}

void ChooseMainSearchType(MainWindow& window, int index)
{
    SearchStrip& strip = window.查询外形框();
    const QString caption = strip.查询类型组合框().ItemText(index) + u"："_s;
    strip.SetTypeCaption(caption);
    WriteSetting(u"txl"_s, u"cxlx1"_s, caption);
    strip.SetText(QString());
    strip.FocusText();
}

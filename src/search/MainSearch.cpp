/*
 * Runs the main window's searches and puts the rows found into its contact list. AttachSearch
 * wires two ways in: a search request leads to RunMainSearch, which reports a miss by message, and
 * typing restarts a timer that leads to SearchMainAsTyped, which shows no message. Both go through
 * ShowFound, which asks the index in memory first and the database only when that cannot answer.
 * SearchResultsShown remembers that a search has run, so emptying the box brings the whole list
 * back once.
 */
#include "search/MainSearch.h"

#include "base/ProgramState.h"
#include "base/SettingKeys.h"
#include "data/MainData.h"
#include "index/ContactIndex.h"
#include "mainwindow/ContactList.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SearchStrip.h"
#include "search/IndexSearch.h"
#include "search/SearchRun.h"
#include "search/SearchStatement.h"
#include "skin/MessageBoxes.h"
#include "toolkit/ComboBox.h"
#include "toolkit/ListView.h"
#include "toolkit/PopupMenu.h"

#include <QTimer>

using namespace Qt::StringLiterals;

void AttachSearch(MainWindow& window)
{
    QObject::connect(&window, &MainWindow::searchRequested, &window,
                     [&window] { RunMainSearch(window); });
    auto* pause = new QTimer(&window);
    // TypingPause finds the timer again by this object name, so the two literals must stay equal.
    pause->setObjectName(u"查询停顿"_s);
    pause->setSingleShot(true);
    pause->setInterval(SearchTypingPauseMs);
    QObject::connect(pause, &QTimer::timeout, &window, [&window] { SearchMainAsTyped(window); });
    // Starting a running timer restarts it, so edits at 0, 100 and 200 ms lead to one search at
    // 350 ms.
    QObject::connect(&window.查询外形框(), &SearchStrip::textEdited, pause, [pause] {
        if (Program().LoggedIn && !Program().MainExactSearch)
            pause->start();
    });
    tk::PopupMenu& menu = window.菜单();
    QObject::connect(menu.Item(u"精确查询"_s), &QAction::triggered, &window,
                     [&window] { SetMainExactSearch(window, true); });
    QObject::connect(menu.Item(u"模糊查询"_s), &QAction::triggered, &window,
                     [&window] { SetMainExactSearch(window, false); });
    QObject::connect(&window.查询外形框().查询类型组合框(), &tk::ComboBox::itemChosen, &window,
                     [&window](int index) { ChooseMainSearchType(window, index); });
}

namespace {

// The pause in typing after which the list follows the box.
QTimer* TypingPause(MainWindow& window)
{
    // Gives nullptr until AttachSearch has created the timer.
    return window.findChild<QTimer*>(u"查询停顿"_s, Qt::FindDirectChildrenOnly);
}

// Searches for `text` and shows the rows found in the contact list; gives how many. A search
// that finds nothing leaves the list as it is unless `showNone`.
int ShowFound(MainWindow& window, const QString& text, bool showNone)
{
    const QString caption = window.查询外形框().TypeCaption();
    const MatchMode mode = MatchModeOf(Program().MainExactSearch);
    tk::ListView& list = window.通讯录列表框();
    if (std::optional<std::vector<int>> ids = FindContacts(text, caption, mode, true)) {
        // Counted before the vector is moved into the list.
        const int found = static_cast<int>(ids->size());
        if (found > 0 || showNone)
            ShowContactRows(list, std::move(*ids));
        return found;
    }
    const SearchStatement statement = BuildSearchStatement(text, caption, mode, /*ordered=*/true);
    AdoRecordset& recordset = MainRecordset();
    const int found = RunSearch(MainConnection(), recordset, statement);
    // A locked file says nothing about what matches: the list stays.
    if (found == SearchDatabaseBusy || (found <= 0 && !showNone))
        return found;
    recordset.MoveFirst();
    // Hidden while the rows go in, so the list is not drawn half filled.
    list.SetVisible(false);
    list.Clear();
    for (int i = 0; i < found; ++i) {
        AddListRow(list, recordset);
        recordset.MoveNext();
    }
    list.SetVisible(true);
    return found;
}

} // namespace

void RunMainSearch(MainWindow& window)
{
    // A pause still running would search again after this one, and on a miss it would empty the
    // list that this search leaves alone.
    if (QTimer* pause = TypingPause(window))
        pause->stop();
    SearchStrip& strip = window.查询外形框();
    const QString text = strip.Text();
    if (text.isEmpty()) {
        skin::ShowMessage(u"请输入要查询的内容！"_s);
        return;
    }
    const int found = ShowFound(window, text, false);
    if (found == SearchDatabaseBusy)
        skin::ShowMessage(DatabaseBusyMessage());
    else if (found <= 0)
        skin::ShowMessage(u"没有找到相关信息！"_s);
    Program().SearchResultsShown = true;
    strip.SelectAllText();
}

void SearchMainAsTyped(MainWindow& window)
{
    // Asked again here, since the user may have logged out or switched to exact matching during
    // the pause.
    if (!Program().LoggedIn || Program().MainExactSearch)
        return;
    const QString text = window.查询外形框().Text();
    if (!text.isEmpty()) {
        // Nobody matching shows as an empty list: rows left from a shorter text would read as
        // matches of what is typed now.
        ShowFound(window, text, true);
        Program().SearchResultsShown = true;
    } else if (Program().SearchResultsShown) {
        if (LoadedContactsCurrent())
            ShowContactRows(window.通讯录列表框(), LoadedContacts().IdsInNameOrder());
        else
            FillContactList(window);
        // Cleared so that a box emptied again, with no search in between, does not reload the
        // list.
        Program().SearchResultsShown = false;
    }
}

void SetMainExactSearch(MainWindow& window, bool exact)
{
    Program().MainExactSearch = exact;
    settings::MainExactSearch.Write(exact);
    // Takes no argument, so the new mode is stored before this call.
    window.ApplyMainSearchMode();
}

void ChooseMainSearchType(MainWindow& window, int index)
{
    SearchStrip& strip = window.查询外形框();
    // The full-width colon belongs to the key: SearchLoadedContacts compares the caption with
    // 快速查询： including it.
    const QString caption = strip.查询类型组合框().ItemText(index) + u"："_s;
    strip.SetTypeCaption(caption);
    settings::MainSearchType.Write(caption);
    strip.SetText(QString());
    strip.FocusText();
}

/*
 * Drives a small floating window that logs in, searches contacts and shows the result. One text
 * box takes the password while logged out and the search text afterwards, so LoggedIn decides what
 * Enter does. Search and SearchAsTyped both end in ShowFound, which takes ids from the index in
 * memory or rows from the shared MainRecordset, grows the window upward and shows one contact or a
 * list. The constructor builds the menus and connects the signals; OnCreated then places and
 * dresses the window. Positions are saved only once RestorePosition has set QueryWindowPlaced.
 */
#include "search/QueryWindow.h"

#include "ui_QueryWindow.h"

#include <QLineEdit>
#include <QPointer>
#include <QShortcut>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "access/MainLogin.h"
#include "access/PasswordCheck.h"
#include "base/Platform.h"
#include "base/ProgramState.h"
#include "base/SettingKeys.h"
#include "data/MainData.h"
#include "index/ContactIndex.h"
#include "mainwindow/ContactList.h"
#include "mainwindow/FitScrollBar.h"
#include "search/IndexSearch.h"
#include "search/MainSearch.h"
#include "search/SearchRun.h"
#include "search/SearchStatement.h"
#include "skin/DigitClock.h"
#include "skin/MessageBoxes.h"
#include "skin/SkinPainter.h"
#include "skin/WindowOrder.h"
#include "store/ContactStore.h"
#include "toolkit/KeyCodes.h"

using namespace Qt::StringLiterals;

namespace {

const QString kQuickSearch = u"快速查询："_s;
const QString kPasswordCaption = u"登录密码："_s;
// The menu texts from here on double as keys: items are looked up and told apart by them, so
// building, connecting and handling an item must use the same constant.
const QString kExact = u"精确查询"_s;
const QString kFuzzy = u"模糊查询"_s;
const QString kShowClock = u"显示数字时钟"_s;
const QString kOnTop = u"总在最前"_s;
const QString kLogout = u"退出登录"_s;
const QString kClose = u"关闭"_s;

// The strip sits this far below the window's top while the window is expanded.
constexpr int kStripDrop = QueryWindow::ExpandedHeight - QueryWindow::StripHeight;

// The QPointer turns null when the window is deleted, so Instance does not hand out a dangling
// pointer.
QPointer<QueryWindow>& LiveWindow()
{
    static QPointer<QueryWindow> window;
    return window;
}

QString TypeCaptionSetting()
{
    return settings::QuerySearchType.Read();
}

} // namespace

// A step of ten is worth 25: "30" gives 30 / 10 * 25 = 75. "35" fails the remainder test and "关闭"
// the conversion, so both give 0, which RunMenuItem takes to mean that the item is not an opacity.
int OpacityOfItem(const QString& item)
{
    // Set apart because the formula below would give 10 * 25 = 250, just short of opaque.
    if (item == u"100")
        return 255;
    bool ok = false;
    const int tens = item.toInt(&ok);
    if (!ok || tens < 10 || tens > 90 || tens % 10 != 0)
        return 0;
    return tens / 10 * 25;
}

skin::SkinPainter& QueryWindow::Painter()
{
    static skin::SkinPainter painter;
    return painter;
}

QueryWindow::QueryWindow(QWidget* parent)
    : tk::Window(parent), ui_(std::make_unique<Ui::QueryWindow>())
{
    ui_->setupUi(this);
    JoinShutdown(order::CloseQuery);
    FollowSkinChanges(order::RepaintQuery);
    LiveWindow() = this;
    SetQueryLoginView(this);
    // The hint reads as a hint, not as typed text.
    ui_->密码提示标签->SetTextColor(QColor(128, 128, 128));
    // OnCreated sets check marks in these menus, so they must exist before the created event
    // arrives.
    BuildMenus();
    ConnectControls();
}

QueryWindow::~QueryWindow()
{
    // Withdraws only its own registration here and below, so that of another window stays in
    // force.
    if (CurrentQueryLoginView() == this)
        SetQueryLoginView(nullptr);
    if (LiveWindow() == this)
        LiveWindow() = nullptr;
}

QueryWindow* QueryWindow::Instance()
{
    return LiveWindow().data();
}

QueryWindow* QueryWindow::Open()
{
    if (QueryWindow* open = Instance()) {
        open->SetMinimized(false);
        open->SetVisible(true);
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* window = new QueryWindow;
    window->LoadModeless();
    // The window may be gone once loading returns, so the pointer is compared before it is used,
    // and the result is read from Instance, which may then be nullptr.
    if (Instance() == window)
        window->activateWindow();
    return Instance();
}

void QueryWindow::BuildMenus()
{
    menu_ = new tk::PopupMenu(this);
    menu_->setObjectName(u"菜单"_s);
    tk::PopupMenu* opacity = menu_->AddSubMenu(u"透明度"_s);
    for (int tens = 10; tens <= 100; tens += 10)
        opacity->AddItem(QString::number(tens));
    menu_->AddItem(u"-"_s);
    menu_->AddItem(kShowClock);
    menu_->AddItem(u"-"_s);
    menu_->AddItem(kOnTop)->setCheckable(true);
    menu_->AddItem(u"-"_s);
    menu_->AddItem(kLogout);
    menu_->AddItem(u"-"_s);
    menu_->AddItem(kClose);
    menu_->SetMenuStyle(ui_->菜单风格1);

    menu1_ = new tk::PopupMenu(this);
    menu1_->setObjectName(u"菜单1"_s);
    menu1_->AddItem(kFuzzy)->setCheckable(true);
    menu1_->AddItem(kExact)->setCheckable(true);
    menu1_->SetMenuStyle(ui_->菜单风格1);

    // Each item reports through its own action, so a sub-menu item runs once however it
    // was chosen.
    QStringList items{kShowClock, kOnTop, kLogout, kClose};
    for (int tens = 10; tens <= 100; tens += 10)
        items.append(QString::number(tens));
    // The lambda copies the name, because the loop variable is gone by the time an item is chosen.
    for (const QString& name : items)
        connect(menu_->Item(name), &QAction::triggered, this, [this, name] { RunMenuItem(name); });
    connect(menu1_->Item(kExact), &QAction::triggered, this, [this] { SetExactSearch(true); });
    connect(menu1_->Item(kFuzzy), &QAction::triggered, this, [this] { SetExactSearch(false); });
}

void QueryWindow::ConnectControls()
{
    connect(ui_->图形按钮2, &QAbstractButton::clicked, this, [this] { menu_->PopupAtMouse(); });
    connect(ui_->查询框, &tk::EditBox::keyPressed, this, &QueryWindow::OnBoxKey);
    // Esc anywhere in the window, not only in the box: after Down and Enter the focus sits
    // in the list, or wherever it went when the shown row hid the list.
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this,
            &QueryWindow::EscapeToStrip);
    typingPause_.setSingleShot(true);
    typingPause_.setInterval(SearchTypingPauseMs);
    connect(&typingPause_, &QTimer::timeout, this, &QueryWindow::SearchAsTyped);
    connect(ui_->查询框, &tk::EditBox::textEdited, this, [this] {
        // Edits made while logged out belong to a password and must not start a search; in exact
        // mode the search waits for Enter or the button.
        if (Program().LoggedIn && !Program().QueryExactSearch)
            typingPause_.start();
    });
    connect(ui_->查询按钮, &QAbstractButton::clicked, this, &QueryWindow::Search);
    connect(ui_->登录按钮, &QAbstractButton::clicked, this, &QueryWindow::Login);
    connect(ui_->类型标签, &tk::Label::leftButtonPressed, this, [this] {
        // While logged out this label is the caption of the password box, so neither the type list
        // nor, below, the mode menu opens from it.
        if (Program().LoggedIn)
            OpenDropDown(*ui_->查询类型组合框, SearchTypeItem(ui_->类型标签->Caption()));
    });
    connect(ui_->类型标签, &tk::Label::rightButtonPressed, this, [this] {
        if (Program().LoggedIn)
            menu1_->PopupAtMouse();
    });
    connect(ui_->查询类型组合框, &tk::ComboBox::itemChosen, this, &QueryWindow::ChooseSearchType);
    connect(ui_->密码提示标签, &tk::TransparentLabel::leftButtonPressed, this,
            &QueryWindow::DismissPasswordHint);
    // The hint lies over the box: typing must not draw the stars under it.
    ui_->密码提示标签->CoverEditBox(ui_->查询框);
    connect(ui_->时钟画板, &tk::Canvas::leftButtonReleased, this, &QueryWindow::HideClock);
    connect(&clock_, &tk::Timer::tick, this,
            [this] { skin::ProgramClock().DrawTime(*ui_->数字画板, *ui_->时钟画板); });

    connect(ui_->联系人列表框, &tk::ListView::itemActivated, this, &QueryWindow::ShowPickedContact);
    connect(ui_->列表标签, &tk::TransparentLabel::leftButtonPressed, this,
            &QueryWindow::BackToList);
    connect(ui_->选项标签, &tk::TransparentLabel::leftButtonPressed, this,
            &QueryWindow::ToggleCompanyFields);
    connect(ui_->选项标签1, &tk::TransparentLabel::leftButtonPressed, this,
            &QueryWindow::CollapseToStrip);
    connect(ui_->选项标签2, &tk::TransparentLabel::leftButtonPressed, this,
            &QueryWindow::CollapseToStrip);

    // Presses on the panels' free area reach the window; the field labels and the list's
    // headings count as free area too.
    connect(this, &tk::Window::leftButtonPressed, this, [this] { StartCaptionDrag(); });
    // The type label is left out because it needs its own clicks for the type list and the mode
    // menu; redirected, they would drag the window.
    for (tk::Label* label : Controls<tk::Label>())
        if (label != ui_->类型标签)
            label->RedirectMouseTo(this);

    connect(this, &tk::Window::positionChanged, this, &QueryWindow::SavePosition);
    connect(this, &tk::Window::willBeDestroyed, this, [this] {
        // From here on SavePosition returns at once, so move and resize events during the teardown
        // write nothing.
        Program().QueryWindowPlaced = false;
        clock_.SetInterval(0);
        if (CurrentQueryLoginView() == this)
            SetQueryLoginView(nullptr);
    });
}

void QueryWindow::OnCreated()
{
    // Where the window first appears before any place was saved: the right of the screen,
    // which is where the strip then stays above the taskbar.
    Move(std::max(0, ScreenWidth() - DesignWidth - 10), 0);
    // Begins at full height with its top at 0, so that CollapseToStrip has something to shrink: it
    // brings the top to 368 and the height to 32.
    Resize(DesignWidth, ExpandedHeight);
    ui_->公司信息框->Move(2, 131);
    ui_->联系人信息框->Move(0, 0);
    ui_->联系人信息列表框->Move(0, 0);
    // Comes before RestorePosition, which sets the top of a collapsed window; on an expanded one
    // the strip would end up 368 pixels too low.
    CollapseToStrip();
    RestorePosition();

    RepaintSkin();
    ShowClock();

    // Has to come before the logged-in look, which hides the hint again whatever the setting says.
    ui_->密码提示标签->SetVisible(!settings::QueryPasswordHintDismissed.Read());
    // Uses ApplyLoggedInLook and not ShowLoggedInLook, which would hide the clock that ShowClock
    // has just put up.
    if (Program().LoggedIn)
        ApplyLoggedInLook();
    else
        ShowLoggedOutLook();

    const int alpha = settings::QueryOpacity.Read();
    // A saved level outside 25 to 254, such as 0, becomes fully opaque, so the window cannot start
    // out invisible.
    ApplyOpacity(alpha >= 25 && alpha <= 254 ? alpha : 255);
    const bool onTop = settings::AlwaysOnTop.Read();
    SetAlwaysOnTop(onTop);
    menu_->SetChecked(kOnTop, onTop);
    setFocus();
}

void QueryWindow::resizeEvent(QResizeEvent* event)
{
    tk::Window::resizeEvent(event);
    // The strip's place depends on the height as well as on the top, so it is compared again once
    // the new height is in force.
    SavePosition();
}

void QueryWindow::RestorePosition()
{
    const bool saved = !settings::QueryLeft.IsEmpty();
    const int x = settings::QueryLeft.Read();
    const int y = settings::QueryTop.Read();
    const int screenWidth = ScreenWidth();
    const int screenHeight = ScreenHeight();
    // On a screen 1080 high with a taskbar of 40, this gives 1080 - 40 - 32 = 1008.
    const int aboveTaskbar = screenHeight - TaskbarHeight() - StripHeight;

    int top = aboveTaskbar;
    if (saved) {
        SetLeft(x);
        top = y;
    }
    // Left and top are judged together: one of them off the screen discards both. On a screen 1920
    // wide the left edge becomes (1920 - 326) / 2 = 797.
    if (x < 0 || x > screenWidth || top < 0 || top > screenHeight) {
        SetLeft(static_cast<int>((screenWidth - Width()) / 2.0));
        top = aboveTaskbar;
    }
    SetTop(top);
    // Noted before the flag is set, so that the first move event finds the same place and writes
    // nothing.
    stripPlace_ = StripPlace();
    Program().QueryWindowPlaced = true;
}

QPoint QueryWindow::StripPlace() const
{
    // Gives the same point in both states: a collapsed strip at top 1008 becomes a window at top
    // 640 when expanded, and 640 + 368 is 1008 again.
    return {Left(), IsExpanded() ? Top() + kStripDrop : Top()};
}

void QueryWindow::SavePosition()
{
    if (!Program().QueryWindowPlaced)
        return;
    // Only a move of the strip is the user's: growing and shrinking keep it in place, and the
    // place creation gave it arrives again as move events once the window shows. Neither is
    // written, so a start that touches nothing leaves the file alone, and a saved place off
    // the screen stays saved instead of its replacement.
    const QPoint place = StripPlace();
    if (place == stripPlace_)
        return;
    stripPlace_ = place;
    settings::QueryLeft.Write(place.x());
    settings::QueryTop.Write(place.y());
}

void QueryWindow::ExpandFromStrip()
{
    // Does not test the height itself: called on an expanded window it would move up another 368
    // pixels, so callers ask IsExpanded first.
    ui_->查询外形框->Move(0, kStripDrop);
    ui_->联系人信息框->SetVisible(true);
    // The top rises by as much as the height grows, so the bottom edge stays: 1008 + 32 and 640 +
    // 400 are both 1040. Top and height change in one call, because a move on its own would look
    // to SavePosition like a new place for the strip.
    setGeometry(Left(), Top() - kStripDrop, Width(), ExpandedHeight);
}

void QueryWindow::CollapseToStrip()
{
    ui_->查询外形框->Move(0, 0);
    ui_->联系人信息框->SetVisible(false);
    ui_->联系人信息列表框->SetVisible(false);
    // Only an expanded window moves down: the strip must not wander off on a second call.
    if (IsExpanded())
        setGeometry(Left(), Top() + kStripDrop, Width(), StripHeight);
    // The box is emptied even if the window was collapsed already, so a caller that needs the text
    // must read it beforehand.
    ui_->查询框->SetText(QString());
}

void QueryWindow::EscapeToStrip()
{
    typingPause_.stop();
    CollapseToStrip();
    ui_->查询框->SetFocus();
}

void QueryWindow::OnBoxKey(int code)
{
    if (code == tk::key::Escape) {
        EscapeToStrip();
        return;
    }
    // The arrows work only while the list panel is visible. With a single contact on view they
    // fall through to the Enter test below and do nothing.
    if ((code == tk::key::Down || code == tk::key::Up) && ui_->联系人信息列表框->Visible()) {
        // From the box into the rows found: Down to the first (or next), Up to the last (or
        // previous); Enter there shows that row.
        tk::ListView& list = *ui_->联系人列表框;
        const int rows = list.RowCount();
        if (rows <= 0)
            return;
        const int current = list.CurrentRow();
        // With 5 rows and none current, Down gives 0 and Up gives 4. From row 4, Down gives 5,
        // which the clamp brings back to 4.
        int row = code == tk::key::Down ? current + 1 : current - 1;
        if (current < 0)
            row = code == tk::key::Down ? 0 : rows - 1;
        list.SetCurrentRow(std::clamp(row, 0, rows - 1));
        list.setFocus();
        return;
    }
    if (code != tk::key::Enter)
        return;
    // Enter acts at once; a pause still running would repeat the search after it.
    typingPause_.stop();
    if (Program().LoggedIn)
        Search();
    else
        Login();
}

void QueryWindow::SearchAsTyped()
{
    // The login or the mode may have changed since the timer was started.
    if (!Program().LoggedIn || Program().QueryExactSearch)
        return;
    if (ui_->查询框->Text().isEmpty()) {
        if (IsExpanded())
            CollapseToStrip();
        return;
    }
    ShowFound(/*typed=*/true);
}

void QueryWindow::Search()
{
    if (ui_->查询框->Text().isEmpty()) {
        skin::ShowMessage(u"请输入要查询的内容！"_s);
        return;
    }
    ShowFound(/*typed=*/false);
    ui_->查询框->SetFocus();
    // With the old text selected, the next typing replaces it.
    ui_->查询框->Select(0, -1);
}

void QueryWindow::ShowFound(bool typed)
{
    const QString text = ui_->查询框->Text();
    const QString caption = ui_->类型标签->Caption();
    const MatchMode mode = MatchModeOf(Program().QueryExactSearch);
    AdoRecordset& recordset = MainRecordset();
    std::optional<std::vector<int>> ids = FindContacts(text, caption, mode, /*ordered=*/false);
    // Ids from the index leave the recordset untouched, while the statement fills it. The branches
    // below therefore test ids to know where the rows are.
    const int found = ids ? static_cast<int>(ids->size())
                          : RunSearch(MainConnection(), recordset,
                                      BuildSearchStatement(text, caption, mode, false));
    // While typing, a text that finds nobody leaves the window as it was.
    if (typed && found < 1)
        return;

    ui_->联系人列表框->Clear();
    ui_->列表标签->SetVisible(false);
    if (found == SearchDatabaseBusy) {
        skin::ShowMessage(DatabaseBusyMessage());
    } else if (found < 1) {
        skin::ShowMessage(u"没有找到相关信息！"_s);
    } else {
        if (!IsExpanded())
            ExpandFromStrip();
        if (found == 1) {
            // ShowContactDetails reads the recordset, so a contact known only by its id is first
            // opened there; if that fails, no details are filled in. After the statement the row
            // is already in the recordset and no id is needed.
            if (!ids || OpenContact(recordset, ids->front())) {
                recordset.MoveFirst();
                ShowContactDetails();
            }
        } else {
            ui_->列表标签->SetVisible(true);
            BackToList();
            tk::ListView& list = *ui_->联系人列表框;
            if (ids) {
                using C = ContactColumn;
                // These columns and their order must match the cells filled one by one in the
                // branch below, or the list would look different depending on who answered.
                list.SetRows(std::make_shared<ContactRows>(std::move(*ids),
                                                           std::vector<C>{C::xm, C::dh, C::sj}),
                             -1);
            } else {
                recordset.MoveFirst();
                for (int i = 0; i < found; ++i) {
                    // The row carries the 编号 as its value, which ShowPickedContact reads back to
                    // find the contact.
                    const int row = list.InsertRow(-1, recordset.GetInteger(u"编号"));
                    list.SetCellText(row, 1, recordset.GetText(u"xm"));
                    list.SetCellText(row, 2, recordset.GetText(u"dh"));
                    list.SetCellText(row, 3, recordset.GetText(u"sj"));
                    recordset.MoveNext();
                }
            }
        }
    }
    FitNoteScrollBar();
}

void QueryWindow::ShowContactDetails()
{
    ui_->联系人信息框->SetVisible(true);
    ui_->联系人信息列表框->SetVisible(false);
    // Only the current row is read, so the caller must have opened the recordset and moved to a
    // row.
    const AdoRecordset& r = MainRecordset();
    const auto& u = *ui_;
    // Ties each box to the column it shows; a box missing here would keep the text of the contact
    // shown before.
    const std::pair<tk::EditBox*, const char*> fields[] = {
        {u.姓名框, "xm"},       {u.分组框, "fl"},       {u.性别框, "xb"},
        {u.年龄框, "nl"},       {u.电话框, "dh"},       {u.传真框, "cz"},
        {u.手机框, "sj"},       {u.邮编框, "yb"},       {u.MSN框, "msn"},
        {u.QQ框, "qq"},         {u.证件类型框, "zjlx"}, {u.证件号码框, "zjhm"},
        {u.开户银行框, "khyh"}, {u.银行帐号框, "yhzh"}, {u.开户名框, "khm"},
        {u.地址框, "zz"},       {u.邮箱框, "yx"},       {u.公司名称框, "gsmc"},
        {u.公司类型框, "gslx"}, {u.所在部门框, "szbm"}, {u.现在职位框, "xzzw"},
        {u.公司电话框, "gsdh"}, {u.公司传真框, "gscz"}, {u.公司地址框, "gsdz"},
        {u.公司网址框, "gswz"}, {u.备注框, "bz"},
    };
    for (const auto& [box, column] : fields) {
        box->SetText(r.GetText(column));
        // Long values show from their start.
        if (QLineEdit* line = box->LineEdit())
            line->setCursorPosition(0);
    }
}

void QueryWindow::ShowPickedContact()
{
    const int row = ui_->联系人列表框->CurrentRow();
    if (row >= 0) {
        // The statement holds nothing but a number the list keeps.
        const QString sql = u"select * from txlsj where 编号="_s +
                            QString::number(ui_->联系人列表框->RowValue(row)) + u" order by xm"_s;
        AdoRecordset& recordset = MainRecordset();
        // A contact deleted since the list was filled gives no record, and the list then stays on
        // view.
        if (recordset.OpenSql(sql) && recordset.RecordCount() >= 1) {
            recordset.MoveFirst();
            ShowContactDetails();
        }
    }
    FitNoteScrollBar();
}

void QueryWindow::FitNoteScrollBar()
{
    FitScrollBar(*ui_->备注框);
}

void QueryWindow::ToggleCompanyFields()
{
    // The caption is also the state: it names the fields a click leads to, so it reads 公司 while
    // the company fields are hidden.
    if (ui_->选项标签->Caption() == u"公司") {
        ui_->公司信息框->SetVisible(true);
        ui_->选项标签->SetCaption(u"个人"_s);
    } else {
        ui_->公司信息框->SetVisible(false);
        ui_->选项标签->SetCaption(u"公司"_s);
    }
}

void QueryWindow::BackToList()
{
    ui_->联系人信息框->SetVisible(false);
    ui_->联系人信息列表框->SetVisible(true);
}

void QueryWindow::Login()
{
    const QString password = ui_->查询框->Text();
    if (password.isEmpty()) {
        skin::ShowMessage(u"请输入登录密码！初始密码：907918"_s);
        // The clock covers the box, so it gives way to let the password be typed.
        if (ClockShown())
            HideClock();
        return;
    }
    const PasswordCheck result = CheckPassword(password);
    if (result == PasswordCheck::Matches) {
        Program().LoggedIn = true;
        ShowMainWindowLoggedIn();
        // Read before ShowLoggedInLook, which through ApplySearchMode sets the label's colour and
        // the check marks from it.
        Program().QueryExactSearch = settings::QueryExactSearch.Read();
        ShowLoggedInLook();
        return;
    }
    skin::ShowMessage(LoginRefusalMessage(result));
    // Hides the hint for this window only: unlike DismissPasswordHint it writes no setting, so the
    // hint can return with the next window.
    ui_->密码提示标签->SetVisible(false);
    ui_->查询框->SetText(QString());
}

void QueryWindow::ShowLoggedInLook()
{
    ApplyLoggedInLook();
    // A login elsewhere (the main window) finds the clock over the box, where the search
    // text is typed now: it gives way, as a click on it would.
    if (ClockShown())
        HideClock();
}

void QueryWindow::ApplyLoggedInLook()
{
    ui_->登录按钮->SetVisible(false);
    ui_->查询按钮->SetVisible(true);
    ui_->类型标签->SetCaption(TypeCaptionSetting());
    // Emptied before the mode changes to Normal, otherwise the password just typed would appear in
    // readable letters.
    ui_->查询框->SetText(QString());
    ui_->查询框->SetMode(tk::EditMode::Normal);
    ui_->密码提示标签->SetVisible(false);
    ApplySearchMode();
}

void QueryWindow::ShowLoggedOutLook()
{
    // Contacts on view must not outlast the login; collapsing hides both the details and the list.
    if (Height() > ExpandedFrom)
        CollapseToStrip();
    ui_->登录按钮->SetVisible(true);
    ui_->查询按钮->SetVisible(false);
    ui_->类型标签->SetCaption(kPasswordCaption);
    ui_->查询框->SetMode(tk::EditMode::Password);
    ui_->查询框->SetText(QString());
}

void QueryWindow::ApplySearchMode()
{
    const bool exact = Program().QueryExactSearch;
    ui_->类型标签->SetTextColor(exact ? QColor(255, 128, 192) : QColor(88, 88, 88));
    // Choosing a checkable item toggles its mark, even on the mode already in force. Setting both
    // marks from the state keeps exactly one of them on.
    menu1_->SetChecked(kExact, exact);
    menu1_->SetChecked(kFuzzy, !exact);
}

void QueryWindow::SetExactSearch(bool exact)
{
    Program().QueryExactSearch = exact;
    settings::QueryExactSearch.Write(exact);
    ApplySearchMode();
}

void QueryWindow::ChooseSearchType(int index)
{
    const QString caption = ui_->查询类型组合框->ItemText(index) + u"："_s;
    ui_->类型标签->SetCaption(caption);
    settings::QuerySearchType.Write(caption);
    ui_->查询框->SetText(QString());
    ui_->查询框->SetFocus();
}

void QueryWindow::RunMenuItem(const QString& name)
{
    if (const int alpha = OpacityOfItem(name); alpha > 0) {
        ApplyOpacity(alpha);
        settings::QueryOpacity.Write(alpha);
    } else if (name == kShowClock) {
        ShowClock();
        // Cleared because the clock now covers the box and would hide any text left in it.
        ui_->查询框->SetText(QString());
    } else if (name == kOnTop) {
        ToggleAlwaysOnTop();
    } else if (name == kLogout) {
        Logout();
    } else if (name == kClose) {
        Destroy();
    }
}

void QueryWindow::ApplyOpacity(int alpha)
{
    SetOpacity(alpha / 255.0);
    // The check mark sits at the level in force.
    for (int tens = 10; tens <= 100; tens += 10) {
        const QString item = QString::number(tens);
        // A level of 125 checks "50" and no other item; a saved 110 fits none of them and leaves
        // all unchecked.
        menu_->SetChecked(item, OpacityOfItem(item) == alpha);
    }
}

void QueryWindow::ToggleAlwaysOnTop()
{
    // The saved setting serves as the current state, so it has to agree with the window, as
    // OnCreated arranges at the start.
    const bool on = !settings::AlwaysOnTop.Read();
    SetAlwaysOnTop(on);
    settings::AlwaysOnTop.Write(on);
    menu_->SetChecked(kOnTop, on);
}

void QueryWindow::ShowClock()
{
    QImage face;
    QImage strip = skin::BuiltinClockStripImage();
    skin::DigitClock& clock = skin::ProgramClock();
    // The sample below uses digitWidth as it stands after this call: with glyphs 20 pixels wide it
    // reads x = 11 * 20 = 220, the left edge of the twelfth glyph.
    clock.Prepare(*this, *ui_->数字画板, *ui_->时钟画板, face, false, strip, true);
    // The face takes the ground of the strip's blank glyph, so the digits sit on one colour.
    if (clock.digitWidth > 0)
        ui_->时钟画板->SetBackgroundColor(strip.pixelColor(11 * clock.digitWidth, 0));
    ui_->时钟画板->Clear();
    // Drawn once here, since the first tick comes only a second later.
    clock.DrawTime(*ui_->数字画板, *ui_->时钟画板);
    ui_->时钟画板->SetVisible(true);
    ui_->时钟画板->raise();
    clock_.SetInterval(1000);
}

void QueryWindow::HideClock()
{
    ui_->时钟画板->SetVisible(false);
    clock_.SetInterval(0);
    // While the password hint lies over the box, the focus stays where it is; DismissPasswordHint
    // moves it once the hint is clicked.
    if (!ui_->密码提示标签->Visible())
        ui_->查询框->SetFocus();
}

void QueryWindow::DismissPasswordHint()
{
    ui_->密码提示标签->SetVisible(false);
    settings::QueryPasswordHintDismissed.Write(true);
    ui_->查询框->SetFocus();
}

bool QueryWindow::TypingInto() const
{
    // Either is enough: text left in the box counts even after the focus has moved to the list.
    return !ui_->查询框->Text().isEmpty() || ui_->查询框->Editor()->hasFocus();
}

bool QueryWindow::ClockShown() const
{
    return ui_->时钟画板->Visible();
}

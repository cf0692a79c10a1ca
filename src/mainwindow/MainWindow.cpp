#include "mainwindow/MainWindow.h"

#include "ui_MainWindow.h"

#include <algorithm>
#include <initializer_list>

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include "base/ProgramState.h"
#include "base/SettingKeys.h"
#include "exchange/ContactFiles.h"
#include "help/BuiltinImages.h"
#include "maintenance/MaintenancePanel.h"
#include "mainwindow/ContactList.h"
#include "mainwindow/EditorPanel.h"
#include "mainwindow/MainWindowPaint.h"
#include "mainwindow/PasswordPanel.h"
#include "mainwindow/SearchStrip.h"
#include "mainwindow/SettingsPanel.h"
#include "mainwindow/SkinPanel.h"
#include "skin/MessageBoxes.h"
#include "skin/SkinPainter.h"
#include "skin/WindowOrder.h"
#include "toolkit/KeyCodes.h"
#include "toolkit/ListView.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/TrayIcon.h"

using namespace Qt::StringLiterals;

namespace {

const QString kView = u"查看"_s;
const QString kAdd = u"添加"_s;
const QString kModify = u"修改"_s;
const QString kSearch = u"查询"_s;
const QString kPassword = u"密码"_s;
const QString kBackup = u"备份"_s;
const QString kSkin = u"皮肤"_s;
const QString kSettings = u"设置"_s;
const QString kCardExport = u"导出为名片"_s;

// The dropped files of the four kinds the program imports.
QStringList ImportableFiles(const QMimeData* data)
{
    QStringList paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (FormatOfPath(path))
            paths.append(path);
    }
    return paths;
}
// The match-mode menu's items.
const QString kFuzzy = u"模糊查询"_s;
const QString kExact = u"精确查询"_s;

QPointer<MainWindow>& LiveWindow()
{
    static QPointer<MainWindow> window;
    return window;
}

} // namespace

skin::SkinPainter& MainWindow::Painter()
{
    static skin::SkinPainter painter;
    return painter;
}

MainWindow::MainWindow(QWidget* parent)
    : tk::Window(parent), ui_(std::make_unique<Ui::MainWindow>())
{
    ui_->setupUi(this);
    LiveWindow() = this;
    JoinShutdown(order::CloseMain);
    FollowSkinChanges(order::RepaintMain);

    menu_ = new tk::PopupMenu(this);
    menu_->setObjectName(u"菜单"_s);
    menu_->AddItem(kFuzzy)->setCheckable(true);
    menu_->AddItem(kExact)->setCheckable(true);
    menu_->SetMenuStyle(ui_->菜单风格1);

    listMenu_ = new tk::PopupMenu(this);
    listMenu_->setObjectName(u"列表菜单"_s);
    listMenu_->AddItem(u"导出为名片…"_s, kCardExport);
    listMenu_->SetMenuStyle(ui_->菜单风格1);
    ui_->通讯录列表框->setContextMenuPolicy(Qt::CustomContextMenu);
    // Files dropped onto the rows are imported; the view itself takes no drops.
    ui_->通讯录列表框->viewport()->setAcceptDrops(true);
    ui_->通讯录列表框->viewport()->installEventFilter(this);

    ui_->通讯录列表框->SetIcons({QPixmap::fromImage(images::RowIcon())});
    ui_->通讯录列表框->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QPixmap tip = QPixmap::fromImage(images::HelpTip());
    ui_->帮助提示标签->SetPictures(tip, tip, tip, tip);
    JoinPanels();
    ConnectControls();
}

MainWindow::~MainWindow()
{
    if (LiveWindow() == this)
        LiveWindow() = nullptr;
}

MainWindow* MainWindow::Instance()
{
    return LiveWindow().data();
}

void MainWindow::ConnectControls()
{
    // Title strip and frame.
    connect(ui_->关闭按钮, &QAbstractButton::clicked, this, &MainWindow::requestExit);
    connect(ui_->最小化按钮, &QAbstractButton::clicked, this, &MainWindow::OnMinimise);
    connect(ui_->帮助按钮1, &QAbstractButton::clicked, this, &MainWindow::helpRequested);
    connect(ui_->查询按钮2, &QAbstractButton::clicked, this, &MainWindow::quickQueryRequested);
    connect(ui_->皮肤按钮, &QAbstractButton::clicked, this, [this] { SwitchPanel(kSkin); });
    connect(ui_->帮助提示标签, &QAbstractButton::clicked, this, &MainWindow::HideHelpTipForGood);
    connect(ui_->标签8, &tk::Label::leftButtonPressed, this, &MainWindow::OnCaptionPressed);
    connect(this, &tk::Window::shown, this, &MainWindow::OnShown);

    // Side bar.
    connect(ui_->查看按钮, &QAbstractButton::clicked, this, &MainWindow::OnViewButton);
    connect(ui_->添加按钮, &QAbstractButton::clicked, this, [this] {
        SwitchPanel(kAdd);
        if (ui_->添加通讯录框->Visible())
            ui_->添加通讯录框->FocusName();
    });
    connect(ui_->修改按钮, &QAbstractButton::clicked, this, &MainWindow::editRequested);
    connect(ui_->删除按钮, &QAbstractButton::clicked, this, &MainWindow::deleteRequested);
    connect(ui_->查询按钮, &QAbstractButton::clicked, this, [this] {
        SwitchPanel(kSearch);
        if (ui_->查询外形框->Visible()) {
            ui_->查询外形框->SetText(QString());
            ui_->查询外形框->FocusText();
        }
    });
    connect(ui_->打印按钮, &QAbstractButton::clicked, this, [this] { SwitchPanel(kBackup); });
    connect(ui_->设置按钮, &QAbstractButton::clicked, this, [this] { SwitchPanel(kSettings); });
    connect(ui_->密码修改按钮, &QAbstractButton::clicked, this, [this] { SwitchPanel(kPassword); });
    connect(ui_->帮助按钮, &QAbstractButton::clicked, this, &MainWindow::OnHelpButton);

    // List panel: refresh star, header drop-downs, column choosers, group filter, rows.
    connect(ui_->标签10, &tk::Label::leftButtonPressed, this, &MainWindow::OnRefreshStar);
    connect(ui_->电话标签, &tk::Label::leftButtonPressed, this,
            [this] { OpenDropDown(*ui_->电话选择框); });
    connect(ui_->手机标签, &tk::Label::leftButtonPressed, this,
            [this] { OpenDropDown(*ui_->手机选择框); });
    connect(ui_->标签4, &tk::Label::leftButtonPressed, this,
            [this] { OpenDropDown(*ui_->分类选择框); });
    connect(ui_->电话选择框, &tk::ComboBox::itemChosen, this, &MainWindow::OnPhoneColumnChosen);
    connect(ui_->手机选择框, &tk::ComboBox::itemChosen, this, &MainWindow::OnMobileColumnChosen);
    connect(ui_->分类选择框, &tk::ComboBox::itemChosen, this, &MainWindow::OnGroupChosen);
    connect(ui_->通讯录列表框, &tk::ListView::itemActivated, this, &MainWindow::cardRequested);
    connect(ui_->通讯录列表框, &QWidget::customContextMenuRequested, this,
            &MainWindow::OnListMenuRequested);
    connect(listMenu_, &tk::PopupMenu::itemSelected, this, [this](const QString& name) {
        if (name == kCardExport)
            Q_EMIT cardExportRequested();
    });
    connect(ui_->通讯录列表框, &tk::ListView::keyPressed, this, [this](int code) {
        if (code == tk::key::Delete)
            Q_EMIT deleteRequested();
    });

    // Login strip.
    connect(ui_->登录按钮1, &QAbstractButton::clicked, this, &MainWindow::loginRequested);
    connect(ui_->密码框, &tk::EditBox::keyPressed, this, [this](int code) {
        if (code == tk::key::Enter)
            Q_EMIT loginRequested();
    });
    connect(ui_->透明标签4, &tk::TransparentLabel::leftButtonPressed, this,
            &MainWindow::loginHintDismissed);

    // Search strip.
    SearchStrip* search = ui_->查询外形框;
    connect(search, &SearchStrip::typeListRequested, this, [search] {
        OpenDropDown(search->查询类型组合框(), SearchTypeItem(search->TypeCaption()));
    });
    connect(search, &SearchStrip::modeMenuRequested, this, &MainWindow::OnTypeLabelRightPressed);
    connect(search, &SearchStrip::searchRequested, this, &MainWindow::searchRequested);

    // Editor.
    connect(ui_->添加通讯录框, &EditorPanel::saveRequested, this, &MainWindow::saveRequested);
    connect(ui_->添加通讯录框, &EditorPanel::cancelRequested, this, [this] { SwitchPanel(kView); });

    // Password panel.
    connect(ui_->密码外形框, &PasswordPanel::changeRequested, this,
            &MainWindow::passwordChangeRequested);
    connect(ui_->密码外形框, &PasswordPanel::cancelRequested, this, [this] { SwitchPanel(kView); });

    // Maintenance panel.
    MaintenancePanel* maintenance = ui_->备份外形框;
    connect(maintenance, &MaintenancePanel::exportRequested, this, &MainWindow::exportRequested);
    connect(maintenance, &MaintenancePanel::importRequested, this, &MainWindow::importRequested);

    // Skin panel (the settings panel handles its own two buttons).
    connect(ui_->皮肤外形框, &SkinPanel::skinChosen, this, &MainWindow::skinChosen);
}

void MainWindow::OnCreated()
{
    // A second start of the program shows this window through the handle.
    settings::MainWindowHandle.Write(Handle());

    Resize(DesignWidth, DesignHeight);
    // The layout fixes no place on the screen; the middle is where a user looks first.
    Move(std::max(0, (ScreenWidth() - DesignWidth) / 2),
         std::max(0, (ScreenHeight() - DesignHeight) / 2));
    ui_->添加通讯录框->PlaceCompanyPage();
    const int left = ui_->查看通讯录框->Left();
    const int top = ui_->查看通讯录框->Top();
    for (const Panel& panel : panels_)
        if (panel.atPanelPlace)
            panel.box->Move(left, top);

    PaintMainWindow(*this);

    ui_->透明标签4->SetVisible(!settings::MainPasswordHintDismissed.Read());

    ui_->查询外形框->SetTypeCaption(settings::MainSearchType.Read());
    ApplyMainSearchMode();

    ui_->帮助提示标签->SetVisible(settings::HelpTip.Read() == 0);
    ui_->帮助提示标签->raise();

    ui_->标签7->RedirectMouseTo(ui_->标签8);
    ui_->标签3->RedirectMouseTo(ui_->标签8);

    ui_->密码框->SetFocus();
}

void MainWindow::OnShown()
{
    // Back to normal and to the front, without staying on top. Toggling the stay-on-top
    // flag would re-create the native window (and show it again), so raise it instead.
    SetMinimized(false);
    if (testAttribute(Qt::WA_ShowWithoutActivating))
        return;
    raise();
    activateWindow();
}

void MainWindow::ShowWithoutActivating()
{
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    SetVisible(true);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void MainWindow::ApplyMainSearchMode()
{
    const bool exact = Program().MainExactSearch;
    ui_->查询外形框->ShowMatchMode(exact);
    menu_->SetChecked(kExact, exact);
    menu_->SetChecked(kFuzzy, !exact);
}

void MainWindow::JoinPanel(tk::ShapeBox* box, bool atPanelPlace, std::function<void()> hidden)
{
    panels_.push_back({box, atPanelPlace, std::move(hidden)});
}

void MainWindow::JoinPanelName(const QString& name, const QList<tk::ShapeBox*>& shown,
                               bool needsLogin, std::function<void()> beforeShown,
                               std::function<bool()> current)
{
    panelNames_.push_back({name, shown, needsLogin, std::move(beforeShown), std::move(current)});
}

void MainWindow::JoinPanels()
{
    EditorPanel* editor = ui_->添加通讯录框;
    JoinPanel(ui_->查看通讯录框, false);
    JoinPanel(editor, true, [editor] { editor->HideCompanyPage(); });
    JoinPanel(ui_->查询外形框, false);
    JoinPanel(ui_->密码外形框);
    JoinPanel(ui_->备份外形框);
    JoinPanel(ui_->皮肤外形框);
    JoinPanel(ui_->设置外形框);

    const auto adding = [] { return Program().CurrentContactId <= 0; };
    JoinPanelName(kView, {ui_->查看通讯录框}, false);
    JoinPanelName(
        kAdd, {editor}, true,
        [this, editor] {
            Program().CurrentContactId = 0;
            Q_EMIT editorResetRequested();
            editor->ResetPageCaption();
        },
        adding);
    JoinPanelName(
        kModify, {editor}, true, [editor] { editor->ResetPageCaption(); },
        [adding] { return !adding(); });
    JoinPanelName(kSearch, {ui_->查看通讯录框, ui_->查询外形框});
    JoinPanelName(kPassword, {ui_->密码外形框});
    JoinPanelName(kBackup, {ui_->备份外形框});
    JoinPanelName(kSkin, {ui_->皮肤外形框}, false);
    JoinPanelName(kSettings, {ui_->设置外形框});
}

void MainWindow::SwitchPanel(const QString& name)
{
    const auto entry = std::find_if(panelNames_.begin(), panelNames_.end(),
                                    [&name](const PanelName& n) { return n.name == name; });
    // An unknown name is refused like any panel that needs the login, else shows nothing.
    if (!Program().LoggedIn && (entry == panelNames_.end() || entry->needsLogin)) {
        skin::ShowMessage(u"请先登录！"_s);
        return;
    }
    for (const Panel& panel : panels_) {
        panel.box->SetVisible(false);
        if (panel.hidden)
            panel.hidden();
    }
    if (entry == panelNames_.end())
        return;
    if (entry->beforeShown)
        entry->beforeShown();
    for (tk::ShapeBox* box : entry->shown)
        box->SetVisible(true);
}

QString MainWindow::CurrentPanel() const
{
    // The name whose panels are all visible, the one with most of them (查询 over 查看).
    const PanelName* current = nullptr;
    for (const PanelName& name : panelNames_) {
        const bool shown = std::all_of(name.shown.begin(), name.shown.end(),
                                       [](const tk::ShapeBox* box) { return box->Visible(); });
        if (shown && (!name.current || name.current()) &&
            (current == nullptr || name.shown.size() > current->shown.size()))
            current = &name;
    }
    return current != nullptr ? current->name : QString();
}

void MainWindow::HideHelpTipForGood()
{
    ui_->帮助提示标签->SetVisible(false);
    settings::HelpTip.Write(1);
}

void MainWindow::OnViewButton()
{
    if (Program().SearchResultsShown) {
        FillContactList(*this);
        Program().SearchResultsShown = false;
    }
    SwitchPanel(kView);
}

void MainWindow::OnHelpButton()
{
    if (ui_->帮助提示标签->Visible())
        HideHelpTipForGood();
    Q_EMIT helpRequested();
}

void MainWindow::OnRefreshStar()
{
    if (Program().LoggedIn)
        FillContactList(*this);
}

void MainWindow::OnCaptionPressed()
{
    StartCaptionDrag();
}

void MainWindow::OnMinimise()
{
    // Without a notification area the taskbar is the way back.
    if (!tk::TrayIcon::Available()) {
        SetMinimized(true);
        return;
    }
    // Into the tray: hidden, but not through the minimised state. An X window unmapped while
    // minimised keeps its iconic hint, and leaving that state maps it once more; the window
    // manager then often took the tray's "show" for a mapping of an iconic window and kept it
    // out of sight until a second click.
    hide();
}

void MainWindow::OnPhoneColumnChosen(int index)
{
    SetPhoneColumn(*this, index);
}

void MainWindow::OnMobileColumnChosen(int index)
{
    SetMobileColumn(*this, index);
}

void MainWindow::OnGroupChosen(int index)
{
    FilterByGroup(*this, index);
}

void MainWindow::OnTypeLabelRightPressed()
{
    menu_->PopupAtMouse();
}

void MainWindow::OnListMenuRequested(const QPoint& position)
{
    // The rows are the logged-in user's. With no row selected the menu still opens: its item
    // then says what to select rather than the click doing nothing.
    if (!Program().LoggedIn)
        return;
    listMenu_->PopupAt(ui_->通讯录列表框->viewport()->mapToGlobal(position));
}

QList<int> MainWindow::SelectedContactIds() const
{
    QList<int> rows = ui_->通讯录列表框->SelectedRows();
    std::sort(rows.begin(), rows.end());
    QList<int> ids;
    for (const int row : rows)
        ids.append(ui_->通讯录列表框->RowValue(row));
    return ids;
}

void MainWindow::NotifyLoggedIn()
{
    Q_EMIT loggedIn();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->通讯录列表框->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (ImportableFiles(drag->mimeData()).isEmpty())
                return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList paths = ImportableFiles(drop->mimeData());
            if (paths.isEmpty())
                return false;
            drop->acceptProposedAction();
            // After the drop has ended: the import asks questions in windows of its own.
            QMetaObject::invokeMethod(
                this, [this, paths] { Q_EMIT filesDropped(paths); }, Qt::QueuedConnection);
            return true;
        }
        default:
            break;
        }
    }
    return tk::Window::eventFilter(watched, event);
}

EditorPanel& MainWindow::添加通讯录框() const
{
    return *ui_->添加通讯录框;
}

SearchStrip& MainWindow::查询外形框() const
{
    return *ui_->查询外形框;
}

PasswordPanel& MainWindow::密码外形框() const
{
    return *ui_->密码外形框;
}

MaintenancePanel& MainWindow::备份外形框() const
{
    return *ui_->备份外形框;
}

SkinPanel& MainWindow::皮肤外形框() const
{
    return *ui_->皮肤外形框;
}

SettingsPanel& MainWindow::设置外形框() const
{
    return *ui_->设置外形框;
}

tk::ListView& MainWindow::通讯录列表框() const
{
    return *ui_->通讯录列表框;
}

tk::ComboBox& MainWindow::分类选择框() const
{
    return *ui_->分类选择框;
}

tk::Label& MainWindow::电话标签() const
{
    return *ui_->电话标签;
}

tk::Label& MainWindow::手机标签() const
{
    return *ui_->手机标签;
}

QString MainWindow::LoginPassword() const
{
    return ui_->密码框->Text();
}

void MainWindow::ClearLoginPassword()
{
    ui_->密码框->SetText(QString());
}

void MainWindow::FocusLoginPassword()
{
    ui_->密码框->SetFocus();
}

void MainWindow::SetLoginStripVisible(bool visible)
{
    ui_->登录框->SetVisible(visible);
}

void MainWindow::HideLoginHint()
{
    ui_->透明标签4->SetVisible(false);
}

tk::Canvas& MainWindow::画板1() const
{
    return *ui_->画板1;
}

tk::Canvas& MainWindow::画板2() const
{
    return *ui_->画板2;
}

void MainWindow::SetLoginStripColours(const QColor& stripFill, const QColor& stripOutline,
                                      const QColor& boxFill, const QColor& boxOutline,
                                      const QColor& editBackground)
{
    ui_->登录框->SetFillColor(stripFill);
    ui_->登录框->SetOutlineColor(stripOutline);
    ui_->外形框7->SetFillColor(boxFill);
    ui_->外形框7->SetOutlineColor(boxOutline);
    ui_->密码框->SetBackgroundColor(editBackground);
}

void MainWindow::SetRefreshStarColour(const QColor& colour)
{
    ui_->标签10->SetTextColor(colour);
}

void MainWindow::CoverLoginPasswordWithHint()
{
    ui_->透明标签4->CoverEditBox(ui_->密码框);
}

void MainWindow::RepaintSkin()
{
    PaintMainWindow(*this);
}

void SwitchPanel(const QString& name)
{
    if (MainWindow* window = MainWindow::Instance())
        window->SwitchPanel(name);
}

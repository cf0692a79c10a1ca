#include "contacts/MainWindow.h"

#include <algorithm>

#include <QPointer>

#include "base/ProgramState.h"
#include "base/Settings.h"
#include "toolkit/KeyCodes.h"
#include "toolkit/TrayIcon.h"
#include "contacts/ContactList.h"
#include "contacts/MainWindowPaint.h"
#include "contacts/SettingsPanel.h"
#include "help/BuiltinImages.h"
#include "skin/MessageBoxes.h"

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

// The window Instance() hands out. Each constructor overwrites it, so the window made last counts.
// Being a QPointer it turns null by itself when the window goes.
QPointer<MainWindow>& LiveWindow()
{
    static QPointer<MainWindow> window;
    return window;
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : tk::Window(parent)
{
    ui.setupUi(this);
    LiveWindow() = this;

    菜单 = new tk::PopupMenu(this);
    菜单->setObjectName(u"菜单"_s);
    菜单->AddItem(u"模糊查询"_s);
    菜单->AddItem(u"精确查询"_s);
    菜单->Item(u"模糊查询"_s)->setCheckable(true);
    菜单->Item(u"精确查询"_s)->setCheckable(true);
    菜单->SetMenuStyle(ui.菜单风格1);

    通用对话框1.filter = u"备份文件|*.txl"_s;
    通用对话框1.defaultExtension = u"txl"_s;
    通用对话框2.filter = u"Excel文件(*.xls)|*.xls"_s;
    通用对话框2.defaultExtension = u"xls"_s;

    ui.通讯录列表框->SetIcons({QPixmap::fromImage(images::RowIcon())});
    ui.通讯录列表框->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QPixmap tip = QPixmap::fromImage(images::HelpTip());
    ui.帮助提示标签->SetPictures(tip, tip, tip, tip);
    ui.图片框1->SetPicture(QPixmap::fromImage(images::SkinPreview(images::Skin::Blue)));
    ui.图片框2->SetPicture(QPixmap::fromImage(images::SkinPreview(images::Skin::Orange)));
    ConnectControls();
}

MainWindow::~MainWindow()
{
    // Clears the entry only if it is still this window's, so a window made later stays registered.
    // Done here, Instance() gives nullptr already while the members are being destroyed.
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
    connect(ui.关闭按钮, &QAbstractButton::clicked, this, &MainWindow::requestExit);
    connect(ui.最小化按钮, &QAbstractButton::clicked, this, &MainWindow::OnMinimise);
    connect(ui.帮助按钮1, &QAbstractButton::clicked, this, &MainWindow::helpRequested);
    connect(ui.查询按钮2, &QAbstractButton::clicked, this, &MainWindow::quickQueryRequested);
    connect(ui.皮肤按钮, &QAbstractButton::clicked, this, [this] { SwitchPanel(kSkin); });
    connect(ui.帮助提示标签, &QAbstractButton::clicked, this, &MainWindow::HideHelpTipForGood);
    connect(ui.标签8, &tk::Label::leftButtonPressed, this, &MainWindow::OnCaptionPressed);
    connect(this, &tk::Window::shown, this, &MainWindow::OnShown);

    // Side bar.
    connect(ui.查看按钮, &QAbstractButton::clicked, this, &MainWindow::OnViewButton);
    connect(ui.添加按钮, &QAbstractButton::clicked, this, [this] {
        SwitchPanel(kAdd);
        if (ui.添加通讯录框->Visible())
            ui.姓名框->SetFocus();
    });
    connect(ui.修改按钮, &QAbstractButton::clicked, this, &MainWindow::editRequested);
    connect(ui.删除按钮, &QAbstractButton::clicked, this, &MainWindow::deleteRequested);
    connect(ui.查询按钮, &QAbstractButton::clicked, this, [this] {
        SwitchPanel(kSearch);
        if (ui.查询外形框->Visible()) {
            ui.查询框->SetText(QString());
            ui.查询框->SetFocus();
        }
    });
    connect(ui.打印按钮, &QAbstractButton::clicked, this, [this] { SwitchPanel(kBackup); });
    connect(ui.设置按钮, &QAbstractButton::clicked, this, [this] { SwitchPanel(kSettings); });
    connect(ui.密码修改按钮, &QAbstractButton::clicked, this, [this] { SwitchPanel(kPassword); });
    connect(ui.帮助按钮, &QAbstractButton::clicked, this, &MainWindow::OnHelpButton);

    // List panel: refresh star, header drop-downs, column choosers, group filter, rows.
    connect(ui.标签10, &tk::Label::leftButtonPressed, this, &MainWindow::OnRefreshStar);
    connect(ui.电话标签, &tk::Label::leftButtonPressed, this,
            [this] { OpenDropDown(*ui.电话选择框); });
    connect(ui.手机标签, &tk::Label::leftButtonPressed, this,
            [this] { OpenDropDown(*ui.手机选择框); });
    connect(ui.标签4, &tk::Label::leftButtonPressed, this,
            [this] { OpenDropDown(*ui.分类选择框); });
    connect(ui.电话选择框, &tk::ComboBox::itemChosen, this, &MainWindow::OnPhoneColumnChosen);
    connect(ui.手机选择框, &tk::ComboBox::itemChosen, this, &MainWindow::OnMobileColumnChosen);
    connect(ui.分类选择框, &tk::ComboBox::itemChosen, this, &MainWindow::OnGroupChosen);
    connect(ui.通讯录列表框, &tk::ListView::itemActivated, this, &MainWindow::cardRequested);

    // Login strip.
    connect(ui.登录按钮1, &QAbstractButton::clicked, this, &MainWindow::loginRequested);
    connect(ui.密码框, &tk::EditBox::keyPressed, this, [this](int code) {
        if (code == tk::key::Enter)
            Q_EMIT loginRequested();
    });
    connect(ui.透明标签4, &tk::TransparentLabel::leftButtonPressed, this,
            &MainWindow::loginHintDismissed);

    // Search strip.
    connect(ui.类型标签, &tk::Label::leftButtonPressed, this,
            [this] { OpenDropDown(*ui.查询类型组合框); });
    connect(ui.类型标签, &tk::Label::rightButtonPressed, this,
            &MainWindow::OnTypeLabelRightPressed);
    connect(ui.查询按钮1, &QAbstractButton::clicked, this, &MainWindow::searchRequested);
    connect(ui.查询框, &tk::EditBox::keyPressed, this, [this](int code) {
        if (code == tk::key::Enter)
            Q_EMIT searchRequested();
    });

    // Editor.
    connect(ui.确定按钮1, &QAbstractButton::clicked, this, &MainWindow::saveRequested);
    connect(ui.取消按钮1, &QAbstractButton::clicked, this, [this] { SwitchPanel(kView); });

    // Password panel.
    connect(ui.P确定按钮, &QAbstractButton::clicked, this, &MainWindow::passwordChangeRequested);
    connect(ui.P取消按钮, &QAbstractButton::clicked, this, [this] { SwitchPanel(kView); });

    // Maintenance panel.
    connect(ui.备份按钮, &QAbstractButton::clicked, this, &MainWindow::backupRequested);
    connect(ui.恢复按钮, &QAbstractButton::clicked, this, &MainWindow::restoreRequested);
    connect(ui.压缩按钮, &QAbstractButton::clicked, this, &MainWindow::compactRequested);
    connect(ui.清空按钮, &QAbstractButton::clicked, this, &MainWindow::clearRequested);
    connect(ui.导出按钮, &QAbstractButton::clicked, this, &MainWindow::exportRequested);
    connect(ui.导入按钮, &QAbstractButton::clicked, this, &MainWindow::importRequested);

    // Skin panel.
    connect(ui.蓝色皮肤选择框, &QAbstractButton::clicked, this,
            [this] { Q_EMIT skinChosen(u"蓝色"_s); });
    connect(ui.橙色皮肤选择框, &QAbstractButton::clicked, this,
            [this] { Q_EMIT skinChosen(u"橙色"_s); });

    // Settings panel.
    connect(ui.显示查询窗口按钮, &QAbstractButton::clicked, this,
            [this] { ToggleShowQueryAtStart(*this); });
    connect(ui.随机启动按钮, &QAbstractButton::clicked, this, [this] { ToggleAutoStart(*this); });
}

void MainWindow::OnCreated()
{
    // A second start of the program shows this window through the handle.
    WriteSetting(u"cx"_s, u"hwnd"_s, QString::number(Handle()));

    Resize(DesignWidth, DesignHeight);
    // The layout fixes no place on the screen; the middle is where a user looks first.
    Move(std::max(0, (ScreenWidth() - DesignWidth) / 2),
         std::max(0, (ScreenHeight() - DesignHeight) / 2));
    ui.公司信息框->Move(1, 36);
    const int left = ui.查看通讯录框->Left();
    const int top = ui.查看通讯录框->Top();
    for (tk::ShapeBox* panel :
         {ui.添加通讯录框, ui.密码外形框, ui.备份外形框, ui.皮肤外形框, ui.设置外形框})
        panel->Move(left, top);

    PaintMainWindow(*this);

    ui.透明标签4->SetVisible(!ReadSettingIsOne(u"tip"_s, u"cx1"_s));

    const QString type = ReadSetting(u"txl"_s, u"cxlx1"_s);
    ui.类型标签->SetCaption(type.isEmpty() ? u"快速查询："_s : type);
    ApplyMainSearchMode();

    ui.帮助提示标签->SetVisible(SettingNumber(ReadSetting(u"txl"_s, u"tishi"_s)) == 0);
    ui.帮助提示标签->raise();

    ui.标签7->RedirectMouseTo(ui.标签8);
    ui.标签3->RedirectMouseTo(ui.标签8);

    ui.密码框->SetFocus();
}

void MainWindow::OnShown()
{
    // Back to normal and to the front, without staying on top. Toggling the stay-on-top
    // flag would re-create the native window (and show it again), so raise it instead.
    SetMinimized(false);
    raise();
    activateWindow();
}

void MainWindow::ApplyMainSearchMode()
{
    const bool exact = Program().MainExactSearch == 1;
    ui.类型标签->SetTextColor(exact ? QColor(255, 80, 128) : QColor(0, 0, 0));
    菜单->SetChecked(u"精确查询"_s, exact);
    菜单->SetChecked(u"模糊查询"_s, !exact);
}

void MainWindow::SwitchPanel(const QString& name)
{
    if (Program().LoggedIn != 1 && name != kView && name != kSkin) {
        skin::ShowMessage(u"请先登录！"_s);
        return;
    }
    for (tk::ShapeBox* panel : {ui.查看通讯录框, ui.添加通讯录框, ui.公司信息框, ui.查询外形框,
                                ui.密码外形框, ui.备份外形框, ui.皮肤外形框, ui.设置外形框})
        panel->SetVisible(false);

    if (name == kView) {
        ui.查看通讯录框->SetVisible(true);
    } else if (name == kAdd) {
        Program().CurrentContactId = 0;
        Q_EMIT editorResetRequested();
        ui.选项标签->SetCaption(u"公司信息"_s);
        ui.添加通讯录框->SetVisible(true);
    } else if (name == kModify) {
        ui.选项标签->SetCaption(u"公司信息"_s);
        ui.添加通讯录框->SetVisible(true);
    } else if (name == kSearch) {
        ui.查看通讯录框->SetVisible(true);
        ui.查询外形框->SetVisible(true);
    } else if (name == kPassword) {
        ui.密码外形框->SetVisible(true);
    } else if (name == kBackup) {
        ui.备份外形框->SetVisible(true);
    } else if (name == kSkin) {
        ui.皮肤外形框->SetVisible(true);
    } else if (name == kSettings) {
        ui.设置外形框->SetVisible(true);
    }
}

QString MainWindow::CurrentPanel() const
{
    if (ui.查看通讯录框->Visible())
        return ui.查询外形框->Visible() ? kSearch : kView;
    if (ui.添加通讯录框->Visible())
        return Program().CurrentContactId > 0 ? kModify : kAdd;
    if (ui.密码外形框->Visible())
        return kPassword;
    if (ui.备份外形框->Visible())
        return kBackup;
    if (ui.皮肤外形框->Visible())
        return kSkin;
    if (ui.设置外形框->Visible())
        return kSettings;
    return QString();
}

void MainWindow::HideHelpTipForGood()
{
    ui.帮助提示标签->SetVisible(false);
    WriteSetting(u"txl"_s, u"tishi"_s, u"1"_s);
}

void MainWindow::OnViewButton()
{
    if (Program().SearchResultsShown == 1) {
        FillContactList(*this);
        Program().SearchResultsShown = 0;
    }
    SwitchPanel(kView);
}

void MainWindow::OnHelpButton()
{
    if (ui.帮助提示标签->Visible())
        HideHelpTipForGood();
    Q_EMIT helpRequested();
}

void MainWindow::OnRefreshStar()
{
    if (Program().LoggedIn == 1)
        FillContactList(*this);
}

void MainWindow::OnCaptionPressed()
{
    StartCaptionDrag();
}

void MainWindow::OnMinimise()
{
    SetMinimized(true);
    // Into the tray where there is one; without one the taskbar is the way back.
    if (tk::TrayIcon::Available())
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
    菜单->PopupAtMouse();
}

void SwitchPanel(const QString& name)
{
    if (MainWindow* window = MainWindow::Instance())
        window->SwitchPanel(name);
}

/*
 * Shows one contact in a window that is filled, painted and placed before it becomes visible.
 * ShowCard writes the list's current contact into Program() and then either refills the live card
 * or creates one, whose OnCreated runs the same LoadCard. LoadCard takes its contact from
 * Program().CurrentContactId, so that has to be set first. Placement gathers screen rectangles
 * here and leaves the choice to CardPlacement.
 */
#include "mainwindow/ContactCardWindow.h"

#include "ui_ContactCardWindow.h"

#include <algorithm>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QShortcut>

#include "base/ProgramState.h"
#include "data/MainData.h"
#include "mainwindow/CardPlacement.h"
#include "mainwindow/ContactList.h"
#include "mainwindow/FitScrollBar.h"
#include "mainwindow/MainWindow.h"
#include "skin/MessageBoxes.h"
#include "skin/SkinPainter.h"
#include "skin/WindowOrder.h"
#include "store/ContactRecord.h"
#include "store/ContactStore.h"
#include "toolkit/EditBox.h"
#include "toolkit/ListView.h"
#include "toolkit/PictureButton.h"
#include "toolkit/TrayIcon.h"

using namespace Qt::StringLiterals;

namespace {

// A QPointer turns null by itself when its window is destroyed, so Instance() never hands out a
// dangling card.
QPointer<ContactCardWindow>& LiveCard()
{
    static QPointer<ContactCardWindow> card;
    return card;
}

// Gives a null pixmap when the skin has no data under the name or the data cannot be decoded.
QPixmap EntryPicture(const skin::SkinPainter& painter, const QString& name)
{
    QPixmap picture;
    const QByteArray data = painter.GetEntry(name);
    if (!data.isEmpty())
        picture.loadFromData(data);
    return picture;
}

} // namespace

skin::SkinPainter& ContactCardWindow::Painter()
{
    static skin::SkinPainter painter;
    return painter;
}

// setupUi comes first because the connections below use the widgets it creates. The button and
// Escape both end in Destroy, and the card registers itself as the live one before OnCreated fills
// it.
ContactCardWindow::ContactCardWindow(QWidget* parent)
    : tk::Window(parent), ui_(std::make_unique<Ui::ContactCardWindow>())
{
    ui_->setupUi(this);
    JoinShutdown(order::CloseCard);
    FollowSkinChanges(order::RepaintCard);
    LiveCard() = this;
    connect(ui_->关闭按钮, &QAbstractButton::clicked, this, &tk::Window::Destroy);
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &tk::Window::Destroy);
    connect(ui_->标签1, &tk::Label::leftButtonPressed, this,
            [this](QPoint) { StartCaptionDrag(); });
    connect(ui_->备注框, &tk::EditBox::textChanged, this, [this] { FitScrollBar(*ui_->备注框); });
}

// Clears the slot only if it still points here, so a card constructed later would keep its
// registration.
ContactCardWindow::~ContactCardWindow()
{
    if (LiveCard() == this)
        LiveCard() = nullptr;
}

ContactCardWindow* ContactCardWindow::Instance()
{
    return LiveCard().data();
}

// The order matters: Paint positions the close button from Width() and the placement uses size(),
// so both need the Resize before them. A failed LoadCard does not stop the sequence; the card then
// appears with its boxes unfilled and ShownContactId() 0.
void ContactCardWindow::OnCreated()
{
    SetVisible(false);
    Resize(DesignWidth, DesignHeight);
    LoadCard();
    Paint();
    PlaceBesideMainWindow();
    SetVisible(true);
    ui_->备注框->SetFocus();
}

// Runs once per window, from OnCreated, so a card that is reused stays where the user dragged it.
void ContactCardWindow::PlaceBesideMainWindow()
{
    const MainWindow* main = MainWindow::Instance();
    const QScreen* screen = main != nullptr ? main->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
    // Without a main window the card is centred; the max keeps a card larger than the area at its
    // top left. For an area 1920 wide and a card 530 wide the offset is 695.
    if (main == nullptr) {
        Move(area.left() + std::max(0, area.width() - Width()) / 2,
             area.top() + std::max(0, area.height() - Height()) / 2);
        return;
    }
    // What the user clicks on the main window should stay in reach.
    QList<QRect> controls;
    // isVisibleTo ignores whether the main window itself is showing, so only controls hidden
    // within it are left out. A control at (20, 30) in a main window at (100, 50) is recorded at
    // (120, 80).
    const auto addShown = [&](const QWidget* control) {
        if (control->isVisibleTo(main))
            controls.append(
                QRect(control->mapTo(main, QPoint(0, 0)) + main->pos(), control->size()));
    };
    for (const tk::PictureButton* button : main->findChildren<tk::PictureButton*>())
        addShown(button);
    for (const tk::EditBox* box : main->findChildren<tk::EditBox*>())
        addShown(box);
    // Nor should the card hide the program's other windows (the quick-query strip) or
    // the tray icon.
    QList<QRect> others = tk::TrayIcon::ShownAreas();
    // The main window is skipped because CardPlacement weighs it separately, and the card because
    // it would count as covering itself.
    for (const tk::Window* window : tk::Window::All())
        if (window != this && window != main && window->isVisible())
            others.append(window->frameGeometry());
    const QPoint at = CardPlacement(area, main->geometry(), size(), controls, others);
    Move(at.x(), at.y());
}

void ContactCardWindow::LoadCard()
{
    AdoRecordset& rs = MainRecordset();
    // OpenContact also fails when another program's lock prevents the read, so the two cases get
    // different messages. Returning here leaves shownId_ matching the boxes, which still hold the
    // earlier contact.
    if (!OpenContact(rs, Program().CurrentContactId)) {
        skin::ShowMessage(MainConnection().LastFailureWasLock() ? DatabaseBusyMessage()
                                                                : u"没有找到该记录!"_s);
        return;
    }
    const ContactRecord r = ReadContactRecord(rs);
    // Set only after a successful read. DeleteSelected compares it with the deleted rows to decide
    // whether to close the card.
    shownId_ = Program().CurrentContactId;
    const BirthdayTexts birthday = BirthdayForDisplay(r.srdate);
    ui_->年框->SetText(birthday.year);
    ui_->月框->SetText(birthday.month);
    ui_->日框->SetText(birthday.day);
    ui_->年龄框->SetText(AgeForDisplay(r.nl));

    // The pairs point into r, so they are valid only while this local record lives.
    const std::pair<tk::EditBox*, const QString*> boxes[] = {
        {ui_->姓名框, &r.xm},       {ui_->分类框, &r.fl},       {ui_->性别框, &r.xb},
        {ui_->电话框, &r.dh},       {ui_->传真框, &r.cz},       {ui_->手机框, &r.sj},
        {ui_->邮编框, &r.yb},       {ui_->MSN框, &r.msn},       {ui_->QQ框, &r.qq},
        {ui_->证件类型框, &r.zjlx}, {ui_->证件号码框, &r.zjhm}, {ui_->开户银行框, &r.khyh},
        {ui_->银行帐号框, &r.yhzh}, {ui_->开户名框, &r.khm},    {ui_->住址框, &r.zz},
        {ui_->邮箱框, &r.yx},       {ui_->公司名称框, &r.gsmc}, {ui_->公司电话框, &r.gsdh},
        {ui_->公司传真框, &r.gscz}, {ui_->所在部门框, &r.szbm}, {ui_->现在职位框, &r.xzzw},
        {ui_->公司类型框, &r.gslx}, {ui_->公司地址框, &r.gsdz}, {ui_->公司网址框, &r.gswz},
        {ui_->备注框, &r.bz}};
    for (const auto& [box, text] : boxes) {
        box->SetText(*text);
        // Long values start at their beginning, not scrolled to their end.
        box->SetSelectionStart(0);
    }
    // Setting the same text again changes nothing, so fit the note's scroll bar anyway.
    FitScrollBar(*ui_->备注框);
}

// Runs at creation and again on each RepaintSkin, so every step has to bear repeating. The close
// button's pictures and position come after the general painting, which would otherwise have the
// last word on them.
void ContactCardWindow::Paint()
{
    skin::SkinPainter& painter = Painter();
    painter.PaintShapeBoxes(*this, QColor(), false, QColor(), false);
    painter.PaintEditBackground(*this, QColor(), false);
    painter.PaintPictureButtons(*this, *ui_->画板1, *ui_->画板2, 0, true);
    painter.PaintLabels(*this, QColor(), false);
    painter.PaintTransparentLabelText(*this);
    painter.PaintSelectionColours(*this);

    tk::PictureButton& close = *ui_->关闭按钮;
    close.SetPicture(tk::ButtonState::Normal, EntryPicture(painter, u"正常关闭"_s));
    close.SetPicture(tk::ButtonState::Hot, EntryPicture(painter, u"点燃关闭"_s));
    close.SetPicture(tk::ButtonState::Pressed, EntryPicture(painter, u"按下关闭"_s));
    // The painting above may have moved the button into a title strip this window lacks.
    close.Move(Width() - close.Width() - 10, 10);

    // Read after PaintShapeBoxes, so the label takes the outline colour as the painting left it.
    ui_->透明标签27->SetTextColor(ui_->外形框91->OutlineColor());
    update();
}

void ShowCard(tk::ListView& list)
{
    const int row = list.CurrentRow();
    if (row < 0)
        return;
    // Both values are stored before either branch, since LoadCard reads the id. The editor shares
    // them: SaveContact updates the contact with this id and tries this row first when it
    // refreshes the list.
    Program().CurrentRow = row;
    Program().CurrentContactId = list.RowValue(row);
    if (ContactCardWindow* card = ContactCardWindow::Instance()) {
        card->LoadCard();
        // Where it stands, but in front: the user asked to see this contact.
        card->raise();
        // raise only changes the stacking order; this asks for the keyboard focus as well.
        card->activateWindow();
        return;
    }
    (new ContactCardWindow)->LoadModeless();
}

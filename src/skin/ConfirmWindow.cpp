/*
 * Asks a question answered by OK or cancel and leaves 1 or 0 in ConfirmAnswer. Each answer has two
 * controls: a picture button, and a holder push button that takes the keyboard focus for it.
 * OnCreated lays out the text and buttons and gives the OK holder the focus. Arrow keys are caught
 * by the event filter and other keys arrive through keyPressed, but both go to the same two holder
 * handlers. Clicks and Escape end in Answer, which closes the window.
 */
#include "skin/ConfirmWindow.h"

#include "ui_ConfirmWindow.h"

#include <QKeyEvent>

#include "skin/MessageBoxes.h"
#include "skin/MessageLayout.h"
#include "skin/SkinPainter.h"
#include "skin/WindowOrder.h"
#include "toolkit/KeyCodes.h"

namespace skin {

SkinPainter& ConfirmWindow::Painter()
{
    static SkinPainter painter;
    return painter;
}

ConfirmWindow::ConfirmWindow(QWidget* parent)
    : tk::Window(parent), ui_(std::make_unique<Ui::ConfirmWindow>())
{
    ui_->setupUi(this);
    FollowSkinChanges(order::RepaintMessages);
    auto ok = [this] { Answer(1); };
    auto cancel = [this] { Answer(0); };
    connect(ui_->确定按钮, &QAbstractButton::clicked, this, ok);
    connect(ui_->确定按钮1, &QAbstractButton::clicked, this, ok);
    connect(ui_->取消按钮, &QAbstractButton::clicked, this, cancel);
    connect(ui_->取消按钮1, &QAbstractButton::clicked, this, cancel);
    // Closing the window counts as cancel, so it shares that handler.
    connect(ui_->关闭按钮, &QAbstractButton::clicked, this, cancel);

    connect(ui_->确定按钮1, &tk::PushButton::keyPressed, this, &ConfirmWindow::OkHolderKey);
    connect(ui_->取消按钮1, &tk::PushButton::keyPressed, this, &ConfirmWindow::CancelHolderKey);
    // A push button moves the focus to its neighbour on the arrow keys by itself; the arrows
    // are this window's to handle, so they stop here.
    ui_->确定按钮1->installEventFilter(this);
    ui_->取消按钮1->installEventFilter(this);
    // Which button Enter will press is not drawn: the frames stay hidden.
    connect(ui_->确定按钮1, &tk::PushButton::gotFocus, this,
            [this] { ui_->焦点框->SetVisible(false); });
    connect(ui_->确定按钮1, &tk::PushButton::lostFocus, this,
            [this] { ui_->焦点框->SetVisible(false); });
    connect(ui_->取消按钮1, &tk::PushButton::gotFocus, this,
            [this] { ui_->焦点框1->SetVisible(false); });
    connect(ui_->取消按钮1, &tk::PushButton::lostFocus, this,
            [this] { ui_->焦点框1->SetVisible(false); });

    connect(ui_->标签1, &tk::Label::leftButtonPressed, this,
            [this](QPoint) { Painter().DragWindow(*this); });
}

ConfirmWindow::~ConfirmWindow() = default;

void ConfirmWindow::OnCreated()
{
    if (PendingTitle.isEmpty())
        PendingTitle = QStringLiteral("询问：");
    SetCaption(PendingTitle);
    LayOutMessage(*this, *ui_->提示标签, PendingText);

    // The two buttons sit symmetrically about the middle, 18 pixels apart.
    const double f = ui_->焦点框->Width();
    // This is the left edge that would centre something as wide as the focus frame. With a window
    // of 300 and a frame of 80 it is 110, which puts OK at 110 - 40 - 8 = 62 and cancel at 110 +
    // 40 + 8 = 158.
    const double middle = (Width() - f) / 2.0;
    ui_->确定按钮->SetLeft(static_cast<int>(middle - f / 2.0 - 8));
    ui_->取消按钮->SetLeft(static_cast<int>(middle + f / 2.0 + 8));

    // Each frame starts one pixel left of its button, so these lines must follow the placing of
    // the buttons.
    ui_->焦点框->SetLeft(ui_->确定按钮->Left() - 1);
    ui_->焦点框1->SetLeft(ui_->取消按钮->Left() - 1);
    ui_->焦点框1->SetVisible(false);

    setFocus(Qt::OtherFocusReason);
    // The holder gets the focus, not the picture button, because the key handlers are connected to
    // the holders.
    ui_->确定按钮1->SetFocus();

    SetLeft(CentredLeft(ScreenWidth(), Width()));
    SetTop(CentredLeft(ScreenHeight(), Height()));

    // Painting waits until the layout is done, because the frame is drawn for the window's present
    // width and height.
    Paint();

    ui_->标签2->RedirectMouseTo(ui_->标签1);
    ui_->标签3->RedirectMouseTo(ui_->标签1);
}

void ConfirmWindow::Paint()
{
    SkinPainter& painter = Painter();
    painter.PaintWindowFrame(*this, Width(), Height(), true);
    painter.PaintPictureButtons(*this, *ui_->画板1, *ui_->画板2, 0, true);
}

void ConfirmWindow::Answer(int answer)
{
    // Stored before the window is destroyed: AskConfirm sets 0 beforehand and compares the value
    // with 1 after LoadModal returns.
    ConfirmAnswer = answer;
    Destroy();
}

// Returning true keeps an arrow key from reaching the holder at all, so its handler is called
// directly here. Everything else, Enter and Escape included, goes on to the base class and the
// holder's normal handling.
bool ConfirmWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int code = tk::WindowsKeyCode(*static_cast<QKeyEvent*>(event));
        if (code == tk::key::Left || code == tk::key::Right || code == tk::key::Up ||
            code == tk::key::Down) {
            if (watched == ui_->确定按钮1)
                OkHolderKey(code);
            else if (watched == ui_->取消按钮1)
                CancelHolderKey(code);
            return true;
        }
    }
    return tk::Window::eventFilter(watched, event);
}

// Right is the one arrow with an effect here; Left, Up and Down are swallowed by the filter and
// ignored. Enter goes through click(), so it takes the same path as a mouse click and ends in
// Answer(1).
void ConfirmWindow::OkHolderKey(int code)
{
    if (code == tk::key::Enter) {
        ui_->确定按钮1->click();
    } else if (code == tk::key::Right) {
        HideFocusFrames();
        ui_->取消按钮1->SetFocus();
    } else if (code == tk::key::Escape) {
        Answer(0);
    }
}

// The mirror of the OK handler: Left goes back to OK, and Enter and Escape both answer 0.
void ConfirmWindow::CancelHolderKey(int code)
{
    if (code == tk::key::Enter) {
        ui_->取消按钮1->click();
    } else if (code == tk::key::Left) {
        HideFocusFrames();
        ui_->确定按钮1->SetFocus();
    } else if (code == tk::key::Escape) {
        Answer(0);
    }
}

void ConfirmWindow::HideFocusFrames()
{
    ui_->焦点框->SetVisible(false);
    ui_->焦点框1->SetVisible(false);
}

} // namespace skin

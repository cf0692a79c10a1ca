/*
 * Shows the pending message and caption in a window sized to the text. Creation settles the size
 * first, then paints the skin for that size and centres the window on the screen; every way of
 * closing, by button, Enter or Escape, ends in the same Destroy call.
 */
#include "skin/MessageWindow.h"

#include "ui_MessageWindow.h"

#include "skin/MessageBoxes.h"
#include "skin/MessageLayout.h"
#include "skin/SkinPainter.h"
#include "skin/WindowOrder.h"
#include "toolkit/KeyCodes.h"

namespace skin {

SkinPainter& MessageWindow::Painter()
{
    static SkinPainter painter;
    return painter;
}

MessageWindow::MessageWindow(QWidget* parent)
    : tk::Window(parent), ui_(std::make_unique<Ui::MessageWindow>())
{
    ui_->setupUi(this);
    FollowSkinChanges(order::RepaintMessages);
    connect(ui_->确定按钮, &QAbstractButton::clicked, this, &MessageWindow::Close);
    connect(ui_->确定按钮1, &QAbstractButton::clicked, this, &MessageWindow::Close);
    connect(ui_->关闭按钮, &QAbstractButton::clicked, this, &MessageWindow::Close);
    connect(ui_->确定按钮1, &tk::PushButton::keyPressed, this, [this](int code) {
        if (code == tk::key::Enter)
            ui_->确定按钮1->click();
        else if (code == tk::key::Escape)
            Close();
    });
    connect(ui_->标签1, &tk::Label::leftButtonPressed, this,
            [this](QPoint) { Painter().DragWindow(*this); });
}

MessageWindow::~MessageWindow() = default;

void MessageWindow::OnCreated()
{
    // An empty title keeps the caption the window already has.
    if (!PendingTitle.isEmpty())
        SetCaption(PendingTitle);

    LayOutMessage(*this, *ui_->提示标签, PendingText);
    ui_->确定按钮->SetLeft(CentredLeft(Width(), ui_->确定按钮->Width()));

    setFocus(Qt::OtherFocusReason);
    ui_->确定按钮1->SetFocus();

    Paint();

    // Mouse presses on these two labels go to 标签1, whose handler drags the window.
    ui_->标签2->RedirectMouseTo(ui_->标签1);
    ui_->标签3->RedirectMouseTo(ui_->标签1);

    SetLeft(CentredLeft(ScreenWidth(), Width()));
    SetTop(CentredLeft(ScreenHeight(), Height()));
}

void MessageWindow::Paint()
{
    // The frame comes first: it stores the width from which the buttons are then placed.
    SkinPainter& painter = Painter();
    painter.PaintWindowFrame(*this, Width(), Height(), true);
    painter.PaintPictureButtons(*this, *ui_->画板1, *ui_->画板2, 0, true);
}

void MessageWindow::Close()
{
    Destroy();
}

} // namespace skin

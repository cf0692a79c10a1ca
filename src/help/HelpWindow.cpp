#include "help/HelpWindow.h"

#include "ui_HelpWindow.h"

#include "help/BuiltinImages.h"
#include "skin/SkinPainter.h"
#include "skin/WindowOrder.h"

skin::SkinPainter& HelpWindow::Painter()
{
    static skin::SkinPainter painter;
    return painter;
}

HelpWindow::HelpWindow(QWidget* parent)
    : tk::Window(parent), ui_(std::make_unique<Ui::HelpWindow>())
{
    ui_->setupUi(this);
    JoinShutdown(order::CloseHelp);
    FollowSkinChanges(order::RepaintHelp);
    for (int page = 1; page <= images::kHelpPageCount; ++page) {
        tk::TransparentLabel* label = PageLabel(page);
        label->SetTextColor(OtherPageColour());
        label->setCursor(Qt::PointingHandCursor);
        connect(label, &tk::TransparentLabel::leftButtonPressed, this,
                [this, page](QPoint) { ShowHelpPage(page); });
    }
    connect(ui_->关闭按钮, &QAbstractButton::clicked, this, &tk::Window::Destroy);
    connect(ui_->标签1, &tk::Label::leftButtonPressed, this,
            [this](QPoint) { Painter().DragWindow(*this); });
    // The page goes with the window rather than waiting for the next one.
    connect(this, &tk::Window::willBeDestroyed, this, [this] { ui_->图片框1->SetPicture({}); });
}

HelpWindow::~HelpWindow() = default;

HelpWindow* HelpWindow::Open()
{
    // The open window may be minimised or hidden, and raising alone would not bring it back.
    if (HelpWindow* open = Find<HelpWindow>()) {
        open->SetMinimized(false);
        open->SetVisible(true);
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* window = new HelpWindow;
    window->LoadModeless();
    return window;
}

void HelpWindow::OnCreated()
{
    Paint();
    ui_->标签2->RedirectMouseTo(ui_->标签1);
    ui_->标签3->RedirectMouseTo(ui_->标签1);
    ui_->图片框1->SetPicture(QPixmap::fromImage(images::HelpPage(1)));
    page_ = 1;
    // Only the first label changes, since the constructor has already coloured the other two.
    ui_->透明标签1->SetTextColor(CurrentPageColour());
    Move((ScreenWidth() - Width()) / 2, (ScreenHeight() - Height()) / 2);
}

void HelpWindow::Paint()
{
    skin::SkinPainter& painter = Painter();
    painter.PaintWindowFrame(*this, Width(), Height(), false);
    painter.PaintPictureButtons(*this, *ui_->画板1, *ui_->画板2, 0, true);
    painter.PaintPictureBoxes(*this);
    painter.PaintShapeBoxes(*this, QColor(), false, QColor(), false);
}

void HelpWindow::ShowHelpPage(int page)
{
    if (page < 1 || page > images::kHelpPageCount)
        return;
    ui_->图片框1->SetPicture(QPixmap::fromImage(images::HelpPage(page)));
    page_ = page;
    for (int other = 1; other <= images::kHelpPageCount; ++other)
        PageLabel(other)->SetTextColor(other == page ? CurrentPageColour() : OtherPageColour());
}

tk::TransparentLabel* HelpWindow::PageLabel(int page) const
{
    switch (page) {
    case 1:
        return ui_->透明标签1;
    case 2:
        return ui_->透明标签2;
    case 3:
        return ui_->透明标签3;
    default:
        return ui_->透明标签5;
    }
}

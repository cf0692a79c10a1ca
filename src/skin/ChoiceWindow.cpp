/*
 * Asks a question with up to three answers and leaves the index of the chosen one in ChoiceAnswer,
 * or -1 for a dismissal. The request arrives in the shared Pending values, which must be filled
 * before OnCreated runs. OnCreated measures the text, sizes the buttons and the window from it,
 * and frames the preferred answer. Arrow keys then move current_ and the frame together, while
 * clicks, Enter and Escape all end in Answer, which closes the window.
 */
#include "skin/ChoiceWindow.h"

#include "ui_ChoiceWindow.h"

#include <QFontMetrics>

#include <algorithm>

#include "skin/MessageBoxes.h"
#include "skin/MessageLayout.h"
#include "skin/SkinPainter.h"
#include "skin/WindowOrder.h"
#include "toolkit/KeyCodes.h"

namespace skin {

namespace {

constexpr int kMinimumWidth = 251;
constexpr int kButtonHeight = 22;
constexpr int kButtonGap = 16;
// Between the text or the buttons and the frame's sides.
constexpr int kMargin = 20;

} // namespace

SkinPainter& ChoiceWindow::Painter()
{
    static SkinPainter painter;
    return painter;
}

ChoiceWindow::ChoiceWindow(QWidget* parent)
    : tk::Window(parent), ui_(std::make_unique<Ui::ChoiceWindow>())
{
    ui_->setupUi(this);
    FollowSkinChanges(order::RepaintMessages);
    // All the buttons are connected here, before the number of choices is known; OnCreated hides
    // the spare ones, so their indexes cannot be clicked.
    const QList<tk::PictureButton*> buttons = Buttons();
    for (int i = 0; i < buttons.size(); ++i)
        connect(buttons[i], &QAbstractButton::clicked, this, [this, i] { Answer(i); });
    connect(ui_->关闭按钮, &QAbstractButton::clicked, this, [this] { Answer(-1); });
    connect(ui_->按键按钮, &tk::PushButton::keyPressed, this, &ChoiceWindow::Key);
    // current_ is read when the click happens, so this gives the answer framed at that moment, not
    // the one framed at the start.
    connect(ui_->按键按钮, &QAbstractButton::clicked, this, [this] { Answer(current_); });
    connect(ui_->标签1, &tk::Label::leftButtonPressed, this,
            [this](QPoint) { Painter().DragWindow(*this); });
}

ChoiceWindow::~ChoiceWindow() = default;

// The order here is the numbering of the answers: position i shows PendingChoices[i] and reports
// i. Reordering the list would change what callers get back.
QList<tk::PictureButton*> ChoiceWindow::Buttons() const
{
    return {ui_->选择按钮0, ui_->选择按钮1, ui_->选择按钮2};
}

void ChoiceWindow::OnCreated()
{
    if (PendingTitle.isEmpty())
        PendingTitle = QStringLiteral("询问：");
    SetCaption(PendingTitle);
    const QList<tk::PictureButton*> buttons = Buttons();
    // Choices past the third are dropped. The preferred index is held within those shown: with two
    // choices, 5 becomes 1 and -1 becomes 0.
    count_ = std::clamp(int(PendingChoices.size()), 1, int(buttons.size()));
    current_ = std::clamp(PendingPreferred, 0, count_ - 1);

    // The text keeps its own lines: a question of several sentences reads better so than
    // one line as wide as the screen.
    tk::TransparentLabel& label = *ui_->提示标签;
    label.SetCaption(PendingText);
    const QFontMetrics metrics(label.font());
    int textWidth = 0;
    const QStringList lines = PendingText.split(u'\n');
    for (const QString& line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line) + 2);
    // The designed size is the lower bound. Three lines at a spacing of 15 need 3 * 15 + 8 = 53
    // pixels; a label already taller than that keeps its height.
    label.SetWidth(std::max(label.Width(), textWidth));
    label.SetHeight(std::max(label.Height(), int(lines.size()) * metrics.lineSpacing() + 8));

    int buttonsWidth = 0;
    for (int i = 0; i < buttons.size(); ++i) {
        tk::PictureButton& button = *buttons[i];
        const bool used = i < count_;
        button.SetVisible(used);
        if (!used)
            continue;
        button.SetTag(PendingChoices[i]);
        button.setText(PendingChoices[i]);
        // A caption 20 pixels wide would need 44 and so gets the minimum of 55; one of 40 gets 64.
        button.SetWidth(std::max(55, metrics.horizontalAdvance(PendingChoices[i]) + 24));
        button.SetHeight(kButtonHeight);
        // The gap is counted before every button but the first: widths of 55 and 64 give 55 + 16 +
        // 64 = 135.
        buttonsWidth += button.Width() + (i > 0 ? kButtonGap : 0);
    }

    // The widest need wins. Buttons of 135 need 175 with both margins, so the minimum of 251 holds
    // unless the label is wider than 211.
    SetWidth(std::max({kMinimumWidth, label.Width() + 2 * kMargin, buttonsWidth + 2 * kMargin}));
    label.SetLeft(CentredLeft(Width(), label.Width()));
    const int top = label.Top() + label.Height() + 14;
    int left = CentredLeft(Width(), buttonsWidth);
    for (int i = 0; i < count_; ++i) {
        buttons[i]->Move(left, top);
        left += buttons[i]->Width() + kButtonGap;
    }
    SetHeight(top + kButtonHeight + 12);

    setFocus(Qt::OtherFocusReason);
    ui_->按键按钮->SetFocus();
    // The frame copies the chosen button's geometry, so it can be placed only after the buttons
    // have been moved.
    MoveFocusFrame();

    SetLeft(CentredLeft(ScreenWidth(), Width()));
    SetTop(CentredLeft(ScreenHeight(), Height()));

    Paint();

    // A press on these two labels is passed to the one whose press drags the window, so they serve
    // as handles too.
    ui_->标签2->RedirectMouseTo(ui_->标签1);
    ui_->标签3->RedirectMouseTo(ui_->标签1);
}

void ChoiceWindow::Paint()
{
    SkinPainter& painter = Painter();
    painter.PaintWindowFrame(*this, Width(), Height(), true);
    painter.PaintPictureButtons(*this, *ui_->画板1, *ui_->画板2, 0, true);
    // The outline in the skin's colour, no fill: the frame marks the answer Enter gives.
    painter.PaintShapeBoxes(*this, QColor(), false, QColor(), true);
}

// The frame stands two pixels outside the button on each side: a button at 80, 55 wide, gets a
// frame at 78, 59 wide.
void ChoiceWindow::MoveFocusFrame()
{
    const tk::PictureButton& button = *Buttons()[current_];
    ui_->焦点框->setGeometry(button.Left() - 2, button.Top() - 2, button.Width() + 4,
                             button.Height() + 4);
}

// The arrows stop at the first and last shown answer instead of wrapping round, which keeps
// current_ a valid index for Buttons().
void ChoiceWindow::Key(int code)
{
    if (code == tk::key::Enter) {
        Answer(current_);
    } else if (code == tk::key::Escape) {
        Answer(-1);
    } else if (code == tk::key::Left && current_ > 0) {
        --current_;
        MoveFocusFrame();
    } else if (code == tk::key::Right && current_ < count_ - 1) {
        ++current_;
        MoveFocusFrame();
    }
}

void ChoiceWindow::Answer(int answer)
{
    // Enter may reach both the key handler and the button's own click.
    if (answered_)
        return;
    // The first answer stands and later calls do nothing. ChoiceAnswer is stored before the window
    // goes, as AskChoice reads it once LoadModal returns.
    answered_ = true;
    ChoiceAnswer = answer;
    Destroy();
}

} // namespace skin

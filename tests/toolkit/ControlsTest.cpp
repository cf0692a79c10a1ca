// Controls: tags, mouse redirection, edit selection and key codes, picture button states,
// the concealed focus holder.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include "toolkit/Canvas.h"
#include "toolkit/ComboBox.h"
#include "toolkit/EditBox.h"
#include "toolkit/KeyCodes.h"
#include "toolkit/Label.h"
#include "toolkit/ListView.h"
#include "toolkit/MenuStyle.h"
#include "toolkit/PictureBox.h"
#include "toolkit/PictureButton.h"
#include "toolkit/PushButton.h"
#include "toolkit/ShapeBox.h"
#include "toolkit/TransparentLabel.h"
#include "toolkit/Window.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// One flat colour over the whole pixmap lets a single pixel tell which picture was drawn. The
// default 20 x 10 equals the button's size in the picture button test, so its centre pixel (10,5)
// lies inside the picture.
QPixmap Solid(const QColor& c, QSize size = {20, 10})
{
    QPixmap p(size);
    p.fill(c);
    return p;
}

// Each direction crosses over: written as a Qt property and read by Tag(), then written by
// SetTag() and read as a property. Both must therefore work on one value, since layouts set the
// tag by property and code uses the methods.
TEST(Controls, TagIsAPropertyReadAndWrittenBothWays)
{
    tk::Label label;
    label.setProperty("tag", u"渐变标签"_s);
    EXPECT_EQ(label.Tag(), u"渐变标签"_s);
    label.SetTag(u"S1"_s);
    EXPECT_EQ(label.property("tag").toString(), u"S1"_s);
}

TEST(Controls, RedirectedMouseEventsReachTheTargetWithMappedPositions)
{
    auto* window = new tk::Window;
    window->Resize(200, 100);
    auto* target = new tk::Label(window);
    target->SetGeometry(0, 0, 20, 20);
    auto* source = new tk::Label(window);
    source->SetGeometry(50, 10, 100, 20);
    source->RedirectMouseTo(target);
    window->show();

    QSignalSpy targetPress(target, &tk::Label::leftButtonPressed);
    QSignalSpy targetRelease(target, &tk::Label::leftButtonReleased);
    QSignalSpy sourcePress(source, &tk::Label::leftButtonPressed);
    // The position is local to the source. Press and release both go to the source, so a
    // redirection that covered only one of them would show in the target's counts.
    QTest::mousePress(source, Qt::LeftButton, {}, QPoint(5, 3));
    QTest::mouseRelease(source, Qt::LeftButton, {}, QPoint(5, 3));

    ASSERT_EQ(targetPress.count(), 1);
    EXPECT_EQ(targetRelease.count(), 1);
    EXPECT_EQ(sourcePress.count(), 0);
    // (5,3) in the source is (55,13) in the window, which is (55,13) in the target too.
    EXPECT_EQ(targetPress.at(0).at(0).toPoint(), QPoint(55, 13));

    // A null target ends the redirection: the source reports its own press again, and the target's
    // count stays at the 1 from before.
    source->RedirectMouseTo(nullptr);
    QTest::mousePress(source, Qt::LeftButton, {}, QPoint(5, 3));
    EXPECT_EQ(sourcePress.count(), 1);
    EXPECT_EQ(targetPress.count(), 1);
    window->Destroy();
}

TEST(Controls, LabelCaptionsAreShownAsTheyStand)
{
    tk::Label label;
    tk::TransparentLabel transparent;
    // The list's element type is spelled out because the two addresses have different pointer
    // types, from which no common type could be deduced. QLabel by default guesses the format from
    // the text and would show this name in bold without its tags, so both classes have to force
    // plain text.
    for (QLabel* l : std::initializer_list<QLabel*>{&label, &transparent}) {
        l->setText(u"<b>张三</b>"_s);
        EXPECT_EQ(l->textFormat(), Qt::PlainText);
    }
}

TEST(Controls, EditSelectionWithMinusOneSelectsAll)
{
    // The same expectations run against both the single-line and the multi-line editor, so callers
    // need not know which one is in use.
    for (bool multiLine : {false, true}) {
        SCOPED_TRACE(multiLine);
        tk::EditBox edit;
        edit.SetMultiLine(multiLine);
        edit.SetText(u"张三丰abc"_s);
        // With a length of -1 the start is disregarded: Select(2, -1) on these six characters
        // gives start 0 and length 6, not the four characters from index 2.
        edit.Select(2, -1);
        EXPECT_EQ(edit.SelectionStart(), 0);
        EXPECT_EQ(edit.SelectionLength(), 6);
        EXPECT_EQ(edit.SelectedText(), u"张三丰abc"_s);
        edit.Select(1, 2);
        EXPECT_EQ(edit.SelectedText(), u"三丰"_s);
        // Past the end is clipped, never an out-of-range cursor.
        edit.Select(4, 50);
        // Six characters leave two from index 4 on, so the requested 50 shrinks to 2 and the start
        // stays put.
        EXPECT_EQ(edit.SelectionStart(), 4);
        EXPECT_EQ(edit.SelectionLength(), 2);
        // Moving the start alone collapses the selection: the two characters selected before are
        // dropped and the cursor stands at 3.
        edit.SetSelectionStart(3);
        EXPECT_EQ(edit.SelectionLength(), 0);
        EXPECT_EQ(edit.SelectionStart(), 3);
    }
}

TEST(Controls, SwitchingToMultiLineKeepsTextAndModes)
{
    tk::EditBox edit;
    edit.SetText(u"备注"_s);
    // Text and read-only mode are set while the box is still single-line, so the checks below
    // prove that the switch carries them over to the plain text editor.
    edit.SetReadOnly(true);
    edit.SetMultiLine(true);
    ASSERT_NE(edit.PlainTextEdit(), nullptr);
    EXPECT_EQ(edit.Text(), u"备注"_s);
    EXPECT_TRUE(edit.PlainTextEdit()->isReadOnly());
    EXPECT_EQ(edit.LineCount(), 1);
    edit.SetText(u"一\n二\n三"_s);
    EXPECT_EQ(edit.LineCount(), 3);
}

TEST(Controls, PasswordBoxMasksWithStars)
{
    tk::EditBox edit;
    edit.SetPassword(true);
    EXPECT_EQ(edit.LineEdit()->echoMode(), QLineEdit::Password);
    // The mask character comes from the style and not from the echo mode, so it is checked apart.
    // The line edit is passed along because a style may answer differently for each widget.
    EXPECT_EQ(edit.LineEdit()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                  edit.LineEdit()),
              '*');
    edit.SetPassword(false);
    EXPECT_EQ(edit.LineEdit()->echoMode(), QLineEdit::Normal);
}

TEST(Controls, KeysArriveAsWindowsKeyCodes)
{
    // Main and keypad Enter are different keys in Qt but share code 13. Letters give the code of
    // their capital (A is 65) and digits that of their character (5 is 53), with no regard to
    // Shift here.
    const struct {
        Qt::Key key;
        int code;
    } table[] = {{Qt::Key_Return, 13}, {Qt::Key_Enter, 13},  {Qt::Key_Escape, 27},
                 {Qt::Key_Left, 37},   {Qt::Key_Up, 38},     {Qt::Key_Right, 39},
                 {Qt::Key_Down, 40},   {Qt::Key_A, 65},      {Qt::Key_5, 53},
                 {Qt::Key_F1, 112},    {Qt::Key_Delete, 46}, {Qt::Key_Tab, 9}};
    for (const auto& row : table)
        EXPECT_EQ(tk::WindowsKeyCode(row.key), row.code) << row.key;

    auto* window = new tk::Window;
    auto* edit = new tk::EditBox(window);
    auto* button = new tk::PushButton(window);
    auto* combo = new tk::ComboBox(window);
    window->show();
    QSignalSpy editKeys(edit, &tk::EditBox::keyPressed);
    QSignalSpy buttonKeys(button, &tk::PushButton::keyPressed);
    QSignalSpy comboKeys(combo, &tk::ComboBox::keyPressed);
    // The key goes to the widget that Editor() returns, as real typing would, while the spy
    // listens on the EditBox; the press has to be passed on from one to the other.
    QTest::keyClick(edit->Editor(), Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Right);
    QTest::keyClick(combo, Qt::Key_Escape);
    ASSERT_EQ(editKeys.count(), 1);
    EXPECT_EQ(editKeys.at(0).at(0).toInt(), 13);
    ASSERT_EQ(buttonKeys.count(), 1);
    EXPECT_EQ(buttonKeys.at(0).at(0).toInt(), 39);
    ASSERT_EQ(comboKeys.count(), 1);
    EXPECT_EQ(comboKeys.at(0).at(0).toInt(), 27);
    window->Destroy();
}

TEST(Controls, PictureButtonDrawsThePictureOfItsState)
{
    auto* window = new tk::Window;
    auto* button = new tk::PictureButton(window);
    button->SetGeometry(10, 10, 20, 10);
    button->SetPictures(Solid(Qt::red), Solid(Qt::green), Solid(Qt::blue), Solid(Qt::gray));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    // Renders the button afresh at each call, so every check sees the picture of the state at that
    // moment. (10,5) is the middle of the 20 x 10 button.
    auto centre = [&] { return button->grab().toImage().pixelColor(10, 5); };
    // The real pointer may happen to be over the window when it opens. A Leave sent first makes
    // the test start from Normal wherever the pointer is.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_EQ(button->CurrentState(), tk::ButtonState::Normal);
    EXPECT_EQ(centre(), QColor(Qt::red));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(button->CurrentState(), tk::ButtonState::Hot);
    EXPECT_EQ(centre(), QColor(Qt::green));
    // The pointer still counts as inside after the Enter event, so this also shows that Pressed
    // wins over Hot. setDown changes the state without producing a click.
    button->setDown(true);
    EXPECT_EQ(button->CurrentState(), tk::ButtonState::Pressed);
    EXPECT_EQ(centre(), QColor(Qt::blue));
    button->setDown(false);
    button->setEnabled(false);
    EXPECT_EQ(button->CurrentState(), tk::ButtonState::Disabled);
    EXPECT_EQ(centre(), QColor(Qt::gray));
    // A state without a picture falls back to the normal one.
    button->SetPicture(tk::ButtonState::Disabled, QPixmap());
    EXPECT_EQ(centre(), QColor(Qt::red));

    // A disabled button ignores the mouse, so it must be enabled again before the click can count.
    button->setEnabled(true);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 1);
    window->Destroy();
}

TEST(Controls, ConcealedPushButtonKeepsFocusAndGetsEnter)
{
    auto* window = new tk::Window;
    window->Resize(200, 100);
    auto* holder = new tk::PushButton(window);
    holder->SetGeometry(150, 60, 48, 24);
    auto* other = new tk::PushButton(window);
    holder->SetVisible(false);
    window->show();
    // Focus is only real in an active window: without this wait HasFocus() and the lostFocus
    // signal below could fail for reasons outside the button.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    EXPECT_FALSE(holder->Visible());
    holder->SetFocus();
    EXPECT_TRUE(holder->HasFocus());
    QSignalSpy keys(holder, &tk::PushButton::keyPressed);
    QTest::keyClick(holder, Qt::Key_Return);
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.at(0).at(0).toInt(), tk::key::Enter);
    // It draws nothing: the window background shows where it sits.
    const QImage shot = window->grab().toImage();
    // The button covers x 150 to 197 and y 60 to 83, so (170,70) is inside it and (190,95) is bare
    // window below it. Equal colours mean that nothing was painted there.
    EXPECT_EQ(shot.pixelColor(170, 70), shot.pixelColor(190, 95));

    // Arrow keys are reported and leave the focus where it is, concealed or not.
    for (const auto& [key, code] :
         {std::pair{Qt::Key_Right, tk::key::Right}, std::pair{Qt::Key_Left, tk::key::Left},
          std::pair{Qt::Key_Down, tk::key::Down}}) {
        // Emptied for each key, so that count 1 and entry 0 belong to the key just sent.
        keys.clear();
        QTest::keyClick(holder, key);
        ASSERT_EQ(keys.count(), 1);
        EXPECT_EQ(keys.at(0).at(0).toInt(), code);
        EXPECT_TRUE(holder->HasFocus());
        // The same key on the visible button: a plain Qt button would use the arrows to move the
        // focus to a neighbour, which would be caught here.
        other->SetFocus();
        QTest::keyClick(other, key);
        EXPECT_TRUE(other->HasFocus());
        // Gives the focus back for the next key and, after the last one, for the lostFocus check,
        // which needs the holder to have focus to lose.
        holder->SetFocus();
    }

    // Created only after the loop, which takes the focus from the holder three times; an earlier
    // spy would have counted those losses too.
    QSignalSpy lost(holder, &tk::PushButton::lostFocus);
    other->SetFocus();
    EXPECT_EQ(lost.count(), 1);
    holder->SetVisible(true);
    EXPECT_TRUE(holder->Visible());
    window->Destroy();
}

TEST(Controls, ComboTextSelectsMatchingItemOrEditsFreeText)
{
    tk::ComboBox combo;
    for (const char16_t* item : {u"全部", u"朋友", u"同事"})
        combo.AddItem(QString::fromUtf16(item));
    EXPECT_EQ(combo.Count(), 3);
    combo.SetText(u"同事"_s);
    EXPECT_EQ(combo.CurrentIndex(), 2);
    EXPECT_EQ(combo.Text(), u"同事"_s);
    // While the box is not editable, a text that matches no item clears the selection to -1
    // instead of keeping 同事 selected. Once editable, the box keeps such a text as typed.
    combo.SetText(u"没有"_s);
    EXPECT_EQ(combo.CurrentIndex(), -1);
    combo.setEditable(true);
    combo.SetText(u"新组"_s);
    EXPECT_EQ(combo.Text(), u"新组"_s);
    // Index 7 is beyond the items; the answer is an empty string, so callers may ask without
    // checking the range.
    EXPECT_EQ(combo.ItemText(7), QString());
}

// Visible() is the control's own flag, the same for every kind: set hidden by the layout
// (before the window is shown), after showing, and back.
TEST(Controls, VisibleFollowsSetVisibleForEveryKind)
{
    // The factories hand out the common tk::Control pointer, so one loop body serves all kinds. A
    // new kind of control needs only a row here. The editable combo box has its own row because it
    // contains a line edit as a child widget.
    const std::vector<std::pair<const char*, std::function<tk::Control*(QWidget*)>>> kinds = {
        {"Label", [](QWidget* w) { return new tk::Label(w); }},
        {"TransparentLabel", [](QWidget* w) { return new tk::TransparentLabel(w); }},
        {"EditBox", [](QWidget* w) { return new tk::EditBox(w); }},
        {"ComboBox", [](QWidget* w) { return new tk::ComboBox(w); }},
        {"editable ComboBox",
         [](QWidget* w) {
             auto* c = new tk::ComboBox(w);
             c->setEditable(true);
             return c;
         }},
        {"ListView", [](QWidget* w) { return new tk::ListView(w); }},
        {"PictureButton", [](QWidget* w) { return new tk::PictureButton(w); }},
        {"PushButton", [](QWidget* w) { return new tk::PushButton(w); }},
        {"ShapeBox", [](QWidget* w) { return new tk::ShapeBox(w); }},
        {"PictureBox", [](QWidget* w) { return new tk::PictureBox(w); }},
        {"Canvas", [](QWidget* w) { return new tk::Canvas(w); }},
        {"MenuStyle", [](QWidget* w) { return new tk::MenuStyle(w); }},
    };
    // Twelve kinds in two places make 24 runs, each with a window of its own. In a panel the
    // parent is itself a control, so the flag must hold when the window is shown through an extra
    // level.
    for (const bool inPanel : {false, true})
        for (const auto& [name, make] : kinds) {
            SCOPED_TRACE(name);
            SCOPED_TRACE(inPanel ? "in a panel" : "on the window");
            auto* window = new tk::Window;
            window->Resize(200, 100);
            QWidget* parent = window;
            if (inPanel) {
                auto* panel = new tk::ShapeBox(window);
                panel->SetGeometry(0, 0, 200, 100);
                parent = panel;
            }
            tk::Control* control = make(parent);
            QWidget* widget = control->Widget();
            // As uic sets a layout's property.
            ASSERT_TRUE(widget->setProperty("shown", false));
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            EXPECT_FALSE(control->Visible());
            EXPECT_FALSE(widget->property("shown").toBool());
            // Only the focus holder stays on screen (drawing nothing) while not Visible().
            const bool holder = qobject_cast<tk::PushButton*>(widget) != nullptr;
            // isVisible() tells whether Qt has the widget on screen, isHidden() whether it was
            // hidden explicitly. With window and panel shown the two are opposites, and for a push
            // button both differ from what Visible() says.
            EXPECT_EQ(widget->isVisible(), holder);
            EXPECT_EQ(widget->isHidden(), !holder);

            control->SetVisible(true);
            EXPECT_TRUE(control->Visible());
            EXPECT_TRUE(widget->isVisible());
            EXPECT_FALSE(widget->isHidden());
            control->SetVisible(false);
            EXPECT_FALSE(control->Visible());
            EXPECT_EQ(widget->isVisible(), holder);
            window->Destroy();
        }
    // Handles events still queued from the destroyed windows before the test returns.
    QCoreApplication::processEvents();
}

} // namespace

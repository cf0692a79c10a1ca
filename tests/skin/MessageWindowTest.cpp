/*
 * Opens the message, confirm and choice windows and checks their layout, titles, keys and answers.
 * The calls that show them return only when the window has closed, so each test first hands
 * WhenShown a callback, which looks at the window, notes what it sees and closes it; most checks
 * then run on the notes. The skin entries, the last title and the last confirm answer are global
 * and outlive a window, so the fixture loads the blue skin before each test and clears the entries
 * after it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

#include "skin/BuiltinSkins.h"
#include "skin/ChoiceWindow.h"
#include "skin/ConfirmWindow.h"
#include "skin/MessageBoxes.h"
#include "skin/MessageWindow.h"
#include "skin/SkinEntryTable.h"
#include "skin/SkinFile.h"
#include "skin/WindowUserMessages.h"
#include "support/ModalHelpers.h"
#include "toolkit/Label.h"
#include "toolkit/PictureButton.h"
#include "toolkit/PushButton.h"
#include "toolkit/ShapeBox.h"
#include "toolkit/TransparentLabel.h"
#include "toolkit/Window.h"

using namespace Qt::StringLiterals;

namespace {

// Closes whatever modal window is still open after a while, so a broken answer fails the
// test instead of hanging it.
class ModalWatchdog final {
public:
    ModalWatchdog()
    {
        timer_.setSingleShot(true);
        // Runs inside the event loop of the modal window, which is why it can act while the test
        // is stuck in the call that showed it.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // Counts as fired only if a modal window is really open, so a test that is merely slow
            // does not fail here.
            if (QWidget* modal = QApplication::activeModalWidget()) {
                fired_ = true;
                modal->close();
            }
        });
        // A single span of 8 seconds for the whole test, not for each window it opens.
        timer_.start(8000);
    }
    // The failure is reported here, at the end of the test, because the watchdog is a member of
    // the fixture.
    ~ModalWatchdog() { EXPECT_FALSE(fired_) << "a modal window was left open"; }

private:
    QTimer timer_;
    bool fired_ = false;
};

// Has to be called before the window is shown: the call that shows it blocks, so nothing after it
// could act on the window.
template <class W> void WhenShown(std::function<void(W*)> act)
{
    tests::WhenModalShows<W>(std::move(act));
}

// Presses keys on whatever holds the keyboard focus of the window, one after another.
void PressKeys(QWidget* window, const QList<Qt::Key>& keys)
{
    for (Qt::Key k : keys) {
        // The focus is read again for each key, since an arrow key may have moved it to another
        // button. The key that closes the window has to come last.
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, k);
    }
}

class MessageWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(skin::LoadSkin(skin::BuiltinSkin(u"blue"), skin::SkinVersionText()));
    }
    // The table of skin entries is global, so it is emptied to keep one test's skin out of the
    // next.
    void TearDown() override { skin::SkinEntries().Clear(); }
    ModalWatchdog watchdog;
};

// Each 中 takes two bytes in GBK, so the byte length the widths depend on is twice the number of
// characters.
QString ChineseText(int characters)
{
    return QString(characters, QChar(u'中'));
}

// The label gets 6 pixels per GBK byte, and the window is 24 wider but at least 249. 20 Chinese
// characters are 40 bytes, so 240 for the label and 264 for the window. The 55 pixel wide OK
// button then starts at (264 - 55) / 2 = 104, and the close button at 264 - 21 = 243.
TEST_F(MessageWindowTest, MessageWidthFollowsGbkBytes)
{
    struct Case {
        QString message;
        int windowWidth, labelWidth, labelLeft, okLeft, closeLeft;
    };
    // A text wider than the window leaves 12 pixels on either side of it: the frame's 2 and
    // 10 of room.
    const QList<Case> cases = {
        {ChineseText(20), 264, 240, 12, 104, 243},
        {ChineseText(30), 384, 360, 12, 164, 363},
        {ChineseText(25) + u"abcdefghij"_s, 384, 360, 12, 164, 363},
        {QString(), 249, 0, 124, 97, 228},
        // Shown as it stands, as a label of the platform shows it, not as markup; its Latin
        // characters draw wider than 6 pixels, so the label takes the text's own width.
        {u"<b>注意</b>"_s, 249, 71, 89, 97, 228},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        struct Seen {
            // The -1 values match no expectation, so a callback that never ran fails the checks.
            int window = -1, label = -1, labelLeft = -1, ok = -1, close = -1, left = -1;
            QString text;
            bool plain = false;
        } seen;
        // Runs while ShowMessage is still waiting. The measurements are copied out because the
        // window is gone by the time they are checked.
        WhenShown<skin::MessageWindow>([&seen](skin::MessageWindow* w) {
            auto* label = w->ControlNamed<tk::TransparentLabel>(u"提示标签"_s);
            auto* ok = w->ControlNamed<tk::PictureButton>(u"确定按钮"_s);
            auto* close = w->ControlNamed<tk::PictureButton>(u"关闭按钮"_s);
            seen = {w->Width(),       label->Width(),
                    label->Left(),    ok->Left(),
                    close->Left(),    w->Left(),
                    label->Caption(), label->textFormat() == Qt::PlainText};
            ok->click();
        });
        skin::ShowMessage(c.message, QString());
        EXPECT_EQ(seen.window, c.windowWidth);
        EXPECT_EQ(seen.label, c.labelWidth);
        EXPECT_EQ(seen.labelLeft, c.labelLeft);
        EXPECT_EQ(seen.ok, c.okLeft);
        EXPECT_EQ(seen.close, c.closeLeft);
        // The window is centred across the screen at its final width.
        EXPECT_EQ(seen.left, (tk::Window::ScreenWidth() - c.windowWidth) / 2);
        EXPECT_EQ(seen.text, c.message);
        EXPECT_TRUE(seen.plain);
    }
    EXPECT_TRUE(tk::Window::All().isEmpty());
}

// What the label shows of its text: the lines it lays the text out in at its present width.
int ShownLines(const tk::TransparentLabel& label)
{
    // The height the text needs at the present width, divided by the height of one line. A label
    // that is too narrow wraps its text and gives a larger number.
    return label.heightForWidth(label.width()) / label.fontMetrics().lineSpacing();
}

// Shows every text in both windows and counts the lines as laid out. Only the last text has a line
// break, so it alone may take two lines.
TEST_F(MessageWindowTest, TextsWithLatinLettersAndDigitsKeepToTheirLines)
{
    // 6 pixels per byte is too narrow for Latin letters and digits: each of these wrapped.
    struct Case {
        QString text;
        int lines;
    };
    const Case cases[] = {
        {u"密码错误，请重新输入！初始密码：907918"_s, 1},
        {u"请输入登录密码！初始密码：907918"_s, 1},
        {u"WWWWWWWWWWMMMMMMMMMM 0123456789"_s, 1},
        {u"导出完成：/tmp/通讯录-2026-12-22.xls"_s, 1},
        {u"第一行 abcdefghijklmnop\n第二行 0123456789"_s, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        int messageLines = -1, confirmLines = -1;
        bool messageInside = false, confirmInside = false;
        WhenShown<skin::MessageWindow>([&](skin::MessageWindow* w) {
            auto* label = w->ControlNamed<tk::TransparentLabel>(u"提示标签"_s);
            messageLines = ShownLines(*label);
            // A label wide enough for its text must still fit the window, so the window has to
            // grow along with it.
            messageInside = label->Left() >= 0 && label->Left() + label->Width() <= w->Width();
            w->ControlNamed<tk::PictureButton>(u"确定按钮"_s)->click();
        });
        skin::ShowMessage(c.text);
        WhenShown<skin::ConfirmWindow>([&](skin::ConfirmWindow* w) {
            auto* label = w->ControlNamed<tk::TransparentLabel>(u"提示标签"_s);
            confirmLines = ShownLines(*label);
            confirmInside = label->Left() >= 0 && label->Left() + label->Width() <= w->Width();
            // Cancel closes the question just as well; its answer does not matter here.
            w->ControlNamed<tk::PictureButton>(u"取消按钮"_s)->click();
        });
        skin::AskConfirm(c.text);
        EXPECT_EQ(messageLines, c.lines);
        EXPECT_EQ(confirmLines, c.lines);
        EXPECT_TRUE(messageInside);
        EXPECT_TRUE(confirmInside);
    }
}

// What a window shows of its message: the ink of the text, in window coordinates, the
// lines the label lays out and their text.
struct ShownText {
    QRect ink;
    int windowWidth = 0;
    QRect window;
    int lines = 0;
    int captionLines = 0;
    int buttonTop = 0;
    int labelBottom = 0;
    QString caption;
};

// Finds the text by looking at the pixels instead of trusting the label's geometry, since a label
// can be wider than what is drawn in it.
ShownText SeeText(tk::Window& w)
{
    auto* label = w.ControlNamed<tk::TransparentLabel>(u"提示标签"_s);
    ShownText seen;
    const QRect area(label->pos(), label->size());
    const QImage image = w.grab().toImage();
    // The label's corner pixel is taken as the background, so this relies on a single colour
    // behind the text. Any pixel that differs counts as ink.
    const QRgb background = image.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != background)
                seen.ink |= QRect(x, y, 1, 1);
    seen.windowWidth = w.Width();
    seen.window = w.geometry();
    seen.lines = ShownLines(*label);
    seen.caption = label->Caption();
    // The breaks in the caption plus one. Comparing it with the lines laid out shows whether the
    // label wrapped a line further by itself.
    seen.captionLines = int(seen.caption.count(u'\n')) + 1;
    seen.buttonTop = w.ControlNamed<tk::PictureButton>(u"确定按钮"_s)->Top();
    seen.labelBottom = label->Top() + label->Height();
    return seen;
}

// A window may break a long text where it had a space, so both breaks and spaces are left out when
// the texts are compared.
QString WithoutBreaks(QString text)
{
    return text.remove(u'\n').remove(u' ');
}

TEST_F(MessageWindowTest, TextKeepsClearOfTheFrameOnBothSidesAndWithinTheScreen)
{
    const QString fingerprint =
        u"3F:A9:0C:71:5E:D2:88:04:B6:1D:9A:E3:47:C0:2B:F5:69:8E:13:D7:A0:5C:34:E9:72:BB:06:"
        u"F1:4D:98:C2:1A"_s;
    const QString certificate = u"同步服务器的证书不受信任：\n颁发给：dav.example.org\n"
                                u"颁发者：Example Root CA\n有效期：2026-01-01 至 2027-01-01\n"
                                u"SHA-256："_s +
                                fingerprint + u"\n是否信任这个证书？"_s;
    // A name without spaces, much longer than a line, so there is no word gap to break it at.
    const QString longName = u"是否导入文件“contacts_exported_from_the_old_phone_2026_12_31_"
                             u"every_group_and_every_note.xlsx”中的联系人?"_s;
    const QString texts[] = {
        u"是否导入文件“book2000.xlsx”中的联系人?"_s,
        longName,
        certificate,
        u"确定吗？"_s,
        ChineseText(60),
    };
    const QRect screen(0, 0, tk::Window::ScreenWidth(), tk::Window::ScreenHeight());
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        ShownText message, question;
        WhenShown<skin::MessageWindow>([&](skin::MessageWindow* w) {
            message = SeeText(*w);
            w->ControlNamed<tk::PictureButton>(u"确定按钮"_s)->click();
        });
        skin::ShowMessage(text);
        WhenShown<skin::ConfirmWindow>([&](skin::ConfirmWindow* w) {
            question = SeeText(*w);
            w->ControlNamed<tk::PictureButton>(u"取消按钮"_s)->click();
        });
        skin::AskConfirm(text);
        for (const ShownText& seen : {message, question}) {
            // With no ink at all the margins below would be computed from an empty rectangle and
            // mean nothing.
            ASSERT_FALSE(seen.ink.isEmpty());
            // From the 2-pixel frame to the ink: at least 8 on each side, the same on both
            // give or take the glyphs' own blank (a full-width "？" has half its width).
            const int left = seen.ink.left() - 2;
            // QRect::right() is the last column inside, hence the + 1. With a width of 264 and ink
            // from 12 to 251, left is 12 - 2 = 10 and right is 264 - 2 - 252 = 10.
            const int right = seen.windowWidth - 2 - (seen.ink.right() + 1);
            EXPECT_GE(left, 8);
            EXPECT_GE(right, 8);
            EXPECT_LE(std::abs(left - right), 8) << left << " " << right;
            EXPECT_TRUE(screen.contains(seen.window));
            // Every line shows, above the buttons, and the whole text is there.
            EXPECT_EQ(seen.lines, seen.captionLines);
            EXPECT_LE(seen.labelBottom, seen.buttonTop);
            EXPECT_EQ(WithoutBreaks(seen.caption), WithoutBreaks(text));
        }
        if (text == certificate) {
            EXPECT_TRUE(question.caption.endsWith(u"\n是否信任这个证书？"_s));
            EXPECT_TRUE(question.caption.startsWith(u"同步服务器的证书不受信任：\n"_s));
            // 504 is 480 pixels of text with 12 on either side, the width 40 Chinese characters
            // take. The fingerprint has to be broken to stay within it.
            EXPECT_LE(question.window.width(), 504);
        }
    }
}

// Enter, the close button, a mouse click on OK and a close from outside must all end the call and
// leave no window behind.
TEST_F(MessageWindowTest, MessageClosesByEveryWay)
{
    const QList<std::function<void(skin::MessageWindow*)>> ways = {
        [](skin::MessageWindow* w) { PressKeys(w, {Qt::Key_Return}); },
        [](skin::MessageWindow* w) { w->ControlNamed<tk::PictureButton>(u"关闭按钮"_s)->click(); },
        [](skin::MessageWindow* w) {
            QTest::mouseClick(w->ControlNamed<tk::PictureButton>(u"确定按钮"_s), Qt::LeftButton);
        },
        [](skin::MessageWindow* w) { w->close(); },
    };
    for (const auto& way : ways) {
        WhenShown<skin::MessageWindow>(way);
        skin::ShowMessage(u"已保存"_s);
        EXPECT_TRUE(tk::Window::All().isEmpty());
    }
}

// The title appears twice, as the window's caption and in a label drawn inside it, and both must
// fall back to the same default.
TEST_F(MessageWindowTest, EmptyTitlesGiveTheDefaultCaptions)
{
    QString messageCaption, messageStrip, confirmCaption, confirmStrip;
    WhenShown<skin::MessageWindow>([&](skin::MessageWindow* w) {
        messageCaption = w->Caption();
        messageStrip = w->ControlNamed<tk::Label>(u"标签2"_s)->Caption();
        w->close();
    });
    skin::ShowMessage(u"完成"_s, QString());
    WhenShown<skin::ConfirmWindow>([&](skin::ConfirmWindow* w) {
        confirmCaption = w->Caption();
        confirmStrip = w->ControlNamed<tk::Label>(u"标签2"_s)->Caption();
        w->close();
    });
    skin::AskConfirm(u"确定删除吗？"_s, QString());
    EXPECT_EQ(messageCaption, u"提示"_s);
    EXPECT_EQ(messageStrip, u"提示"_s);
    EXPECT_EQ(confirmCaption, u"询问："_s);
    EXPECT_EQ(confirmStrip, u"询问："_s);

    WhenShown<skin::MessageWindow>([&](skin::MessageWindow* w) {
        messageCaption = w->Caption();
        w->close();
    });
    skin::ShowMessage(u"完成"_s, u"备份"_s);
    EXPECT_EQ(messageCaption, u"备份"_s);
    // The title stays in this global after the window has closed.
    EXPECT_EQ(skin::PendingTitle, u"备份"_s);
}

TEST_F(MessageWindowTest, ConfirmButtonsSitAboutTheMiddle)
{
    struct Case {
        QString question;
        int width, ok, cancel;
    };
    // 251: (251 - 57) / 2 = 97, minus 28.5 + 8 -> 60, plus -> 133.
    for (const Case& c :
         {Case{u"确定吗？"_s, 251, 60, 133}, Case{ChineseText(40), 504, 187, 260}}) {
        // Starts empty, so the comparison fails if the callback never ran.
        QList<int> seen;
        bool framesHidden = false;
        bool plain = false;
        WhenShown<skin::ConfirmWindow>([&](skin::ConfirmWindow* w) {
            auto* ok = w->ControlNamed<tk::PictureButton>(u"确定按钮"_s);
            auto* cancel = w->ControlNamed<tk::PictureButton>(u"取消按钮"_s);
            auto* frame = w->ControlNamed<tk::ShapeBox>(u"焦点框"_s);
            auto* frame1 = w->ControlNamed<tk::ShapeBox>(u"焦点框1"_s);
            seen = {w->Width(), ok->Left(), cancel->Left(), frame->Left(), frame1->Left()};
            plain =
                w->ControlNamed<tk::TransparentLabel>(u"提示标签"_s)->textFormat() == Qt::PlainText;
            framesHidden = !frame->Visible() && !frame1->Visible();
            cancel->click();
        });
        EXPECT_FALSE(skin::AskConfirm(c.question));
        // Each focus frame begins one pixel to the left of its button.
        EXPECT_EQ(seen, (QList<int>{c.width, c.ok, c.cancel, c.ok - 1, c.cancel - 1}));
        EXPECT_TRUE(framesHidden);
        EXPECT_TRUE(plain);
    }
}

TEST_F(MessageWindowTest, ConfirmAnswersByKeysAndButtons)
{
    struct Case {
        const char* name;
        std::function<void(skin::ConfirmWindow*)> act;
        bool answer;
    };
    // The keys are captured by value because the inner lambda runs only when the window shows,
    // long after this call has returned.
    auto keys = [](QList<Qt::Key> k) { return [k](skin::ConfirmWindow* w) { PressKeys(w, k); }; };
    auto clickNamed = [](const QString& name) {
        return [name](skin::ConfirmWindow* w) {
            QTest::mouseClick(w->ControlNamed<QAbstractButton>(name), Qt::LeftButton);
        };
    };
    // The focus starts on OK and stops at the ends: Left on OK stays there, and a second Right
    // stays on cancel. Every way of closing without choosing OK counts as no.
    const QList<Case> cases = {
        {"Enter", keys({Qt::Key_Return}), true},
        {"Right, Enter", keys({Qt::Key_Right, Qt::Key_Return}), false},
        {"Right, Left, Enter", keys({Qt::Key_Right, Qt::Key_Left, Qt::Key_Return}), true},
        {"Left, Enter", keys({Qt::Key_Left, Qt::Key_Return}), true},
        {"Right, Right, Enter", keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}), false},
        {"Escape", keys({Qt::Key_Escape}), false},
        {"OK", clickNamed(u"确定按钮"_s), true},
        {"cancel", clickNamed(u"取消按钮"_s), false},
        {"close", clickNamed(u"关闭按钮"_s), false},
        {"window manager close", [](skin::ConfirmWindow* w) { w->close(); }, false},
    };
    for (const Case& c : cases) {
        WhenShown<skin::ConfirmWindow>(c.act);
        EXPECT_EQ(skin::AskConfirm(u"确定要退出吗？"_s), c.answer) << c.name;
        // The global answer must agree with the returned one, also when the window was closed
        // without a button.
        EXPECT_EQ(skin::ConfirmAnswer, c.answer ? 1 : 0) << c.name;
        EXPECT_TRUE(tk::Window::All().isEmpty()) << c.name;
    }
}

// Answers are counted from 0 and the focus starts on the preferred one. -1 means the window was
// left without choosing, by Escape or by closing.
TEST_F(MessageWindowTest, ChoiceAnswersByKeysAndButtonsStartingOnThePreferredOne)
{
    struct Case {
        const char* name;
        int count, preferred;
        std::function<void(skin::ChoiceWindow*)> act;
        int answer;
    };
    auto keys = [](QList<Qt::Key> k) { return [k](skin::ChoiceWindow* w) { PressKeys(w, k); }; };
    auto click = [](int index) {
        return [index](skin::ChoiceWindow* w) {
            QTest::mouseClick(w->ControlNamed<QAbstractButton>(u"选择按钮%1"_s.arg(index)),
                              Qt::LeftButton);
        };
    };
    // The arrows stop at the ends: from 1 of three, two Rights give 2 and not 0; from 1 of two,
    // two Lefts give 0.
    const QList<Case> cases = {
        {"Enter", 3, 0, keys({Qt::Key_Return}), 0},
        {"Enter, the safe one last", 2, 1, keys({Qt::Key_Return}), 1},
        {"Right, Enter", 3, 0, keys({Qt::Key_Right, Qt::Key_Return}), 1},
        {"Right past the end", 3, 1, keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}), 2},
        {"Left past the start", 2, 1, keys({Qt::Key_Left, Qt::Key_Left, Qt::Key_Return}), 0},
        {"Escape", 3, 0, keys({Qt::Key_Escape}), -1},
        {"third button", 3, 0, click(2), 2},
        {"first button", 2, 1, click(0), 0},
        {"close", 3, 0,
         [](skin::ChoiceWindow* w) {
             QTest::mouseClick(w->ControlNamed<QAbstractButton>(u"关闭按钮"_s), Qt::LeftButton);
         },
         -1},
        {"window manager close", 2, 0, [](skin::ChoiceWindow* w) { w->close(); }, -1},
    };
    const QStringList three = {u"仅清空本机"_s, u"连同服务器"_s, u"取消"_s};
    for (const Case& c : cases) {
        WhenShown<skin::ChoiceWindow>(c.act);
        // mid(0, count) cuts the list, so a case with two answers shows no third button.
        EXPECT_EQ(skin::AskChoice(u"要删除什么？"_s, three.mid(0, c.count), c.preferred), c.answer)
            << c.name;
        EXPECT_TRUE(tk::Window::All().isEmpty()) << c.name;
    }
}

TEST_F(MessageWindowTest, ChoiceShowsEveryLineAndEveryAnswerSideBySide)
{
    const QString text = u"将从服务器和其他设备上删除 3000 个联系人（服务器上共 3000 个）！\n"
                         "保留：它们留在服务器上。"_s;
    // The checks sit inside the callback because they need the live controls, which are gone once
    // AskChoice returns.
    WhenShown<skin::ChoiceWindow>([&](skin::ChoiceWindow* w) {
        const auto* label = w->ControlNamed<tk::TransparentLabel>(u"提示标签"_s);
        const QFontMetrics metrics(label->font());
        // The first line is the longer one, so a label that holds it holds the second as well.
        EXPECT_GE(label->width(), metrics.horizontalAdvance(text.section(u'\n', 0, 0)));
        EXPECT_GE(label->height(), 2 * metrics.lineSpacing());
        EXPECT_TRUE(w->rect().contains(label->geometry()));
        QRect previous;
        for (int i = 0; i < 3; ++i) {
            const auto* button = w->ControlNamed<tk::PictureButton>(u"选择按钮%1"_s.arg(i));
            // A failing ASSERT leaves only this lambda, without reaching the close() at its end;
            // the watchdog then ends the window.
            ASSERT_TRUE(button->isVisible());
            EXPECT_GE(button->width(), metrics.horizontalAdvance(button->Tag()));
            EXPECT_TRUE(w->rect().contains(button->geometry()));
            EXPECT_GT(button->y(), label->geometry().bottom());
            if (i > 0) {
                // Side by side without overlap: each button starts beyond the last column of the
                // one before it.
                EXPECT_GT(button->x(), previous.right());
            }
            previous = button->geometry();
        }
        // The frame marks the preferred answer.
        const QRect frame = w->ControlNamed<tk::ShapeBox>(u"焦点框"_s)->geometry();
        // The preferred index passed below is 1, so the frame has to surround the second button.
        EXPECT_TRUE(frame.contains(w->ControlNamed<tk::PictureButton>(u"选择按钮1"_s)->geometry()));
        w->close();
    });
    skin::AskChoice(text, {u"保留联系人"_s, u"从服务器删除"_s, u"取消"_s}, 1);
}

// The answer is kept in a global, so an old one could leak into the next question. Closing after a
// yes must give no, and Enter after a no must give yes.
TEST_F(MessageWindowTest, SecondQuestionGivesItsOwnAnswer)
{
    for (const bool first : {true, false}) {
        WhenShown<skin::ConfirmWindow>([first](skin::ConfirmWindow* w) {
            PressKeys(w, first ? QList<Qt::Key>{Qt::Key_Return}
                               : QList<Qt::Key>{Qt::Key_Right, Qt::Key_Return});
        });
        EXPECT_EQ(skin::AskConfirm(u"第一个问题"_s), first);
        WhenShown<skin::ConfirmWindow>([](skin::ConfirmWindow* w) { w->close(); });
        EXPECT_FALSE(skin::AskConfirm(u"第二个问题"_s));
        WhenShown<skin::ConfirmWindow>(
            [](skin::ConfirmWindow* w) { PressKeys(w, {Qt::Key_Return}); });
        EXPECT_TRUE(skin::AskConfirm(u"第三个问题"_s));
    }
}

TEST_F(MessageWindowTest, StayOnTopWhileAWindowThatStaysOnTopIsShown)
{
    QPointer<tk::Window> other = new tk::Window;
    other->LoadModeless();
    // Goes off, on and off again, so the last round shows that the setting is dropped as well as
    // taken up.
    for (const bool onTop : {false, true, false}) {
        SCOPED_TRACE(onTop);
        other->SetAlwaysOnTop(onTop);
        // Starts from the opposite of what is expected, so a callback that never ran cannot pass.
        bool messageOnTop = !onTop;
        bool questionOnTop = !onTop;
        WhenShown<skin::MessageWindow>([&](skin::MessageWindow* w) {
            messageOnTop = w->AlwaysOnTop();
            PressKeys(w, {Qt::Key_Return});
        });
        skin::ShowMessage(u"没有找到相关信息！"_s);
        WhenShown<skin::ConfirmWindow>([&](skin::ConfirmWindow* w) {
            questionOnTop = w->AlwaysOnTop();
            PressKeys(w, {Qt::Key_Return});
        });
        EXPECT_TRUE(skin::AskConfirm(u"继续吗？"_s));
        EXPECT_EQ(messageOnTop, onTop);
        EXPECT_EQ(questionOnTop, onTop);
    }
    // A hidden window that stays on top covers nothing.
    other->SetAlwaysOnTop(true);
    // The window keeps its on-top setting but is hidden, so only its visibility can make the
    // difference here.
    other->SetVisible(false);
    bool messageOnTop = true;
    WhenShown<skin::MessageWindow>([&](skin::MessageWindow* w) {
        messageOnTop = w->AlwaysOnTop();
        PressKeys(w, {Qt::Key_Return});
    });
    skin::ShowMessage(u"提示"_s);
    EXPECT_FALSE(messageOnTop);
    other->Destroy();
}

// Calls through the UserMessages interface, without titles, and expects the same windows to open
// and the answer to come back.
TEST_F(MessageWindowTest, UserMessagesGoThroughTheWindows)
{
    UserMessages& messages = skin::WindowMessages();
    QString shown;
    WhenShown<skin::MessageWindow>([&](skin::MessageWindow* w) {
        shown = w->ControlNamed<tk::TransparentLabel>(u"提示标签"_s)->Caption();
        PressKeys(w, {Qt::Key_Return});
    });
    messages.ShowMessage(u"数据库已升级"_s);
    EXPECT_EQ(shown, u"数据库已升级"_s);
    WhenShown<skin::ConfirmWindow>([](skin::ConfirmWindow* w) { PressKeys(w, {Qt::Key_Return}); });
    EXPECT_TRUE(messages.AskConfirm(u"继续吗？"_s));
}

TEST_F(MessageWindowTest, OkFaceIsComposedFromTheSkin)
{
    bool composed = false;
    WhenShown<skin::MessageWindow>([&](skin::MessageWindow* w) {
        auto* ok = w->ControlNamed<tk::PictureButton>(u"确定按钮"_s);
        // The normal face must have the exact size of the OK button, and the hot face must exist
        // too.
        composed = ok->Picture(tk::ButtonState::Normal).size() == QSize(55, 22) &&
                   !ok->Picture(tk::ButtonState::Hot).isNull();
        w->close();
    });
    skin::ShowMessage(u"你好"_s);
    EXPECT_TRUE(composed);
}

TEST_F(MessageWindowTest, SkinChangeRepaintsOpenWindows)
{
    bool changed = false;
    WhenShown<skin::ConfirmWindow>([&](skin::ConfirmWindow* w) {
        auto* ok = w->ControlNamed<tk::PictureButton>(u"确定按钮"_s);
        const QImage before = ok->Picture(tk::ButtonState::Normal).toImage();
        // Loaded while the window is open, which is the case under test. The orange entries do not
        // reach the next test, since TearDown clears the table.
        skin::LoadSkin(skin::BuiltinSkin(u"orange"), skin::SkinVersionText());
        for (tk::Window* window : tk::Window::SkinFollowers()) // as a skin change does
            window->RepaintSkin();
        // Compares the pixels of the button's picture before and after, so a repaint that kept the
        // old face fails.
        changed = ok->Picture(tk::ButtonState::Normal).toImage() != before;
        w->close();
    });
    skin::AskConfirm(u"换肤"_s);
    EXPECT_TRUE(changed);
}

} // namespace

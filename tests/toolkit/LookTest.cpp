// What the program's look adds over the desktop style: drop-down lists below their box,
// and edit boxes inside an outline without a second frame.
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "toolkit/ComboBox.h"
#include "toolkit/EditBox.h"
#include "toolkit/Label.h"
#include "toolkit/ShapeBox.h"
#include "toolkit/Window.h"

using namespace Qt::StringLiterals;

namespace {

TEST(Look, DropDownListsOpenBelowTheirBox)
{
    struct Case {
        int current;
        bool editable;
    };
    // The desktop style puts the list over the box with the current item on it: the further
    // down the current item, the higher the list started.
    for (const Case c : {Case{0, false}, Case{3, false}, Case{5, false}, Case{2, true}}) {
        SCOPED_TRACE(c.current);
        auto window = std::make_unique<tk::Window>();
        window->setGeometry(200, 150, 300, 200);
        auto* box = new tk::ComboBox(window.get());
        box->setGeometry(20, 30, 130, 20);
        box->setEditable(c.editable);
        for (const QString& item :
             {u"电话"_s, u"公司电话"_s, u"手机"_s, u"传真"_s, u"公司传真"_s, u"全部"_s})
            box->AddItem(item);
        box->SetCurrentIndex(c.current);
        window->show();

        box->ShowDropDown();
        QWidget* list = box->view()->window();
        ASSERT_TRUE(list->isVisible());
        // From the box's last pixel row down, sharing that row as its top border.
        const QPoint below = box->mapToGlobal(box->rect().bottomLeft());
        EXPECT_GE(list->geometry().top(), below.y());
        EXPECT_LE(list->geometry().top(), below.y() + 2);
        EXPECT_EQ(list->geometry().left(), below.x());
        box->hidePopup();
    }
}

TEST(Look, DropDownOpenedByALabelPressStaysOpenAfterTheRelease)
{
    // The list header's labels open the column choosers lying under them.
    auto window = std::make_unique<tk::Window>();
    window->setGeometry(200, 150, 300, 200);
    auto* box = new tk::ComboBox(window.get());
    box->setGeometry(20, 30, 130, 20);
    for (const QString& item : {u"手机"_s, u"传真"_s, u"公司传真"_s})
        box->AddItem(item);
    auto* header = new tk::Label(window.get());
    header->setGeometry(box->geometry());
    QObject::connect(header, &tk::Label::leftButtonPressed, box, [box] { box->ShowDropDown(); });
    window->show();

    const QPoint on = header->rect().center();
    QTest::mousePress(header, Qt::LeftButton, {}, on);
    QWidget* list = box->view()->window();
    ASSERT_TRUE(list->isVisible());
    // The release goes to the open list, outside its rows.
    const QPoint release = list->mapFromGlobal(header->mapToGlobal(on));
    QTest::mouseRelease(list, Qt::LeftButton, {}, release);
    EXPECT_TRUE(list->isVisible());

    // A later click on a row chooses it and closes the list.
    QSignalSpy chosen(box, &tk::ComboBox::itemChosen);
    QAbstractItemView* rows = box->view();
    const QRect second = rows->visualRect(rows->model()->index(1, 0));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_FALSE(list->isVisible());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().first().toInt(), 1);
}

TEST(Look, EditBoxInsideAnOutlineDrawsNoFrameOfItsOwn)
{
    struct Case {
        const char* what;
        QRect outline; // empty: the box sits on the window itself
        bool outlined;
        QRect box;
        bool multiLine;
        bool framed;
    };
    const Case cases[] = {
        {"password box in its strip", {78, 4, 202, 22}, true, {2, 2, 198, 18}, false, false},
        {"flush with the outline", {10, 10, 100, 20}, true, {0, 0, 100, 20}, false, false},
        {"strip with a caption in front", {33, 4, 222, 24}, true, {70, 2, 148, 20}, false, false},
        {"row of a taller box", {10, 10, 300, 60}, true, {60, 2, 200, 20}, false, true},
        {"sticking out of the outline", {10, 10, 100, 20}, true, {2, 2, 120, 18}, false, true},
        {"multi-line inside an outline", {10, 10, 200, 80}, true, {3, 3, 194, 74}, true, false},
        {"field on a panel", {95, 44, 657, 409}, true, {90, 44, 200, 20}, false, true},
        {"outline box without an outline", {78, 4, 202, 22}, false, {2, 2, 198, 18}, false, true},
        {"on the window", {}, false, {20, 20, 200, 20}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = std::make_unique<tk::Window>();
        window->Resize(800, 500);
        QWidget* parent = window.get();
        if (!c.outline.isEmpty()) {
            auto* shape = new tk::ShapeBox(window.get());
            shape->setGeometry(c.outline);
            if (!c.outlined)
                shape->SetOutlineColor(QColor());
            parent = shape;
        }
        auto* box = new tk::EditBox(parent);
        box->SetMultiLine(c.multiLine);
        box->setGeometry(c.box);
        window->show();
        EXPECT_TRUE(box->HasFrame());
        EXPECT_EQ(box->DrawsFrame(), c.framed);
        if (c.multiLine)
            EXPECT_EQ(box->PlainTextEdit()->frameShape() != QFrame::NoFrame, c.framed);
        else
            EXPECT_EQ(box->LineEdit()->hasFrame(), c.framed);
    }
}

} // namespace

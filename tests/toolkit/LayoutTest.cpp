// A .ui layout with promoted toolkit controls, Chinese object names and tags.
#include <gtest/gtest.h>

#include "toolkit/Canvas.h"
#include "toolkit/ComboBox.h"
#include "toolkit/EditBox.h"
#include "toolkit/Label.h"
#include "toolkit/ListView.h"
#include "toolkit/MenuStyle.h"
#include "toolkit/PictureBox.h"
#include "toolkit/PictureButton.h"
#include "toolkit/PushButton.h"
#include "toolkit/ShapeBox.h"
#include "toolkit/TransparentLabel.h"
#include "toolkit/Window.h"
#include "ui_ToolkitDemo.h"

using namespace Qt::StringLiterals;

namespace {

// setupUi makes the controls children of this window, and ui only holds pointers to them, so they
// live exactly as long as the window does.
class DemoWindow final : public tk::Window {
public:
    DemoWindow() { ui.setupUi(this); }
    Ui::ToolkitDemo ui;
};

TEST(Layout, PromotedControlsCarryNamesTagsAndProperties)
{
    auto* window = new DemoWindow;
    auto& ui = window->ui;
    EXPECT_EQ(ui.标签1->objectName(), u"标签1"_s);
    EXPECT_EQ(ui.标签1->Tag(), u"左上"_s);
    EXPECT_EQ(ui.确定按钮->Tag(), u"T确定图标确定"_s);
    // A control without a tag in the layout answers with an empty string.
    EXPECT_EQ(ui.提示标签->Tag(), QString());
    EXPECT_TRUE(ui.备注框->IsMultiLine());
    EXPECT_EQ(ui.备注框->Text(), u"第一行"_s);
    EXPECT_EQ(ui.姓名框->MaxLength(), 20);
    EXPECT_FALSE(ui.画板1->Visible());
    EXPECT_EQ(ui.通讯录列表框->ColumnCount(), 5);
    // A column of width 0 is out of sight but still counts among the five, so the column numbers
    // after it do not shift.
    EXPECT_EQ(ui.通讯录列表框->ColumnWidth(3), 0);
    EXPECT_EQ(ui.通讯录列表框->ColumnCaption(1), u"姓名"_s);
    EXPECT_EQ(ui.外形框1->CornerRadius(), 4);
    EXPECT_TRUE(ui.分组组合框->isEditable());
    // Lookup by type and object name must give the very same control as the generated member.
    EXPECT_EQ(window->ControlNamed<tk::PushButton>(u"确定按钮1"_s), ui.确定按钮1);

    // Found by kind in layout order, the panel's children in their place.
    const QList<tk::Label*> labels = window->Controls<tk::Label>();
    // Stops the test on a wrong size, since the lines below index the list directly.
    ASSERT_EQ(labels.size(), 4);
    EXPECT_EQ(labels[0], ui.标签1);
    EXPECT_EQ(labels[1], ui.标签2);
    EXPECT_EQ(labels[2], ui.标签3);
    EXPECT_EQ(labels[3], ui.类型标签);
    const QList<tk::PictureButton*> buttons = window->Controls<tk::PictureButton>();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0], ui.查询按钮1);
    EXPECT_EQ(buttons[2]->Tag(), u"X关闭"_s);
    EXPECT_EQ(window->Controls<tk::MenuStyle>().size(), 1);

    // The painter rewrites tags at run time.
    buttons[0]->SetTag(u"S1"_s);
    EXPECT_EQ(ui.查询按钮1->property("tag").toString(), u"S1"_s);
    // Takes the controls along, so the ui reference and the lists above are invalid from here on;
    // it has to stay last.
    delete window;
}

} // namespace

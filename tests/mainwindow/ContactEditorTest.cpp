/*
 * Drives the main window's contact editor through its boxes and buttons and compares three things:
 * the messages shown, the list and panel, and the rows in txlsj. StartAdding or Edit opens the
 * editor, and Save presses the one confirm button that serves both. Modal windows block the click
 * that opened them, so a timer finds them, notes their text and presses a button chosen by
 * answerOk, which must be set beforehand. Rows written straight into the table need
 * FillContactList before the list knows them, while rows saved through the editor appear at once.
 */
#include "mainwindow/MainWindowFixture.h"

#include <QTest>

#include "exchange/ContactFiles.h"
#include "mainwindow/ContactCardWindow.h"
#include "mainwindow/ContactEditor.h"
#include "mainwindow/ContactList.h"
#include "store/ContactRecord.h"
#include "store/ContactStore.h"
#include "store/DateTimeText.h"
#include "support/DatabaseLock.h"
#include "support/ScopedZone.h"

using namespace Qt::StringLiterals;

namespace {

// Returns nothing because ASSERT_NE needs a void function. A missing button ends this helper and
// marks the test as failed, but the caller runs on.
void ClickButton(QWidget* window, const QString& name)
{
    auto* button = window->findChild<tk::PictureButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
}

class ContactEditorTest : public tests::MainWindowFixture {
protected:
    // Joins the editor to the window before the window is created, so it is in place when the
    // tests press the buttons.
    void BeforeCreated(MainWindow& w) override { AttachContactEditor(w); }

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Questions and notices are answered through their own buttons instead.
        catcher.stop();
        // A modal window runs its own event loop inside the click that opened it. The timer goes
        // on firing in that loop, which is how a question gets answered while the test's own call
        // is still waiting.
        answerer.setInterval(5);
        QObject::connect(&answerer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // A modal window that is not visible yet is left for a later tick, 5 ms on, so that no
            // button is pressed before it is shown.
            if (!modal || !modal->isVisible())
                return;
            if (qobject_cast<skin::ConfirmWindow*>(modal)) {
                // The text is taken before the click, because the click lets the waiting code go
                // on, and that may put up the next message.
                messages.append(skin::PendingText);
                ClickButton(modal, answerOk ? u"确定按钮"_s : u"取消按钮"_s);
            } else if (qobject_cast<skin::MessageWindow*>(modal)) {
                messages.append(skin::PendingText);
                ClickButton(modal, u"确定按钮"_s);
            }
        });
        // Started after the base set-up and before the first fill, so a message from the fill
        // itself would be answered too.
        answerer.start();
        Program().LoggedIn = 1;
        FillContactList(Window());
    }

    void TearDown() override
    {
        // Stopped first, so that no tick looks at windows while they are being torn down.
        answerer.stop();
        delete ContactCardWindow::Instance();
        MainWindowFixture::TearDown();
    }

    tk::EditBox* Box(QStringView name) { return Named<tk::EditBox>(name); }
    tk::ComboBox* Combo(QStringView name) { return Named<tk::ComboBox>(name); }
    tk::PictureButton* Button(QStringView name) { return Named<tk::PictureButton>(name); }
    tk::ShapeBox* Shape(QStringView name) { return Named<tk::ShapeBox>(name); }
    tk::Label* Label(QStringView name) { return Named<tk::Label>(name); }
    tk::ListView& List() { return *Named<tk::ListView>(u"通讯录列表框"); }

    // 添加, then the given boxes.
    void StartAdding(const QList<std::pair<tk::EditBox*, QString>>& texts = {})
    {
        // The click empties most boxes, so the texts have to go in after it. It may be pressed
        // while the editor is already open; loops in the tests rely on that to start afresh.
        Button(u"添加按钮")->click();
        ASSERT_TRUE(Shape(u"添加通讯录框")->Visible());
        for (const auto& [box, text] : texts)
            box->SetText(text);
    }

    // 确定, giving the messages it showed.
    QStringList Save()
    {
        // The same button stores a new contact or a modified one, depending on how the editor was
        // opened. After a refusal the editor stays open, so calling this again repeats the attempt
        // with the boxes as they are.
        return MessagesOf([&] { Button(u"确定按钮1")->click(); });
    }

    QStringList Add(const QString& name, const QString& group = u"朋友"_s)
    {
        StartAdding({{Box(u"姓名框"), name}, {Box(u"分组框"), group}});
        return Save();
    }

    // Selects the list row of that name and presses 修改.
    QStringList Edit(const QString& name)
    {
        // A name that is not listed gives -1, and the press then yields the message asking for a
        // choice instead of opening the editor. Of several equal names the first row is taken.
        const int row = int(ListedNames().indexOf(name));
        EXPECT_GE(row, 0) << name.toStdString();
        List().SetCurrentRow(row);
        return MessagesOf([&] { Button(u"修改按钮")->click(); });
    }

    // The condition follows a fixed "where", so it must not be empty: "1" counts the whole table.
    // Values are bound in the order of the question marks.
    int Count(const QString& where, const QVariantList& values = {})
    {
        EXPECT_TRUE(
            MainRecordset().OpenSql(u"select count(*) from txlsj where "_s + where, values));
        return MainRecordset().GetInteger(0);
    }

    ContactRecord Stored(const QString& name)
    {
        // Opens the same shared recordset as Count, so the result of an earlier query there is
        // gone after this. The record is returned as a value of its own.
        EXPECT_TRUE(MainRecordset().OpenSql(u"select * from txlsj where xm = ?"_s, {name}));
        // Fails for a missing name as well as for a double one, so tests with two equal names have
        // to use Count.
        EXPECT_EQ(MainRecordset().RecordCount(), 1) << name.toStdString();
        return ReadContactRecord(MainRecordset());
    }

    QStringList Items(const tk::ComboBox& box)
    {
        QStringList items;
        for (int i = 0; i < box.Count(); ++i)
            items << box.ItemText(i);
        return items;
    }

    QTimer answerer;
    // Read when the question is answered, not when it is asked for: true presses OK, false presses
    // Cancel. Plain notices have one button and ignore it.
    bool answerOk = false;
};

const QString kDuplicate = u"该联系人已存在，是否要再增加相同名字的联系人？"_s;

TEST_F(ContactEditorTest, AddingPutsTheNewContactLastInTheListAndGoesBackToIt)
{
    AddContact(u"张三"_s, u"朋友"_s);
    FillContactList(Window());
    StartAdding({{Box(u"姓名框"), u"Li 4号"_s},
                 {Box(u"分组框"), u"同事"_s},
                 {Box(u"性别框1"), u"女"_s},
                 {Box(u"年龄框"), u"30"_s},
                 {Box(u"年框"), u"1990"_s},
                 {Box(u"月框"), u"2"_s},
                 {Box(u"日框"), u"28"_s},
                 {Box(u"电话框"), u"010-1"_s},
                 {Box(u"公司传真框"), u"010-9"_s},
                 {Box(u"备注框"), u"第一行\n第二行"_s}});
    EXPECT_EQ(Save(), QStringList());
    EXPECT_EQ(Window().CurrentPanel(), u"查看"_s);

    // Last row, whatever the sort order, with the list's cells.
    ASSERT_EQ(List().RowCount(), 2);
    EXPECT_EQ(List().CellText(1, 1), u"Li 4号"_s);
    EXPECT_EQ(List().CellText(1, 2), u"010-1"_s);
    EXPECT_EQ(List().CellText(1, 6), u"010-9"_s);
    EXPECT_EQ(List().CellText(1, 7), u"同事"_s);
    EXPECT_EQ(List().CellText(1, 8), u"第一行\n第二行"_s);

    // Read back from the table, so the checks below do not depend on what the list shows.
    const ContactRecord r = Stored(u"Li 4号"_s);
    EXPECT_EQ(List().RowValue(1), r.编号);
    // The initials of "Li 4号": letters in lower case, the space dropped, the digit kept and the
    // Chinese character replaced by its first pinyin letter, giving li4h.
    EXPECT_EQ(r.kjj, u"li4h"_s);
    EXPECT_EQ(r.xb, u"女"_s);
    EXPECT_EQ(r.nl, u"30"_s);
    EXPECT_EQ(FormatDateTime(r.srdate, 0), u"1990-02-28 00:00:00"_s);
    // The creation time is the local wall clock.
    const QDateTime now = QDateTime::currentDateTime();
    // The stored time comes back marked as UTC although its digits are local. Rebuilding the
    // present time from local digits as UTC makes the two comparable; without it the difference at
    // UTC+8 would be 8 hours. Five seconds allow for the time the test takes.
    EXPECT_LE(qAbs(r.time.secsTo(QDateTime(now.date(), now.time(), Qt::UTC))), 5);
    EXPECT_LT(r.time1.date().year(), 1900);
}

TEST_F(ContactEditorTest, TheSavedRowIsSelectedAndScrolledIntoView)
{
    // Makes 人001 to 人300 in a single statement. The zeros in front make text order equal to number
    // order, so 人150 is row 149 and a new last row is 300.
    ASSERT_TRUE(MainConnection().Execute(
        u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
        "insert into txlsj (xm, fl) select printf('人%03d', i), '朋友' from n"_s));
    FillContactList(Window());
    Window().SetVisible(true);
    // The list's geometry is needed below, so the window has to be on screen before visualRect is
    // asked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    // Checks that the row is current, that it is the sole selected one, and that its name cell
    // lies entirely inside the visible part of the list.
    const auto shownAlone = [&](int row) {
        EXPECT_EQ(List().CurrentRow(), row);
        EXPECT_EQ(List().SelectedRows(), QList<int>{row});
        const QRect rect = List().visualRect(List().model()->index(row, 1));
        EXPECT_TRUE(List().viewport()->rect().contains(rect)) << row;
    };

    // Starts from the top, so row 300 is not in view unless saving scrolls to it.
    List().SetCurrentRow(0);
    ASSERT_EQ(Add(u"新来的"_s), QStringList());
    ASSERT_EQ(List().RowCount(), 301);
    EXPECT_EQ(List().CellText(300, 1), u"新来的"_s);
    shownAlone(300);

    // Modified: its row, wherever the list was scrolled to meanwhile.
    EXPECT_EQ(Edit(u"人150"_s), QStringList());
    // Moves the list away from row 149 while the editor is open, so saving must bring it back.
    List().scrollToTop();
    Box(u"电话框")->SetText(u"150"_s);
    ASSERT_EQ(Save(), QStringList());
    EXPECT_EQ(List().CellText(149, 2), u"150"_s);
    shownAlone(149);
}

TEST_F(ContactEditorTest, EmptyNameIsRefusedAndNothingIsSaved)
{
    // The phone number is there to show that a refusal keeps the other boxes as typed.
    StartAdding({{Box(u"姓名框"), QString()}, {Box(u"电话框"), u"123"_s}});
    EXPECT_EQ(Save(), QStringList{u"姓名不能为空，请输入姓名！"_s});
    EXPECT_EQ(Window().CurrentPanel(), u"添加"_s);
    EXPECT_EQ(Box(u"电话框")->Text(), u"123"_s);
    EXPECT_EQ(Count(u"1"_s), 0);
    // Spaces are a name.
    Box(u"姓名框")->SetText(u" "_s);
    // Saved from the editor that the refusal left open, without starting again.
    EXPECT_EQ(Save(), QStringList());
    EXPECT_EQ(Count(u"xm = ' '"_s), 1);
}

TEST_F(ContactEditorTest, SecondContactOfTheSameNameIsAddedOnlyAfterOk)
{
    ASSERT_EQ(Add(u"张三"_s), QStringList());
    answerOk = false;
    // Cancel is the answer here, so the question appears but the number of rows stays at one in
    // both table and list.
    EXPECT_EQ(Add(u"张三"_s), QStringList{kDuplicate});
    EXPECT_EQ(Count(u"xm = ?"_s, {u"张三"_s}), 1);
    EXPECT_EQ(List().RowCount(), 1);
    // Cancel keeps the editor open with its contents.
    EXPECT_EQ(Window().CurrentPanel(), u"添加"_s);
    EXPECT_EQ(Box(u"姓名框")->Text(), u"张三"_s);

    answerOk = true;
    // Repeats the save with the boxes left from the cancelled attempt; the same question comes
    // again and this time lets the second row in.
    EXPECT_EQ(Save(), QStringList{kDuplicate});
    EXPECT_EQ(Count(u"xm = ?"_s, {u"张三"_s}), 2);
    EXPECT_EQ(ListedNames(), (QStringList{u"张三"_s, u"张三"_s}));
    // A name that differs only in case or spacing is another name.
    EXPECT_EQ(Add(u"张三 "_s), QStringList());
}

TEST_F(ContactEditorTest, ModifyingAsksOnlyWhenTheNameBecomesAnotherContacts)
{
    ASSERT_EQ(Add(u"张三"_s), QStringList());
    ASSERT_EQ(Add(u"李四"_s), QStringList());
    // The number identifies the contact across the edits below, whatever its name.
    const int id = Stored(u"张三"_s).编号;

    EXPECT_EQ(Edit(u"张三"_s), QStringList());
    EXPECT_EQ(Window().CurrentPanel(), u"修改"_s);
    EXPECT_EQ(Program().CurrentContactId, id);
    Box(u"电话框")->SetText(u"999"_s);
    // The contact's own name is already in the table, yet no question comes: a contact does not
    // count as a duplicate of itself.
    EXPECT_EQ(Save(), QStringList());
    EXPECT_EQ(Stored(u"张三"_s).dh, u"999"_s);
    // The row is rewritten in place.
    EXPECT_EQ(List().CellText(0, 2), u"999"_s);
    EXPECT_EQ(List().RowCount(), 2);

    answerOk = false;
    EXPECT_EQ(Edit(u"张三"_s), QStringList());
    Box(u"姓名框")->SetText(u"李四"_s);
    EXPECT_EQ(Save(), QStringList{kDuplicate});
    // After Cancel the old name still leads to the old number, so nothing was renamed.
    EXPECT_EQ(Stored(u"张三"_s).编号, id);

    answerOk = true;
    EXPECT_EQ(Save(), QStringList{kDuplicate});
    EXPECT_EQ(Count(u"xm = ?"_s, {u"李四"_s}), 2);
    // Still two rows in all: the accepted save changed the existing row and did not insert a
    // third.
    EXPECT_EQ(Count(u"1"_s), 2);
    EXPECT_EQ(ListedNames(), (QStringList{u"李四"_s, u"李四"_s}));
}

TEST_F(ContactEditorTest, AgeWithoutANumberAboveZeroIsStoredAsZeroAndShownEmpty)
{
    int n = 0;
    // An empty box, zero, a negative number and letters must end alike, as "0" in the table and as
    // an empty box when the contact is opened again.
    for (const QString& age : {u""_s, u"0"_s, u"-5"_s, u"ab"_s}) {
        // A fresh name for every pass, since a repeated one would bring up the duplicate question
        // and make Stored find two rows.
        const QString name = u"人"_s + QString::number(++n);
        StartAdding({{Box(u"姓名框"), name}, {Box(u"年龄框"), age}});
        ASSERT_EQ(Save(), QStringList()) << age.toStdString();
        EXPECT_EQ(Stored(name).nl, u"0"_s) << age.toStdString();
        EXPECT_EQ(Edit(name), QStringList());
        EXPECT_EQ(Box(u"年龄框")->Text(), QString()) << age.toStdString();
        // Leaves the editor, so the list is in front again for the next pass.
        Button(u"取消按钮1")->click();
    }
}

TEST_F(ContactEditorTest, EmptyBirthdayBoxesStoreNoBirthday)
{
    // A new contact starts without a birthday, and one whose boxes are emptied loses it.
    StartAdding({{Box(u"姓名框"), u"无生日"_s}});
    for (const QString& name : {u"年框"_s, u"月框"_s, u"日框"_s})
        EXPECT_EQ(Box(name)->Text(), QString()) << name.toStdString();
    ASSERT_EQ(Save(), QStringList());
    StartAdding({{Box(u"姓名框"), u"删生日"_s},
                 {Box(u"年框"), u"1990"_s},
                 {Box(u"月框"), u"7"_s},
                 {Box(u"日框"), u"9"_s}});
    ASSERT_EQ(Save(), QStringList());
    ASSERT_EQ(Edit(u"删生日"_s), QStringList());
    // A blank instead of an empty text: boxes holding just a space must count as emptied too.
    for (const QString& name : {u"年框"_s, u"月框"_s, u"日框"_s})
        Box(name)->SetText(u" "_s);
    ASSERT_EQ(Save(), QStringList());

    // Both contacts must hold null, not some date that merely stands for none.
    EXPECT_EQ(Count(u"srdate is null"_s), 2);
    for (const QString& name : {u"无生日"_s, u"删生日"_s}) {
        EXPECT_EQ(Edit(name), QStringList());
        for (const QString& box : {u"年框"_s, u"月框"_s, u"日框"_s})
            EXPECT_EQ(Box(box)->Text(), QString()) << name.toStdString();
        Button(u"取消按钮1")->click();
    }
    // Nothing claims a birthday for them on the way out.
    const QString file = dir.filePath(u"all.vcf"_s);
    ASSERT_TRUE(ExportContactFile(MainConnection(), file, ContactFileFormat::VCard));
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray cards = read.readAll();
    // Shows that the contact did reach the file; otherwise an empty export would pass the check
    // for a missing BDAY line.
    EXPECT_TRUE(cards.contains("FN:无生日"));
    EXPECT_FALSE(cards.contains("BDAY")) << cards.toStdString();
}

TEST_F(ContactEditorTest, AConflictCopySavedKeepsTheInitialsOfItsName)
{
    StartAdding({{Box(u"姓名框"), u"李雷 (冲突副本)"_s}});
    ASSERT_EQ(Save(), QStringList());
    // The conflict suffix adds nothing to the initials. If it counted, the result would be llctfb
    // instead of ll, and the copy could not be found by the same initials as its original.
    EXPECT_EQ(Stored(u"李雷 (冲突副本)"_s).kjj, u"ll"_s);
}

TEST_F(ContactEditorTest, BirthdayOnADayWithoutMidnightKeepsItsDay)
{
    // In this zone the clocks went forward at midnight on 1 May 1948, so 00:00 did not exist that
    // day. A birthday handled as local time could come out as 01:00 or slip to 30 April.
    const tests::ScopedZone shanghai("Asia/Shanghai");
    StartAdding({{Box(u"姓名框"), u"夏令时"_s},
                 {Box(u"年框"), u"1948"_s},
                 {Box(u"月框"), u"5"_s},
                 {Box(u"日框"), u"1"_s}});
    ASSERT_EQ(Save(), QStringList());
    // Compares the stored text itself, so an hour shifted by the zone would be caught even if the
    // three boxes still looked right.
    EXPECT_EQ(Count(u"srdate = ?"_s, {u"1948-05-01 00:00:00"_s}), 1);
    EXPECT_EQ(Edit(u"夏令时"_s), QStringList());
    EXPECT_EQ(Box(u"年框")->Text(), u"1948"_s);
    EXPECT_EQ(Box(u"月框")->Text(), u"5"_s);
    EXPECT_EQ(Box(u"日框")->Text(), u"1"_s);
}

TEST_F(ContactEditorTest, ImpossibleBirthdayIsRefusedWithTheEditorKept)
{
    struct Case {
        QString year, month, day;
    };
    // A day without its year is no date either: no year is made up for it.
    const Case cases[] = {{u"1990"_s, u"13"_s, u"1"_s}, {u"1990"_s, u"2"_s, u"30"_s},
                          {u"1990"_s, u""_s, u"1"_s},   {u"1990"_s, u"5"_s, u""_s},
                          {u""_s, u"7"_s, u"9"_s},      {u"1899"_s, u"7"_s, u"9"_s}};
    for (const Case& c : cases) {
        // The refused editor of the previous case is still open; pressing the add button again
        // clears it before the new values go in.
        StartAdding({{Box(u"姓名框"), u"生日"_s},
                     {Box(u"年框"), c.year},
                     {Box(u"月框"), c.month},
                     {Box(u"日框"), c.day}});
        EXPECT_EQ(Save(), QStringList{u"生日不是有效的日期，请检查年、月、日！"_s});
        EXPECT_EQ(Window().CurrentPanel(), u"添加"_s);
        EXPECT_EQ(Box(u"年框")->Text(), c.year);
        EXPECT_EQ(Box(u"月框")->Text(), c.month);
        EXPECT_EQ(Box(u"日框")->Text(), c.day);
        EXPECT_EQ(Count(u"1"_s), 0);
    }
}

TEST_F(ContactEditorTest, QuotesInNameGroupAndNoteRoundTrip)
{
    const QString name = u"O'Neil \"小\""_s;
    const QString group = u"it's \"组\""_s;
    // Quotes, a line break and a complete SQL statement in one text. It comes back letter for
    // letter, and the table keeps its row, if the text is handled as a value and not as part of
    // the command.
    const QString note = u"a'b\"c\n'; delete from txlsj; --"_s;
    StartAdding({{Box(u"姓名框"), name}, {Box(u"分组框"), group}, {Box(u"备注框"), note}});
    ASSERT_EQ(Save(), QStringList());
    EXPECT_EQ(Edit(name), QStringList());
    EXPECT_EQ(Box(u"姓名框")->Text(), name);
    EXPECT_EQ(Box(u"分组框")->Text(), group);
    EXPECT_EQ(Box(u"备注框")->Text(), note);
    // Saving it unchanged asks nothing and keeps every value, the group included.
    EXPECT_EQ(Save(), QStringList());
    // The lookup by name goes through a bound value as well, so the apostrophe in it needs no
    // escaping.
    const ContactRecord r = Stored(name);
    EXPECT_EQ(r.fl, group);
    EXPECT_EQ(r.bz, note);
}

TEST_F(ContactEditorTest, NewChoiceValuesAreOfferedAtOnceAsTheLastItem)
{
    AddContact(u"甲"_s, u"朋友"_s);
    FillContactList(Window());
    // The filter has one item more than the stored groups, 全部 at index 0. The editor's own group
    // list, checked below, goes without it.
    ASSERT_EQ(Items(*Combo(u"分类选择框")), (QStringList{u"全部"_s, u"朋友"_s}));

    StartAdding({{Box(u"姓名框"), u"乙"_s},
                 {Box(u"分组框"), u"新组"_s},
                 {Box(u"证件类型框"), u"护照"_s},
                 {Box(u"公司类型框"), u"外企"_s}});
    ASSERT_EQ(Save(), QStringList());
    EXPECT_EQ(Items(*Combo(u"分类选择框")), (QStringList{u"全部"_s, u"朋友"_s, u"新组"_s}));
    EXPECT_EQ(Items(*Combo(u"分组组合框")), (QStringList{u"朋友"_s, u"新组"_s}));
    EXPECT_EQ(Items(*Combo(u"证件类型组合框")).last(), u"护照"_s);
    EXPECT_EQ(Items(*Combo(u"公司类型组合框")).last(), u"外企"_s);

    // Saving the same values again adds nothing twice.
    ASSERT_EQ(Add(u"丙"_s, u"新组"_s), QStringList());
    EXPECT_EQ(Items(*Combo(u"分类选择框")), (QStringList{u"全部"_s, u"朋友"_s, u"新组"_s}));
    EXPECT_EQ(Items(*Combo(u"证件类型组合框")).count(u"护照"_s), 1);

    // The filter finds the new group's members.
    Combo(u"分类选择框")->SetCurrentIndex(2);
    // Emitted by hand to play the part of a user's pick, which is what makes the list apply the
    // filter.
    Q_EMIT Combo(u"分类选择框")->itemChosen(2);
    EXPECT_EQ(ListedNames(), (QStringList{u"丙"_s, u"乙"_s}));
}

TEST_F(ContactEditorTest, AResetKeepsGroupAndTypesAndClearsTheRest)
{
    StartAdding({{Box(u"姓名框"), u"甲"_s},
                 {Box(u"分组框"), u"同学"_s},
                 {Box(u"证件类型框"), u"护照"_s},
                 {Box(u"公司类型框"), u"国企"_s},
                 {Box(u"性别框1"), u"女"_s},
                 {Box(u"年框"), u"2001"_s},
                 {Box(u"月框"), u"3"_s},
                 {Box(u"日框"), u"4"_s},
                 {Box(u"地址框"), u"某地"_s},
                 {Box(u"备注框"), u"注"_s}});
    ASSERT_EQ(Save(), QStringList());
    // Opened without any texts, so the boxes show exactly what the reset leaves in them.
    StartAdding();
    // Zero stands for no contact, which sets a new entry apart from the editing of an existing
    // one.
    EXPECT_EQ(Program().CurrentContactId, 0);
    EXPECT_EQ(Box(u"分组框")->Text(), u"同学"_s);
    EXPECT_EQ(Box(u"证件类型框")->Text(), u"护照"_s);
    EXPECT_EQ(Box(u"公司类型框")->Text(), u"国企"_s);
    // Neither kept nor emptied: the box held 女 from the save before and goes back to its default.
    EXPECT_EQ(Box(u"性别框1")->Text(), u"男"_s);
    for (tk::EditBox* box : {Box(u"姓名框"), Box(u"年龄框"), Box(u"年框"), Box(u"月框"),
                             Box(u"日框"), Box(u"地址框"), Box(u"备注框")})
        EXPECT_EQ(box->Text(), QString()) << box->objectName().toStdString();
}

TEST_F(ContactEditorTest, TooLongValuesFailWithTheEditorOpenAndItsContentsKept)
{
    struct Case {
        tk::EditBox* box;
        QString value;
    };
    // 21 characters are too many for the name and four digits too many for the age. The database
    // step fails, not a check of the boxes, so the general failure message appears.
    const Case cases[] = {{Box(u"姓名框"), QString(21, u'长')}, {Box(u"年龄框"), u"1234"_s}};
    for (const Case& c : cases) {
        // The overlong value comes last in the list, so in the name case it replaces the 甲 set
        // just before.
        StartAdding({{Box(u"姓名框"), u"甲"_s}, {Box(u"电话框"), u"010"_s}, {c.box, c.value}});
        EXPECT_EQ(Save(), QStringList{u"添加联系人失败！"_s});
        EXPECT_EQ(Window().CurrentPanel(), u"添加"_s);
        EXPECT_EQ(c.box->Text(), c.value);
        EXPECT_EQ(Box(u"电话框")->Text(), u"010"_s);
        EXPECT_EQ(Count(u"1"_s), 0);
        EXPECT_EQ(List().RowCount(), 0);
    }

    // A valid contact is needed for the second half, where the same values must fail when an
    // existing row is changed.
    ASSERT_EQ(Add(u"乙"_s), QStringList());
    for (const Case& c : cases) {
        ASSERT_EQ(Edit(u"乙"_s), QStringList());
        c.box->SetText(c.value);
        EXPECT_EQ(Save(), QStringList{u"修改联系人失败！"_s});
        EXPECT_EQ(Window().CurrentPanel(), u"修改"_s);
        EXPECT_EQ(c.box->Text(), c.value);
        // Finding exactly one row under the old name and reading its age covers both cases at
        // once: neither the long name nor the long age was stored.
        EXPECT_EQ(Stored(u"乙"_s).nl, u"0"_s);
        Button(u"取消按钮1")->click();
    }
    EXPECT_EQ(ListedNames(), QStringList{u"乙"_s});
}

TEST_F(ContactEditorTest, ModifyAndDeleteAskForTheListFirst)
{
    AddContact(u"甲"_s, u"朋友"_s);
    FillContactList(Window());
    // Both buttons pass the same checks in the same order and show the same texts, so deleting
    // without a row also gives the message that speaks of modifying.
    for (tk::PictureButton* button : {Button(u"修改按钮"), Button(u"删除按钮")}) {
        // Away from the list the first press only brings it back.
        StartAdding();
        // A row is chosen, so the lack of any question can be due to the open editor alone.
        List().SetCurrentRow(0);
        EXPECT_EQ(MessagesOf([&] { button->click(); }), QStringList());
        EXPECT_EQ(Window().CurrentPanel(), u"查看"_s);
        // No row chosen.
        List().SetCurrentRow(-1);
        EXPECT_EQ(MessagesOf([&] { button->click(); }), QStringList{u"请选择要修改的联系人！"_s});
        // Logged out.
        Program().LoggedIn = 0;
        // The row is chosen again, so that being logged out is the sole obstacle left.
        List().SetCurrentRow(0);
        EXPECT_EQ(MessagesOf([&] { button->click(); }), QStringList{u"请先登录！"_s});
        Program().LoggedIn = 1;
    }
    // The delete button was pressed three times and none of the presses may have removed the
    // contact.
    EXPECT_EQ(Count(u"1"_s), 1);
}

TEST_F(ContactEditorTest, ModifyingAContactDeletedMeanwhile)
{
    AddContact(u"甲"_s, u"朋友"_s);
    FillContactList(Window());
    // Removed through the connection, so the list still offers the row and its number.
    ASSERT_TRUE(MainConnection().Execute(u"delete from txlsj"_s));
    EXPECT_EQ(Edit(u"甲"_s), QStringList{u"联系人不存在,可能已经删除！"_s});
    EXPECT_EQ(Window().CurrentPanel(), u"查看"_s);

    // Gone between loading and saving: the save is no success.
    AddContact(u"乙"_s, u"朋友"_s);
    FillContactList(Window());
    ASSERT_EQ(Edit(u"乙"_s), QStringList());
    ASSERT_TRUE(MainConnection().Execute(u"delete from txlsj"_s));
    // The update finds no row to change. That is not an SQL error, so the save has to notice that
    // nothing was changed in order to report a failure.
    EXPECT_EQ(Save(), QStringList{u"修改联系人失败！"_s});
    EXPECT_EQ(Count(u"1"_s), 0);
}

TEST_F(ContactEditorTest, PageLabelSwitchesBetweenThePersonalAndTheCompanyPage)
{
    StartAdding();
    EXPECT_FALSE(Shape(u"公司信息框")->Visible());
    EXPECT_EQ(Label(u"选项标签")->Caption(), u"公司信息"_s);
    // The signal is emitted directly in place of a mouse press. The caption names the page that
    // the next press leads to, not the one on view.
    Q_EMIT Label(u"选项标签")->leftButtonPressed(QPoint(1, 1));
    EXPECT_TRUE(Shape(u"公司信息框")->Visible());
    EXPECT_EQ(Label(u"选项标签")->Caption(), u"个人信息"_s);
    Q_EMIT Label(u"选项标签")->leftButtonPressed(QPoint(1, 1));
    EXPECT_FALSE(Shape(u"公司信息框")->Visible());
    EXPECT_EQ(Label(u"选项标签")->Caption(), u"公司信息"_s);
    // Left on the company page, the editor opens again on the personal one.
    Q_EMIT Label(u"选项标签")->leftButtonPressed(QPoint(1, 1));
    StartAdding();
    EXPECT_FALSE(Shape(u"公司信息框")->Visible());
    EXPECT_EQ(Label(u"选项标签")->Caption(), u"公司信息"_s);
}

TEST_F(ContactEditorTest, NoteBoxShowsAScrollBarOnlyForMoreLinesThanFit)
{
    StartAdding();
    tk::EditBox* note = Box(u"备注框");
    // The same box gets 40 lines and then two, so the bar has to appear and also to go away again.
    note->SetText(QStringList(40, u"一行"_s).join(u'\n'));
    EXPECT_TRUE(note->HasVerticalScrollBar());
    note->SetText(u"一行\n两行"_s);
    EXPECT_FALSE(note->HasVerticalScrollBar());
}

TEST_F(ContactEditorTest, EnterWalksThroughEveryBoxAndEndsInTheNote)
{
    Window().SetVisible(true);
    StartAdding();
    // The order of this list is the order being tested. It runs through the personal boxes, then
    // the company ones, and ends in the note.
    const QList<tk::EditBox*> chain = {
        Box(u"姓名框"),     Box(u"分组框"),     Box(u"性别框1"),    Box(u"年龄框"),
        Box(u"年框"),       Box(u"月框"),       Box(u"日框"),       Box(u"QQ框"),
        Box(u"MSN框"),      Box(u"手机框"),     Box(u"电话框"),     Box(u"传真框"),
        Box(u"邮编框"),     Box(u"证件类型框"), Box(u"证件号码框"), Box(u"开户银行框"),
        Box(u"帐号框"),     Box(u"开户名框"),   Box(u"电子邮箱框"), Box(u"地址框"),
        Box(u"公司名称框"), Box(u"部门名称框"), Box(u"职务名称框"), Box(u"公司电话框"),
        Box(u"公司传真框"), Box(u"公司类型框"), Box(u"公司网址框"), Box(u"公司地址框"),
        Box(u"备注框")};
    // The company boxes take the focus even while their page is hidden; showing it lets
    // the focus land on them.
    Q_EMIT Label(u"选项标签")->leftButtonPressed(QPoint(1, 1));
    chain.first()->SetFocus();
    // Stops one short of the end, because Enter in the last box does not move on: 29 boxes take 28
    // presses.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
        // Checked before every press, so a broken link is reported with the index of the box that
        // was not reached.
        ASSERT_EQ(Window().focusWidget(), chain[i]->Editor()) << i;
        QTest::keyClick(chain[i]->Editor(), Qt::Key_Return);
    }
    ASSERT_EQ(Window().focusWidget(), Box(u"备注框")->Editor());
    // Enter in the note starts a new line.
    Box(u"备注框")->SetText(u"a"_s);
    // Puts the cursor behind the "a". With the cursor at the start, the next two keys would give a
    // line break followed by "ba".
    QTest::keyClick(Box(u"备注框")->Editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(Box(u"备注框")->Editor(), Qt::Key_Return);
    QTest::keyClick(Box(u"备注框")->Editor(), Qt::Key_B);
    EXPECT_EQ(Box(u"备注框")->Text(), u"a\nb"_s);
    EXPECT_EQ(Window().focusWidget(), Box(u"备注框")->Editor());
}

TEST_F(ContactEditorTest, DropDownButtonsOpenTheirListAndTheChoiceGoesIntoTheBox)
{
    AddContact(u"甲"_s, u"家人"_s);
    // Every contact gets the same two types, so each of those lists has its value at index 0 in
    // the cases below.
    ASSERT_TRUE(
        MainConnection().Execute(u"update txlsj set zjlx = ?, gslx = ?"_s, {u"护照"_s, u"外企"_s}));
    FillContactList(Window());
    Window().SetVisible(true);
    StartAdding();
    Q_EMIT Label(u"选项标签")->leftButtonPressed(QPoint(1, 1)); // company type's page
    struct Case {
        const char16_t* button;
        const char16_t* combo;
        const char16_t* box;
        int index;
        QString text;
    };
    // The gender list does not come from the table; its second item is 女, hence index 1.
    const Case cases[] = {{u"下拉按钮4", u"性别框", u"性别框1", 1, u"女"_s},
                          {u"下拉按钮3", u"分组组合框", u"分组框", 0, u"家人"_s},
                          {u"下拉按钮1", u"证件类型组合框", u"证件类型框", 0, u"护照"_s},
                          {u"下拉按钮2", u"公司类型组合框", u"公司类型框", 0, u"外企"_s}};
    for (const Case& c : cases) {
        tk::ComboBox* combo = Combo(c.combo);
        // A text that none of the lists offers, so the expected value can come only from the
        // choice.
        Box(c.box)->SetText(u"x"_s);
        Button(c.button)->click();
        ASSERT_TRUE(combo->view()->isVisible()) << QString::fromUtf16(c.combo).toStdString();
        // Highlights the item in the open list. The Return key afterwards is what makes it the
        // choice and closes the list.
        combo->view()->setCurrentIndex(combo->model()->index(c.index, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        EXPECT_FALSE(combo->view()->isVisible());
        EXPECT_EQ(Box(c.box)->Text(), c.text) << QString::fromUtf16(c.box).toStdString();
    }
}

TEST_F(ContactEditorTest, DropDownListsOpenOnTheValueInTheirBox)
{
    AddContact(u"甲"_s, u"家人"_s);
    AddContact(u"乙"_s, u"同学"_s);
    // The two contacts get different types, so those lists hold two values each and a highlight
    // stuck on one item would be noticed.
    ASSERT_TRUE(MainConnection().Execute(u"update txlsj set zjlx = ?, gslx = ? where xm = ?"_s,
                                         {u"护照"_s, u"外企"_s, u"甲"_s}));
    ASSERT_TRUE(MainConnection().Execute(u"update txlsj set zjlx = ?, gslx = ? where xm = ?"_s,
                                         {u"身份证"_s, u"国企"_s, u"乙"_s}));
    FillContactList(Window());
    Window().SetVisible(true);
    StartAdding();
    Q_EMIT Label(u"选项标签")->leftButtonPressed(QPoint(1, 1)); // company type's page
    struct Case {
        const char16_t* button;
        const char16_t* combo;
        const char16_t* box;
        QString text;
    };
    // The text is typed into the box and not picked from the list, so the list has to look it up
    // when it opens. 没有这组 is in no list and must leave nothing highlighted rather than the item of
    // the previous case.
    const Case cases[] = {
        {u"下拉按钮4", u"性别框", u"性别框1", u"女"_s},
        {u"下拉按钮3", u"分组组合框", u"分组框", u"同学"_s},
        {u"下拉按钮3", u"分组组合框", u"分组框", u"没有这组"_s},
        {u"下拉按钮1", u"证件类型组合框", u"证件类型框", u"护照"_s},
        {u"下拉按钮1", u"证件类型组合框", u"证件类型框", u"身份证"_s},
        {u"下拉按钮2", u"公司类型组合框", u"公司类型框", u"外企"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.box).toStdString() + " " + c.text.toStdString());
        tk::ComboBox* combo = Combo(c.combo);
        Box(c.box)->SetText(c.text);
        Button(c.button)->click();
        ASSERT_TRUE(combo->view()->isVisible());
        const QModelIndex highlighted = combo->view()->currentIndex();
        // Whether a match is expected is asked of the list itself, so the cases need no flag of
        // their own.
        if (combo->FindItem(c.text) < 0)
            EXPECT_FALSE(highlighted.isValid());
        else
            EXPECT_EQ(highlighted.data().toString(), c.text);
        // Esc means cancel in the editor, so the open list must use the key up itself; otherwise
        // the panel would go back to 查看.
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        EXPECT_FALSE(combo->view()->isVisible());
        // Closing the list with Esc keeps the editor and its box.
        EXPECT_EQ(Window().CurrentPanel(), u"添加"_s);
        EXPECT_EQ(Box(c.box)->Text(), c.text);
    }
}

TEST_F(ContactEditorTest, EscInTheEditorIsCancel)
{
    AddContact(u"甲"_s, u"朋友"_s);
    FillContactList(Window());
    Window().SetVisible(true);
    // A one-line box, the note with its many lines and one of the small birthday boxes: the key
    // must not be swallowed by any of them.
    for (const char16_t* boxName : {u"姓名框", u"备注框", u"年框"}) {
        SCOPED_TRACE(QString::fromUtf16(boxName).toStdString());
        // Opened anew in every pass, because the Esc of the pass before closed the editor.
        StartAdding({{Box(u"姓名框"), u"不存"_s}});
        Box(boxName)->SetFocus();
        QTest::keyClick(Box(boxName)->Editor(), Qt::Key_Escape);
        EXPECT_EQ(Window().CurrentPanel(), u"查看"_s);
    }
    EXPECT_EQ(Edit(u"甲"_s), QStringList());
    Box(u"电话框")->SetText(u"不存"_s);
    QTest::keyClick(Box(u"电话框")->Editor(), Qt::Key_Escape);
    EXPECT_EQ(Window().CurrentPanel(), u"查看"_s);
    EXPECT_EQ(Count(u"1"_s), 1);
    // Looks for the text as a name and as a phone number, which covers the cancelled new entries
    // and the cancelled change alike.
    EXPECT_EQ(Count(u"xm = ? or dh = ?"_s, {u"不存"_s, u"不存"_s}), 0);
}

TEST_F(ContactEditorTest, TabSkipsTheComboBoxesUnderTheBoxes)
{
    Window().SetVisible(true);
    // Tab moves the real keyboard focus, read through QApplication::focusWidget(), so the window
    // has to be up first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    StartAdding();
    for (const bool companyPage : {false, true}) {
        SCOPED_TRACE(companyPage ? "company page" : "personal page");
        if (companyPage)
            Q_EMIT Label(u"选项标签")->leftButtonPressed(QPoint(1, 1));
        // Each page starts from its own first box, and twelve presses of Tab then follow the chain
        // from there.
        Box(companyPage ? u"公司名称框" : u"姓名框")->SetFocus();
        for (int i = 0; i < 12; ++i) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr) << i;
            EXPECT_EQ(qobject_cast<tk::ComboBox*>(focus), nullptr) << i;
            tk::EditBox* box = nullptr;
            // The focus is on the editor inside a box, so the search climbs the parents until it
            // meets the box. Running out of parents leaves null, which means that Tab landed on
            // something else.
            for (QWidget* w = focus; w && !box; w = w->parentWidget())
                box = qobject_cast<tk::EditBox*>(w);
            ASSERT_NE(box, nullptr) << i << ' ' << focus->metaObject()->className();
            // Boxes of the page that is not on view must be passed over.
            EXPECT_TRUE(box->isVisible()) << box->objectName().toStdString();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
    }
}

TEST_F(ContactEditorTest, DeleteKeyInTheListDeletesTheSelectedRowsAfterTheQuestion)
{
    for (const QString& name : {u"a1"_s, u"a2"_s, u"a3"_s})
        AddContact(name, u"朋友"_s);
    FillContactList(Window());
    for (const bool ok : {false, true}) {
        answerOk = ok;
        // Selected again in each pass, so the second one does not depend on what Cancel left
        // selected.
        List().SelectRows({0, 2});
        EXPECT_EQ(MessagesOf([&] { QTest::keyClick(&List(), Qt::Key_Delete); }),
                  QStringList{u"是否真的要删除选中的联系人？"_s});
        EXPECT_EQ(ListedNames(),
                  ok ? QStringList{u"a2"_s} : (QStringList{u"a1"_s, u"a2"_s, u"a3"_s}));
        // The table has to agree with the list after both answers: three rows after Cancel and one
        // after OK.
        EXPECT_EQ(Count(u"1"_s), ok ? 1 : 3);
    }
}

TEST_F(ContactEditorTest, DeletingRowsTwoThreeAndFiveRemovesExactlyThose)
{
    const QStringList names = {u"a1"_s, u"a2"_s, u"a3"_s, u"a4"_s, u"a5"_s, u"a6"_s};
    for (const QString& name : names)
        AddContact(name, u"朋友"_s);
    FillContactList(Window());
    ASSERT_EQ(ListedNames(), names);
    // Rows count from 0, so these are a2, a3 and a5. Removing rows shifts the ones below: with a2
    // gone, row 2 is a4, so using the old row numbers unchanged from the top would remove the
    // wrong contact.
    List().SelectRows({1, 2, 4});

    answerOk = false;
    EXPECT_EQ(MessagesOf([&] { Button(u"删除按钮")->click(); }),
              QStringList{u"是否真的要删除选中的联系人？"_s});
    EXPECT_EQ(Count(u"1"_s), 6);
    EXPECT_EQ(ListedNames(), names);

    answerOk = true;
    List().SelectRows({1, 2, 4});
    EXPECT_EQ(MessagesOf([&] { Button(u"删除按钮")->click(); }),
              QStringList{u"是否真的要删除选中的联系人？"_s});
    // What must be left, in the old order. The loop after it asks the table about every name, so a
    // row that vanished from the list alone would be found.
    const QStringList left = {u"a1"_s, u"a4"_s, u"a6"_s};
    EXPECT_EQ(ListedNames(), left);
    for (const QString& name : names)
        EXPECT_EQ(Count(u"xm = ?"_s, {name}), left.contains(name) ? 1 : 0) << name.toStdString();
    // The rows still carry their own contacts.
    for (int row = 0; row < List().RowCount(); ++row)
        EXPECT_EQ(Stored(List().CellText(row, 1)).编号, List().RowValue(row));
}

TEST_F(ContactEditorTest, DeletingTheContactOfAnOpenCardClosesTheCard)
{
    answerOk = true;
    struct Case {
        const char* what;
        QString shown;
        QString edited; // 修改 then 取消 on this row between the card and the deletion
        QString deleted;
        bool cardStays;
    };
    // A card closes when its own contact is deleted. Editing 乙 in between makes 乙 the program's
    // current contact, so the last two cases fail if the deleted number is compared with the
    // current contact instead of the one the card shows.
    const QList<Case> cases = {
        {"another contact deleted", u"甲"_s, QString(), u"乙"_s, true},
        {"its own contact deleted", u"甲"_s, QString(), u"甲"_s, false},
        {"the contact edited since is deleted", u"甲"_s, u"乙"_s, u"乙"_s, true},
        {"its own contact deleted after editing another", u"甲"_s, u"乙"_s, u"甲"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from two new contacts, since the case before deleted one.
        ASSERT_TRUE(MainConnection().Execute(u"delete from txlsj"_s));
        AddContact(u"甲"_s, u"朋友"_s);
        AddContact(u"乙"_s, u"朋友"_s);
        FillContactList(Window());
        List().SetCurrentRow(int(ListedNames().indexOf(c.shown)));
        ShowCard(List());
        ASSERT_NE(ContactCardWindow::Instance(), nullptr);
        if (!c.edited.isEmpty()) {
            EXPECT_EQ(Edit(c.edited), QStringList());
            // Cancelling brings the list back, which the delete button needs to act at the first
            // press.
            Button(u"取消按钮1")->click();
        }
        List().SetCurrentRow(int(ListedNames().indexOf(c.deleted)));
        Button(u"删除按钮")->click();
        // Carries out the card's queued deletion, so that Instance() tells whether it was closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ContactCardWindow::Instance() != nullptr, c.cardStays);
        // A card that was meant to stay would otherwise be reused in the next case.
        delete ContactCardWindow::Instance();
    }
}

TEST_F(ContactEditorTest, DeletingTheLastMemberOfAGroupRemovesItFromTheFilter)
{
    AddContact(u"甲"_s, u"朋友"_s);
    AddContact(u"乙"_s, u"同学"_s);
    FillContactList(Window());
    ASSERT_TRUE(Items(*Combo(u"分类选择框")).contains(u"同学"_s));
    answerOk = true;
    // 乙 is the one member of its group, so deleting it must take 同学 out of the filter as well.
    List().SetCurrentRow(int(ListedNames().indexOf(u"乙"_s)));
    Button(u"删除按钮")->click();
    EXPECT_EQ(Items(*Combo(u"分类选择框")), (QStringList{u"全部"_s, u"朋友"_s}));
    EXPECT_EQ(Combo(u"分类选择框")->Text(), u"全部"_s);
}

TEST_F(ContactEditorTest, DeletingStopsAtTheFirstFailureWithListAndDatabaseAgreeing)
{
    const QStringList names = {u"b1"_s, u"b2"_s, u"b3"_s, u"b4"_s};
    for (const QString& name : names)
        AddContact(name, u"朋友"_s);
    // The trigger lets every deletion through except that of b3, which gives a failure in the
    // middle of a selection.
    ASSERT_TRUE(MainConnection().Execute(
        u"create trigger keep_b3 before delete on txlsj when old.xm = 'b3' "
        "begin select raise(abort, 'kept'); end"_s));
    FillContactList(Window());
    answerOk = true;
    // Selects b1, b3 and b4. b1 is deleted, b3 fails, and b4 is not tried any more.
    List().SelectRows({0, 2, 3});
    EXPECT_EQ(MessagesOf([&] { Button(u"删除按钮")->click(); }),
              (QStringList{u"是否真的要删除选中的联系人？"_s, u"删除联系人失败！"_s}));
    // What was deleted before the failure stays deleted and is gone from the list too; the
    // contacts after it remain in both.
    const QStringList left = {u"b2"_s, u"b3"_s, u"b4"_s};
    EXPECT_EQ(ListedNames(), left);
    for (const QString& name : names)
        EXPECT_EQ(Count(u"xm = ?"_s, {name}), left.contains(name) ? 1 : 0) << name.toStdString();
}

TEST_F(ContactEditorTest, ActivatingARowOpensItsCard)
{
    AddContact(u"甲"_s, u"朋友"_s);
    AddContact(u"乙"_s, u"同事"_s);
    FillContactList(Window());
    List().SetCurrentRow(1);
    // The signal stands in for a double-click and checks that the list is really connected to the
    // card, where other tests call ShowCard themselves.
    Q_EMIT List().itemActivated(1);
    ContactCardWindow* card = ContactCardWindow::Instance();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(tests::Named<tk::EditBox>(*card, u"姓名框")->Text(), u"乙"_s);
    EXPECT_EQ(Program().CurrentRow, 1);
}

TEST_F(ContactEditorTest, SavingIntoABookLockedByAnotherProgramFailsWithinSeconds)
{
    ASSERT_EQ(Add(u"乙"_s), QStringList());
    ASSERT_EQ(Edit(u"乙"_s), QStringList());
    Box(u"电话框")->SetText(u"010"_s);
    // Taken after the editor was opened, because loading the contact needs a readable book. The
    // lock is held until Release further down.
    tests::ExclusiveDatabaseLock lock(Program().DataFilePath, Program().DatabasePassword);
    ASSERT_TRUE(lock.IsHeld());
    QStringList shown;
    qint64 waited = tests::MillisecondsOf([&] { shown = Save(); });
    EXPECT_EQ(shown, QStringList{u"修改联系人失败！"_s});
    EXPECT_LT(waited, 4000); // one wait for the lock, not one per statement

    // The editor can be opened for a new contact while the book is locked; the save is what fails.
    StartAdding({{Box(u"姓名框"), u"甲"_s}});
    waited = tests::MillisecondsOf([&] { shown = Save(); });
    EXPECT_EQ(shown, QStringList{u"添加联系人失败！"_s});
    EXPECT_LT(waited, 4000);
    EXPECT_EQ(Window().CurrentPanel(), u"添加"_s);
    EXPECT_EQ(Box(u"姓名框")->Text(), u"甲"_s);

    // The counts read the same book, so the lock has to go first.
    lock.Release();
    // Just 乙 is left and, as the next line shows, without the new phone number: neither failed
    // save was carried out later.
    EXPECT_EQ(Count(u"1"_s), 1);
    EXPECT_EQ(Count(u"dh = ?"_s, {u"010"_s}), 0);
}

TEST_F(ContactEditorTest, ABookLockedAtTheFirstFillStillOffersTheDefaultChoices)
{
    // A main window made while another program holds the book (opened from the tray after
    // the quick-query window logged in): its first fill cannot read anything.
    AddContact(u"甲"_s, u"同事"_s);
    // The window made here has not been filled yet, so the failing fill below is its first and
    // there are no earlier choices to fall back on.
    Recreate();
    tests::ExclusiveDatabaseLock lock(Program().DataFilePath, Program().DatabasePassword);
    ASSERT_TRUE(lock.IsHeld());
    EXPECT_EQ(MessagesOf([&] { FillContactList(Window()); }), QStringList{DatabaseBusyMessage()});
    StartAdding();
    // The book holds 同事 alone, so 朋友 cannot have been read from it; it is the default.
    EXPECT_EQ(Box(u"分组框")->Text(), u"朋友"_s);
    const auto items = [this](QStringView name) {
        QStringList texts;
        for (int i = 0; i < Combo(name)->Count(); ++i)
            texts << Combo(name)->ItemText(i);
        return texts;
    };
    EXPECT_EQ(items(u"分组组合框"), QStringList{u"朋友"_s});
    EXPECT_EQ(items(u"证件类型组合框"), QStringList{u"身份证"_s});
    // A default must be usable like any stored group, so it is also picked from the list.
    Q_EMIT Combo(u"分组组合框")->itemChosen(0);
    EXPECT_EQ(Box(u"分组框")->Text(), u"朋友"_s);

    // Once the book can be read, its own groups take their place.
    lock.Release();
    FillContactList(Window());
    // The default is gone because no contact belongs to 朋友: the group read from the book replaces
    // it instead of joining it.
    EXPECT_EQ(items(u"分组组合框"), QStringList{u"同事"_s});
}

TEST_F(ContactEditorTest, AContactThatALockKeepsFromBeingReadIsSaidToBeBusyNotGone)
{
    AddContact(u"甲"_s, u"同事"_s);
    // Filled before the lock is taken, so the row is there to be chosen although the book can no
    // longer be read.
    FillContactList(Window());
    tests::ExclusiveDatabaseLock lock(Program().DataFilePath, Program().DatabasePassword);
    ASSERT_TRUE(lock.IsHeld());
    // 修改 and the card each read the contact by its number.
    EXPECT_EQ(Edit(u"甲"_s), QStringList{DatabaseBusyMessage()});
    // The contact could not be loaded, so the editor must not open with empty boxes.
    EXPECT_EQ(Window().CurrentPanel(), u"查看"_s);
    List().SetCurrentRow(0);
    EXPECT_EQ(MessagesOf([&] { ShowCard(List()); }), QStringList{DatabaseBusyMessage()});

    // Gone for real, each says so as before.
    lock.Release();
    // Removes a card that may be there, so the last check starts without one; with a null instance
    // this does nothing.
    delete ContactCardWindow::Instance();
    // The list is not refilled afterwards, so its row now points to a contact that is really
    // missing, and the same two calls must give their other messages.
    ASSERT_TRUE(MainConnection().Execute(u"delete from txlsj"_s));
    EXPECT_EQ(Edit(u"甲"_s), QStringList{u"联系人不存在,可能已经删除！"_s});
    EXPECT_EQ(MessagesOf([&] { ShowCard(List()); }), QStringList{u"没有找到该记录!"_s});
}

} // namespace

// The Excel buttons of the maintenance panel, through the real questions, messages and file
// dialog.
#include "mainwindow/MainWindowFixture.h"

#include "exchange/ContactExchange.h"
#include "maintenance/ExcelExchangeFlows.h"
#include "maintenance/MaintenancePanel.h"
#include "mainwindow/ContactList.h"
#include "toolkit/ListView.h"
#include "toolkit/PopupMenu.h"
#include "vcard/VCard.h"
#include "xls/Workbook.h"

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives empty bytes, so a missing file and an empty one look alike
// here; tests that care about the difference ask QFile::exists.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the modal windows that show, one step per window, in order; a window beyond the
// steps is recorded and closed.
class ModalScript final {
public:
    using Step = std::function<void(QWidget*)>;
    // The timer also fires inside the nested event loop of a modal window, so a window is answered
    // even while the call that opened it has not returned.
    explicit ModalScript(std::vector<Step> steps) : steps_(std::move(steps))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(5);
    }
    // True as soon as the last step has been taken up, since Poll counts a step before running it.
    bool Finished() const { return next_ == steps_.size(); }
    QStringList unexpected;

private:
    // Runs on each tick and acts once per window: a window that stays visible while its step
    // works, or while it closes, equals last_ and is left alone. The same window object shown
    // twice in a row would therefore get one step only.
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || modal == last_)
            return;
        last_ = modal;
        if (next_ < steps_.size()) {
            // The index moves on before the step runs, because a step can spin the event loop or
            // open the next window from its click; a Poll nested in it must then take the
            // following step, not this one again.
            steps_[next_++](modal);
        } else {
            // The class name is taken before close(), which may destroy the window.
            unexpected.append(QString::fromLatin1(modal->metaObject()->className()));
            modal->close();
        }
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    // A QPointer turns null when its window is destroyed, so a later window created at the same
    // address is not mistaken for the one already answered.
    QPointer<QWidget> last_;
    QTimer timer_;
};

// Each test describes the windows it expects as steps, runs an action against them, then compares
// the texts gathered in asked and shown. Both lists grow over the whole test, so a test with
// several runs clears them in between.
class ExcelFlowsTest : public tests::MainWindowFixture {
protected:
    // The base class comes first, as the window must exist before the exchange is attached to it.
    // The login flag is set because a file offered without it is held back, as the last test
    // shows.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        catcher.stop(); // the script below answers every window itself
        Program().LoggedIn = 1;
        AttachExcelExchange(Window());
        Window().SwitchPanel(u"备份"_s);
    }

    void Click(const char16_t* button) { Named<tk::PictureButton>(button)->click(); }

    // Steps: answer a question, read a message, use the file dialog.
    ModalScript::Step Answer(bool yes)
    {
        // The step fails if another kind of window shows, so the order of questions and messages
        // is checked along with their texts. The text is recorded before the click, which may
        // bring up the next window before it returns.
        return [this, yes](QWidget* w) {
            auto* confirm = qobject_cast<skin::ConfirmWindow*>(w);
            ASSERT_NE(confirm, nullptr) << w->metaObject()->className();
            asked.append(skin::PendingText);
            confirm->ControlNamed<tk::PictureButton>(yes ? u"确定按钮"_s : u"取消按钮"_s)->click();
        };
    }
    ModalScript::Step Message()
    {
        // Texts go to shown and not to asked, so a test can tell a reported outcome from a
        // question.
        return [this](QWidget* w) {
            auto* message = qobject_cast<skin::MessageWindow*>(w);
            ASSERT_NE(message, nullptr) << w->metaObject()->className();
            shown.append(skin::PendingText);
            // The wait cursor of the work is gone by the time its outcome is reported.
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr)
                << skin::PendingText.toStdString();
            message->ControlNamed<tk::PictureButton>(u"确定按钮"_s)->click();
        };
    }
    // Chooses the typed name, or cancels with an empty one; proposed receives the name the
    // dialog offered.
    ModalScript::Step Dialog(const QString& typed, QString* proposed = nullptr)
    {
        // The step runs after Dialog has returned, so the typed name is captured by value; the
        // string behind proposed belongs to the caller and must outlive the script.
        return [typed, proposed](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
            auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
            ASSERT_NE(name, nullptr);
            // Read before setText below replaces what the dialog offered.
            if (proposed)
                *proposed = name->text();
            if (typed.isEmpty()) {
                dialog->reject();
                return;
            }
            name->setText(typed);
            auto* box = dialog->findChild<QDialogButtonBox*>();
            // The accepting button is found by its role, since its label differs between opening
            // and saving.
            for (QAbstractButton* button : box->buttons()) {
                if (box->buttonRole(button) != QDialogButtonBox::AcceptRole)
                    continue;
                // Opened in the file's own folder, the dialog judges the name before its
                // listing of the folder has the file, and keeps the button off until the name
                // is typed again.
                EXPECT_TRUE(QTest::qWaitFor(
                    [button, name, typed] {
                        // Cleared first because setting a line edit to the text it already holds
                        // emits no change signal, and the dialog would not judge the name again.
                        if (!button->isEnabled()) {
                            name->clear();
                            name->setText(typed);
                        }
                        return button->isEnabled();
                    },
                    3000));
                button->click();
            }
        };
    }

    // Chooses a file type of the dialog (as its type box does) before the name.
    ModalScript::Step DialogOfType(int type, const QString& typed, QStringList* types = nullptr)
    {
        // The type is a position in the dialog's filter list: 0 is .xls, 1 .xlsx, 2 .vcf and 3
        // .csv. The typing is left to the step made by Dialog, which runs once the type is set.
        const ModalScript::Step choose = Dialog(typed);
        return [type, types, choose](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
            if (types)
                *types = dialog->nameFilters();
            auto* box = dialog->findChild<QComboBox*>(u"fileTypeCombo"_s);
            ASSERT_NE(box, nullptr);
            // Setting the index from code does not emit the signals that a user's choice does, so
            // both are emitted by hand for the dialog to take over the new filter.
            box->setCurrentIndex(type);
            Q_EMIT box->activated(type);
            Q_EMIT box->textActivated(box->itemText(type));
            choose(w);
        };
    }
    void Run(const char16_t* button, std::vector<ModalScript::Step> steps)
    {
        RunAction([this, button] { Click(button); }, std::move(steps));
    }

    // Runs an action with its windows answered and checks three things afterwards: every step was
    // used, no further window came, and no wait cursor was left behind.
    void RunAction(const std::function<void()>& action, std::vector<ModalScript::Step> steps)
    {
        // The script must exist before the action starts: if the action blocks in a modal window,
        // only the script's timer can end it.
        ModalScript script(std::move(steps));
        action();
        // Processes events while it waits, for actions that return before their windows have
        // shown. On a timeout it leaves the function, so the checks below are skipped.
        QTRY_VERIFY_WITH_TIMEOUT(script.Finished(), 5000);
        QTest::qWait(50); // nothing more may show
        EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(u' ').toStdString();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    QString File(const QString& name) const { return dir.filePath(name); }

    // Texts of the questions answered, in the order they came.
    QStringList asked;
    // Texts of the messages confirmed, in the order they came.
    QStringList shown;
};

// These two questions belong to the import of .xls files and are asked one after the other; the
// other kinds ask OneQuestion instead.
const QString kFirstQuestion =
    u"导入数据前，请先备份好原来的数据(新版暂时不支持旧版数据导入)，是否继续？"_s;
const QString kSecondQuestion = u"导入数据中，如果遇到相同的姓名的数据，将自动跳过！是否继续？"_s;

// The one question of the newer kinds.
QString OneQuestion(const QString& what)
{
    // The inserted words are either a file name in quotation marks or, for several files, their
    // number, as in 这 2 个文件.
    return u"是否导入"_s + what + u"中的联系人？已有相同姓名的联系人将自动跳过。"_s;
}

TEST_F(ExcelFlowsTest, ExportProposesTodaysNameAndWritesEveryContact)
{
    AddContact(u"张三"_s, u"同事"_s, u"13800138000"_s);
    AddContact(u"李四"_s, u"朋友"_s);
    QString proposed;
    // The name is typed without an extension; the export adds .xls, the dialog's first type.
    Run(u"导出按钮", {Dialog(File(u"导出"_s), &proposed), Message()});
    EXPECT_EQ(proposed, u"通讯录数据("_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u')');
    EXPECT_EQ(shown, QStringList{u"导出Excel文件成功！"_s});
    QFile file(File(u"导出.xls"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto workbook = xls::ReadWorkbook(file);
    ASSERT_TRUE(workbook);
    const xls::Sheet* sheet = workbook->FindSheet(u"通讯录"_s);
    ASSERT_NE(sheet, nullptr);
    // One heading row and two contacts. Column 4 is 电话, the fifth heading, and takes the number
    // given to AddContact.
    ASSERT_EQ(sheet->rows.size(), 3u);
    EXPECT_EQ(sheet->At(0, 0).text, u"姓名"_s);
    EXPECT_EQ(sheet->At(1, 0).text, u"张三"_s);
    EXPECT_EQ(sheet->At(1, 4).text, u"13800138000"_s);
    EXPECT_EQ(sheet->At(2, 0).text, u"李四"_s);
}

TEST_F(ExcelFlowsTest, ExportRefusesAnExistingNameAndFailsOnAPathItCannotUse)
{
    QFile existing(File(u"old.xls"_s));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    // The content is compared afterwards as well, because a refusal that came after opening the
    // file for writing would already have emptied it.
    Run(u"导出按钮", {Dialog(File(u"old.xls"_s)), Message()});
    EXPECT_EQ(shown, QStringList{u"文件已存在，请重新命名新导出文件名!"_s});
    EXPECT_EQ(FileBytes(File(u"old.xls"_s)), "keep");

    shown.clear();
    // A semicolon in the name makes the export fail. The message differs from the one for an
    // existing file, and no file may be left behind.
    Run(u"导出按钮", {Dialog(File(u"a;b.xls"_s)), Message()});
    EXPECT_EQ(shown, QStringList{u"导出Excel文件失败！"_s});
    EXPECT_FALSE(QFile::exists(File(u"a;b.xls"_s)));

    shown.clear();
    Run(u"导出按钮", {Dialog(QString())}); // cancelled: nothing shown
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ExcelFlowsTest, ExportSaysHowManyNotesItCutAndWhyABigBookDoesNotFit)
{
    AddContact(u"张三"_s, u"同事"_s);
    // The note has 40000 characters, over the 32767 that an Excel cell can hold, so the export
    // still succeeds but reports one shortened note.
    ASSERT_TRUE(MainConnection().Execute(u"update txlsj set bz = ?"_s, {QString(40000, u'记')}));
    Run(u"导出按钮", {Dialog(File(u"备注"_s)), Message()});
    EXPECT_EQ(shown, QStringList{u"导出Excel文件成功！（1 条备注超过 32767 个字符，只导出了前 "
                                 u"32767 个字符）"_s});
    EXPECT_TRUE(QFile::exists(File(u"备注.xls"_s)));

    shown.clear();
    // Adds 65535 contacts to the one already there, which makes 65536. An .xls sheet has 65536
    // rows and the headings take one, so this is the smallest number that no longer fits.
    ASSERT_TRUE(MainConnection().Execute(
        u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 65535) "
        u"insert into txlsj (xm) select 'c' || i from n"_s));
    Run(u"导出按钮", {Dialog(File(u"全部"_s)), Message()});
    EXPECT_EQ(
        shown,
        QStringList{
            u"导出Excel文件失败！联系人超过 65535 个，Excel 97-2003 工作簿放不下，请改用 .xlsx 文件名导出！"_s});
    // The failed export must not leave a partly written workbook under the chosen name.
    EXPECT_FALSE(QFile::exists(File(u"全部.xls"_s)));
}

TEST_F(ExcelFlowsTest, AnXlsImportAsksItsTwoQuestionsThenReportsTheCountAndShowsTheList)
{
    AddContact(u"张三"_s, u"同事"_s);
    xls::SheetToWrite sheet{u"通讯录"_s, {}, {}};
    // All 28 headings of the export, spelled out and not taken from ExchangeHeadings, so that a
    // heading changed in the program shows up here.
    sheet.headings = {u"姓名"_s,     u"年龄"_s,     u"性别"_s,     u"分组"_s,     u"电话"_s,
                      u"手机"_s,     u"传真"_s,     u"QQ"_s,       u"MSN"_s,      u"邮箱"_s,
                      u"邮编"_s,     u"证件类型"_s, u"证件号码"_s, u"银行帐号"_s, u"开户银行"_s,
                      u"开户名"_s,   u"家庭地址"_s, u"公司名称"_s, u"公司电话"_s, u"公司传真"_s,
                      u"部门名称"_s, u"职位名称"_s, u"公司地址"_s, u"公司网址"_s, u"备注"_s,
                      u"生日"_s,     u"创建时间"_s, u"首拼"_s};
    sheet.rows = {{u"王五"_s}, {u"张三"_s}, {u"赵六"_s}};
    {
        // The inner block closes the file, so its content is on disk before the import opens it.
        QFile file(File(u"in.xls"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(xls::WriteWorkbook(file, sheet));
    }
    Window().SwitchPanel(u"备份"_s);
    Run(u"导入按钮", {Dialog(File(u"in.xls"_s)), Answer(true), Answer(true), Message()});
    EXPECT_EQ(asked, QStringList({kFirstQuestion, kSecondQuestion}));
    // Three rows, of which 张三 is already stored, give 2. This message does not mention the skipped
    // name; the second question has announced that such names are passed over.
    EXPECT_EQ(shown, QStringList{u"导入Excel文件成功！导入记录数量：2"_s});
    // A successful import leaves the backup panel for the list, so the test has to switch back
    // before it presses the button again.
    EXPECT_EQ(Window().CurrentPanel(), u"查看"_s);
    QStringList names = ListedNames();
    // Sorted because the order of the list is not what is tested here.
    names.sort();
    EXPECT_EQ(names, QStringList({u"张三"_s, u"王五"_s, u"赵六"_s}));

    // The same file again adds nothing; the dialog offers the file chosen last.
    shown.clear();
    Window().SwitchPanel(u"备份"_s);
    QString offered;
    Run(u"导入按钮", {Dialog(File(u"in.xls"_s), &offered), Answer(true), Answer(true), Message()});
    // The dialog offers the bare file name, without its folder.
    EXPECT_EQ(offered, u"in.xls"_s);
    EXPECT_EQ(shown, QStringList{u"导入Excel文件成功！导入记录数量：0"_s});
}

TEST_F(ExcelFlowsTest, ImportSaysHowManyNamelessRowsItSkipped)
{
    AddContact(u"abc"_s, u"同事"_s);
    // A row that holds only an age has no name; a wholly empty row would be no row at all.
    xls::SheetToWrite sheet{u"通讯录"_s, ExchangeHeadings(), {}};
    // The four rows in turn: no name, a name that differs from the stored abc only in case, a name
    // of one space, and a new name. The first and third count as nameless, ABC is passed over as
    // already stored, and only 赵六 is imported.
    sheet.rows = {{QString(), u"30"_s}, {u"ABC"_s, u"31"_s}, {u" "_s, u"32"_s}, {u"赵六"_s}};
    {
        QFile file(File(u"in.xls"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(xls::WriteWorkbook(file, sheet));
    }
    Run(u"导入按钮", {Dialog(File(u"in.xls"_s)), Answer(true), Answer(true), Message()});
    EXPECT_EQ(shown, QStringList{u"导入Excel文件成功！导入记录数量：1（跳过 2 条无姓名记录）"_s});
    QStringList names = ListedNames();
    names.sort();
    EXPECT_EQ(names, QStringList({u"abc"_s, u"赵六"_s}));
}

TEST_F(ExcelFlowsTest, ImportStopsQuietlyOnNoOrCancelAndSaysSoWhenTheFileFails)
{
    AddContact(u"张三"_s, u"同事"_s);
    // Filled beforehand, so that the list compared at the end shows what was there before the
    // failed import.
    FillContactList(Window());
    QFile text(File(u"not.xls"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("姓名\n王五\n");
    text.close();
    Run(u"导入按钮", {Dialog(QString())});
    // The file is no workbook, yet refusing either question shows no message: its content is
    // reported on only after both were answered with yes.
    Run(u"导入按钮", {Dialog(File(u"not.xls"_s)), Answer(false)});
    Run(u"导入按钮", {Dialog(File(u"not.xls"_s)), Answer(true), Answer(false)});
    EXPECT_TRUE(shown.isEmpty());

    Run(u"导入按钮", {Dialog(File(u"not.xls"_s)), Answer(true), Answer(true), Message()});
    EXPECT_EQ(shown, QStringList{u"导入Excel文件失败！文件已损坏、过大，或不是Excel工作簿。"_s});
    EXPECT_EQ(Window().CurrentPanel(), u"备份"_s); // no reload, no view panel
    EXPECT_EQ(ListedNames(), QStringList{u"张三"_s});
}

TEST_F(ExcelFlowsTest, TheDialogOffersFourTypesAndTheTypeOrTheExtensionDecides)
{
    AddContact(u"张三"_s, u"同事"_s, u"13800138000"_s);
    QStringList types;
    Run(u"导出按钮", {DialogOfType(2, File(u"名片"_s), &types), Message()});
    EXPECT_EQ(types, QStringList({u"Excel文件 (*.xls)"_s, u"Excel 2007 工作簿 (*.xlsx)"_s,
                                  u"vCard 名片 (*.vcf)"_s, u"CSV 文件 (*.csv)"_s}));
    EXPECT_EQ(shown, QStringList{u"导出名片文件成功！"_s});
    // The bytes are the name 张三 in UTF-8, followed by the line end that vCard asks for.
    EXPECT_TRUE(FileBytes(File(u"名片.vcf"_s)).contains("FN:\xE5\xBC\xA0\xE4\xB8\x89\r\n"));

    // Each type's extension goes to a typed name; an extension typed wins over the type.
    const struct {
        int type;
        const char16_t* typed;
        const char16_t* written;
        const char16_t* message;
        // The first bytes prove the format really written, whatever the extension says: PK opens a
        // zip container such as .xlsx, EF BB BF is the UTF-8 byte order mark, and D0 CF 11 E0
        // opens the compound file that holds an .xls workbook.
        QByteArray begins;
    } cases[] = {
        {1, u"表", u"表.xlsx", u"导出Excel文件成功！", "PK"},
        {3, u"逗号", u"逗号.csv", u"导出CSV文件成功！", "\xEF\xBB\xBF\xE5\xA7\x93\xE5\x90\x8D,"},
        {0, u"其实.csv", u"其实.csv", u"导出CSV文件成功！", "\xEF\xBB\xBF"},
        {0, u"旧", u"旧.xls", u"导出Excel文件成功！", "\xD0\xCF\x11\xE0"},
        // An extension of no kind keeps the chosen kind, and says so in the name.
        {1, u"新表.txt", u"新表.txt.xlsx", u"导出Excel文件成功！", "PK"},
        {2, u"卡.txt", u"卡.txt.vcf", u"导出名片文件成功！", "BEGIN:VCARD"},
    };
    for (const auto& c : cases) {
        shown.clear();
        // For 其实.csv the type stays at 0, Excel, and CSV is written all the same. For 新表.txt the
        // extension names no kind, so type 1 decides and .xlsx is added after .txt.
        Run(u"导出按钮", {DialogOfType(c.type, File(QString::fromUtf16(c.typed))), Message()});
        EXPECT_EQ(shown, QStringList{QString::fromUtf16(c.message)});
        EXPECT_TRUE(FileBytes(File(QString::fromUtf16(c.written))).startsWith(c.begins))
            << QString::fromUtf16(c.written).toStdString();
    }
}

TEST_F(ExcelFlowsTest, ImportNamesTheFormatAndWhatItSkipped)
{
    AddContact(u"张三"_s, u"同事"_s);
    {
        QFile file(File(u"in.vcf"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One card for each outcome: 张三 is already stored, 王五 is new, and the last card has no END
        // line and counts as damaged. The message must give the two skips separately.
        file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张三\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:王五\r\nTEL;TYPE=CELL:139\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nFN:坏的\r\n");
    }
    Run(u"导入按钮", {Dialog(File(u"in.vcf"_s)), Answer(true), Message()});
    EXPECT_EQ(asked, QStringList{OneQuestion(u"文件“in.vcf”"_s)}) << "one question, no Excel's";
    EXPECT_EQ(
        shown,
        QStringList{
            u"导入名片文件成功！导入记录数量：1（跳过 1 条已有姓名的记录）（跳过 1 张损坏的名片）"_s});
    QStringList names = ListedNames();
    names.sort();
    EXPECT_EQ(names, QStringList({u"张三"_s, u"王五"_s}));

    {
        QFile file(File(u"other.csv"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The rows are well formed, but neither 名称 nor 号码 is a heading that marks a name column,
        // so the import refuses the file and lists those that do.
        file.write("名称,号码\r\n赵六,1\r\n");
    }
    shown.clear();
    Window().SwitchPanel(u"备份"_s);
    // Typing a name replaces the one proposed; setting the line's text does not, so nothing
    // is proposed here.
    Window().备份外形框().通用对话框2().fileName.clear();
    Run(u"导入按钮", {DialogOfType(3, File(u"other.csv"_s)), Answer(true), Message()});
    EXPECT_EQ(
        shown,
        QStringList{
            u"导入CSV文件失败！文件的第一行不是可以识别的标题，需要含有以下标题之一：姓名、First Name、Last Name、姓、名"_s});
    EXPECT_EQ(Window().CurrentPanel(), u"备份"_s);

    // A heading row with bytes of no encoding the import reads says that, not that it is
    // no heading row.
    {
        QFile file(File(u"damaged.csv"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The second character of the first heading lacks its last byte. In UTF-8, E5 90 needs a
        // third byte but a comma follows; read as GBK, the pairs are E5 A7, 93 E5 and then 90 with
        // the comma, which is no valid second byte.
        file.write(
            "\xE5\xA7\x93\xE5\x90,\xE6\x89\x8B\xE6\x9C\xBA\r\n\xE5\xBC\xA0\xE4\xB8\x89,1\r\n");
    }
    shown.clear();
    Window().备份外形框().通用对话框2().fileName.clear();
    Run(u"导入按钮", {DialogOfType(3, File(u"damaged.csv"_s)), Answer(true), Message()});
    EXPECT_EQ(
        shown,
        QStringList{
            u"导入CSV文件失败！文件的第一行含有无法识别的字符，请把文件存为 UTF-8 或 GBK 编码后再导入。"_s});
}

TEST_F(ExcelFlowsTest, AnXlsxImportSaysHowManyNamesWereAlreadyStored)
{
    AddContact(u"张三"_s, u"同事"_s);
    AddContact(u"李四"_s, u"同事"_s);
    // The export makes the file for the import, so both stored names come back as already present:
    // 0 imported and 2 skipped, where an .xls file of the program's own would leave out the skips.
    Run(u"导出按钮", {DialogOfType(1, File(u"表"_s)), Message()});
    ASSERT_EQ(shown, QStringList{u"导出Excel文件成功！"_s});
    shown.clear();
    Run(u"导入按钮", {Dialog(File(u"表.xlsx"_s)), Answer(true), Message()});
    EXPECT_EQ(asked, QStringList{OneQuestion(u"文件“表.xlsx”"_s)});
    EXPECT_EQ(shown,
              QStringList{u"导入Excel文件成功！导入记录数量：0（跳过 2 条已有姓名的记录）"_s});
}

// A workbook of another program imports by its headings; one it cannot import says why.
TEST_F(ExcelFlowsTest, AnExcelImportOfAnotherProgramsWorkbookOrSaysWhyItCannot)
{
    AddContact(u"张三"_s, u"同事"_s);
    const QString fixtures = QStringLiteral(HZVTXL_XLS_FIXTURES);
    // Copies a fixture into the test's folder and returns the path of the copy, so the import
    // works on that and not on the shared file.
    const auto copy = [this, &fixtures](const QString& name) {
        QFile::copy(fixtures + u'/' + name, File(name));
        return File(name);
    };
    {
        QFile garbage(File(u"坏的.xlsx"_s));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        // Begins like a zip container but holds none, so choosing the reader by the extension or
        // the first bytes is not enough; the failure has to come from reading it.
        garbage.write("PK\x03\x04 no zip file");
        QFile long28(File(u"长名.xls"_s));
        ASSERT_TRUE(long28.open(QIODevice::WriteOnly));
        // The headings are complete, so the sheet is accepted as the program's own; the name of 21
        // characters is then longer than the import takes, and the message names the sheet.
        ASSERT_TRUE(
            xls::WriteWorkbook(long28, {u"通讯录"_s, ExchangeHeadings(), {{QString(21, u'名')}}}));
    }
    const QString marks = u"姓名、First Name、Last Name、姓、名"_s;
    // The cases share one database and run in this order, so a name imported by one case is
    // already stored for those after it.
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {copy(u"openpyxl-web-mail.xlsx"_s),
         u"导入Excel文件成功！导入记录数量：2（跳过 1 条无姓名记录）"_s},
        // Another program's .xls says what it skipped, as the newer kinds do.
        {copy(u"xlwt-mail-program.xls"_s),
         u"导入Excel文件成功！导入记录数量：1（跳过 1 条已有姓名的记录）"_s},
        {copy(u"openpyxl-unknown-headings.xlsx"_s),
         u"导入Excel文件失败！工作簿中没有可以导入的工作表：需要名为“通讯录”、含有全部 28 个导出标题的工作表，或第一行含有以下标题之一的工作表："_s +
             marks},
        {File(u"坏的.xlsx"_s), u"导入Excel文件失败！文件已损坏、过大，或不是Excel工作簿。"_s},
        {File(u"长名.xls"_s),
         u"导入Excel文件失败！工作表“通讯录”中有无法导入的值（超过长度的文字，或不是日期的生日、创建时间）。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        shown.clear();
        Window().SwitchPanel(u"备份"_s);
        // The dialog would offer the file chosen last, which a name set here does not replace.
        Window().备份外形框().通用对话框2().fileName.clear();
        // The dialog lists the chosen type's files only, as a user sees them.
        const int type = c.path.endsWith(u".xlsx"_s) ? 1 : 0;
        std::vector<ModalScript::Step> steps{DialogOfType(type, c.path), Answer(true)};
        // Only .xls files have the second question. The test on the ending does not catch .xlsx,
        // which ends in an x more.
        if (c.path.endsWith(u".xls"_s))
            steps.push_back(Answer(true));
        steps.push_back(Message());
        Run(u"导入按钮", std::move(steps));
        EXPECT_EQ(shown, QStringList{c.message});
    }
    QStringList names = ListedNames();
    names.sort();
    // One contact from the start, two from the first workbook and one from the second; the three
    // failed imports added nothing.
    EXPECT_EQ(names, QStringList({u"Lei Li"_s, u"张三"_s, u"李四"_s, u"欧阳娜"_s}));
}

TEST_F(ExcelFlowsTest, TheListsMenuExportsTheSelectedRowsAsOneCardFile)
{
    AddContact(u"张三"_s, u"同事"_s, u"13800138000"_s);
    AddContact(u"李四"_s, u"朋友"_s);
    AddContact(u"王五"_s, u"朋友"_s);
    FillContactList(Window());
    Window().SwitchPanel(u"查看"_s);
    tk::ListView& list = Window().通讯录列表框();
    // Rows 0 and 2 leave out the middle one, so an export of all rows or of one unbroken range
    // would fail the comparison below.
    list.SelectRows({0, 2});
    QAction* item = Window().列表菜单().Item(u"导出为名片"_s);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), u"导出为名片…"_s);
    QString proposed;
    RunAction([item] { item->trigger(); }, {Dialog(File(u"选中"_s), &proposed), Message()});
    EXPECT_EQ(proposed, u"通讯录名片("_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u')');
    EXPECT_EQ(shown, QStringList{u"导出名片文件成功！"_s});
    const vcard::ReadResult cards = vcard::ReadCards(FileBytes(File(u"选中.vcf"_s)));
    // An ASSERT, because the lines below index both cards.
    ASSERT_EQ(cards.cards.size(), 2u);
    QStringList exported{cards.cards[0].Find(u"FN")->Text(), cards.cards[1].Find(u"FN")->Text()};
    QStringList listed = ListedNames();
    // Compared with what the list shows in those rows, so the test does not depend on how the list
    // sorts the contacts.
    EXPECT_EQ(exported, QStringList({listed[0], listed[2]}));
}

TEST_F(ExcelFlowsTest, TheListsMenuNamesItsCardFileAsTheExportDoes)
{
    AddContact(u"张三"_s, u"同事"_s);
    FillContactList(Window());
    Window().SwitchPanel(u"查看"_s);
    Window().通讯录列表框().SelectRows({0});
    QAction* item = Window().列表菜单().Item(u"导出为名片"_s);
    ASSERT_NE(item, nullptr);
    // A typed extension of another kind keeps the card file's own, as the panel's export
    // does, so the file is known again when it is dropped or opened.
    RunAction([item] { item->trigger(); }, {Dialog(File(u"选中.txt"_s)), Message()});
    EXPECT_EQ(shown, QStringList{u"导出名片文件成功！"_s});
    EXPECT_FALSE(QFile::exists(File(u"选中.txt"_s)));
    EXPECT_TRUE(FileBytes(File(u"选中.txt.vcf"_s)).startsWith("BEGIN:VCARD"));
    shown.clear();
    // The same name once more: no 选中.txt exists, so the refusal shows that the check for an
    // existing file is made on the name with .vcf added.
    RunAction([item] { item->trigger(); }, {Dialog(File(u"选中.txt"_s)), Message()});
    EXPECT_EQ(shown, QStringList{u"文件已存在，请重新命名新导出文件名!"_s});
}

TEST_F(ExcelFlowsTest, TheListsMenuWithNoRowSelectedSaysWhyItExportsNothing)
{
    AddContact(u"张三"_s, u"同事"_s);
    FillContactList(Window());
    Window().SwitchPanel(u"查看"_s);
    tk::ListView& list = Window().通讯录列表框();
    // Cleared explicitly, so the test does not depend on whether filling the list selects a row.
    list.SelectRows({});
    ASSERT_TRUE(list.SelectedRows().isEmpty());
    bool popped = false;
    // Scheduled before the right-click, since the menu may run its own event loop and hold up the
    // lines after it. The script does not see the menu, which is a popup and not a modal window;
    // it answers only the message that follows.
    QTimer::singleShot(50, [this, &popped] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            popped = true;
            // Return triggers the active item, so the item is made active first; this goes through
            // the menu as shown and not through the action directly.
            popup->setActiveAction(Window().列表菜单().Item(u"导出为名片"_s));
            QTest::keyClick(popup, Qt::Key_Return);
        }
    });
    RunAction([&list] { Q_EMIT list.customContextMenuRequested(QPoint(5, 5)); }, {Message()});
    EXPECT_TRUE(popped) << "a right-click on the list offers its menu";
    EXPECT_EQ(shown, QStringList{u"请选择要导出的联系人！"_s});
}

// A drop as the desktop delivers it onto the list's rows.
bool Drop(QWidget* target, const QStringList& paths)
{
    // The events only point to this data, so it has to live until both have been sent.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A target that refuses the drag never receives the drop, so the helper stops here as the
    // desktop would.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

TEST_F(ExcelFlowsTest, AFileDroppedOnTheListIsImportedAfterItsQuestion)
{
    AddContact(u"张三"_s, u"同事"_s);
    FillContactList(Window());
    Window().SwitchPanel(u"查看"_s);
    {
        QFile file(File(u"dropped.csv"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF姓名,手机\r\n赵六,139\r\n张三,138\r\n");
    }
    // Item views receive drags through their viewport, so the events go there and not to the list
    // itself.
    QWidget* rows = Window().通讯录列表框().viewport();
    EXPECT_FALSE(Drop(rows, {File(u"notes.txt"_s)})) << "no file of the four kinds";
    // Made before the drop, so the windows are answered whether they open during the drop or after
    // it has returned.
    ModalScript script({Answer(true), Message()});
    ASSERT_TRUE(Drop(rows, {File(u"dropped.csv"_s)}));
    QTRY_VERIFY_WITH_TIMEOUT(script.Finished(), 5000);
    EXPECT_EQ(asked, QStringList{OneQuestion(u"文件“dropped.csv”"_s)});
    EXPECT_EQ(shown, QStringList{u"导入CSV文件成功！导入记录数量：1（跳过 1 条已有姓名的记录）"_s});
    QStringList names = ListedNames();
    names.sort();
    EXPECT_EQ(names, QStringList({u"张三"_s, u"赵六"_s}));
}

// Several files at once: each message names its file, the other kinds are passed over.
TEST_F(ExcelFlowsTest, SeveralFilesDroppedAtOnceEachSayWhichFileTheyImported)
{
    AddContact(u"张三"_s, u"同事"_s);
    FillContactList(Window());
    Window().SwitchPanel(u"查看"_s);
    {
        QFile csv(File(u"dropped.csv"_s));
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        csv.write("\xEF\xBB\xBF姓名,手机\r\n张三,138\r\n");
        QFile cards(File(u"手机.vcf"_s));
        ASSERT_TRUE(cards.open(QIODevice::WriteOnly));
        cards.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:钱七\r\nEND:VCARD\r\n");
    }
    QWidget* rows = Window().通讯录列表框().viewport();
    {
        // Three files but one answer and two messages, as notes.txt is no kind that can be
        // imported. The block ends this script before the next one starts; two running at once
        // would both answer the same windows.
        ModalScript several({Answer(true), Message(), Message()});
        ASSERT_TRUE(
            Drop(rows, {File(u"dropped.csv"_s), File(u"notes.txt"_s), File(u"手机.vcf"_s)}));
        QTRY_VERIFY_WITH_TIMEOUT(several.Finished(), 5000);
    }
    EXPECT_EQ(
        shown,
        QStringList(
            {u"文件“dropped.csv”：导入CSV文件成功！导入记录数量：0（跳过 1 条已有姓名的记录）"_s,
             u"文件“手机.vcf”：导入名片文件成功！导入记录数量：1"_s}));
    EXPECT_EQ(asked, QStringList{OneQuestion(u"这 2 个文件"_s)}) << "asked once for all";

    // With an Excel 97-2003 file among them, the Excel import's own two questions.
    asked.clear();
    shown.clear();
    {
        // A name not stored yet, so this file imports 1, while the card file imported above now
        // brings only a name already present.
        xls::SheetToWrite sheet{u"通讯录"_s, ExchangeHeadings(), {{u"孙八"_s}}};
        QFile file(File(u"旧.xls"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(xls::WriteWorkbook(file, sheet));
    }
    // The two Excel questions stand for the whole drop: OneQuestion is not asked in addition, and
    // the card file gets no question of its own.
    ModalScript excel({Answer(true), Answer(true), Message(), Message()});
    ASSERT_TRUE(Drop(rows, {File(u"旧.xls"_s), File(u"手机.vcf"_s)}));
    QTRY_VERIFY_WITH_TIMEOUT(excel.Finished(), 5000);
    // Leaves time for a window too many to show, which the script would record as unexpected.
    QTest::qWait(50);
    EXPECT_TRUE(excel.unexpected.isEmpty()) << excel.unexpected.join(u' ').toStdString();
    EXPECT_EQ(asked, QStringList({kFirstQuestion, kSecondQuestion}));
    EXPECT_EQ(
        shown,
        QStringList(
            {u"文件“旧.xls”：导入Excel文件成功！导入记录数量：1"_s,
             u"文件“手机.vcf”：导入名片文件成功！导入记录数量：0（跳过 1 条已有姓名的记录）"_s}));
}

TEST_F(ExcelFlowsTest, AFileGivenToTheProgramIsOfferedAfterTheLogin)
{
    {
        QFile file(File(u"打开的.vcf"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCARD\r\nVERSION:2.1\r\nFN:钱七\r\nEND:VCARD\r\n");
    }
    // Of the four arguments only the card file remains: aa is no file of a known kind, missing.vcf
    // does not exist, and x.txt has another extension.
    const QStringList arguments = ImportableArguments(
        {u"aa"_s, File(u"打开的.vcf"_s), File(u"missing.vcf"_s), File(u"x.txt"_s)});
    EXPECT_EQ(arguments, QStringList{File(u"打开的.vcf"_s)});

    {
        // Undoes the login made by SetUp, so the offer below has to wait.
        Program().LoggedIn = 0;
        ModalScript script({Answer(true), Message()});
        OfferFileImport(arguments[0]);
        // Long enough for many ticks of the script, which would have answered a question asked too
        // early and recorded it in asked.
        QTest::qWait(100);
        EXPECT_TRUE(asked.isEmpty()) << "nothing is asked before the login";
        // The flag is set before the notice goes out, so whatever handles the notice already finds
        // the program logged in.
        Program().LoggedIn = 1;
        Window().NotifyLoggedIn();
        QTRY_VERIFY_WITH_TIMEOUT(script.Finished(), 5000);
        EXPECT_EQ(asked, QStringList{OneQuestion(u"文件“打开的.vcf”"_s)}) << "asked once";
        EXPECT_EQ(shown, QStringList{u"导入名片文件成功！导入记录数量：1"_s});
        EXPECT_EQ(ListedNames(), QStringList{u"钱七"_s});
    }

    // While logged in, a file handed over is asked about at once; "no" imports nothing.
    asked.clear();
    shown.clear();
    {
        // A single step: after the refusal, a message or a second question would be unexpected.
        ModalScript refused({Answer(false)});
        OfferFileImport(arguments[0]);
        QTRY_VERIFY_WITH_TIMEOUT(refused.Finished(), 5000);
        QTest::qWait(50);
        EXPECT_EQ(asked.size(), 1);
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_TRUE(refused.unexpected.isEmpty());
    }

    // An .xls file is named, then asked about as the Excel import always asks.
    asked.clear();
    {
        xls::SheetToWrite sheet{u"通讯录"_s, ExchangeHeadings(), {{u"孙八"_s}}};
        QFile file(File(u"旧.xls"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(xls::WriteWorkbook(file, sheet));
    }
    // Three answers, because the two Excel questions do not name a file; for a file that was not
    // chosen in the dialog, a question with its name comes first.
    ModalScript excel({Answer(true), Answer(true), Answer(true), Message()});
    OfferFileImport(File(u"旧.xls"_s));
    QTRY_VERIFY_WITH_TIMEOUT(excel.Finished(), 5000);
    QTest::qWait(50);
    EXPECT_TRUE(excel.unexpected.isEmpty()) << excel.unexpected.join(u' ').toStdString();
    EXPECT_EQ(asked, QStringList(
                         {u"是否导入文件“旧.xls”中的联系人？"_s, kFirstQuestion, kSecondQuestion}));
    EXPECT_EQ(shown, QStringList{u"导入Excel文件成功！导入记录数量：1"_s});
}

} // namespace

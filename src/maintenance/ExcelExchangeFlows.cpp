#include "maintenance/ExcelExchangeFlows.h"

#include "base/ProgramState.h"
#include "data/ExcelExchange.h"
#include "data/MainData.h"
#include "exchange/ContactCsv.h"
#include "exchange/ContactExchange.h"
#include "exchange/ContactFiles.h"
#include "index/ContactIndex.h"
#include "maintenance/MaintenancePanel.h"
#include "mainwindow/ContactList.h"
#include "mainwindow/MainWindow.h"
#include "skin/MessageBoxes.h"
#include "store/DateTimeText.h"
#include "toolkit/BusyCursor.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The dialog's types in this order, the first the default.
constexpr ContactFileFormat kFormats[] = {ContactFileFormat::Xls, ContactFileFormat::Xlsx,
                                          ContactFileFormat::VCard, ContactFileFormat::Csv};

// What the messages call a format.
QString FormatName(ContactFileFormat format)
{
    switch (format) {
    case ContactFileFormat::Xls:
        return u"Excel文件"_s;
    case ContactFileFormat::Xlsx: // an Excel file too, with the messages Excel files have
        return u"Excel文件"_s;
    case ContactFileFormat::VCard:
        return u"名片文件"_s;
    case ContactFileFormat::Csv:
        return u"CSV文件"_s;
    }
    return QString();
}

// The format of a chosen file: its extension's, else the type chosen in the dialog.
ContactFileFormat FormatOfChoice(const QString& path, int filterIndex)
{
    if (const std::optional<ContactFileFormat> named = FormatOfPath(path))
        return *named;
    return kFormats[filterIndex >= 0 && filterIndex < 4 ? filterIndex : 0];
}

// The Excel 97-2003 import's two questions, as that import has always asked them; they speak
// of the old version's data, so the newer kinds ask AskToImport instead.
bool AskBeforeExcelImport()
{
    return skin::AskConfirm(
               u"导入数据前，请先备份好原来的数据(新版暂时不支持旧版数据导入)，是否继续？"_s) &&
           skin::AskConfirm(u"导入数据中，如果遇到相同的姓名的数据，将自动跳过！是否继续？"_s);
}

// The one question of an import of the newer kinds: which file (or how many), and that the
// names already stored are skipped.
bool AskToImport(const QStringList& paths)
{
    const QString what = paths.size() == 1 ? u"文件“%1”"_s.arg(QFileInfo(paths.front()).fileName())
                                           : u"这 %1 个文件"_s.arg(paths.size());
    return skin::AskConfirm(u"是否导入"_s + what +
                            u"中的联系人？已有相同姓名的联系人将自动跳过。"_s);
}

// The questions before the files are imported: the Excel import's own when an .xls file is
// among them, else the one question.
bool AskBeforeImport(const QStringList& paths)
{
    const bool excel = std::any_of(paths.begin(), paths.end(), [](const QString& path) {
        return FormatOfPath(path) == ContactFileFormat::Xls;
    });
    return excel ? AskBeforeExcelImport() : AskToImport(paths);
}

// What a refused import's message says after "导入…失败！".
QString WhyRefused(ContactFileFormat format, ImportRefusal::Why why)
{
    const bool excel = format == ContactFileFormat::Xls || format == ContactFileFormat::Xlsx;
    const QString marks = CsvLayoutMarks().join(u"、"_s);
    switch (why) {
    case ImportRefusal::Why::Unreadable:
        return u"无法读取该文件。"_s;
    case ImportRefusal::Why::NotRecognised:
        if (excel)
            return u"工作簿中没有可以导入的工作表：需要名为“通讯录”、含有全部 28 个导出标题的工作表，或第一行含有以下标题之一的工作表："_s +
                   marks;
        if (format == ContactFileFormat::Csv)
            return u"文件的第一行不是可以识别的标题，需要含有以下标题之一："_s + marks;
        return u"文件中没有名片。"_s;
    case ImportRefusal::Why::UnreadableHeadings:
        return u"文件的第一行含有无法识别的字符，请把文件存为 UTF-8 或 GBK 编码后再导入。"_s;
    case ImportRefusal::Why::NotAWorkbook:
        return u"文件已损坏、过大，或不是Excel工作簿。"_s;
    case ImportRefusal::Why::BadValue:
        return u"工作表“通讯录”中有无法导入的值（超过长度的文字，或不是日期的生日、创建时间）。"_s;
    case ImportRefusal::Why::Busy:
        return DatabaseBusyMessage();
    case ImportRefusal::Why::Refused:
        break;
    }
    return QString();
}

// Imports one file and says how it went, after the lead given; true when something may
// have changed.
bool ImportFile(const QString& path, ContactFileFormat format, const QString& lead = QString())
{
    ImportRefusal refusal;
    std::optional<FileImport> import;
    {
        const tk::BusyCursor busy;
        import = ImportContactFile(MainConnection(), path, format, &refusal);
        AllContactsChanged();
    }
    const QString name = FormatName(format);
    if (!import) {
        skin::ShowMessage(lead + u"导入"_s + name + u"失败！"_s + WhyRefused(format, refusal.why));
        return false;
    }
    // The .xls message stays as it always was for our own sheet; the newer kinds, and another
    // program's sheet read by its headings, say what they skipped.
    if (format == ContactFileFormat::Xls && !import->rows)
        skin::ShowMessage(lead + u"导入Excel文件成功！"_s + ImportCountText(import->tally));
    else
        skin::ShowMessage(lead + u"导入"_s + name + u"成功！"_s + FileImportCountText(*import));
    return true;
}

// An Excel workbook of every contact, with what the workbook could not hold.
void ExportExcel(const QString& path)
{
    const ExportOutcome outcome = [&path] {
        const tk::BusyCursor busy;
        return ExportContacts(MainConnection(), path);
    }();
    switch (outcome.result) {
    case ExportOutcome::Result::Written:
        skin::ShowMessage(u"导出Excel文件成功！"_s +
                          (outcome.cutNotes > 0
                               ? u"（%1 条备注超过 32767 个字符，只导出了前 32767 个字符）"_s.arg(
                                     outcome.cutNotes)
                               : QString()));
        break;
    case ExportOutcome::Result::TooManyContacts:
        skin::ShowMessage(
            data::WritesXlsx(path)
                ? u"导出Excel文件失败！联系人超过 1048575 个，Excel 工作簿放不下！"_s
                : u"导出Excel文件失败！联系人超过 65535 个，Excel 97-2003 工作簿放不下，请改用 .xlsx 文件名导出！"_s);
        break;
    case ExportOutcome::Result::Failed:
        skin::ShowMessage(u"导出Excel文件失败！"_s);
        break;
    }
}

// Writes the contacts (all, or the chosen numbers) to a file of that kind.
bool WriteContactFile(const QString& path, ContactFileFormat format,
                      const std::vector<int>& ids = {})
{
    const tk::BusyCursor busy;
    return ExportContactFile(MainConnection(), path, format, ids);
}

void ShowImported(MainWindow& window)
{
    {
        const tk::BusyCursor busy;
        FillContactList(window);
    }
    window.SwitchPanel(u"查看"_s);
}

// Files waiting for the login.
QStringList& PendingFiles()
{
    static QStringList files;
    return files;
}

// Asks whether to import a file the program was asked to open, and imports it.
void AskAndImport(MainWindow& window, const QString& path)
{
    const std::optional<ContactFileFormat> format = FormatOfPath(path);
    if (!format)
        return;
    // An .xls file is named first: its own questions do not say which file they are about.
    if (*format == ContactFileFormat::Xls &&
        !skin::AskConfirm(u"是否导入文件“%1”中的联系人？"_s.arg(QFileInfo(path).fileName())))
        return;
    if (!AskBeforeImport({path}))
        return;
    if (ImportFile(path, *format))
        ShowImported(window);
}

void OfferPendingFiles(MainWindow& window)
{
    while (!PendingFiles().isEmpty() && Program().LoggedIn)
        AskAndImport(window, PendingFiles().takeFirst());
}

} // namespace

void AttachExcelExchange(MainWindow& window)
{
    QObject::connect(&window, &MainWindow::exportRequested, &window,
                     [&window] { ExportContactsFlow(window); });
    QObject::connect(&window, &MainWindow::importRequested, &window,
                     [&window] { ImportContactsFlow(window); });
    QObject::connect(&window, &MainWindow::cardExportRequested, &window,
                     [&window] { ExportSelectedCardsFlow(window); });
    QObject::connect(
        &window, &MainWindow::filesDropped, &window,
        [&window](const QStringList& paths) { ImportDroppedFilesFlow(window, paths); });
    // After the login has finished its own work: the questions open windows of their own.
    QObject::connect(&window, &MainWindow::loggedIn, &window, [&window] {
        QTimer::singleShot(0, &window, [&window] { OfferPendingFiles(window); });
    });
}

void ExportContactsFlow(MainWindow& window)
{
    tk::FileDialog& dialog = window.备份外形框().通用对话框2();
    dialog.fileName = u"通讯录数据("_s + FormatDateTime(QDateTime::currentDateTime(), 1) + u')';
    dialog.filterIndex = 0;
    // An existing name gets the program's own refusal below, not the dialog's offer to
    // replace it.
    dialog.confirmOverwrite = false;
    if (!dialog.ShowSave(&window))
        return;
    QString path = dialog.fileName;
    const ContactFileFormat format = FormatOfChoice(path, dialog.filterIndex);
    // A name whose extension names no kind ("表.txt") gets the chosen kind's, so the file is
    // written in the kind chosen and is known again when it is imported.
    if (!FormatOfPath(path))
        path += ExtensionOf(format);
    if (QFileInfo::exists(path)) {
        skin::ShowMessage(u"文件已存在，请重新命名新导出文件名!"_s);
        return;
    }
    if (format == ContactFileFormat::Xls || format == ContactFileFormat::Xlsx) {
        ExportExcel(path);
        return;
    }
    const QString name = FormatName(format);
    if (WriteContactFile(path, format))
        skin::ShowMessage(u"导出"_s + name + u"成功！"_s);
    else
        skin::ShowMessage(u"导出"_s + name + u"失败！"_s);
}

void ImportContactsFlow(MainWindow& window)
{
    // The file first: what is asked depends on its kind.
    // The dialog keeps the type chosen last, so the file it shows again is listed.
    tk::FileDialog& dialog = window.备份外形框().通用对话框2();
    if (!dialog.ShowOpen(&window))
        return;
    const QString path = dialog.fileName;
    const ContactFileFormat format = FormatOfChoice(path, dialog.filterIndex);
    if (!(format == ContactFileFormat::Xls ? AskBeforeExcelImport() : AskToImport({path})))
        return;
    if (ImportFile(path, format))
        ShowImported(window);
}

void ExportSelectedCardsFlow(MainWindow& window)
{
    const QList<int> ids = window.SelectedContactIds();
    if (ids.isEmpty()) {
        skin::ShowMessage(u"请选择要导出的联系人！"_s);
        return;
    }
    tk::FileDialog dialog;
    dialog.filter = u"vCard 名片(*.vcf)|*.vcf"_s;
    dialog.defaultExtension = u"vcf"_s;
    dialog.fileName = u"通讯录名片("_s + FormatDateTime(QDateTime::currentDateTime(), 1) + u')';
    dialog.confirmOverwrite = false;
    if (!dialog.ShowSave(&window))
        return;
    // As the panel's export names a file: another extension gets the card file's after it.
    QString path = dialog.fileName;
    if (FormatOfPath(path) != ContactFileFormat::VCard)
        path += ExtensionOf(ContactFileFormat::VCard);
    if (QFileInfo::exists(path)) {
        skin::ShowMessage(u"文件已存在，请重新命名新导出文件名!"_s);
        return;
    }
    if (WriteContactFile(path, ContactFileFormat::VCard, std::vector<int>(ids.begin(), ids.end())))
        skin::ShowMessage(u"导出名片文件成功！"_s);
    else
        skin::ShowMessage(u"导出名片文件失败！"_s);
}

void ImportDroppedFilesFlow(MainWindow& window, const QStringList& paths)
{
    if (!Program().LoggedIn) {
        skin::ShowMessage(u"请先登录！"_s);
        return;
    }
    QStringList files;
    for (const QString& path : paths)
        if (FormatOfPath(path))
            files.append(path);
    if (files.isEmpty() || !AskBeforeImport(files))
        return;
    bool changed = false;
    for (const QString& path : files) {
        // One message a file: with several, each says which file it speaks of.
        const QString lead =
            files.size() > 1 ? u"文件“%1”："_s.arg(QFileInfo(path).fileName()) : QString();
        changed = ImportFile(path, *FormatOfPath(path), lead) || changed;
    }
    if (changed)
        ShowImported(window);
}

void OfferFileImport(const QString& path)
{
    if (!FormatOfPath(path))
        return;
    PendingFiles().append(path);
    MainWindow* window = MainWindow::Instance();
    if (window != nullptr && Program().LoggedIn)
        QTimer::singleShot(0, window, [window] { OfferPendingFiles(*window); });
}

namespace {

// A file manager passes paths, or file: URLs when the entry asks for %U.
QString PathOfArgument(const QString& argument)
{
    return argument.startsWith(u"file://"_s) ? QUrl(argument).toLocalFile() : argument;
}

} // namespace

QStringList ImportableArguments(const QStringList& arguments)
{
    QStringList files;
    for (const QString& argument : arguments) {
        const QString path = PathOfArgument(argument);
        if (FormatOfPath(path) && QFileInfo(path).isFile())
            files.append(QFileInfo(path).absoluteFilePath());
    }
    return files;
}

QString MissingFilesText(const QStringList& arguments)
{
    QString text;
    for (const QString& argument : arguments) {
        const QString path = PathOfArgument(argument);
        if (FormatOfPath(path) && !QFileInfo(path).isFile())
            text += u"hzvtxl: 找不到文件 / no such file: "_s + path + u'\n';
    }
    return text;
}

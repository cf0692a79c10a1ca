#include "maintenance/ExcelExchangeFlows.h"

#include "contacts/ContactExchange.h"
#include "contacts/ContactIndex.h"
#include "contacts/ContactList.h"
#include "contacts/DateTimeText.h"
#include "contacts/MainWindow.h"
#include "data/ExcelExchange.h"
#include "data/MainData.h"
#include "maintenance/MaintenancePanel.h"
#include "skin/MessageBoxes.h"

#include <QDateTime>
#include <QFileInfo>

using namespace Qt::StringLiterals;

void AttachExcelExchange(MainWindow& window)
{
    QObject::connect(&window, &MainWindow::exportRequested, &window,
                     [&window] { ExportContactsFlow(window); });
    QObject::connect(&window, &MainWindow::importRequested, &window,
                     [&window] { ImportContactsFlow(window); });
}

void ExportContactsFlow(MainWindow& window)
{
    tk::FileDialog& dialog = window.备份外形框().通用对话框2();
    dialog.fileName = u"通讯录数据("_s + FormatDateTime(QDateTime::currentDateTime(), 1) + u')';
    // An existing name gets the program's own refusal below, not the dialog's offer to
    // replace it.
    dialog.confirmOverwrite = false;
    if (!dialog.ShowSave(&window))
        return;
    const QString path = dialog.fileName;
    if (QFileInfo::exists(path)) {
        skin::ShowMessage(u"文件已存在，请重新命名新导出文件名!"_s);
        return;
    }
    const ExportOutcome outcome = ExportContacts(MainConnection(), path);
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

void ImportContactsFlow(MainWindow& window)
{
    if (!skin::AskConfirm(
            u"导入数据前，请先备份好原来的数据(新版暂时不支持旧版数据导入)，是否继续？"_s))
        return;
    if (!skin::AskConfirm(u"导入数据中，如果遇到相同的姓名的数据，将自动跳过！是否继续？"_s))
        return;
    tk::FileDialog& dialog = window.备份外形框().通用对话框2();
    if (!dialog.ShowOpen(&window))
        return;
    // The import counts what it added itself, which is what a count before and after
    // would give.
    const std::optional<ImportTally> tally = ImportContacts(MainConnection(), dialog.fileName);
    AllContactsChanged();
    if (!tally) {
        skin::ShowMessage(u"导入Excel文件失败！"_s);
        return;
    }
    skin::ShowMessage(u"导入Excel文件成功！"_s + ImportCountText(*tally));
    FillContactList(window);
    window.SwitchPanel(u"查看"_s);
}

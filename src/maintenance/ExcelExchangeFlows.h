#pragma once

// The maintenance panel's Excel buttons: every contact out to a new workbook, and the rows
// of a workbook's contact sheet in, skipping names already present.

class MainWindow;

// Connects 导出按钮 and 导入按钮 of the window's maintenance panel to the flows below.
void AttachExcelExchange(MainWindow& window);

// 导出按钮: the save dialog proposing 通讯录数据(<today>).xls; an existing name is refused.
void ExportContactsFlow(MainWindow& window);

// 导入按钮: two questions, the open dialog, the import; on success the number of contacts
// added, the reloaded list and the view panel.
void ImportContactsFlow(MainWindow& window);

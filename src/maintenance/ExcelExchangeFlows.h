#pragma once

// The exchange of contacts with files: the maintenance panel's 导出 and 导入 buttons
// (Excel 97-2003 as always, Excel 2007, vCard and CSV beside it), the contact list's
// 导出为名片…, files dropped onto the list, and files the program is asked to open.

#include <QString>
#include <QStringList>

class MainWindow;

// Connects 导出按钮 and 导入按钮 of the window's maintenance panel, the list's right-click
// menu and its drops to the flows below, and asks about files waiting for the login once
// the user has logged in.
void AttachExcelExchange(MainWindow& window);

// 导出按钮: the save dialog proposing 通讯录数据(<today>) as an Excel 97-2003 workbook; the
// type chosen (or the extension typed) decides the format; an existing name is refused.
void ExportContactsFlow(MainWindow& window);

// 导入按钮: the open dialog, then for an .xls file the Excel import's two questions, for the
// newer kinds one question naming the file; the import; on success the number of contacts
// added (and what was skipped), the reloaded list and the view panel.
void ImportContactsFlow(MainWindow& window);

// 导出为名片…: the selected rows into one .vcf file.
void ExportSelectedCardsFlow(MainWindow& window);

// Files dropped onto the list: the questions of 导入 (the Excel import's two when an .xls
// file is among them, else one for all), then each file.
void ImportDroppedFilesFlow(MainWindow& window, const QStringList& paths);

// A file the program was asked to open (its command line, or a second start handing it
// over): while logged in the user is asked at once whether to import it, otherwise after
// the login. Files of other kinds are ignored.
void OfferFileImport(const QString& path);
// The files among command-line arguments that OfferFileImport takes, made absolute.
QStringList ImportableArguments(const QStringList& arguments);
// What the program says on standard error about arguments that name a file of the four
// kinds which is not there, one line each; empty when there are none.
QString MissingFilesText(const QStringList& arguments);

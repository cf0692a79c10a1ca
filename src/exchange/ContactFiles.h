#pragma once

// Contacts to and from files of the four kinds the program exchanges: Excel 97-2003 (.xls),
// Excel 2007 (.xlsx), vCard (.vcf) and CSV (.csv). Exports go through a temporary file and
// a rename and refuse an existing file; an import runs in one transaction under the rules
// of StagedImport (ContactImport.h), so a file that fails half-way changes nothing.

#include "exchange/ContactImport.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class AdoConnection;

enum class ContactFileFormat { Xls, Xlsx, VCard, Csv };

// The format a file name's extension names (any case); nothing for another extension.
std::optional<ContactFileFormat> FormatOfPath(const QString& path);
// The extension a format's files get, with its dot (".xls").
QString ExtensionOf(ContactFileFormat format);

// Every contact into a new file at path (all of them in 编号 order, or the contacts with
// the given numbers, in that order). False when the path exists, the file cannot be
// written or the contacts cannot be read; nothing is left under the name then.
bool ExportContactFile(AdoConnection& connection, const QString& path, ContactFileFormat format,
                       const std::vector<int>& ids = {});

struct FileImport {
    ImportTally tally;
    int damaged = 0;    // vCards that were broken, skipped
    int unreadable = 0; // cards or rows holding a text the database cannot hold, skipped
    int replaced = 0;   // byte sequences valid in no encoding, imported as U+FFFD
    bool rows = false;  // the file's records are rows mapped by a CSV layout, not cards
};

// What ImportContactFile reports when it refuses a file.
struct ImportRefusal {
    enum class Why {
        Unreadable,    // the file cannot be opened
        NotRecognised, // no cards; no heading row the CSV layouts know (CSV, and workbooks)
        // A CSV file whose first line is no heading row it knows because bytes in it are
        // valid in no encoding it reads.
        UnreadableHeadings,
        NotAWorkbook, // Excel: damaged, too large or no workbook at all
        BadValue,     // Excel: the 通讯录 sheet holds a value its column cannot take
        Busy,         // another program holds the database locked
        Refused,      // the database refused the rows
    };
    Why why = Why::Unreadable;
};

// The file's contacts into txlsj, all or nothing. Nothing when the file cannot be read, is
// no file of that format, a CSV file has none of the known heading rows
// (RecogniseCsvLayout), or the database refuses a value. A workbook is read from its sheet
// 通讯录 with the 28 exchange headings (ImportContacts); a workbook without one, exported by
// another program, from its first sheet whose first row the CSV layouts recognise, mapped as
// that CSV file would be.
std::optional<FileImport> ImportContactFile(AdoConnection& connection, const QString& path,
                                            ContactFileFormat format,
                                            ImportRefusal* refusal = nullptr);

// The message an import's success ends with: "导入记录数量：N", then what was skipped and
// why: nameless rows, names already stored, damaged cards, cards or rows the database could
// not hold; and how many bad byte sequences became U+FFFD.
QString FileImportCountText(const FileImport& import);

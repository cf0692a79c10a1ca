#pragma once

// What the parts of AdoRecordset share: the materialised result, the cursor over it and the
// pending edit. Only the recordset's own sources include this.

#include "data/AdoRecordset.h"
#include "data/ResultStore.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace data {

// ADO field types and attributes, as callers of the ADO wrapper know them.
enum AdoType {
    adInteger = 3,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adBigInt = 20,
    adNumeric = 131,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adLongVarBinary = 205,
};
enum AdoAttribute {
    adFldUpdatable = 0x4,
    adFldFixed = 0x10,
    adFldIsNullable = 0x20,
    adFldMayBeNull = 0x40,
    adFldLong = 0x80,
    adFldRowID = 0x100,
    adFldKeyColumn = 0x8000,
};
enum AdoStatus { adRecOK = 0, adRecNew = 1, adRecModified = 2, adRecDeleted = 4 };
enum AdoPosition { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };

struct Column {
    QString name;
    QByteArray utf8Name;
    QString origin; // column of the source table; empty for expressions
    QString table;
    QString database;
    bool notNull = false;
    bool primaryKey = false;
    bool rowid = false;
    int type = adVarWChar;
    int definedSize = 255;
};

// One materialised result with what editing needs to know about its source.
struct Result {
    std::vector<Column> columns;
    QHash<QString, int> byName;      // exact names
    QHash<QString, int> byLowerName; // names compared without case
    data::ResultStore store;
    QString table; // the one source table, when every column comes from it
    QString database;
    int rowidColumn = -1;
};

} // namespace data

struct AdoRecordset::Impl {
    data::DbRef db;
    bool open = false;
    quint64 generation = 0;
    data::Result result;
    std::vector<int> view;  // rows of the store that the filter lets through, in order
    int pos = -1;           // index into view; -1 before the first, view.size() after the last
    bool onDeleted = false; // the current row was deleted; it sat just before view[pos]

    QString source;
    QVariantList parameters;
    QString filterText;
    QString findCriteria;
    int findDirection = 0;

    enum class Edit { None, Editing, Adding };
    Edit edit = Edit::None;
    std::vector<std::optional<data::CellValue>> pending;

    QString error;

    bool Fail(const QString& why)
    {
        error = why;
        return false;
    }
    bool Ok()
    {
        error.clear();
        return true;
    }

    // A result belongs to the connection it was read from; once that connection closes
    // the recordset is closed too.
    bool Live()
    {
        if (open && (!db || !db->IsOpen() || db->Generation() != generation))
            Reset();
        return open;
    }

    void Reset()
    {
        open = false;
        result = data::Result();
        view.clear();
        pos = -1;
        onDeleted = false;
        edit = Edit::None;
        pending.clear();
        filterText.clear();
    }

    int Count() const { return static_cast<int>(view.size()); }
    bool OnRow() const { return open && !onDeleted && pos >= 0 && pos < Count(); }
    int Columns() const { return static_cast<int>(result.columns.size()); }

    // The column a key names, -1 when there is none (or the result is gone).
    int ColumnIndex(const FieldKey& key);
    // The value of a field of the current row, including an edit not yet saved.
    std::optional<data::Cell> CurrentCell(const FieldKey& key);

    bool Read(const QString& sql, const QVariantList& values, data::Result& out);
    bool Open(const QString& sql, const QVariantList& values);
    bool Write(const FieldKey& key, data::CellValue value);
    std::optional<qint64> RowidOf(int storeRow);
    std::optional<std::vector<data::CellValue>> Reread(qint64 rowid);
    bool Update();
    bool DeleteRows(const std::vector<int>& storeRows);
    void RemoveStoreRow(int storeRow);
    bool BeforeMove();
    // The result's column names, as the criteria of Find and Filter name them.
    QStringList ColumnNames() const;
    bool FindFrom(int skip);
    void Position(int newPos)
    {
        pos = newPos;
        onDeleted = false;
    }
};

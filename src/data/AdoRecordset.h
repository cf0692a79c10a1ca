#pragma once

// One query result at a time over the program's connection. A result is read completely
// when it opens (so RecordCount is exact) and kept compactly; fields are read with fixed
// conversions and fixed defaults for NULL, as the program's callers expect.

#include "data/DbHandle.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <memory>
#include <string>

class AdoConnection;
class QIODevice;

// A field addressed by name or by zero-based index.
class FieldKey final {
public:
    FieldKey(const QString& name) : name_(name) {}
    // A UTF-8 name, looked up without building a QString (the list reads many fields).
    FieldKey(const char* name) : utf8_(name) {}
    FieldKey(const char16_t* name) : name_(QString::fromUtf16(name)) {}
    FieldKey(int index) : index_(index), byIndex_(true) {}

    bool ByIndex() const { return byIndex_; }
    int Index() const { return index_; }
    // The UTF-8 name when given as such, else null.
    const char* Utf8() const { return utf8_; }
    QString Name() const { return utf8_ != nullptr ? QString::fromUtf8(utf8_) : name_; }

private:
    QString name_;
    const char* utf8_ = nullptr;
    int index_ = -1;
    bool byIndex_ = false;
};

class AdoRecordset final {
public:
    AdoRecordset();
    ~AdoRecordset();
    AdoRecordset(const AdoRecordset&) = delete;
    AdoRecordset& operator=(const AdoRecordset&) = delete;

    // Lifecycle and connection.
    bool Initialize();
    void Finalize();
    bool Attach(const AdoConnection& connection);
    // A new connection object sharing this recordset's connection; destroying it closes
    // that connection.
    std::unique_ptr<AdoConnection> GetConnection() const;

    // Opening. Only OpenSql closes the current result first; the others fail on an open
    // recordset, keep the old result and still give 1 because it is open.
    // With isSql false the source is a table name pasted after "select * from ".
    bool OpenSource(const QString& source, bool isSql = true);
    // Every value the user typed or chose goes into `parameters`, one '?' each.
    bool OpenSql(const QString& statement, const QVariantList& parameters = {});
    // These two paste their arguments into the SQL text as they stand: pass only fixed
    // text written in the program, never anything a user typed, chose or imported.
    bool OpenOrdered(const QString& table, const QString& orderClause);
    bool OpenWhere(const QString& table, const QString& condition);

    // Editing; works on results drawn from one table.
    bool Close();
    bool AddNew();
    bool Update();
    // affect: 1 the current row, 2 or 3 every row the filter lets through.
    bool Delete(int affect = 1);

    // Writers: 1 when the value was taken. Text holding a NUL character is refused; a
    // date-time is stored as its wall clock (see SqlSupport.h), an invalid one as NULL.
    bool SetText(const FieldKey& field, const QString& value);
    bool SetNumber(const FieldKey& field, double value);
    bool SetDouble(const FieldKey& field, double value);
    bool SetFloat(const FieldKey& field, float value);
    bool SetInteger(const FieldKey& field, int value);
    bool SetBool(const FieldKey& field, bool value);
    bool SetDate(const FieldKey& field, const QDateTime& value);
    bool SetBytes(const FieldKey& field, const QByteArray& value);

    // Readers: NULL, a missing field or a value that does not convert gives the default
    // ("", 0, false, 100-01-01 00:00:00, empty bytes). GetInteger truncates toward zero.
    // GetDate gives the stored wall clock as a UTC date-time: use its date() and time().
    QString GetText(const FieldKey& field) const;
    double GetNumber(const FieldKey& field) const;
    double GetDouble(const FieldKey& field) const;
    float GetFloat(const FieldKey& field) const;
    int GetInteger(const FieldKey& field) const;
    bool GetBool(const FieldKey& field) const;
    QDateTime GetDate(const FieldKey& field) const;
    QByteArray GetBytes(const FieldKey& field) const;
    // The text of a field of the current row appended to `out` as UTF-8, for callers that
    // keep many values compactly; false (and nothing appended) for NULL or a missing field.
    bool AppendUtf8(int field, std::string& out) const;

    // Saving the visible rows: a simple XML rowset, or the program's own binary form
    // (see RecordsetFile.h). 1 on success.
    bool SaveXml(const QString& path) const;
    bool SaveBinary(const QString& path) const;
    bool SaveXml(QIODevice& device) const;
    bool SaveBinary(QIODevice& device) const;

    // Navigation: 1 on success, 0 when the move is not possible.
    bool MoveFirst();
    bool MoveLast();
    bool MoveNext();
    bool MovePrevious();
    bool Move(int count);

    // Field metadata (ADO numbering for types and attributes).
    QString FieldName(int index) const;
    int FieldAttributes(const FieldKey& field) const;
    int FieldDefinedSize(const FieldKey& field) const;
    int FieldDefinedSizeAt(const FieldKey& field) const;
    int FieldActualSize(const FieldKey& field) const;
    int FieldType(const FieldKey& field) const;
    bool FieldMissing(const FieldKey& field) const;

    // Search and filter on simple criteria: column op value, op one of = <> < > <= >=
    // like ('*' or '%' wildcards), text values in single quotes, joined by AND.
    // direction: 1 forward, -1 backward; any other direction gives false.
    bool Find(const QString& criteria, int direction);
    bool FindNext();
    // Empty text removes the filter.
    bool SetFilter(const QString& filter);

    // State.
    bool IsOpen() const;
    int Status() const;
    int RecordCount() const;
    int FieldCount() const;
    bool IsBof() const;
    bool IsEof() const;
    int AbsolutePosition() const;
    bool Requery();
    // Row count of a table through a count query (which replaces the current result);
    // -1 when the query fails. The table name is pasted into the query: fixed text only.
    int CountRows(const QString& table);

    QString LastErrorText() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

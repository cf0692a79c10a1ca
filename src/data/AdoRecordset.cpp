#include "data/AdoRecordset.h"
#include "data/AdoConnection.h"

struct AdoRecordset::Impl {};
AdoRecordset::AdoRecordset() : d(std::make_unique<Impl>()) {}
AdoRecordset::~AdoRecordset() = default;
bool AdoRecordset::Initialize()
{
    return false;
}
void AdoRecordset::Finalize() {}
bool AdoRecordset::Attach(const AdoConnection& connection)
{
    (void)connection;
    return false;
}
std::unique_ptr<AdoConnection> AdoRecordset::GetConnection() const
{
    return {};
}
bool AdoRecordset::OpenSource(const QString& source, bool isSql)
{
    (void)source;
    (void)isSql;
    return false;
}
bool AdoRecordset::OpenSql(const QString& statement, const QVariantList& parameters)
{
    (void)statement;
    (void)parameters;
    return false;
}
bool AdoRecordset::OpenOrdered(const QString& table, const QString& orderClause)
{
    (void)table;
    (void)orderClause;
    return false;
}
bool AdoRecordset::OpenWhere(const QString& table, const QString& condition)
{
    (void)table;
    (void)condition;
    return false;
}
bool AdoRecordset::Close()
{
    return false;
}
bool AdoRecordset::AddNew()
{
    return false;
}
bool AdoRecordset::Update()
{
    return false;
}
bool AdoRecordset::Delete(int affect)
{
    (void)affect;
    return false;
}
bool AdoRecordset::SetText(const FieldKey& field, const QString& value)
{
    (void)field;
    (void)value;
    return false;
}
bool AdoRecordset::SetNumber(const FieldKey& field, double value)
{
    (void)field;
    (void)value;
    return false;
}
bool AdoRecordset::SetDouble(const FieldKey& field, double value)
{
    (void)field;
    (void)value;
    return false;
}
bool AdoRecordset::SetFloat(const FieldKey& field, float value)
{
    (void)field;
    (void)value;
    return false;
}
bool AdoRecordset::SetInteger(const FieldKey& field, int value)
{
    (void)field;
    (void)value;
    return false;
}
bool AdoRecordset::SetBool(const FieldKey& field, bool value)
{
    (void)field;
    (void)value;
    return false;
}
bool AdoRecordset::SetDate(const FieldKey& field, const QDateTime& value)
{
    (void)field;
    (void)value;
    return false;
}
bool AdoRecordset::SetBytes(const FieldKey& field, const QByteArray& value)
{
    (void)field;
    (void)value;
    return false;
}
QString AdoRecordset::GetText(const FieldKey& field) const
{
    (void)field;
    return {};
}
double AdoRecordset::GetNumber(const FieldKey& field) const
{
    (void)field;
    return 0;
}
double AdoRecordset::GetDouble(const FieldKey& field) const
{
    (void)field;
    return 0;
}
float AdoRecordset::GetFloat(const FieldKey& field) const
{
    (void)field;
    return 0;
}
int AdoRecordset::GetInteger(const FieldKey& field) const
{
    (void)field;
    return 0;
}
bool AdoRecordset::GetBool(const FieldKey& field) const
{
    (void)field;
    return false;
}
QDateTime AdoRecordset::GetDate(const FieldKey& field) const
{
    (void)field;
    return {};
}
QByteArray AdoRecordset::GetBytes(const FieldKey& field) const
{
    (void)field;
    return {};
}
bool AdoRecordset::SaveXml(const QString& path) const
{
    (void)path;
    return false;
}
bool AdoRecordset::SaveBinary(const QString& path) const
{
    (void)path;
    return false;
}
bool AdoRecordset::SaveXml(QIODevice& device) const
{
    (void)device;
    return false;
}
bool AdoRecordset::SaveBinary(QIODevice& device) const
{
    (void)device;
    return false;
}
bool AdoRecordset::MoveFirst()
{
    return false;
}
bool AdoRecordset::MoveLast()
{
    return false;
}
bool AdoRecordset::MoveNext()
{
    return false;
}
bool AdoRecordset::MovePrevious()
{
    return false;
}
bool AdoRecordset::Move(int count)
{
    (void)count;
    return false;
}
QString AdoRecordset::FieldName(int index) const
{
    (void)index;
    return {};
}
int AdoRecordset::FieldAttributes(const FieldKey& field) const
{
    (void)field;
    return 0;
}
int AdoRecordset::FieldDefinedSize(const FieldKey& field) const
{
    (void)field;
    return 0;
}
int AdoRecordset::FieldDefinedSizeAt(const FieldKey& field) const
{
    (void)field;
    return 0;
}
int AdoRecordset::FieldActualSize(const FieldKey& field) const
{
    (void)field;
    return 0;
}
int AdoRecordset::FieldType(const FieldKey& field) const
{
    (void)field;
    return 0;
}
bool AdoRecordset::FieldMissing(const FieldKey& field) const
{
    (void)field;
    return false;
}
bool AdoRecordset::Find(const QString& criteria, int direction)
{
    (void)criteria;
    (void)direction;
    return false;
}
bool AdoRecordset::FindNext()
{
    return false;
}
bool AdoRecordset::SetFilter(const QString& filter)
{
    (void)filter;
    return false;
}
bool AdoRecordset::IsOpen() const
{
    return false;
}
int AdoRecordset::Status() const
{
    return 0;
}
int AdoRecordset::RecordCount() const
{
    return 0;
}
int AdoRecordset::FieldCount() const
{
    return 0;
}
bool AdoRecordset::IsBof() const
{
    return false;
}
bool AdoRecordset::IsEof() const
{
    return false;
}
int AdoRecordset::AbsolutePosition() const
{
    return 0;
}
bool AdoRecordset::Requery()
{
    return false;
}
int AdoRecordset::CountRows(const QString& table)
{
    (void)table;
    return 0;
}
QString AdoRecordset::LastErrorText() const
{
    return {};
}

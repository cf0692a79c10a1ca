#include "data/AdoConnection.h"

AdoConnection::AdoConnection()
{
    Initialize();
}
AdoConnection::~AdoConnection()
{
    Finalize();
}
bool AdoConnection::Fail(const QString& why) const
{
    lastError_ = why;
    return false;
}
bool AdoConnection::Initialize()
{
    return false;
}
void AdoConnection::Finalize() {}
bool AdoConnection::Open(const QString& connectionString)
{
    (void)connectionString;
    return false;
}
bool AdoConnection::OpenAccess(const QString& filePath, const QString& password)
{
    (void)filePath;
    (void)password;
    return false;
}
bool AdoConnection::OpenSqlServer(const QString& server, const QString& user,
                                  const QString& password, const QString& database)
{
    (void)server;
    (void)user;
    (void)password;
    (void)database;
    return false;
}
bool AdoConnection::OpenExcel(const QString& workbookPath, int imexMode)
{
    (void)workbookPath;
    (void)imexMode;
    return false;
}
bool AdoConnection::Close()
{
    return false;
}
bool AdoConnection::Execute(const QString& commandText, const QVariantList& parameters)
{
    (void)commandText;
    (void)parameters;
    return false;
}
int AdoConnection::GetMode() const
{
    return 0;
}
bool AdoConnection::SetMode(int mode)
{
    (void)mode;
    return false;
}
int AdoConnection::GetTimeout(bool command) const
{
    (void)command;
    return 0;
}
bool AdoConnection::SetTimeout(int seconds, bool command)
{
    (void)seconds;
    (void)command;
    return false;
}
int AdoConnection::BeginTrans()
{
    return 0;
}
bool AdoConnection::CommitTrans()
{
    return false;
}
bool AdoConnection::RollbackTrans()
{
    return false;
}
QString AdoConnection::LastErrorText() const
{
    return {};
}
bool AdoConnection::IsOpen() const
{
    return false;
}
QString AdoConnection::GetProvider() const
{
    return {};
}
QString AdoConnection::GetVersion() const
{
    return {};
}
data::DbRef AdoConnection::GetComObject() const
{
    return {};
}
data::DbRef AdoConnection::SetComObject(data::DbRef handle)
{
    (void)handle;
    return {};
}
bool AdoConnection::ChangeServerPassword(const std::optional<QString>& oldPassword,
                                         const std::optional<QString>& newPassword)
{
    (void)oldPassword;
    (void)newPassword;
    return false;
}
bool AdoConnection::ExportToExcel(const QString& workbookPath, const QString& table,
                                  const std::optional<QStringList>& columns,
                                  const QString& trailingClause)
{
    (void)workbookPath;
    (void)table;
    (void)columns;
    (void)trailingClause;
    return false;
}
bool AdoConnection::ImportFromExcel(const QString& workbookPath, const QString& table,
                                    const std::optional<QStringList>& columns,
                                    const QString& trailingClause,
                                    const std::optional<QString>& sheetName)
{
    (void)workbookPath;
    (void)table;
    (void)columns;
    (void)trailingClause;
    (void)sheetName;
    return false;
}
int AdoConnection::CompactDatabase(const QString& filePath, const std::optional<QString>& password)
{
    (void)filePath;
    (void)password;
    return 0;
}
bool AdoConnection::ImportFromExcelMapped(const QString& workbookPath, const QString& table,
                                          const std::optional<QStringList>& columns,
                                          const QString& trailingClause,
                                          const std::optional<QString>& sheetName,
                                          const QStringList& sheetColumns)
{
    (void)workbookPath;
    (void)table;
    (void)columns;
    (void)trailingClause;
    (void)sheetName;
    (void)sheetColumns;
    return false;
}
bool AdoConnection::ExportToExcelMapped(const QString& workbookPath, const QString& table,
                                        const std::optional<QStringList>& columns,
                                        const QStringList& captions, const QString& trailingClause,
                                        const std::optional<QString>& sheetName)
{
    (void)workbookPath;
    (void)table;
    (void)columns;
    (void)captions;
    (void)trailingClause;
    (void)sheetName;
    return false;
}

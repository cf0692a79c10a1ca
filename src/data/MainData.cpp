/*
 * Holds the shared connection and recordset as function-local statics, sets the lock wait once,
 * and finalizes the recordset before the connection.
 */
#include "data/MainData.h"

AdoConnection& MainConnection()
{
    static AdoConnection connection;
    static const bool limited = connection.SetTimeout(UserLockWaitSeconds, /*command=*/true);
    Q_UNUSED(limited);
    return connection;
}

AdoRecordset& MainRecordset()
{
    static AdoRecordset recordset;
    return recordset;
}

void ReleaseMainData()
{
    MainRecordset().Finalize();
    MainConnection().Finalize();
}

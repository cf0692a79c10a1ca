#include "data/MainData.h"

AdoConnection& MainConnection()
{
    static AdoConnection connection;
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

#pragma once

// One row of txlsj as the program uses it. Field names are the column names.

#include <QDateTime>
#include <QString>

class AdoRecordset;

struct ContactRecord final {
    int 编号 = 0;
    QString xm, fl, nl, xb, dh, sj, cz, qq, msn, yx, yb, zz, zjlx, zjhm, khyh, yhzh, khm, gsmc,
        gsdh, gscz, szbm, xzzw, gslx, gsdz, gswz, bz;
    // A year below 1900 means no date (a NULL column reads as 1 January 100).
    QDateTime srdate, time, time1;
    QString kjj;
};

// The record at the current row of an open result over txlsj; NULL text reads as "".
ContactRecord ReadContactRecord(const AdoRecordset& recordset);

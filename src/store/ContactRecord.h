#pragma once

// One row of txlsj as the program uses it. Field names are the column names.

#include <QDateTime>
#include <QString>

#include <span>

class AdoRecordset;

struct ContactRecord final {
    int 编号 = 0;
    QString xm, fl, nl, xb, dh, sj, cz, qq, msn, yx, yb, zz, zjlx, zjhm, khyh, yhzh, khm, gsmc,
        gsdh, gscz, szbm, xzzw, gslx, gsdz, gswz, bz;
    // A year below 1900 means no date (a NULL column reads as 1 January 100).
    QDateTime srdate, time, time1;
    QString kjj;
};

// A text column of txlsj and the field that holds it.
struct ContactTextColumn final {
    QString ContactRecord::*field;
    const char16_t* name;
};

// Every text column, kjj included, in table order.
std::span<const ContactTextColumn> ContactTextColumns();

// The record at the current row of an open result over txlsj; NULL text reads as "".
ContactRecord ReadContactRecord(const AdoRecordset& recordset);

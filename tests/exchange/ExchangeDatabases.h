#pragma once

// What the tests of contacts leaving and entering files share: fresh contact databases in a
// folder of the test's own, and every contact's exchanged columns as SQL quotes them (NULL,
// 'text'), so two databases compare column by column after a round trip.

#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "data/TestDatabase.h"
#include "exchange/ContactExchange.h"
#include "store/Schema.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tests {

class ExchangeDatabases : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A fresh, up-to-date contact database, open on the given connection.
    void OpenFresh(AdoConnection& connection, const QString& name)
    {
        using namespace Qt::StringLiterals;
        const QString path = dir.filePath(name);
        QStringList statements = BlankDatabaseStatements();
        statements << u"alter table txlsj add srdate DATETIME"_s
                   << u"alter table txlsj add nldate varchar(15) NULL"_s;
        ASSERT_TRUE(testdb::Create(path, u"key"_s, statements));
        ASSERT_TRUE(connection.OpenAccess(path, u"key"_s));
    }

    // The 28 exchanged columns of every contact, in the order they were added.
    static std::vector<QStringList> Contacts(AdoConnection& connection)
    {
        using namespace Qt::StringLiterals;
        QStringList columns;
        for (const QString& column : ExchangeColumns())
            columns.append(u"quote("_s + column + u')');
        AdoRecordset recordset;
        EXPECT_TRUE(recordset.Attach(connection));
        EXPECT_TRUE(
            recordset.OpenSql(u"select "_s + columns.join(u',') + u" from txlsj order by 编号"_s));
        std::vector<QStringList> rows;
        for (int r = 0; r < recordset.RecordCount(); ++r, recordset.MoveNext()) {
            QStringList row;
            for (int c = 0; c < recordset.FieldCount(); ++c)
                row.append(recordset.GetText(c));
            rows.push_back(row);
        }
        return rows;
    }

    QTemporaryDir dir;
};

} // namespace tests

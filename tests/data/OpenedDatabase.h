#pragma once

// A fixture base for tests over one database file: made in a temporary folder from the
// given statements, then opened by the connection under test with a recordset attached.
//   void SetUp() override { Open(u"k"_s, {u"create table t (a)"_s}); }

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"

namespace testdb {

template <class Base = ::testing::Test> class OpenedDatabase : public Base {
protected:
    void Open(const QString& password, const QStringList& statements)
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("txl.dat"));
        ASSERT_TRUE(Create(path, password, statements));
        ASSERT_TRUE(connection.OpenAccess(path, password))
            << connection.LastErrorText().toStdString();
        ASSERT_TRUE(rs.Attach(connection));
    }

    QTemporaryDir dir;
    QString path;
    AdoConnection connection;
    AdoRecordset rs;
};

} // namespace testdb

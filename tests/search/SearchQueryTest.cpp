#include "base/UserMessages.h"
#include "contacts/PinyinInitials.h"
#include "contacts/UpgradeSchema.h"
#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "search/SearchStatement.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SilentMessages final : public UserMessages {
public:
    void ShowMessage(const QString& message, const QString&) override { shown.append(message); }
    bool AskConfirm(const QString&, const QString&) override { return false; }
    QStringList shown;
};

// The search statements run against a small store.
class SearchQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(
            UpgradeSchema(connection, recordset, dir.filePath(u"txl.dat"_s), u"k"_s, messages),
            UpgradeOutcome::Upgraded);
        const struct {
            QString xm, dh, sj;
        } rows[] = {
            {u"张三"_s, u"5551234"_s, u"13900000000"_s},
            {u"李四"_s, u"13900000000"_s, u"777"_s},
            {u"O'Brien"_s, u"100%"_s, QString()},
            {u"阿张"_s, u"888"_s, QString()},
        };
        for (const auto& r : rows)
            ASSERT_TRUE(
                connection.Execute(u"insert into txlsj (xm, kjj, dh, sj) values (?, ?, ?, ?)"_s,
                                   {r.xm, PinyinInitials(r.xm), r.dh, r.sj}));
    }

    QStringList Names(const QString& text, const QString& caption, int exact)
    {
        const SearchStatement s = BuildSearchStatement(text, caption, exact, true);
        QStringList names;
        if (!recordset.OpenSql(s.sql, s.values))
            return {u"<failed>"_s};
        for (int i = 0; i < recordset.RecordCount(); ++i, recordset.MoveNext())
            names.append(recordset.GetText(u"xm"_s));
        return names;
    }

    QTemporaryDir dir;
    AdoConnection connection;
    AdoRecordset recordset;
    SilentMessages messages;
};

TEST_F(SearchQuery, FindsWhatTheRulesSay)
{
    const struct {
        QString text, caption;
        int exact;
        QStringList names;
    } cases[] = {
        {u"zs"_s, u"快速查询："_s, 1, {u"张三"_s}},                     // pinyin initials
        {u"13900000000"_s, u"快速查询："_s, 1, {u"李四"_s, u"张三"_s}}, // phone or mobile
        {u"张"_s, u"姓 名 ："_s, 0, {u"阿张"_s, u"张三"_s}},            // ordered by pinyin
        {u"z"_s, u"姓 名 ："_s, 0, {u"阿张"_s, u"张三"_s}},             // az, zs
        {u"张"_s, u"姓 名 ："_s, 1, {}},
        {u"13900000000"_s, u"电 话 ："_s, 1, {u"李四"_s}}, // the mobile does not count
        {u"O'Brien"_s, u"姓 名 ："_s, 1, {u"O'Brien"_s}},  // quotes are literal
        {u"') or 1=1 --"_s, u"快速查询："_s, 0, {}},
        {u"100%"_s, u"电 话 ："_s, 1, {u"O'Brien"_s}}, // exact: '%' is literal
        {u"000"_s, u"手 机 ："_s, 0, {u"张三"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(c.text, c.caption, c.exact), c.names) << c.text.toStdString();
}

} // namespace

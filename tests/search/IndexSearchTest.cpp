// The searches answered from the contacts in memory against the statements they stand for,
// and the copy in memory against the file after every kind of write.

#include "search/IndexSearch.h"
#include "base/UserMessages.h"
#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "data/MainData.h"
#include "index/ContactIndex.h"
#include "index/PinyinInitials.h"
#include "search/SearchStatement.h"
#include "store/Schema.h"
#include "store/UpgradeSchema.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the user while UpgradeSchema runs: messages are dropped and each question is
// answered no, so a test cannot hang on a dialog.
class NoMessages final : public UserMessages {
public:
    void ShowMessage(const QString&, const QString&) override {}
    bool AskConfirm(const QString&, const QString&) override { return false; }
};

const QString kQuick = u"快速查询："_s;

// A generated book over MainConnection, read into memory as a login reads it.
class IndexSearchTest : public ::testing::Test {
protected:
    // The order matters: the upgrade leaves MainConnection open with the table in place, Fill
    // writes rows to it, and Load reads them. A failed ASSERT in Fill or Load leaves only that
    // helper, but gtest then skips the test body because the fatal failure happened during set-up.
    void SetUp() override
    {
        NoMessages messages;
        ASSERT_EQ(UpgradeSchema(MainConnection(), MainRecordset(), dir.filePath(u"txl.dat"_s),
                                u"k"_s, messages),
                  UpgradeOutcome::Upgraded);
        Fill();
        Load();
    }
    // Runs before the members are destroyed, so the file is closed by the time dir removes its
    // directory.
    void TearDown() override
    {
        ForgetContacts();
        MainRecordset().Close();
        MainConnection().Close();
    }

    static void Fill()
    {
        // The names are picked to collide or to mislead a match: 张伟 is listed twice and so drawn
        // twice as often, abc and ABC differ only in case, a_c and 100% hold LIKE wildcards,
        // O'Brien holds a quote, 张 伟 a space, and Ǆemal a letter whose case folding lies outside
        // ASCII.
        const QStringList names = {u"张伟"_s,  u"张伟"_s, u"abc"_s,   u"ABC"_s,  u"O'Brien"_s,
                                   u"李四"_s,  u"a_c"_s,  u"100%"_s,  u"阿张"_s, u"张三"_s,
                                   u"Zhang"_s, u"王五"_s, u"张 伟"_s, u"12"_s,   u"Ǆemal"_s};
        const QStringList groups = {u"同事"_s, u"家人"_s, u"朋友"_s,
                                    u"客户"_s, u"TEAM"_s, u"team"_s};
        // The fixed seed gives the same book on every run. Elements of a braced list are evaluated
        // left to right, so the draws below come in a fixed order too. One more draw, or one
        // moved, changes the rows after it and with them how many searches find something.
        QRandomGenerator random(7);
        ASSERT_TRUE(MainConnection().BeginTrans());
        for (int i = 0; i < 300; ++i) {
            const QString name = names[random.bounded(names.size())];
            // Some columns stay NULL, some hold the empty text: the two differ for LIKE.
            const auto maybe = [&](const QString& value) {
                // Of the four equal draws, 0 gives NULL, 1 the empty text, and 2 and 3 the value,
                // so about half the rows carry it.
                const int draw = random.bounded(4);
                return draw == 0 ? QVariant() : draw == 1 ? QVariant(QString()) : QVariant(value);
            };
            // xm and kjj bypass maybe, so every generated row has a name and its initials; the
            // tests rely on the name being there when they read it back.
            ASSERT_TRUE(MainConnection().Execute(
                u"insert into txlsj (xm, kjj, fl, dh, cz, gsdh, gscz, sj, zjhm, yhzh, gsmc, bz) "
                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {name, PinyinInitials(name), maybe(groups[random.bounded(groups.size())]),
                 maybe(u"010-"_s + QString::number(random.bounded(100000))),
                 maybe(u"021-"_s + QString::number(random.bounded(1000))),
                 maybe(u"0571-8"_s + QString::number(random.bounded(100))), maybe(u"50%"_s),
                 maybe(u"138"_s + QString::number(random.bounded(100000))),
                 maybe(u"11010519900101123X"_s), maybe(u"6222_0202"_s),
                 maybe(random.bounded(2) ? u"ACME Ltd"_s : u"某某科技有限公司"_s),
                 maybe(u"备注"_s)}));
        }
        ASSERT_TRUE(MainConnection().CommitTrans());
    }

    // Also called again inside a test to make a retired copy current. The select has no order by,
    // so the name order that Copy shows comes from the loading and not from the rows as read.
    static void Load()
    {
        AdoRecordset& recordset = MainRecordset();
        ASSERT_TRUE(
            recordset.OpenSql(u"select "_s + ContactIndex::SelectList() + u" from txlsj"_s));
        LoadMainContacts(recordset);
        ASSERT_TRUE(LoadedContactsCurrent());
    }

    // The expected side of the comparisons: runs the statement on the file and gathers 编号 in row
    // order. A statement that is not valid yields an empty list, so the search in memory has to
    // answer with an empty list there as well. The checks inside are EXPECT because gtest's ASSERT
    // macros need a function returning void.
    static std::vector<int> StatementIds(const QString& text, const QString& caption,
                                         MatchMode mode, bool ordered)
    {
        const SearchStatement s = BuildSearchStatement(text, caption, mode, ordered);
        std::vector<int> ids;
        if (!s.IsValid())
            return ids;
        AdoRecordset& recordset = MainRecordset();
        EXPECT_TRUE(recordset.OpenSql(s.sql, s.values)) << s.sql.toStdString();
        for (; !recordset.IsEof(); recordset.MoveNext())
            ids.push_back(recordset.GetInteger(u"编号"_s));
        return ids;
    }

    // The copy read back: 编号 and every text kept, in its name order.
    static QStringList Copy()
    {
        const ContactIndex& contacts = LoadedContacts();
        QStringList rows;
        for (int i = 0; i < contacts.Count(); ++i) {
            // A row reads like 3|Aaron|<null>||..., where <null> marks NULL and nothing between
            // two bars marks the empty text, so a mix-up of the two shows as a difference.
            QString row = QString::number(contacts.IdAt(i));
            for (int c = 0; c < kIndexedColumnCount; ++c) {
                const auto text = contacts.TextAt(i, static_cast<ContactColumn>(c));
                row += u'|' + (text ? QString::fromUtf8(text->data(), qsizetype(text->size()))
                                    : u"<null>"_s);
            }
            rows.append(row);
        }
        return rows;
    }

    // The same from the file, as the name index orders it.
    static QStringList File()
    {
        // A recordset of its own on the main connection, so MainRecordset is left as it was.
        AdoRecordset recordset;
        EXPECT_TRUE(recordset.Attach(MainConnection()));
        // Many rows share a name and no second sort key is given, so the copy has to place equal
        // names just as the engine returns them for the lists to match.
        EXPECT_TRUE(recordset.OpenSql(u"select "_s + ContactIndex::SelectList() +
                                      u" from txlsj order by xm"_s));
        QStringList rows;
        for (; !recordset.IsEof(); recordset.MoveNext()) {
            QString row = QString::number(recordset.GetInteger(0));
            // Column 0 is 编号, so the text of column c sits at c + 1. AppendUtf8 adds to its
            // argument, hence a fresh string for each column.
            for (int c = 0; c < kIndexedColumnCount; ++c) {
                std::string text;
                row += u'|' + (recordset.AppendUtf8(c + 1, text) ? QString::fromStdString(text)
                                                                 : u"<null>"_s);
            }
            rows.append(row);
        }
        return rows;
    }

    QTemporaryDir dir;
};

// Runs 8 captions by 39 texts by 2 modes by 2 orders, 1248 searches, and compares the lists of 编号
// element by element, so a wrong order fails as surely as a wrong row.
TEST_F(IndexSearchTest, FindsWhatTheStatementFindsInItsOrder)
{
    const QStringList texts = {
        u"张"_s,
        u"张伟"_s,
        u"伟"_s,
        u"zw"_s,
        u"ZW"_s,
        u"z"_s,
        u"abc"_s,
        u"ABC"_s,
        u"aBc"_s,
        u"a_c"_s,
        u"_"_s,
        u"%"_s,
        u"%伟"_s,
        u"张%"_s,
        u"z_"_s,
        u"'"_s,
        u"O'Brien"_s,
        u"o'brien"_s,
        u"100%"_s,
        u"50%"_s,
        u"50"_s,
        u"010-"_s,
        u"138"_s,
        u"0571-80"_s,
        u"同事"_s,
        u"team"_s,
        u"TEAM"_s,
        u"ltd"_s,
        u"acme ltd"_s,
        u"x"_s,
        u"11010519900101123x"_s,
        u"6222_0202"_s,
        u""_s,
        u" "_s,
        u"张 伟"_s,
        u"ǆemal"_s,
        u"Ǆemal"_s,
        u"12"_s,
        u"2"_s,
    };
    const QStringList captions = {kQuick,        u"姓 名 ："_s, u"电 话 ："_s,   u"传 真 ："_s,
                                  u"手 机 ："_s, u"分 组 ："_s, u"公司名称："_s, u"备 注 ："_s};
    // Counts the searches that found something. Two empty lists are equal whatever the code does,
    // so without this count a book that matched nothing would pass.
    int compared = 0;
    for (const QString& caption : captions)
        for (const QString& text : texts)
            for (const MatchMode mode : {MatchMode::Fuzzy, MatchMode::Exact})
                for (const bool ordered : {true, false}) {
                    const auto ids = SearchLoadedContacts(text, caption, mode, ordered);
                    ASSERT_TRUE(ids.has_value()) << caption.toStdString();
                    EXPECT_EQ(*ids, StatementIds(text, caption, mode, ordered))
                        << caption.toStdString() << " [" << text.toStdString() << "] exact "
                        << (mode == MatchMode::Exact) << " ordered " << ordered;
                    compared += ids->empty() ? 0 : 1;
                }
    // Most of the cases find something, so the order is compared too.
    EXPECT_GT(compared, 250);
}

// The last argument, true, widens the search. Each result is split into rows the statement finds
// and rows added, and each half is checked by itself before the order of the whole.
TEST_F(IndexSearchTest, FuzzySearchesAlsoFindNamesByPinyinAndNumbersByDigits)
{
    // Added after the login, so the copy reads them again as it follows the writes.
    ASSERT_TRUE(MainConnection().Execute(
        u"insert into txlsj (xm, kjj, dh, sj) values ('尉迟恭', 'wcg', NULL, "
        "'+86 (139) 1234-5678'), ('曾志伟', 'czw', '010 6123 4567', NULL)"_s));
    // This call brings the copy up to date with the insert; the name order taken below holds for
    // the whole test because nothing is written after it.
    ASSERT_TRUE(LoadedContactsCurrent());
    const ContactIndex& contacts = LoadedContacts();
    const std::vector<int> inNameOrder = contacts.IdsInNameOrder();
    // Names are listed once each, since the book repeats them over many rows.
    const auto namesOf = [&](const std::vector<int>& ids) {
        QStringList names;
        for (const int id : ids) {
            const auto name = contacts.TextOf(id, ContactColumn::xm);
            const QString text = QString::fromUtf8(name->data(), qsizetype(name->size()));
            if (!names.contains(text))
                names.append(text);
        }
        return names;
    };
    // The names in added must be in QString order because the names found are sorted before
    // comparing: 张 伟 precedes 张伟, the space being the lower code. For digits, +86 (139) 1234-5678
    // reduces to 8613912345678, which contains both 1391234 and 861391234. The initials stored for
    // 尉迟恭 are wcg, so yuchi can only match through another reading of the first character.
    const struct {
        QString text;
        QString caption;
        QStringList added; // the names found beyond what the statement finds
    } cases[] = {
        {u"zhangwei"_s, kQuick, {u"张 伟"_s, u"张伟"_s}},
        {u"zhang w"_s, kQuick, {u"张 伟"_s, u"张伟"_s}},
        {u"ZhangSan"_s, u"姓 名 ："_s, {u"张三"_s}},
        {u"azhang"_s, kQuick, {u"阿张"_s}},
        {u"yuchi"_s, kQuick, {u"尉迟恭"_s}},
        {u"zengzw"_s, u"姓 名 ："_s, {u"曾志伟"_s}},
        {u"cengzhiwei"_s, kQuick, {u"曾志伟"_s}},
        {u"1391234"_s, kQuick, {u"尉迟恭"_s}},
        {u"86-139-1234"_s, u"手 机 ："_s, {u"尉迟恭"_s}},
        {u"01061234567"_s, u"电 话 ："_s, {u"曾志伟"_s}},
        // Nothing beyond the statement: pinyin where the name is not read, too few digits,
        // a number in another column, what the statement finds already.
        {u"zhangwei"_s, u"分 组 ："_s, {}},
        {u"1391234"_s, u"电 话 ："_s, {}},
        {u"01"_s, kQuick, {}},
        {u"zw"_s, kQuick, {}},
        {u"张伟"_s, kQuick, {}},
    };
    for (const auto& c : cases) {
        for (const bool ordered : {true, false}) {
            const std::vector<int> plain =
                StatementIds(c.text, c.caption, MatchMode::Fuzzy, ordered);
            const auto ids =
                SearchLoadedContacts(c.text, c.caption, MatchMode::Fuzzy, ordered, true);
            ASSERT_TRUE(ids.has_value());
            const std::string what = c.caption.toStdString() + " [" + c.text.toStdString() +
                                     "] ordered " + std::to_string(ordered);
            // Every row of the statement, in the statement's order among the rows added.
            std::vector<int> kept;
            // With plain {4, 9} and ids {4, 7, 9}, kept is {4, 9} and added is {7}. Equality with
            // plain shows that no row was lost, repeated or moved relative to the others.
            std::copy_if(ids->begin(), ids->end(), std::back_inserter(kept), [&](int id) {
                return std::find(plain.begin(), plain.end(), id) != plain.end();
            });
            EXPECT_EQ(kept, plain) << what;
            std::vector<int> added;
            std::copy_if(ids->begin(), ids->end(), std::back_inserter(added), [&](int id) {
                return std::find(plain.begin(), plain.end(), id) == plain.end();
            });
            QStringList names = namesOf(added);
            names.sort();
            EXPECT_EQ(names, c.added) << what;
            // By name when the statement sorts, else by 编号, as the rest of the rows.
            std::vector<int> sorted = *ids;
            // The quick search is expected in name order even when ordered is false. A row's rank
            // is its position in inNameOrder, which differs for every row, so equal names still
            // have one right order.
            if (ordered || c.caption == kQuick)
                std::sort(sorted.begin(), sorted.end(), [&](int a, int b) {
                    return std::find(inNameOrder.begin(), inNameOrder.end(), a) <
                           std::find(inNameOrder.begin(), inNameOrder.end(), b);
                });
            else
                std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(*ids, sorted) << what;
            // An exact search is never widened.
            EXPECT_EQ(SearchLoadedContacts(c.text, c.caption, MatchMode::Exact, ordered, true),
                      StatementIds(c.text, c.caption, MatchMode::Exact, ordered))
                << what;
        }
    }
}

// Two answers must stay apart: no value means the statement has to be run, while an empty list is
// a full answer meaning nothing matches.
TEST_F(IndexSearchTest, LeavesToTheStatementWhatItCannotAnswer)
{
    // A column the copy does not keep, a caption that names none, a copy not loaded.
    EXPECT_FALSE(SearchLoadedContacts(u"x"_s, u"邮 箱 ："_s, MatchMode::Fuzzy, true).has_value());
    EXPECT_EQ(SearchLoadedContacts(u"x"_s, u"无此项："_s, MatchMode::Fuzzy, true),
              std::vector<int>());
    // The same kind of quick search is answered while the copy is current, so the missing value
    // here comes from retiring it.
    AllContactsChanged();
    EXPECT_FALSE(SearchLoadedContacts(u"张"_s, kQuick, MatchMode::Fuzzy, true).has_value());
}

TEST_F(IndexSearchTest, TheCopyFollowsEveryWriteThroughTheConnection)
{
    ASSERT_EQ(Copy(), File());
    AdoConnection& db = MainConnection();
    // The writes run one after another on the same book, each starting from what the previous one
    // left, and the copy is compared after each so that a failure names its step.
    const struct {
        const char* what;
        QString sql;
        QVariantList values;
    } writes[] = {
        {"insert", u"insert into txlsj (xm, fl, dh) values ('阿宝', '新组', '999')"_s, {}},
        {"insert of a name already kept", u"insert into txlsj (xm) values ('张伟')"_s, {}},
        {"rename", u"update txlsj set xm = 'Aaron' where 编号 = 3"_s, {}},
        {"change of a searched column", u"update txlsj set dh = ? where 编号 = 5"_s, {u"777"_s}},
        {"to NULL", u"update txlsj set sj = NULL, gsmc = NULL where 编号 < 20"_s, {}},
        {"delete", u"delete from txlsj where 编号 in (7, 8, 9)"_s, {}},
        {"many", u"update txlsj set fl = 'TEAM' where fl = 'team'"_s, {}},
    };
    for (const auto& w : writes) {
        ASSERT_TRUE(db.Execute(w.sql, w.values)) << w.what;
        ASSERT_TRUE(LoadedContactsCurrent()) << w.what;
        EXPECT_EQ(Copy(), File()) << w.what;
    }

    // A savepoint rolled back: the rows written and taken back are read again as they are.
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.Execute(u"insert into txlsj (xm) values ('回滚')"_s));
    ASSERT_TRUE(db.Execute(u"delete from txlsj where 编号 = 10"_s));
    // Row 10 survived the deletes above, so it has to be back in the copy, and 回滚 must not be
    // there.
    db.RollbackTrans();
    ASSERT_TRUE(LoadedContactsCurrent());
    EXPECT_EQ(Copy(), File());

    // Several statements in one Execute run in a savepoint too.
    ASSERT_TRUE(db.Execute(u"insert into txlsj (xm) values ('甲'); update txlsj set xm = '乙' "
                           "where xm = '甲'"_s));
    // The row was inserted as 甲 and renamed within one Execute, so the copy may show only 乙.
    ASSERT_TRUE(LoadedContactsCurrent());
    EXPECT_EQ(Copy(), File());
}

TEST_F(IndexSearchTest, WritesTheEngineDoesNotReportRetireTheCopy)
{
    // Every row at once: the engine empties the table without row reports.
    ASSERT_TRUE(MainConnection().Execute(u"delete from txlsj"_s));
    EXPECT_FALSE(LoadedContactsCurrent());

    // The table is empty and the copy retired, so both steps are needed before the next case can
    // start from a current copy.
    Fill();
    Load();
    // Another connection's write.
    {
        AdoConnection other;
        ASSERT_TRUE(other.OpenAccess(dir.filePath(u"txl.dat"_s), u"k"_s));
        ASSERT_TRUE(other.Execute(u"update txlsj set dh = '1' where 编号 = 301"_s));
    }
    // The write did not pass through MainConnection, so the change has to be noticed from the file
    // itself.
    EXPECT_FALSE(LoadedContactsCurrent());

    // Makes the copy current again, so that the last check can fail only through the reopening.
    Load();
    // The connection closed and opened again (a restore, a compaction).
    MainConnection().Close();
    // Same file, same key and no write in between: the copy still does not outlive the connection
    // it was read from.
    ASSERT_TRUE(MainConnection().OpenAccess(dir.filePath(u"txl.dat"_s), u"k"_s));
    EXPECT_FALSE(LoadedContactsCurrent());
}

TEST_F(IndexSearchTest, ChoiceValuesAreTheDistinctValuesOfTheStatement)
{
    for (const ContactColumn column : {ContactColumn::fl, ContactColumn::gsmc, ContactColumn::dh}) {
        const QString name = ContactIndex::ColumnName(column);
        AdoRecordset recordset;
        ASSERT_TRUE(recordset.Attach(MainConnection()));
        // TEAM and team fold to one group. In SQLite a select with min() takes its bare columns
        // from the row holding the minimum, so the spelling shown is that of the earliest row, and
        // DistinctValues has to pick the same one. The single arg call fills all three %1.
        ASSERT_TRUE(recordset.OpenSql(u"select %1, min(rowid) from txlsj group by foldcase(%1) "
                                      u"order by %1 collate zh"_s.arg(name)));
        QStringList values;
        for (; !recordset.IsEof(); recordset.MoveNext())
            values.append(recordset.GetText(0));
        EXPECT_EQ(LoadedContacts().DistinctValues(column), values) << name.toStdString();
    }
    // A change is seen at the next look.
    ASSERT_TRUE(MainConnection().Execute(u"update txlsj set fl = '新组' where 编号 = 1"_s));
    // Has to come before DistinctValues, as it takes in the update. 新组 is not among the generated
    // groups, so finding it proves that the list was built anew.
    ASSERT_TRUE(LoadedContactsCurrent());
    EXPECT_TRUE(LoadedContacts().DistinctValues(ContactColumn::fl).contains(u"新组"_s));
}

} // namespace

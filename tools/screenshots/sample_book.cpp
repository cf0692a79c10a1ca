// Writes a contact database with a dozen made-up contacts, for the screenshots of the
// program's AppStream data. Not part of the program.
//
//   sample_book <txl.dat>     (the file must not exist yet)

#include <QCoreApplication>
#include <QDate>
#include <QTime>

#include <cstdio>

#include "base/UserMessages.h"
#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "index/PinyinInitials.h"
#include "store/ContactRecord.h"
#include "store/ContactStore.h"
#include "store/DatabaseKey.h"
#include "store/UpgradeSchema.h"

using namespace Qt::StringLiterals;

namespace {

// Stands in for message windows in a console run: messages go to stderr with their second argument
// dropped, and each question is answered with no, so the run never waits for input.
class PrintedMessages final : public UserMessages {
public:
    void ShowMessage(const QString& message, const QString&) override
    {
        std::fprintf(stderr, "sample_book: %s\n", message.toUtf8().constData());
    }
    bool AskConfirm(const QString&, const QString&) override { return false; }
};

// Filled by position, so the order of the fields must match the rows of kSamples. The pointers
// refer to string literals, which live as long as the program; an empty literal leaves that text
// of the contact empty.
struct Sample {
    const char16_t *name, *sex, *group, *phone, *mobile, *company, *note;
    int birthYear, birthMonth, birthDay;
};

// Names from the benchmarks' pool; numbers in the ranges no real subscriber has.
const Sample kSamples[] = {
    {u"张伟", u"男", u"同事", u"010-55501234", u"13800001111", u"岚舟科技", u"项目经理", 1985, 3,
     12},
    {u"张敏", u"女", u"朋友", u"021-55502345", u"13900002222", u"", u"大学同学", 1990, 7, 8},
    {u"张丽", u"女", u"客户", u"0571-5550345", u"13700003333", u"西湖贸易", u"每月对账", 1982, 11,
     2},
    {u"李强", u"男", u"同学", u"", u"13600004444", u"", u"高中同桌", 1991, 1, 25},
    {u"王芳", u"女", u"家人", u"0755-5550456", u"13500005555", u"", u"表姐", 1979, 5, 30},
    {u"陈杰", u"男", u"客户", u"020-55505678", u"13400006666", u"南方物流", u"", 1988, 9, 14},
    {u"刘洋", u"男", u"同事", u"010-55506789", u"13300007777", u"岚舟科技", u"技术支持", 1993, 12,
     1},
    {u"赵静", u"女", u"朋友", u"", u"13200008888", u"", u"羽毛球", 1994, 4, 18},
    {u"孙磊", u"男", u"同学", u"025-55507890", u"13100009999", u"", u"", 1990, 6, 6},
    {u"周娜", u"女", u"客户", u"028-55508901", u"15000001234", u"天府文化", u"", 1986, 8, 21},
    {u"吴超", u"男", u"同事", u"010-55509012", u"15100002345", u"岚舟科技", u"财务", 1984, 2, 9},
    {u"郑秀英", u"女", u"家人", u"", u"15200003456", u"", u"姨妈", 1962, 10, 3},
};

} // namespace

// Prepares the database, then inserts the samples one by one through the same connection. Returns
// 2 for wrong usage and 1 when the schema step or an insert fails.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: sample_book <txl.dat>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    AdoConnection connection;
    AdoRecordset recordset;
    PrintedMessages messages;
    // Must run before the first insert, which relies on the connection passed here. Only the two
    // outcomes tested below let the run go on.
    const UpgradeOutcome outcome =
        UpgradeSchema(connection, recordset, path, DefaultDatabasePassword(), messages);
    if (outcome != UpgradeOutcome::Upgraded && outcome != UpgradeOutcome::UpToDate)
        return 1;
    // A fixed moment in UTC instead of the current time, so each run stores the same stamp
    // whatever the clock or time zone.
    const QDateTime added(QDate(2026, 12, 20), QTime(9, 30), Qt::UTC);
    for (const Sample& s : kSamples) {
        // A new record for each sample, so no field carries over from the previous contact.
        ContactRecord record;
        record.xm = QString::fromUtf16(s.name);
        record.xb = QString::fromUtf16(s.sex);
        record.fl = QString::fromUtf16(s.group);
        record.dh = QString::fromUtf16(s.phone);
        record.sj = QString::fromUtf16(s.mobile);
        record.gsmc = QString::fromUtf16(s.company);
        record.bz = QString::fromUtf16(s.note);
        // The same empty age text for each sample; the birth date goes into srdate alone.
        record.nl = AgeForStorage(QString());
        // Derived from xm, which must be set by now.
        record.kjj = PinyinInitials(record.xm); // as the editor stores it, for the search
        // Midnight UTC keeps the calendar date independent of the local time zone: the first
        // sample becomes 1985-03-12 00:00 UTC.
        record.srdate =
            QDateTime(QDate(s.birthYear, s.birthMonth, s.birthDay), QTime(0, 0), Qt::UTC);
        record.time = added;
        record.time1 = added;
        // The first failed insert ends the run, and the samples after it are not tried.
        if (!InsertContact(connection, record)) {
            std::fprintf(stderr, "sample_book: cannot add %s\n", record.xm.toUtf8().constData());
            return 1;
        }
    }
    // The recordset is finalized before the connection it was used with.
    recordset.Finalize();
    connection.Finalize();
    return 0;
}

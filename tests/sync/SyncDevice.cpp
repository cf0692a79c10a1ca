/*
 * Stands in for one device in the sync tests: it fills, edits and reads a contact database of its
 * own and runs sync passes on it. The schema upgrade gives the database its tables, then the
 * editing methods write to txlsj and the reading ones query it back. One connection and one
 * recordset serve all of this, so each query replaces the result of the one before. Anything that
 * hands the file or the connection to other code closes the recordset first.
 */
#include "sync/SyncDevice.h"

#include "base/UserMessages.h"
#include "index/PinyinInitials.h"
#include "store/ContactStore.h"
#include "store/DatabaseKey.h"
#include "store/Schema.h"
#include "store/UpgradeSchema.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace tests {

namespace {

// Lets the schema upgrade run with nobody at the screen: messages are dropped and every question
// is answered no.
class NoMessages final : public UserMessages {
public:
    void ShowMessage(const QString&, const QString&) override {}
    bool AskConfirm(const QString&, const QString&) override { return false; }
};

QDateTime Now()
{
    // The local wall-clock reading is relabelled as UTC, not converted: 14:30 at UTC+8 becomes
    // 14:30 UTC. SetPhone takes its times in the same form, so the two compare directly.
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), now.time(), Qt::UTC);
}

} // namespace

ContactRecord FullContact(int n)
{
    // Number 1 gives 联系人1, 男, age 21, 朋友, mobile 13900000001 and birthday 1980-01-02. The padding
    // keeps the mobile at 11 digits for numbers of up to eight digits.
    const QString i = QString::number(n);
    ContactRecord r;
    r.xm = u"联系人"_s + i;
    r.xb = n % 2 ? u"男"_s : u"女"_s;
    r.nl = QString::number(20 + n % 50);
    r.fl = n % 3 ? u"朋友"_s : u"同事"_s;
    r.dh = u"010-6"_s + i;
    r.sj = u"139"_s + i.rightJustified(8, u'0');
    r.cz = u"010-8"_s + i;
    r.qq = u"10"_s + i;
    r.msn = u"m"_s + i + u"@live.cn"_s;
    r.zz = u"北京市海淀区中关村大街"_s + i + u"号"_s;
    r.yx = u"u"_s + i + u"@example.org"_s;
    r.yb = u"100080"_s;
    r.zjlx = u"身份证"_s;
    r.zjhm = u"11010819800101"_s + i.rightJustified(4, u'0');
    r.khyh = u"中国工商银行北京分行"_s;
    r.yhzh = u"6222"_s + i.rightJustified(12, u'0');
    r.khm = u"户名"_s + i;
    r.gsmc = u"岚舟科技有限公司"_s + i;
    r.gsdh = u"021-5"_s + i;
    r.gscz = u"021-7"_s + i;
    r.szbm = u"研发部"_s;
    r.xzzw = u"工程师"_s;
    r.gslx = u"有限责任公司"_s;
    r.gsdz = u"上海市浦东新区世纪大道"_s + i + u"号"_s;
    r.gswz = u"https://e"_s + i + u".example.org"_s;
    r.bz = u"备注 "_s + i + u"\n第二行; 分号, 逗号"_s;
    r.srdate = QDateTime(QDate(1980, 1, 1).addDays(n), QTime(0, 0), Qt::UTC);
    r.time = Now();
    // Derived from the name, so xm must be set before this.
    r.kjj = PinyinInitials(r.xm);
    return r;
}

SyncDevice::SyncDevice()
{
    NoMessages messages;
    UpgradeSchema(connection_, recordset_, Path(), DefaultDatabasePassword(), messages);
}

int SyncDevice::Add(const ContactRecord& contact)
{
    // last_insert_rowid() belongs to the connection, so it has to be read before another insert
    // there. A failure gives 0.
    if (!InsertContact(connection_, contact) ||
        !recordset_.OpenSql(u"select last_insert_rowid()"_s))
        return 0;
    return recordset_.GetInteger(0);
}

void SyncDevice::AddMany(int count, int firstNumber)
{
    connection_.BeginTrans();
    for (int n = firstNumber; n < firstNumber + count; ++n)
        InsertContact(connection_, FullContact(n));
    connection_.CommitTrans();
}

void SyncDevice::Rename(int id, const QString& name)
{
    // kjj is derived from the name and has to change along with it.
    connection_.Execute(u"update txlsj set xm = ?, kjj = ?, time1 = ? where 编号 = ?"_s,
                        {name, PinyinInitials(name), Now(), id});
}

void SyncDevice::SetPhone(int id, const QString& phone, const QDateTime& when)
{
    connection_.Execute(u"update txlsj set dh = ?, time1 = ? where 编号 = ?"_s,
                        {phone, when.isValid() ? when : Now(), id});
}

void SyncDevice::Remove(int id)
{
    DeleteContact(connection_, id);
}

void SyncDevice::RemoveAll()
{
    connection_.Execute(u"delete from txlsj"_s);
}

std::pair<QString, QString> SyncDevice::LinkOf(int id)
{
    // A failed query and a contact without a link both give the empty pair.
    if (!recordset_.OpenSql(u"select href, uid from tbsj where 编号 = ?"_s, {id}) ||
        recordset_.RecordCount() < 1)
        return {};
    return {recordset_.GetText(0), recordset_.GetText(1)};
}

void SyncDevice::SaveCopy(const QString& path)
{
    recordset_.Close();
    connection_.Close();
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(path);
    QFile::copy(Path(), path);
    NoMessages messages;
    // Opens the database again, so the device stays usable after the copy.
    UpgradeSchema(connection_, recordset_, Path(), DefaultDatabasePassword(), messages);
}

void SyncDevice::RestoreCopy(const QString& path)
{
    recordset_.Close();
    connection_.Close();
    QFile::remove(Path());
    QFile::copy(path, Path());
    NoMessages messages;
    UpgradeSchema(connection_, recordset_, Path(), DefaultDatabasePassword(), messages);
}

int SyncDevice::IdOf(const QString& name)
{
    if (!recordset_.OpenSql(u"select 编号 from txlsj where xm = ?"_s, {name}) ||
        recordset_.RecordCount() < 1)
        return 0;
    return recordset_.GetInteger(0);
}

QStringList SyncDevice::Names()
{
    QStringList names;
    if (!recordset_.OpenSql(u"select xm from txlsj"_s + kNameOrder))
        return names;
    for (int row = 0, rows = recordset_.RecordCount(); row < rows; ++row, recordset_.MoveNext())
        names << recordset_.GetText(0);
    return names;
}

QMap<QString, ContactRecord> SyncDevice::Contacts()
{
    QMap<QString, ContactRecord> contacts;
    if (!recordset_.OpenSql(u"select * from txlsj"_s))
        return contacts;
    for (int row = 0, rows = recordset_.RecordCount(); row < rows; ++row, recordset_.MoveNext()) {
        ContactRecord r = ReadContactRecord(recordset_);
        // A repeated name replaces the earlier entry, so the map can be smaller than Count().
        contacts.insert(r.xm, r);
    }
    return contacts;
}

int SyncDevice::Count()
{
    return recordset_.CountRows(u"txlsj"_s);
}

SyncReport SyncDevice::Sync(const QUrl& book, const QString& user, const QString& password,
                            const Options& options)
{
    recordset_.Close();
    // Declared before the sync that uses it, so it is destroyed after it.
    dav::Client client(user, password);
    ContactSync sync(connection_, client, book);
    sync.SetUseSyncCollection(options.syncCollection);
    sync.SetBatchSize(options.batchSize);
    sync.progress = options.progress;
    sync.beforeUpload = options.beforeUpload;
    sync.confirmMassDeletion = options.confirm;
    return sync.Run();
}

} // namespace tests

// Two devices syncing one address book on a real Radicale and xandikos, with and without
// sync-collection: every column arrives, changes travel both ways, conflicts keep both
// versions, and a pass broken off anywhere is finished by the next.
#include "sync/ContactSync.h"
#include "sync/DavServer.h"
#include "sync/SyncDevice.h"

#include "data/AdoRecordset.h"
#include "exchange/ContactFiles.h"
#include "store/ContactRecord.h"
#include "sync/SyncCard.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>
#include <optional>

using namespace Qt::StringLiterals;
using tests::SyncDevice;

namespace {

// One run of the parameterized tests: the server to start, and whether the passes may use
// sync-collection.
struct Setup final {
    tests::DavKind server;
    bool syncCollection;
};

void PrintTo(const Setup& setup, std::ostream* out)
{
    PrintTo(setup.server, out);
    *out << (setup.syncCollection ? ", sync-collection" : ", ETags");
}

// Options whose bulk-deletion question is left unset (no answer) or answered, each question
// noted in `asked` as "server 30/30" or "device 30/30".
SyncDevice::Options Asking(QStringList& asked, std::optional<bool> answer)
{
    SyncDevice::Options options;
    if (answer) {
        options.confirm = [&asked, yes = *answer](const MassDeletion& m) {
            asked << (m.side == MassDeletion::Side::Server ? u"server "_s : u"device "_s) +
                         QString::number(m.count) + u'/' + QString::number(m.total);
            return yes;
        };
    }
    return options;
}

constexpr std::optional<bool> kUnasked, kNo = false;

// Options for a pass that must not ask.
SyncDevice::Options NoQuestion()
{
    SyncDevice::Options options;
    options.confirm = [](const MassDeletion& m) {
        ADD_FAILURE() << "asked about " << m.count << " of " << m.total;
        return false;
    };
    return options;
}

// Whatever a pass moved, either way.
int Moved(const SyncReport& r)
{
    return r.added + r.changed + r.removed + r.uploaded + r.deletedOnServer + r.conflicts +
           r.heldDeletions;
}

// Takes the local clock reading and labels it UTC without converting it. At 14:00:00 local time in
// any zone, WallClockAgo(120) gives 13:58:00 marked as UTC.
QDateTime WallClockAgo(int seconds)
{
    const QDateTime t = QDateTime::currentDateTime().addSecs(-seconds);
    return QDateTime(t.date(), t.time(), Qt::UTC);
}

class ContactSyncTest : public ::testing::TestWithParam<Setup> {
protected:
    void SetUp() override
    {
        if (!server_.Start())
            GTEST_SKIP() << server_.MissingReason().toStdString();
    }

    SyncReport Sync(SyncDevice& device, SyncDevice::Options options = {})
    {
        options.syncCollection = GetParam().syncCollection;
        return device.Sync(server_.BookUrl(), server_.User(), server_.Password(), options);
    }
    // Syncs and expects success.
    SyncReport Synced(SyncDevice& device, SyncDevice::Options options = {})
    {
        const SyncReport report = Sync(device, std::move(options));
        EXPECT_TRUE(report.Ok()) << int(report.failure) << " " << report.error.toStdString();
        return report;
    }
    // The cards on the server.
    int ServerCards()
    {
        dav::Client client(server_.User(), server_.Password());
        const auto listed = client.ListEtags(server_.BookUrl());
        return listed ? int(listed->size()) : -1;
    }
    // Runs a pass of the device in a program of its own and kills it with SIGKILL once it
    // reports `stage` at 40 or more.
    void KillMidPass(SyncDevice& device, const QString& stage, const QStringList& extra = {})
    {
        QProcess child;
        child.start(QStringLiteral(HZVTXL_SYNC_CHILD),
                    QStringList{device.Path(), server_.BookUrl().toString(), server_.User(),
                                server_.Password()} +
                        extra);
        ASSERT_TRUE(child.waitForStarted());
        bool killed = false;
        while (!killed && child.waitForReadyRead(20000)) {
            while (child.canReadLine()) {
                const QStringList words = QString::fromUtf8(child.readLine()).split(u' ');
                if (words.size() == 2 && words[0] == stage && words[1].toInt() >= 40) {
                    ::kill(pid_t(child.processId()), SIGKILL);
                    killed = true;
                    break;
                }
            }
        }
        ASSERT_TRUE(killed) << stage.toStdString();
        child.waitForFinished();
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    }

    tests::DavServer server_{GetParam().server};
};

// Equal names collapse into one here, so tests check the number of contacts as well to notice
// duplicates.
QSet<QString> NameSet(SyncDevice& device)
{
    const QStringList names = device.Names();
    return QSet<QString>(names.cbegin(), names.cend());
}

// Compares every text column of the contacts with the same key, and only the day of srdate. The
// ASSERT leaves this helper, not the calling test.
void ExpectSameContacts(SyncDevice& a, SyncDevice& b)
{
    const auto left = a.Contacts(), right = b.Contacts();
    ASSERT_EQ(left.keys(), right.keys());
    int reported = 0;
    for (auto it = left.cbegin(); it != left.cend() && reported < 3; ++it) {
        const ContactRecord& x = *it;
        const ContactRecord& y = right[it.key()];
        for (const ContactTextColumn& column : ContactTextColumns()) {
            // The counter moves only on a difference, so at most three are printed; the outer loop
            // then stops instead of flooding the log when a whole column is lost.
            if (x.*column.field != y.*column.field && reported++ < 3) {
                ADD_FAILURE() << it.key().toStdString() << " "
                              << QString::fromUtf16(column.name).toStdString() << ": "
                              << (x.*column.field).toStdString() << " / "
                              << (y.*column.field).toStdString();
            }
        }
        EXPECT_EQ(x.srdate.date(), y.srdate.date()) << it.key().toStdString();
    }
}

TEST_P(ContactSyncTest, FirstSyncCarriesEveryColumnToAnEmptyDevice)
{
    // Batches of 8 carry 30 cards in four multigets and uploads, each upload more than one
    // round of connections; books of thousands are bench_contact_sync's.
    constexpr int count = 30;
    SyncDevice::Options batches;
    batches.batchSize = 8;
    SyncDevice a, b;
    a.AddMany(count);
    const SyncReport up = Synced(a, batches);
    EXPECT_EQ(up.uploaded, count);
    EXPECT_EQ(ServerCards(), count);

    const SyncReport down = Synced(b, batches);
    EXPECT_EQ(down.added, count);
    EXPECT_EQ(b.Count(), count);
    ExpectSameContacts(a, b);

    // Nothing changed: nothing moves either way.
    for (SyncDevice* device : {&a, &b}) {
        const SyncReport again = Synced(*device);
        EXPECT_EQ(again.added + again.changed + again.removed + again.uploaded +
                      again.deletedOnServer + again.conflicts,
                  0);
    }
    EXPECT_EQ(ServerCards(), count);
}

TEST_P(ContactSyncTest, AddChangeAndDeleteTravelBothWays)
{
    SyncDevice a, b;
    a.AddMany(4);
    Synced(a);
    Synced(b);

    a.Add(tests::FullContact(100));            // 联系人100 new in a
    a.Rename(a.IdOf(u"联系人0"_s), u"王五"_s); // changed in a
    a.Remove(a.IdOf(u"联系人1"_s));            // deleted in a
    b.Add(tests::FullContact(200));            // 联系人200 new in b
    b.SetPhone(b.IdOf(u"联系人2"_s), u"8888"_s);
    b.Remove(b.IdOf(u"联系人3"_s));

    // Three passes are needed: a uploads its changes, b takes them and uploads its own, and a
    // fetches those. Each side therefore reports one contact added, one changed and one removed.
    Synced(a);
    const SyncReport inB = Synced(b);
    EXPECT_EQ(inB.added, 1);
    EXPECT_EQ(inB.changed, 1);
    EXPECT_EQ(inB.removed, 1);
    const SyncReport inA = Synced(a);
    EXPECT_EQ(inA.added, 1);
    EXPECT_EQ(inA.changed, 1);
    EXPECT_EQ(inA.removed, 1);

    const QStringList expected{u"王五"_s, u"联系人100"_s, u"联系人2"_s, u"联系人200"_s};
    EXPECT_EQ(NameSet(a), QSet<QString>(expected.cbegin(), expected.cend()));
    // Four contacts, two added and two deleted, leave four.
    EXPECT_EQ(a.Names().size(), 4);
    ExpectSameContacts(a, b);
    EXPECT_EQ(a.Contacts()[u"联系人2"_s].dh, u"8888"_s);
    EXPECT_EQ(ServerCards(), 4);
}

TEST_P(ContactSyncTest, AConflictKeepsTheLaterChangeAndACopyOfTheOther)
{
    for (const bool laterHere : {true, false}) {
        SyncDevice a, b;
        a.AddMany(1);
        Synced(a);
        Synced(b);
        const int earlier = 120, later = 10;
        a.SetPhone(a.IdOf(u"联系人0"_s), u"1111"_s, WallClockAgo(laterHere ? earlier : later));
        b.SetPhone(b.IdOf(u"联系人0"_s), u"2222"_s, WallClockAgo(laterHere ? later : earlier));
        Synced(a);
        const SyncReport report = Synced(b);
        EXPECT_EQ(report.conflicts, 1);
        Synced(a);

        const QString winner = laterHere ? u"2222"_s : u"1111"_s;
        const QString loser = laterHere ? u"1111"_s : u"2222"_s;
        for (SyncDevice* device : {&a, &b}) {
            const auto contacts = device->Contacts();
            ASSERT_EQ(contacts.size(), 2) << laterHere;
            EXPECT_EQ(contacts[u"联系人0"_s].dh, winner) << laterHere;
            EXPECT_EQ(contacts[u"联系人0 (冲突副本)"_s].dh, loser) << laterHere;
            EXPECT_EQ(contacts[u"联系人0 (冲突副本)"_s].kjj, contacts[u"联系人0"_s].kjj);
        }
        EXPECT_EQ(ServerCards(), 2);
        // Fresh book for the second round.
        for (SyncDevice* device : {&a, &b}) {
            for (const QString& name : device->Names())
                device->Remove(device->IdOf(name));
        }
        Synced(a);
        Synced(b);
        EXPECT_EQ(ServerCards(), 0);
    }
}

TEST_P(ContactSyncTest, AChangeWinsOverADeletionOnEitherSide)
{
    SyncDevice a, b;
    a.AddMany(2);
    Synced(a);
    Synced(b);

    // Deleted in a and synced first, changed in b: b keeps it and a gets it back.
    a.Remove(a.IdOf(u"联系人0"_s));
    // When b syncs, the card is already gone from the server, yet b holds a change to it. b must
    // put the card back rather than drop its contact, and a's next pass must accept it again.
    b.SetPhone(b.IdOf(u"联系人0"_s), u"3333"_s);
    Synced(a);
    Synced(b);
    Synced(a);
    EXPECT_EQ(a.Contacts()[u"联系人0"_s].dh, u"3333"_s);

    // Changed in a and synced first, deleted in b: the deletion meets a newer ETag.
    a.SetPhone(a.IdOf(u"联系人1"_s), u"4444"_s);
    b.Remove(b.IdOf(u"联系人1"_s));
    Synced(a);
    Synced(b);
    EXPECT_EQ(b.Contacts()[u"联系人1"_s].dh, u"4444"_s);

    // Exactly two names also shows that a change meeting a deletion makes no conflict copy.
    for (SyncDevice* device : {&a, &b})
        EXPECT_EQ(device->Names().size(), 2);
    ExpectSameContacts(a, b);
    EXPECT_EQ(ServerCards(), 2);
}

TEST_P(ContactSyncTest, AnUploadUndoneElsewhereIsSeenHere)
{
    // The servers' tokens and ctags follow the content: once b deletes what a added, the
    // book is as it was before a's upload, marker and all.
    SyncDevice a, b;
    a.AddMany(2);
    Synced(a);
    Synced(b);
    a.Add(tests::FullContact(100));
    EXPECT_EQ(Synced(a).uploaded, 1);
    EXPECT_EQ(Synced(b).added, 1);
    b.Remove(b.IdOf(u"联系人100"_s));
    EXPECT_EQ(Synced(b).deletedOnServer, 1);
    EXPECT_EQ(Synced(a).removed, 1);
    ExpectSameContacts(a, b);
    EXPECT_EQ(a.Count(), 2);
}

// Breaks the upload of a, then the download to b, by killing the server once 40 of the 120
// contacts are through. With batches of 20, some work is done and some still open at that moment.
// a is completed before b starts, so b has all 120 cards to fetch.
TEST_P(ContactSyncTest, AKilledServerLeavesAPassTheNextOneFinishes)
{
    constexpr int count = 120;
    SyncDevice a, b;
    a.AddMany(count);
    for (const QString& stage : {u"上传"_s, u"下载"_s}) {
        SyncDevice& device = stage == u"上传" ? a : b;
        SyncDevice::Options options;
        options.batchSize = 20;
        options.progress = [&](const QString& at, int done, int) {
            // Progress may be reported again after the kill; the Running() check keeps it from
            // being repeated.
            if (at == stage && done >= 40 && server_.Running())
                server_.Kill();
        };
        const SyncReport broken = Sync(device, options);
        EXPECT_EQ(broken.failure, dav::Failure::Unreachable) << stage.toStdString();
        ASSERT_TRUE(server_.Start());
        Synced(device);
    }
    // A card uploaded twice would push the server above 120. On b, the count together with 120
    // different names rules out both lost and doubled contacts.
    EXPECT_EQ(ServerCards(), count);
    EXPECT_EQ(b.Count(), count);
    EXPECT_EQ(NameSet(b).size(), count);
    ExpectSameContacts(a, b);
}

TEST_P(ContactSyncTest, AProgramKilledMidPassLeavesAStateTheNextPassFinishes)
{
    constexpr int count = 120;
    SyncDevice a, b;
    a.AddMany(count);
    for (const QString& stage : {u"上传"_s, u"下载"_s}) {
        SyncDevice& device = stage == u"上传" ? a : b;
        KillMidPass(device, stage);
        Synced(device);
    }
    EXPECT_EQ(ServerCards(), count);
    EXPECT_EQ(b.Count(), count);
    EXPECT_EQ(NameSet(b).size(), count);
    ExpectSameContacts(a, b);
}

TEST_P(ContactSyncTest, DeletionsInBulkWaitForAYesInBothDirections)
{
    SyncDevice a, b;
    a.AddMany(40);
    Synced(a);
    Synced(b);
    QStringList asked;
    // Ten at once are no deletion in bulk: they go without a question, both ways.
    for (int n = 0; n < 10; ++n)
        a.Remove(a.IdOf(u"联系人"_s + QString::number(n)));
    EXPECT_EQ(Synced(a, Asking(asked, true)).deletedOnServer, 10);
    EXPECT_EQ(Synced(b, Asking(asked, true)).removed, 10);
    EXPECT_EQ(asked, QStringList());
    EXPECT_EQ(ServerCards(), 30);

    // a clears its book and gains a contact. Unasked or answered no, the deletions wait,
    // pass after pass, and the rest goes on.
    a.RemoveAll();
    a.Add(tests::FullContact(100));
    for (const std::optional<bool> answer : {kUnasked, kNo, kUnasked}) {
        const SyncReport held = Synced(a, Asking(asked, answer));
        EXPECT_EQ(held.deletedOnServer, 0);
        EXPECT_EQ(held.heldDeletions, 30);
    }
    EXPECT_EQ(asked, QStringList{u"server 30/31"_s});
    EXPECT_EQ(ServerCards(), 31);
    const SyncReport inB = Synced(b);
    EXPECT_EQ(inB.added, 1);
    EXPECT_EQ(inB.removed + inB.heldDeletions, 0);
    EXPECT_EQ(b.Count(), 31);

    // Answered yes, they go from the server; b holds them in turn until its user says yes.
    asked.clear();
    a.Add(tests::FullContact(101));
    EXPECT_EQ(Synced(a, Asking(asked, true)).deletedOnServer, 30);
    EXPECT_EQ(ServerCards(), 2);
    for (const std::optional<bool> answer : {kUnasked, kNo, kUnasked}) {
        const SyncReport held = Synced(b, Asking(asked, answer));
        EXPECT_EQ(held.removed, 0);
        EXPECT_EQ(held.heldDeletions, 30);
        EXPECT_EQ(b.Count(), 32);
    }
    EXPECT_EQ(Synced(b, Asking(asked, true)).removed, 30);
    EXPECT_EQ(asked, (QStringList{u"server 30/31"_s, u"device 30/32"_s, u"device 30/32"_s}));
    EXPECT_EQ(b.Count(), 2);
    ExpectSameContacts(a, b);
    for (SyncDevice* device : {&a, &b})
        EXPECT_EQ(Moved(Synced(*device, NoQuestion())), 0);
}

// What the other devices added since the last sync does not make a deletion of everything
// this device shared with the server a small one: a cleared book whose server gained many
// cards meanwhile, and a book with many new contacts of its own whose shared ones all went.
TEST_P(ContactSyncTest, ADeletionInBulkIsMeasuredAgainstWhatTheTwoSidesShared)
{
    SyncDevice a, b, c;
    a.AddMany(20);
    for (SyncDevice* device : {&a, &b, &c})
        Synced(*device);
    c.AddMany(100, 100);
    Synced(c);
    QStringList asked;
    a.RemoveAll();
    const SyncReport cleared = Synced(a, Asking(asked, kUnasked));
    EXPECT_EQ(cleared.deletedOnServer, 0);
    EXPECT_EQ(cleared.heldDeletions, 20);
    EXPECT_EQ(ServerCards(), 120);
    EXPECT_EQ(Synced(a, Asking(asked, true)).deletedOnServer, 20);
    EXPECT_EQ(asked, QStringList{u"server 20/120"_s});
    EXPECT_EQ(ServerCards(), 100);

    asked.clear();
    b.AddMany(100, 300);
    const SyncReport gone = Synced(b, Asking(asked, kUnasked));
    EXPECT_EQ(gone.removed, 0);
    EXPECT_EQ(gone.heldDeletions, 20);
    EXPECT_EQ(b.Count(), 220);
    EXPECT_EQ(Synced(b, Asking(asked, true)).removed, 20);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().startsWith(u"device 20/"_s)) << asked.front().toStdString();
    EXPECT_EQ(b.Count(), 200);
}

TEST_P(ContactSyncTest, ARestoredBackupComesBackEverywhereWithoutDuplicates)
{
    constexpr int count = 30;
    SyncDevice a, b;
    a.AddMany(count);
    Synced(a);
    Synced(b);
    const QString backup = a.Path() + u".bak"_s;
    a.SaveCopy(backup);
    QStringList asked;
    a.RemoveAll();
    EXPECT_EQ(Synced(a, Asking(asked, true)).deletedOnServer, count);
    EXPECT_EQ(Synced(b, Asking(asked, true)).removed, count);
    EXPECT_EQ(ServerCards(), 0);

    a.RestoreCopy(backup);
    ASSERT_TRUE(MarkForReconcile(a.Connection()));
    const SyncReport restored = Synced(a, NoQuestion());
    EXPECT_EQ(restored.uploaded, count);
    EXPECT_EQ(restored.removed + restored.deletedOnServer + restored.added, 0);
    EXPECT_EQ(ServerCards(), count);
    EXPECT_EQ(Synced(b, NoQuestion()).added, count);
    for (SyncDevice* device : {&a, &b})
        EXPECT_EQ(device->Names().size(), count);
    ExpectSameContacts(a, b);
    // A new starting point once: then the two are in step.
    for (SyncDevice* device : {&a, &b})
        EXPECT_EQ(Moved(Synced(*device, NoQuestion())), 0);
}

TEST_P(ContactSyncTest, ARestoreMeetsTheServersCardsByUidAndContent)
{
    SyncDevice a, b;
    a.AddMany(8);
    Synced(a);
    Synced(b);
    const QString backup = a.Path() + u".bak"_s;
    a.SaveCopy(backup);

    // The book moves on after the backup: through b, and through another client that moves
    // one card to another href and puts a different card where another was.
    b.Rename(b.IdOf(u"联系人0"_s), u"王五"_s);
    b.Remove(b.IdOf(u"联系人1"_s));
    b.Add(tests::FullContact(100));
    b.SetPhone(b.IdOf(u"联系人4"_s), u"4444"_s, WallClockAgo(120));
    Synced(b);
    {
        dav::Client client(server_.User(), server_.Password());
        const QString folder = server_.BookUrl().path();
        const auto [href2, uid2] = a.LinkOf(a.IdOf(u"联系人2"_s));
        ContactRecord moved = a.Contacts()[u"联系人2"_s];
        moved.dh = u"2222"_s;
        ASSERT_TRUE(client.Delete(server_.BookUrl(), href2, {}).Ok());
        ASSERT_TRUE(
            client.Put(server_.BookUrl(), folder + u"moved.vcf"_s, SyncCardBytes(moved, uid2), {})
                .Ok());
        const auto [href3, uid3] = a.LinkOf(a.IdOf(u"联系人3"_s));
        ASSERT_TRUE(client.Delete(server_.BookUrl(), href3, {}).Ok());
        ASSERT_TRUE(client
                        .Put(server_.BookUrl(), href3,
                             SyncCardBytes(tests::FullContact(300), u"another-card"_s), {})
                        .Ok());
    }

    a.RestoreCopy(backup);
    ASSERT_TRUE(MarkForReconcile(a.Connection()));
    a.SetPhone(a.IdOf(u"联系人4"_s), u"4441"_s, WallClockAgo(10)); // later than b's
    a.SetPhone(a.IdOf(u"联系人5"_s), u"5551"_s);
    const SyncReport report = Synced(a, NoQuestion());
    EXPECT_EQ(report.conflicts, 1);
    EXPECT_EQ(report.removed + report.deletedOnServer, 0);
    Synced(b, NoQuestion());

    const QStringList expected{u"王五"_s,
                               u"联系人1"_s,
                               u"联系人2"_s,
                               u"联系人3"_s,
                               u"联系人300"_s,
                               u"联系人4"_s,
                               u"联系人4 (冲突副本)"_s,
                               u"联系人5"_s,
                               u"联系人6"_s,
                               u"联系人7"_s,
                               u"联系人100"_s};
    for (SyncDevice* device : {&a, &b}) {
        EXPECT_EQ(NameSet(*device), QSet<QString>(expected.cbegin(), expected.cend()));
        EXPECT_EQ(device->Names().size(), expected.size());
        const auto contacts = device->Contacts();
        EXPECT_EQ(contacts[u"联系人2"_s].dh, u"2222"_s);
        EXPECT_EQ(contacts[u"联系人4"_s].dh, u"4441"_s);
        EXPECT_EQ(contacts[u"联系人4 (冲突副本)"_s].dh, u"4444"_s);
        EXPECT_EQ(contacts[u"联系人5"_s].dh, u"5551"_s);
    }
    ExpectSameContacts(a, b);
    EXPECT_EQ(ServerCards(), expected.size());
}

TEST_P(ContactSyncTest, AServerThatForgotTheBookIsFilledAgainOrAskedAbout)
{
    constexpr int count = 30;
    SyncDevice a;
    a.AddMany(count);
    Synced(a);
    // The book emptied behind the program's back, and (where tokens are used) a token the
    // server never gave, as after a server set up again.
    {
        dav::Client client(server_.User(), server_.Password());
        const auto listed = client.ListEtags(server_.BookUrl());
        ASSERT_TRUE(listed);
        for (const dav::Resource& card : *listed)
            ASSERT_TRUE(client.Delete(server_.BookUrl(), card.href, {}).Ok());
    }
    ASSERT_TRUE(a.Connection().Execute(
        u"update tbzt set z = substr(z, 1, length(z) - 6) || '000000' where mc = 'token'"_s));
    QStringList asked;
    const SyncReport report = Synced(a, Asking(asked, false));
    EXPECT_EQ(a.Count(), count);
    EXPECT_EQ(report.removed, 0);
    if (GetParam().syncCollection) {
        // A token the server no longer knows, most cards gone: a new starting point.
        EXPECT_EQ(asked, QStringList());
        EXPECT_EQ(report.uploaded, count);
        EXPECT_EQ(ServerCards(), count);
    } else {
        // Nothing tells a book made anew from cards deleted elsewhere: the user decides.
        EXPECT_EQ(asked, QStringList{u"device 30/30"_s});
        EXPECT_EQ(report.heldDeletions, count);
        EXPECT_EQ(ServerCards(), 0);
    }
}

TEST_P(ContactSyncTest, ADeviceClearedAloneGetsTheServersBookBack)
{
    constexpr int count = 30;
    SyncDevice a, b;
    a.AddMany(count);
    Synced(a);
    Synced(b);
    // Unlinked with its contacts kept, the device meets its cards again by content.
    ASSERT_TRUE(ForgetSyncLinks(a.Connection()));
    EXPECT_EQ(Moved(Synced(a, NoQuestion())), 0);
    // Unlinked and emptied, it gets them back; nothing goes on the server or elsewhere.
    a.RemoveAll();
    ASSERT_TRUE(ForgetSyncLinks(a.Connection()));
    const SyncReport back = Synced(a, NoQuestion());
    EXPECT_EQ(back.added, count);
    EXPECT_EQ(back.deletedOnServer + back.uploaded + back.heldDeletions, 0);
    EXPECT_EQ(a.Names().size(), count);
    EXPECT_EQ(ServerCards(), count);
    EXPECT_EQ(Moved(Synced(b, NoQuestion())), 0);
    ExpectSameContacts(a, b);
}

TEST_P(ContactSyncTest, ALinkOutsideTheBookIsDroppedAndTheCardMetAgain)
{
    SyncDevice a, b;
    a.AddMany(5);
    Synced(a);
    Synced(b);
    const QString book = server_.BookUrl().path();
    const QStringList outside{u"/escape.vcf"_s, book + u"../escape.vcf"_s,
                              u"http://127.0.0.2:9/"_s + book + u"x.vcf"_s};
    for (qsizetype i = 0; i < outside.size(); ++i) {
        const int id = a.IdOf(u"联系人"_s + QString::number(i));
        ASSERT_TRUE(
            a.Connection().Execute(u"update tbsj set href = ? where 编号 = ?"_s, {outside[i], id}));
    }
    // One of them changed meanwhile: the change must reach its own card, in the book.
    a.SetPhone(a.IdOf(u"联系人0"_s), u"66668888"_s);

    Synced(a, NoQuestion());
    EXPECT_EQ(ServerCards(), 5);
    EXPECT_EQ(a.Count(), 5);
    for (qsizetype i = 0; i < outside.size(); ++i) {
        const QString href = a.LinkOf(a.IdOf(u"联系人"_s + QString::number(i))).first;
        EXPECT_TRUE(dav::Client::InBook(server_.BookUrl(), href)) << href.toStdString();
    }
    Synced(b, NoQuestion());
    EXPECT_EQ(b.Count(), 5);
    EXPECT_EQ(b.Contacts()[u"联系人0"_s].dh, u"66668888"_s);
}

TEST_P(ContactSyncTest, AKilledBulkDeletionOrRestoreIsFinishedByTheNextPass)
{
    constexpr int count = 120;
    SyncDevice a, b;
    a.AddMany(count);
    Synced(a);
    Synced(b);
    const QString backup = a.Path() + u".bak"_s;
    a.SaveCopy(backup);

    // A yes, killed half way: what is left is still a deletion in bulk, held until a yes.
    a.RemoveAll();
    KillMidPass(a, u"删除"_s, {u"yes"_s});
    const int left = ServerCards();
    EXPECT_GT(left, 10);
    EXPECT_LT(left, count);
    EXPECT_EQ(Synced(a).heldDeletions, left);
    EXPECT_EQ(ServerCards(), left);
    QStringList asked;
    EXPECT_EQ(Synced(a, Asking(asked, true)).deletedOnServer, left);
    EXPECT_EQ(ServerCards(), 0);

    // The restore, killed while its contacts go up, is finished without a duplicate; b, which
    // slept through it all, sees its cards come back as they were.
    a.RestoreCopy(backup);
    ASSERT_TRUE(MarkForReconcile(a.Connection()));
    KillMidPass(a, u"上传"_s);
    EXPECT_EQ(Synced(a, NoQuestion()).removed, 0);
    EXPECT_EQ(ServerCards(), count);
    const SyncReport inB = Synced(b, NoQuestion());
    EXPECT_EQ(inB.added + inB.removed + inB.conflicts, 0);
    for (SyncDevice* device : {&a, &b}) {
        EXPECT_EQ(device->Names().size(), count);
        EXPECT_EQ(NameSet(*device).size(), count);
    }
    ExpectSameContacts(a, b);
}

TEST_P(ContactSyncTest, ACardChangedBetweenListingAndWritingIsReadAgain)
{
    SyncDevice a, b;
    a.AddMany(1);
    Synced(a);
    Synced(b);
    b.SetPhone(b.IdOf(u"联系人0"_s), u"5555"_s, WallClockAgo(60));
    a.SetPhone(a.IdOf(u"联系人0"_s), u"6666"_s, WallClockAgo(5));
    // b writes its change while a is between its download and its upload: a's write
    // under the old ETag is refused (412), a reads the card again and settles it.
    SyncDevice::Options options;
    // Runs a whole pass of b inside a's pass, after a has listed the cards, so a's known ETag is
    // out of date when it writes. a's change is 5 seconds old against b's 60, so 6666 keeps the
    // name and 5555 becomes the copy.
    options.beforeUpload = [&] { Synced(b); };
    const SyncReport report = Synced(a, options);
    EXPECT_EQ(report.conflicts, 1);
    Synced(b);
    for (SyncDevice* device : {&a, &b}) {
        const auto contacts = device->Contacts();
        ASSERT_EQ(contacts.size(), 2);
        EXPECT_EQ(contacts[u"联系人0"_s].dh, u"6666"_s);
        EXPECT_EQ(contacts[u"联系人0 (冲突副本)"_s].dh, u"5555"_s);
    }
}

TEST_P(ContactSyncTest, AContactSavedDuringAPassKeepsTheSave)
{
    SyncDevice a, b;
    a.AddMany(2);
    Synced(a);
    Synced(b);
    b.SetPhone(b.IdOf(u"联系人0"_s), u"5555"_s, WallClockAgo(60));
    b.SetPhone(b.IdOf(u"联系人1"_s), u"6666"_s, WallClockAgo(60));
    Synced(b);
    // The user saves 联系人0 and deletes 联系人1 after the pass has read the contacts and
    // before the server's versions come down.
    SyncDevice::Options options;
    options.progress = [&](const QString& stage, int done, int) {
        // Acts when the download stage reports nothing done yet. Once 联系人1 is deleted its id is 0,
        // so a repeated report of 0 does not save and delete again.
        if (stage == u"下载" && done == 0 && a.IdOf(u"联系人1"_s) != 0) {
            a.SetPhone(a.IdOf(u"联系人0"_s), u"7777"_s);
            a.Remove(a.IdOf(u"联系人1"_s));
        }
    };
    Synced(a, options);
    EXPECT_EQ(a.Contacts()[u"联系人0"_s].dh, u"7777"_s);
    // The deletion met a change: the change came back.
    EXPECT_EQ(a.Contacts()[u"联系人1"_s].dh, u"6666"_s);

    // These passes carry the outcome to both sides: 联系人0 with the save, its conflict copy with
    // 5555, and the restored 联系人1, three contacts in all.
    Synced(a);
    Synced(b);
    for (SyncDevice* device : {&a, &b}) {
        const auto contacts = device->Contacts();
        EXPECT_EQ(contacts[u"联系人0"_s].dh, u"7777"_s);
        EXPECT_EQ(contacts[u"联系人0 (冲突副本)"_s].dh, u"5555"_s);
        EXPECT_EQ(contacts.size(), 3);
    }
}

TEST_P(ContactSyncTest, AnotherAddressBookStartsFromNothingAndLeavesTheFirstAlone)
{
    SyncDevice a;
    a.AddMany(2);
    Synced(a);
    SyncDevice::Options options;
    // This call bypasses the fixture's Sync, which goes to the first book, so the mode has to be
    // set here.
    options.syncCollection = GetParam().syncCollection;
    const SyncReport moved =
        a.Sync(server_.SecondBookUrl(), server_.User(), server_.Password(), options);
    EXPECT_TRUE(moved.Ok());
    EXPECT_EQ(moved.uploaded, 2);
    // What is remembered about the first book must not be applied to the second: its cards are
    // absent there, and taking that for deletions would remove both contacts from the device.
    EXPECT_EQ(moved.removed + moved.deletedOnServer, 0);
    EXPECT_EQ(a.Count(), 2);
    EXPECT_EQ(ServerCards(), 2); // the first book keeps its cards
    dav::Client client(server_.User(), server_.Password());
    const auto second = client.ListEtags(server_.SecondBookUrl());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->size(), 2);
}

TEST_P(ContactSyncTest, ACardWithoutBirthdayArrivesWithoutOne)
{
    // As a phone writes most cards: no BDAY.
    dav::Client client(server_.User(), server_.Password());
    const QString folder = server_.BookUrl().path();
    for (int i = 0; i < 3; ++i) {
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:nobday-" +
                                QByteArray::number(i) + "\r\nFN:无生日" + QByteArray::number(i) +
                                "\r\nTEL;TYPE=CELL:1390000000" + QByteArray::number(i) +
                                "\r\nEND:VCARD\r\n";
        ASSERT_TRUE(
            client.Put(server_.BookUrl(), folder + u"nobday-%1.vcf"_s.arg(i), card, {}).Ok());
    }
    SyncDevice a;
    EXPECT_EQ(Synced(a).added, 3);
    AdoRecordset rs;
    ASSERT_TRUE(rs.Attach(a.Connection()));
    ASSERT_TRUE(rs.OpenSql(u"select count(*) from txlsj where srdate is null and nl = '0'"_s));
    EXPECT_EQ(rs.GetInteger(0), 3);
    rs.Close();

    // Such a book goes out to a workbook and comes in again whole.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"book.xls"_s);
    ASSERT_TRUE(ExportContactFile(a.Connection(), file, ContactFileFormat::Xls));
    SyncDevice b;
    const auto imported = ImportContactFile(b.Connection(), file, ContactFileFormat::Xls);
    ASSERT_TRUE(imported);
    EXPECT_EQ(b.Count(), 3);
}

TEST_P(ContactSyncTest, FailuresLeaveTheContactsAsTheyWere)
{
    SyncDevice a;
    a.AddMany(3);
    if (server_.Kind() == tests::DavKind::Radicale) {
        const SyncReport refused = a.Sync(server_.BookUrl(), server_.User(), u"wrong"_s);
        EXPECT_EQ(refused.failure, dav::Failure::Unauthorized);
    }
    const SyncReport missing = a.Sync(server_.BaseUrl().resolved(QUrl(u"/nobody/nothing/"_s)),
                                      server_.User(), server_.Password());
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(a.Count(), 3);
    EXPECT_EQ(ServerCards(), 0);
    // Three cards after a normal pass show that the failed ones did not mark any contact as
    // already sent.
    Synced(a);
    EXPECT_EQ(ServerCards(), 3);
    EXPECT_EQ(a.Count(), 3);
}

// Runs every TEST_P above four times, once for each server and mode. The last argument names the
// runs, for example RadicaleEtags, so a failure shows its setup.
INSTANTIATE_TEST_SUITE_P(Servers, ContactSyncTest,
                         ::testing::Values(Setup{tests::DavKind::Radicale, true},
                                           Setup{tests::DavKind::Radicale, false},
                                           Setup{tests::DavKind::Xandikos, true},
                                           Setup{tests::DavKind::Xandikos, false}),
                         [](const auto& info) {
                             return std::string(info.param.server == tests::DavKind::Radicale
                                                    ? "Radicale"
                                                    : "Xandikos") +
                                    (info.param.syncCollection ? "SyncCollection" : "Etags");
                         });

// Each case gets a fresh server and device. The 207 case matters most: its status means success
// but its XML is cut off, and it must count as BadResponse, not as a book without cards.
TEST(ContactSyncFailures, AServerThatAnswersBadlyChangesNothing)
{
    const struct {
        int status;
        QByteArray body;
        dav::Failure expected;
    } cases[] = {
        {500, "oops", dav::Failure::ServerError},
        {507, "", dav::Failure::InsufficientStorage},
        {404, "", dav::Failure::NotFound},
        {207, "<multistatus xmlns=\"DAV:\"><response>", dav::Failure::BadResponse},
    };
    for (const auto& c : cases) {
        tests::ScriptedServer server(c.status, c.body);
        if (!server.Start())
            GTEST_SKIP() << "python3 is missing";
        SyncDevice a;
        a.AddMany(2);
        const SyncReport report = a.Sync(server.BaseUrl().resolved(QUrl(u"/book/"_s)), {}, {});
        EXPECT_EQ(report.failure, c.expected) << c.status;
        EXPECT_EQ(a.Count(), 2);
    }
}

TEST(ContactSyncRules, ADeletionInBulkIsMoreThanTenAndMoreThanAQuarter)
{
    const struct {
        int count, total;
        bool bulk;
    } cases[] = {
        {10, 10, false},    {11, 11, true}, {11, 43, true},     {11, 44, false},
        {3000, 3000, true}, {0, 0, false},  {750, 3000, false}, {751, 3000, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContactSync::IsMassDeletion(c.count, c.total), c.bulk)
            << c.count << "/" << c.total;
}

TEST(ContactSyncNames, TheConflictCopyNameFitsTheNameColumn)
{
    EXPECT_EQ(ContactSync::ConflictCopyName(u"张三"_s), u"张三 (冲突副本)"_s);
    EXPECT_EQ(ContactSync::ConflictCopyName(u"张三 (冲突副本)"_s), u"张三 (冲突副本)"_s);
    const QString long20 = u"一二三四五六七八九十一二三四五六七八九十"_s;
    EXPECT_EQ(ContactSync::ConflictCopyName(long20), u"一二三四五六七八九十一二三 (冲突副本)"_s);
    EXPECT_EQ(ContactSync::ConflictCopyName(u"𠀀𠀀𠀀𠀀𠀀𠀀𠀀𠀀𠀀𠀀𠀀𠀀𠀀𠀀"_s),
              u"𠀀𠀀𠀀𠀀𠀀𠀀𠀀𠀀𠀀𠀀𠀀𠀀𠀀 (冲突副本)"_s);
}

} // namespace

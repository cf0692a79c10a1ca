// A local change goes to the server as a change of the card the server holds: only the
// properties of the changed columns are rewritten, so what a phone or another client wrote
// (address parts, TYPE parameters, item groups and their labels, photos, X- properties)
// survives. Checked against real servers, with the cards read back by python3-vobject and
// by khard through vdirsyncer.
#include "sync/ContactSync.h"
#include "sync/DavServer.h"
#include "sync/SyncCard.h"
#include "sync/SyncDevice.h"

#include "exchange/ContactCards.h"
#include "store/ContactRecord.h"
#include "vcard/VCard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using tests::SyncDevice;

namespace {

// Cards as phones write them. (A quoted-printable value stays on one line: vobject, and so
// Radicale, does not join soft line breaks.)
const QByteArray kAndroid =
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "UID:android-1\r\n"
    "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=8E=8B;=E5=B0=8F=E6=98=8E;;;\r\n"
    "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=8E=8B=E5=B0=8F=E6=98=8E\r\n"
    "TEL;CELL:13800000001\r\n"
    "TEL;HOME:010-12345678\r\n"
    "EMAIL;HOME:wang@example.org\r\n"
    "ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;=E5=8D=97=E4=BA=AC=E8=B7"
    "=AF200=E5=8F=B7;=E4=B8=8A=E6=B5=B7;=E4=B8=8A=E6=B5=B7;200001;=E4=B8=AD=E5=9B=BD\r\n"
    "X-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;小王;1;;;;;;;;;;;;;\r\n"
    "END:VCARD\r\n";

// A 1x1 PNG.
const QByteArray kPhoto = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGA"
                          "hKmMIQAAAABJRU5ErkJggg==";

// The item groups tie a value to its label, so a patch that drops or renumbers a group would leave
// the label orphaned. The photo is folded after 40 characters with CRLF and a space, which a
// reader has to join again. kPhoto must stay defined above this, because the globals of one file
// are initialised in the order of their definitions.
const QByteArray kIphone = "BEGIN:VCARD\r\n"
                           "VERSION:3.0\r\n"
                           "PRODID:-//Apple Inc.//iPhone OS 17.0//EN\r\n"
                           "UID:iphone-1\r\n"
                           "N:李;雷;;;\r\n"
                           "FN:李雷\r\n"
                           "ORG:岚舟科技;研发部;\r\n"
                           "item1.TEL;type=pref:+86 21 5555 0000\r\n"
                           "item1.X-ABLabel:公司总机\r\n"
                           "TEL;type=CELL;type=VOICE:139 0000 1111\r\n"
                           "item2.EMAIL;type=INTERNET;type=HOME:lilei@example.org\r\n"
                           "item2.X-ABLabel:_$!<Home>!$_\r\n"
                           "item3.ADR;type=HOME;type=pref:;;南京路200号;上海;上海;200001;中国\r\n"
                           "item3.X-ABADR:cn\r\n"
                           "item4.URL;type=pref:https://lilei.example.org\r\n"
                           "item4.X-ABLabel:_$!<HomePage>!$_\r\n"
                           "X-SOCIALPROFILE;type=wechat:lilei\r\n"
                           "PHOTO;ENCODING=b;TYPE=PNG:" +
                           kPhoto.first(40) + "\r\n " + kPhoto.sliced(40) +
                           "\r\n"
                           "END:VCARD\r\n";

// Here the number is a tel: URI, the types are one quoted list, and the photo is a data: URI on a
// single unfolded line. These are the version 4.0 forms that a patch has to leave in place.
const QByteArray kVersion4 = "BEGIN:VCARD\r\n"
                             "VERSION:4.0\r\n"
                             "UID:v4-1\r\n"
                             "FN:Zhang Wei\r\n"
                             "N:Zhang;Wei;;;\r\n"
                             "TEL;TYPE=\"cell,voice\";VALUE=uri:tel:+86-139-0000-2222\r\n"
                             "EMAIL;TYPE=home:zw@example.org\r\n"
                             "ADR;TYPE=home:;;1 Main St;Springfield;IL;62701;USA\r\n"
                             "PHOTO:data:image/png;base64," +
                             kPhoto +
                             "\r\n"
                             "GENDER:M\r\n"
                             "END:VCARD\r\n";

// Every property of the first card as vobject reads it: [group, name, params, value], an
// address's value as its seven parts, a binary value as its length.
const char* const kDump = R"(
import sys, json, vobject
card = vobject.readOne(sys.stdin.read())
out = []
for child in card.getChildren():
    value = child.value
    if child.name == 'ADR':
        value = [value.box, value.extended, value.street, value.city, value.region,
                 value.code, value.country]
        value = [' '.join(v) if isinstance(v, list) else v for v in value]
    elif isinstance(value, bytes):
        value = len(value)
    elif not isinstance(value, str):
        value = str(value)
    params = {k: v for k, v in child.params.items()}
    if child.singletonparams:
        params['TYPE'] = params.get('TYPE', []) + child.singletonparams
    out.append([child.group or '', child.name, params, value])
print(json.dumps(out, ensure_ascii=False))
)";

// Tries the import in a separate interpreter. A missing interpreter makes waitForFinished return
// false and a missing module gives a non-zero exit code, so both lead to a skip instead of a
// failure.
bool VobjectPresent()
{
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, u"import vobject"_s});
    return python.waitForFinished(30000) && python.exitCode() == 0;
}

// Runs kDump in python with the card on its standard input and parses the printed JSON. If the
// script fails, the error is recorded with the card's text, and output that is not JSON yields an
// empty array.
QJsonArray Dump(const QByteArray& card)
{
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(kDump)});
    python.write(card);
    // The script reads its input to the end, so without this it would wait for more until the
    // timeout.
    python.closeWriteChannel();
    python.waitForFinished(30000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString() << "\n"
                                    << card.toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// The properties of that name, as [group, params, value].
QList<QJsonArray> Named(const QJsonArray& dump, const QString& name)
{
    // Entries are kept whole, with all four elements: the group is at index 0, the parameters at 2
    // and the value at 3. The name must match exactly, and vobject gives names in upper case, so
    // X-ABLabel is looked up as X-ABLABEL.
    QList<QJsonArray> found;
    for (const QJsonValue& p : dump)
        if (p.toArray()[1].toString() == name)
            found.append(p.toArray());
    return found;
}

// Turns the seven address parts of a dump back into the form a card has: "", "", "1 Main St",
// "Springfield", "IL", "62701", "USA" become ";;1 Main St;Springfield;IL;62701;USA". A value that
// is not an array gives an empty string.
QString Joined(const QJsonValue& value)
{
    QStringList parts;
    for (const QJsonValue& v : value.toArray())
        parts.append(v.toString());
    return parts.join(u';');
}

// Raises the types to upper case so that "home" in the version 4.0 card and "HOME" in the iPhone's
// compare alike. A property without TYPE gives an empty list.
QStringList Types(const QJsonArray& property)
{
    QStringList types;
    for (const QJsonValue& t : property[2].toObject()[u"TYPE"_s].toArray())
        types.append(t.toString().toUpper());
    return types;
}

// Each test runs with its own server and its own storage, since googletest builds a new fixture
// for each case and parameter. Tests change cards through SyncDevice and look at the result
// through a separate dav::Client, so the server's content is judged independently of what a device
// believes.
class KeptCardTest : public ::testing::TestWithParam<tests::DavKind> {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the tests can rely on a server
        // that answers.
        if (!server_.Start())
            GTEST_SKIP() << server_.MissingReason().toStdString();
    }

    // Syncs the device once with the test's address book. The check is an EXPECT because ASSERT
    // cannot be used in a function that returns a value; after a failed sync the caller still gets
    // the report and goes on.
    SyncReport Synced(SyncDevice& device)
    {
        const SyncReport report =
            device.Sync(server_.BookUrl(), server_.User(), server_.Password());
        EXPECT_TRUE(report.Ok()) << int(report.failure) << " " << report.error.toStdString();
        return report;
    }

    // Every card on the server by its href.
    QMap<QString, QByteArray> ServerCards()
    {
        // Two requests are needed: the listing gives the hrefs, then a multiget fetches the cards
        // for them. If either fails the map is empty or short of cards, which the callers' checks
        // on keys or content then show.
        dav::Client client(server_.User(), server_.Password());
        const auto listed = client.ListEtags(server_.BookUrl());
        QStringList hrefs;
        for (const dav::Resource& r : listed.value_or(QList<dav::Resource>{}))
            hrefs << r.href;
        QMap<QString, QByteArray> cards;
        for (const dav::Resource& r :
             client.Multiget(server_.BookUrl(), hrefs).value_or(QList<dav::Resource>{}))
            cards.insert(r.href, r.card);
        return cards;
    }

    // Stores a card directly, as another client would. The name is appended to the book's path as
    // it is, so that path has to end in a slash. The ASSERT leaves only this helper, not the test
    // that called it.
    void Put(const QString& name, const QByteArray& card)
    {
        dav::Client client(server_.User(), server_.Password());
        const dav::Reply reply =
            client.Put(server_.BookUrl(), server_.BookUrl().path() + name, card, {});
        ASSERT_TRUE(reply.Ok()) << reply.status << " " << reply.body.toStdString();
    }

    // Changes the mobile as the editor would.
    static void SetMobile(SyncDevice& device, const QString& name, const QString& mobile)
    {
        // The local clock reading is relabelled as UTC without conversion: 14:30 on a machine at
        // UTC+8 is stored as 14:30, not 06:30. The row is found by xm, so a name must be unique on
        // the device; the upload counts checked afterwards show whether a row was really changed.
        const QDateTime now = QDateTime::currentDateTime();
        ASSERT_TRUE(device.Connection().Execute(
            u"update txlsj set sj = ?, time1 = ? where xm = ?"_s,
            {mobile, QDateTime(now.date(), now.time(), Qt::UTC), name}));
    }

    // Built before SetUp from the case's parameter. Devices are locals of the test body and so are
    // destroyed before the server is.
    tests::DavServer server_{GetParam()};
};

// Device a makes the change and device b only receives it. The cards are fetched from the server
// before and after, and compared property by property as vobject reads them.
TEST_P(KeptCardTest, AChangedMobileLeavesEverythingElseThePhonesWrote)
{
    if (!VobjectPresent())
        GTEST_SKIP() << "python3 with vobject is not installed (apt-get install python3-vobject)";
    // These file names come back as the last part of each href and are the keys of the mobiles map
    // below, so the two must agree.
    Put(u"android.vcf"_s, kAndroid);
    Put(u"iphone.vcf"_s, kIphone);
    Put(u"v4.vcf"_s, kVersion4);
    SyncDevice a, b;
    ASSERT_EQ(Synced(a).added, 3);
    // b needs the cards before the change, or its later sync would count them as added instead of
    // changed.
    Synced(b);
    // The cards as the server keeps them (Radicale writes a version 2.1 card anew, without
    // its bare TYPE words).
    const QMap<QString, QByteArray> before = ServerCards();
    // Each new number keeps the spacing or dashes of its card's old one and is expected to appear
    // in the uploaded card exactly as typed.
    const QMap<QString, QString> mobiles{{u"android.vcf"_s, u"13800009999"_s},
                                         {u"iphone.vcf"_s, u"139 0000 9999"_s},
                                         {u"v4.vcf"_s, u"+86-139-0000-9999"_s}};
    SetMobile(a, u"王小明"_s, mobiles[u"android.vcf"_s]);
    SetMobile(a, u"李雷"_s, mobiles[u"iphone.vcf"_s]);
    SetMobile(a, u"Zhang Wei"_s, mobiles[u"v4.vcf"_s]);
    EXPECT_EQ(Synced(a).uploaded, 3);

    const QMap<QString, QByteArray> after = ServerCards();
    // Equal keys mean that the upload replaced the cards under their old hrefs, and that
    // before[href] exists for each card in the loop.
    ASSERT_EQ(after.keys(), before.keys());
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const QString href = it.key();
        const QString file = href.section(u'/', -1);
        SCOPED_TRACE(href.toStdString() + "\n" + before[href].toStdString() + "\n" +
                     it->toStdString());
        const QJsonArray dump = Dump(*it);
        // Every property as it was but REV and the one mobile number.
        QStringList gone, added;
        // Gives each property as JSON text, so that group, name, parameters and value are compared
        // together. Object keys are kept sorted, so the order of parameters makes no difference.
        const auto lines = [](const QJsonArray& properties) {
            QStringList out;
            for (const QJsonValue& p : properties)
                if (p.toArray()[1].toString() != u"REV")
                    out.append(QString::fromUtf8(QJsonDocument(p.toArray()).toJson()));
            return out;
        };
        // This is a difference of lists with repeats: removeOne takes out one match at a time, so
        // a property that appears twice must also be found twice. At the end, added holds what is
        // new and was holds what has gone. For the iPhone's card these are the TEL with 139 0000
        // 9999 and the TEL with 139 0000 1111.
        QStringList was = lines(Dump(before[href]));
        for (const QString& line : lines(dump))
            if (!was.removeOne(line))
                added.append(line);
        ASSERT_EQ(added.size(), 1);
        EXPECT_TRUE(added[0].contains(u"\"TEL\""_s));
        EXPECT_TRUE(added[0].contains(mobiles[file])) << added[0].toStdString();
        // A new number with nothing removed also passes, but if something did go, it may be one
        // property at most and has to be a TEL.
        EXPECT_LE(was.size(), 1);
        for (const QString& line : was)
            EXPECT_TRUE(line.contains(u"\"TEL\""_s)) << line.toStdString();

        // What the phones rely on, said out.
        const QList<QJsonArray> adr = Named(dump, u"ADR"_s);
        ASSERT_EQ(adr.size(), 1);
        if (file == u"v4.vcf") {
            EXPECT_EQ(Joined(adr[0][3]), u";;1 Main St;Springfield;IL;62701;USA"_s);
            // The mobile was set without a scheme, so the tel: prefix has to come from the patch
            // keeping the URI form of the card.
            EXPECT_EQ(Named(dump, u"TEL"_s).value(0)[3].toString(), u"tel:+86-139-0000-9999"_s);
            // Radicale itself cuts a data: URI at its comma when the card is first written.
            if (GetParam() == tests::DavKind::Xandikos) {
                // Looks at the raw bytes, so the photo must still be on one line and not have been
                // folded.
                EXPECT_TRUE(it->contains(QByteArray("PHOTO:data:image/png;base64," + kPhoto)));
            }
            EXPECT_TRUE(Types(Named(dump, u"EMAIL"_s).value(0)).contains(u"HOME"_s));
            continue;
        }
        // The Android card carries the same address in quoted-printable, so one expected value
        // serves both remaining cards.
        EXPECT_EQ(Joined(adr[0][3]), u";;南京路200号;上海;上海;200001;中国"_s);
        if (file == u"iphone.vcf") {
            EXPECT_EQ(adr[0][0].toString(), u"item3"_s);
            // vobject decodes the folded base64 and the script reports its length: 96 characters
            // with two padding signs make 70 bytes. A lost fold or a cut value would change that
            // number.
            EXPECT_EQ(Named(dump, u"PHOTO"_s).value(0)[3].toInt(),
                      QByteArray::fromBase64(kPhoto).size());
            EXPECT_TRUE(Types(Named(dump, u"EMAIL"_s).value(0)).contains(u"HOME"_s));
            QStringList labels;
            // item3 has X-ABADR instead of a label, hence the three entries. The comparison also
            // covers their order and the exact text of the built-in labels.
            for (const QJsonArray& label : Named(dump, u"X-ABLABEL"_s))
                labels << label[0].toString() + u':' + label[3].toString();
            EXPECT_EQ(labels, (QStringList{u"item1:公司总机"_s, u"item2:_$!<Home>!$_"_s,
                                           u"item4:_$!<HomePage>!$_"_s}));
        }
    }

    // The other device takes the change and nothing else moves.
    const SyncReport inB = Synced(b);
    EXPECT_EQ(inB.changed, 3);
    EXPECT_EQ(b.Contacts()[u"李雷"_s].sj, u"139 0000 9999"_s);
    for (SyncDevice* device : {&a, &b}) {
        // A device that uploaded again what it had just received, or received its own upload as a
        // change, would show up here as a count above zero.
        const SyncReport again = Synced(*device);
        EXPECT_EQ(again.uploaded + again.changed + again.added + again.conflicts, 0);
    }
}

// A conflict copy goes up as the card it was made of: N's own parts and everything the
// phone wrote stay, the mark is in FN and N's suffix, and every device reads it back as the
// same copy, found by the real name's initials.
TEST_P(KeptCardTest, AConflictCopyKeepsTheCardItWasMadeOfWithTheMark)
{
    // The order of syncs creates the conflict: both devices hold the card, a uploads 111 first,
    // and b changes its own copy to 222 without having seen that. b's sync then reports the
    // conflict, and a's last sync fetches the result.
    if (!VobjectPresent())
        GTEST_SKIP() << "python3 with vobject is not installed (apt-get install python3-vobject)";
    Put(u"iphone.vcf"_s, kIphone);
    SyncDevice a, b;
    ASSERT_EQ(Synced(a).added, 1);
    Synced(b);
    SetMobile(a, u"李雷"_s, u"111"_s);
    Synced(a);
    SetMobile(b, u"李雷"_s, u"222"_s);
    EXPECT_EQ(Synced(b).conflicts, 1);
    Synced(a);

    const QString copyName = u"李雷 (冲突副本)"_s;
    QByteArray copyCard;
    for (const QByteArray& card : ServerCards())
        if (card.contains("(冲突副本)"))
            copyCard = card;
    ASSERT_FALSE(copyCard.isEmpty());
    SCOPED_TRACE(copyCard.toStdString());
    const QJsonArray dump = Dump(copyCard);
    EXPECT_EQ(Named(dump, u"FN"_s).value(0)[3].toString(), copyName);
    // The parts of N are read with the program's own reader, because the python script turns a
    // structured name into plain text and its five parts could no longer be told apart.
    const vcard::ReadResult read = vcard::ReadCards(copyCard);
    ASSERT_EQ(read.cards.size(), 1u);
    EXPECT_EQ(read.cards[0].Find(u"N")->Components(),
              (QStringList{u"李"_s, u"雷"_s, u""_s, u""_s, u"(冲突副本)"_s}));
    EXPECT_EQ(Named(dump, u"X-ABLABEL"_s).size(), 3);
    EXPECT_EQ(Named(dump, u"PHOTO"_s).size(), 1);
    // The original stays in the same address book, and two cards there must not share a UID.
    EXPECT_NE(Named(dump, u"UID"_s).value(0)[3].toString(), u"iphone-1"_s);

    // The contacts are checked before each sync, so the second round sees whatever the first one
    // left. A copy that was read back as a new contact or marked again would break the count or
    // the names.
    for (int round = 0; round < 2; ++round) {
        for (SyncDevice* device : {&a, &b}) {
            const auto contacts = device->Contacts();
            ASSERT_EQ(contacts.size(), 2);
            // Both names give ll, the initials of 李雷. If the mark were counted as part of the
            // name, the copy would have further letters.
            EXPECT_EQ(contacts[copyName].kjj, u"ll"_s);
            EXPECT_EQ(contacts[u"李雷"_s].kjj, u"ll"_s);
            const SyncReport again = Synced(*device);
            EXPECT_EQ(again.uploaded + again.changed + again.added + again.conflicts, 0);
        }
    }
    // A change of the copy keeps its mark once.
    SetMobile(a, copyName, u"333"_s);
    EXPECT_EQ(Synced(a).uploaded, 1);
    EXPECT_EQ(Synced(b).changed, 1);
    EXPECT_EQ(b.Contacts()[copyName].sj, u"333"_s);
    // The new number tells the copy from the original. The copy has the mark twice, once in FN and
    // once in the suffix of N; a mark added again on upload would raise the count, and the
    // original must have none.
    for (const QByteArray& card : ServerCards())
        EXPECT_EQ(card.count("冲突副本"), card.contains("333") ? 2 : 0) << card.toStdString();
}

// Columns as the patch meets them one by one: each changed column is read back as typed,
// the rest of the card as it was.
TEST(PatchedCard, EveryColumnReadsBackAsChangedAndTheRestStays)
{
    // A fixed time is handed to each reading of a card, so that results do not depend on the
    // clock.
    const QDateTime added(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    // Reads bytes as the sync would see them. A card that cannot be read or makes no contact gives
    // an empty record, which the check on xm below turns into a failure.
    const auto contactOf = [&](const QByteArray& bytes) {
        const vcard::ReadResult read = vcard::ReadCards(bytes);
        EXPECT_EQ(read.cards.size(), 1u);
        return read.cards.empty()
                   ? ContactRecord{}
                   : ContactFromCard(read.cards.front(), added).value_or(ContactRecord{});
    };
    // The kept line is either one the change must not touch or the rewritten one in its expected
    // form. Rewritten properties have TYPE in upper case, while untouched ones keep the phone's
    // spelling: the postcode case expects item3.ADR;TYPE=HOME, the last case still type=wechat.
    struct Case {
        const char* what;
        std::function<void(ContactRecord&)> change;
        QByteArray kept; // a line the patched card still holds
    };
    const Case cases[] = {
        {"postcode only", [](ContactRecord& r) { r.yb = u"200002"_s; },
         "item3.ADR;TYPE=HOME;TYPE=pref:;;南京路200号;上海;上海;200002;中国"},
        {"address", [](ContactRecord& r) { r.zz = u"北京路1号"_s; }, "item3.X-ABADR:cn"},
        {"department", [](ContactRecord& r) { r.szbm = u"市场部"_s; }, "item1.X-ABLabel:公司总机"},
        {"e-mail", [](ContactRecord& r) { r.yx = u"new@example.org"_s; },
         "item2.EMAIL;TYPE=INTERNET;TYPE=HOME:new@example.org"},
        {"no e-mail", [](ContactRecord& r) { r.yx.clear(); }, "item4.X-ABLabel:_$!<HomePage>!$_"},
        {"birthday",
         [](ContactRecord& r) { r.srdate = QDateTime(QDate(1990, 5, 6), QTime(0, 0), Qt::UTC); },
         "BDAY:1990-05-06"},
        {"name", [](ContactRecord& r) { r.xm = u"韩梅梅"_s; }, "ORG:岚舟科技;研发部;"},
        {"note", [](ContactRecord& r) { r.bz = u"新备注\n"_s + r.bz; }, "NOTE:新备注"},
        {"QQ and age",
         [](ContactRecord& r) {
             r.qq = u"10001"_s;
             r.nl = u"30"_s;
         },
         "X-SOCIALPROFILE;type=wechat:lilei"},
    };
    // Every case on every phone's card reads back as changed; the iPhone's also keeps the
    // line said.
    for (const QByteArray& kept : {kIphone, kAndroid, kVersion4}) {
        const ContactRecord before = contactOf(kept);
        ASSERT_FALSE(before.xm.isEmpty());
        for (const Case& c : cases) {
            SCOPED_TRACE(before.xm.toStdString() + ": " + c.what);
            // Starting from the contact as read means that only the case's own columns differ, so
            // a difference found after patching comes from the change or from the patch itself.
            ContactRecord now = before;
            c.change(now);
            const QByteArray patched = PatchedSyncCardBytes(kept, now, u"uid-1"_s);
            if (kept == kIphone) {
                EXPECT_TRUE(patched.contains(c.kept)) << patched.toStdString();
            }
            // The UID passed in replaces the card's own: iphone-1 becomes uid-1.
            EXPECT_TRUE(patched.contains("UID:uid-1\r\n"));
            ContactRecord back = contactOf(patched);
            // kjj is left out because now still has the value read with the old name, for example
            // after 李雷 has become 韩梅梅.
            for (const ContactTextColumn& column : ContactTextColumns())
                if (column.field != &ContactRecord::kjj) {
                    EXPECT_EQ(back.*column.field, now.*column.field)
                        << QString::fromUtf16(column.name).toStdString() << "\n"
                        << patched.toStdString();
                }
            // The birthday is not among the text columns and is compared by date alone.
            EXPECT_EQ(back.srdate.date(), now.srdate.date());
            // Patching what was patched changes nothing more.
            EXPECT_EQ(contactOf(PatchedSyncCardBytes(patched, now, u"uid-1"_s)).bz, back.bz);
        }
    }
    // A note line the mapping made of a value without a column, taken out by the user,
    // takes that value with it.
    const QByteArray twoMobiles = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:甲\r\n"
                                  "TEL;TYPE=CELL:111\r\nTEL;TYPE=CELL:222\r\nEND:VCARD\r\n";
    ContactRecord one = contactOf(twoMobiles);
    // Without a note line for the second mobile, clearing bz would change nothing and the checks
    // below would prove nothing.
    ASSERT_FALSE(one.bz.isEmpty());
    one.bz.clear();
    const QByteArray withoutSecond = PatchedSyncCardBytes(twoMobiles, one, u"u"_s);
    EXPECT_TRUE(withoutSecond.contains("TEL;TYPE=CELL:111"));
    EXPECT_FALSE(withoutSecond.contains("222")) << withoutSecond.toStdString();
    // A card that makes no contact is written as a new one.
    ContactRecord fresh;
    fresh.xm = u"乙"_s;
    fresh.nl = u"0"_s;
    EXPECT_EQ(PatchedSyncCardBytes("garbage", fresh, u"u"_s), SyncCardBytes(fresh, u"u"_s));
}

// A card written by khard into a folder that vdirsyncer keeps in step with the server: after
// a change of the mobile here, vdirsyncer brings the card back and khard shows everything it
// wrote, with the new mobile.
TEST(KeptCardKhard, AChangeHereKeepsWhatKhardWrote)
{
    // A plain TEST with its own server, since it does not use the fixture and runs against
    // Radicale alone.
    const QString khard = QStandardPaths::findExecutable(u"khard"_s);
    const QString vdirsyncer = QStandardPaths::findExecutable(u"vdirsyncer"_s);
    if (khard.isEmpty() || vdirsyncer.isEmpty())
        GTEST_SKIP() << "khard or vdirsyncer is not installed (apt-get install khard vdirsyncer)";
    tests::DavServer server(tests::DavKind::Radicale);
    if (!server.Start())
        GTEST_SKIP() << server.MissingReason().toStdString();
    // vdirsyncer sends a password in Latin-1 only: alice gets one it can send.
    const QString password = u"s3cret-ascii"_s;
    // Without the -c option htpasswd changes an existing file, so the server must have been
    // started, and its users file made, before this. From here on the syncs use this password and
    // not server.Password().
    ASSERT_EQ(
        QProcess::execute(u"htpasswd"_s, {u"-b"_s, u"-m"_s, server.StorageFolder() + u"/users"_s,
                                          server.User(), password}),
        0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // khard's address book and vdirsyncer's local storage are this same folder; that is how cards
    // get from one to the other.
    const QString folder = dir.filePath(u"book"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"status"_s)));
    // The file is closed when the lambda returns, so its content is on disk before a tool reads
    // it.
    const auto write = [&](const QString& name, const QString& text) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    };
    // With /bin/false as editor, khard cannot stop to wait for someone to type. Jabber must be
    // declared as a private object, or khard would not take that field from new.yaml.
    write(u"khard.conf"_s,
          u"[addressbooks]\n[[book]]\npath = %1\n[general]\n"
          "editor = /bin/false\nmerge_editor = /bin/false\n"
          "[vcard]\npreferred_version = 3.0\nprivate_objects = Jabber,\n"_s.arg(folder));
    // With collections = null the folder and the address book are paired directly. The five values
    // are filled in by one arg call, so a percent sign inside a value is not taken for another
    // placeholder.
    write(u"vdirsyncer.conf"_s,
          u"[general]\nstatus_path = \"%1\"\n\n[pair book]\na = \"local\"\nb = \"server\"\n"
          "collections = null\nconflict_resolution = \"b wins\"\n\n"
          "[storage local]\ntype = \"filesystem\"\npath = \"%2\"\nfileext = \".vcf\"\n\n"
          "[storage server]\ntype = \"carddav\"\nurl = \"%3\"\nusername = \"%4\"\n"
          "password = \"%5\"\n"_s.arg(dir.filePath(u"status"_s), folder,
                                      server.BookUrl().toString(), server.User(), password));
    write(u"new.yaml"_s, u"Formatted name : 赵敏\nFirst name : 敏\nLast name : 赵\n"
                         "Phone :\n    cell : 13911112222\n    home : 010-88889999\n"
                         "Email :\n    home : zhaomin@example.org\n"
                         "Address :\n    home :\n        Street : 南京路200号\n"
                         "        Code : 200001\n        City : 上海\n        Region : 上海\n"
                         "        Country : 中国\n"
                         "Private :\n    Jabber : zhao@jabber.example\nNote : 朋友\n"_s);
    // Runs a tool to its end and returns what it printed. Closing its input makes a prompt meet
    // the end of input instead of waiting. A failure is recorded with the tool's error text, and
    // the test continues.
    const auto run = [&](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        // Both read and write UTF-8 whatever the locale of the test run.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"PYTHONUTF8"_s, u"1"_s);
        environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0)
            << program.toStdString() << " " << arguments.join(u' ').toStdString() << "\n"
            << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    const QStringList khardConf{u"-c"_s, dir.filePath(u"khard.conf"_s)};
    const QStringList vdirConf{u"-c"_s, dir.filePath(u"vdirsyncer.conf"_s)};
    run(khard, khardConf +
                   QStringList{u"new"_s, u"-a"_s, u"book"_s, u"-i"_s, dir.filePath(u"new.yaml"_s)});
    // vdirsyncer refuses to sync a pair that has not been discovered, so this has to come first.
    run(vdirsyncer, vdirConf + QStringList{u"discover"_s});
    run(vdirsyncer, vdirConf + QStringList{u"sync"_s});

    SyncDevice device;
    const SyncReport first = device.Sync(server.BookUrl(), server.User(), password);
    ASSERT_TRUE(first.Ok());
    ASSERT_EQ(first.added, 1);
    // The address is country, region, city and street joined without separators; 上海 appears twice
    // because it is both region and city. The postcode is not part of it.
    ASSERT_EQ(device.Contacts()[u"赵敏"_s].zz, u"中国上海上海南京路200号"_s);
    // The same stamp as in SetMobile, which is a protected member of the fixture and out of reach
    // here.
    const QDateTime now = QDateTime::currentDateTime();
    ASSERT_TRUE(device.Connection().Execute(
        u"update txlsj set sj = ?, time1 = ? where xm = ?"_s,
        {u"13900000000"_s, QDateTime(now.date(), now.time(), Qt::UTC), u"赵敏"_s}));
    const SyncReport up = device.Sync(server.BookUrl(), server.User(), password);
    ASSERT_TRUE(up.Ok());
    EXPECT_EQ(up.uploaded, 1);

    // khard reads only its folder, so the changed card has to be brought down before it is shown.
    run(vdirsyncer, vdirConf + QStringList{u"sync"_s});
    const QString shown =
        run(khard, khardConf + QStringList{u"show"_s, u"--format"_s, u"yaml"_s, u"赵敏"_s});
    // khard's YAML puts quotes around values made of digits alone, so the mobile and the postcode
    // have them and 010-88889999 does not.
    for (const QString& line :
         {u"cell: '13900000000'"_s, u"home: 010-88889999"_s, u"home: zhaomin@example.org"_s,
          u"Street: 南京路200号"_s, u"City: 上海"_s, u"Region: 上海"_s, u"Country: 中国"_s,
          u"Code: '200001'"_s, u"Jabber: zhao@jabber.example"_s, u"Note: 朋友"_s})
        EXPECT_TRUE(shown.contains(line)) << line.toStdString() << "\n" << shown.toStdString();
}

// Runs each TEST_P of the fixture once per server.
INSTANTIATE_TEST_SUITE_P(Servers, KeptCardTest,
                         ::testing::Values(tests::DavKind::Radicale, tests::DavKind::Xandikos),
                         [](const auto& info) {
                             // The names replace the default suffixes 0 and 1. googletest accepts
                             // only letters, digits and underscores here, and the names must
                             // differ.
                             return std::string(
                                 info.param == tests::DavKind::Radicale ? "Radicale" : "Xandikos");
                         });

} // namespace

#include "sync/ContactSync.h"

#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "exchange/ContactCards.h"
#include "store/ContactRecord.h"
#include "store/ContactStore.h"
#include "sync/SyncCard.h"

#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr int kNameWidth = 20;
constexpr int kRetries = 3;
// However slow the server, a pass ends: this long for the listing, and this much more for
// each contact that may go up or card that comes down.
constexpr qint64 kPassBaseMs = 10 * 60 * 1000;
constexpr qint64 kPassPerCardMs = 200;

// Where a card of ours goes in the book's folder: its UID, encoded (a UUID stays as it is).
QString CardHref(const QString& folder, const QString& uid)
{
    return folder + QString::fromLatin1(QUrl::toPercentEncoding(uid)) + u".vcf"_s;
}

// A contact's card on the server, as tbsj keeps it.
struct Link final {
    QString href;
    QByteArray etag;
    QString uid;
    QString state; // digest at the last sync; empty while the first upload is unconfirmed
};

class Pass final {
public:
    Pass(AdoConnection& db, dav::Client& client, const QUrl& book, const ContactSync& owner,
         bool useSyncCollection, int batch)
        : db_(db), client_(client), book_(book), owner_(owner),
          useSyncCollection_(useSyncCollection), batch_(batch)
    {
        rs_.Attach(db_);
    }

    SyncReport Run();

private:
    bool Fail(dav::Failure failure)
    {
        if (report_.Ok())
            report_.failure = failure == dav::Failure::None ? dav::Failure::Other : failure;
        return false;
    }
    bool LocalFail()
    {
        if (report_.Ok())
            report_.error = db_.LastErrorText().isEmpty() ? u"?"_s : db_.LastErrorText();
        return false;
    }
    void Progress(const QString& stage, int done, int total)
    {
        if (owner_.progress)
            owner_.progress(stage, done, total);
    }
    // Whether a deletion in bulk may go ahead: only on the user's yes. It is measured
    // against the cards both sides shared when the pass began, so what other devices added
    // meanwhile (or new contacts here) cannot make a clear of everything look small; and
    // deletions once held stay a question until answered, however the book grows.
    bool Confirmed(MassDeletion::Side side, int count, int total)
    {
        const bool server = side == MassDeletion::Side::Server;
        const bool heldBefore = count > 10 && heldBefore_[server ? 0 : 1];
        if (!heldBefore && !ContactSync::IsMassDeletion(count, std::min(total, shared_)))
            return true;
        const bool yes =
            owner_.confirmMassDeletion && owner_.confirmMassDeletion({side, count, total});
        held_[server ? 0 : 1] = !yes;
        return yes;
    }

    QString Value(const QString& name);
    bool SetValue(const QString& name, const QString& value);
    bool ForThisBook();
    bool Load();
    bool ListRemote(QList<dav::Resource>& changed, QStringList& removed, QByteArray& token,
                    QByteArray& ctag);
    bool Download(const QList<dav::Resource>& listed);
    bool ApplyRemote(const dav::Resource& resource);
    bool ApplyRemovals(const QStringList& removed);
    bool ApplyRemoval(const QString& href);
    void PrepareReconcile(const QStringList& removed);
    bool KeepForUpload(const QStringList& removed);
    bool PushDeletions();
    bool PushChanges();
    QByteArray TokenAfterWrites(const QByteArray& token);

    // Database steps, each whole or not at all.
    bool Transaction(const std::function<bool()>& steps);
    // The card as the server has it goes beside the link (null: the one kept stays).
    bool SaveLink(int id, const Link& link, const QByteArray& card = {});
    // The card kept beside the contact's link; empty when there is none.
    QByteArray KeptCard(int id);
    bool DropLink(int id);
    std::optional<int> InsertLocal(ContactRecord contact);
    bool UpdateLocal(int id, ContactRecord contact);
    // Reads the contact again; true when it is no longer as the pass loaded it (the user
    // changed or deleted it meanwhile, through the program's own connection).
    bool ChangedSinceLoad(int id);

    AdoConnection& db_;
    AdoRecordset rs_;
    dav::Client& client_;
    QUrl book_;
    const ContactSync& owner_;
    bool useSyncCollection_;
    int batch_;
    SyncReport report_;
    bool offersReport_ = false; // the book offers sync-collection
    // A new starting point (a restored backup, or links that no longer fit the server):
    // nothing missing on either side counts as deleted.
    bool reconcile_ = false;
    // Deletions the server made were held: the token stays before them, so the next pass
    // meets them again and asks again instead of applying them unasked.
    bool keepToken_ = false;
    int shared_ = 0; // links when the pass began
    // Deletions held for a yes, on the server's side [0] and on this device's [1]: by an
    // earlier pass (read at the start) and by this one (written at its end).
    bool heldBefore_[2] = {false, false};
    bool held_[2] = {false, false};

    std::map<int, ContactRecord> local_;
    QHash<int, QString> digest_;
    QHash<int, Link> links_;
    QHash<QString, int> byHref_;
    QMultiHash<QString, int> unlinkedByDigest_;
    QHash<int, QByteArray> copyOrigins_; // conflict copies: the card each was made of
    // While reconciling: contacts whose card is gone from its href, by UID, in case the
    // card now lives at another one.
    QHash<QString, int> movedByUid_;
};

QString Pass::Value(const QString& name)
{
    if (!rs_.OpenSql(u"select z from tbzt where mc = ?"_s, {name}) || rs_.RecordCount() < 1)
        return {};
    const QString value = rs_.GetText(0);
    rs_.Close();
    return value;
}

bool Pass::SetValue(const QString& name, const QString& value)
{
    return db_.Execute(u"insert or replace into tbzt (mc, z) values (?, ?)"_s, {name, value});
}

bool Pass::Transaction(const std::function<bool()>& steps)
{
    if (db_.BeginTrans() == 0)
        return LocalFail();
    if (!steps()) {
        LocalFail();
        db_.RollbackTrans();
        return false;
    }
    return db_.CommitTrans() || LocalFail();
}

bool Pass::SaveLink(int id, const Link& link, const QByteArray& card)
{
    return db_.Execute(u"insert or replace into tbsj (编号, href, etag, uid, zt, mp) values "
                       u"(?, ?, ?, ?, ?, coalesce(?, (select mp from tbsj where 编号 = ?)))"_s,
                       {id, link.href, QString::fromUtf8(link.etag), link.uid, link.state,
                        card.isEmpty() ? QVariant() : QVariant(card), id});
}

QByteArray Pass::KeptCard(int id)
{
    if (!rs_.OpenSql(u"select mp from tbsj where 编号 = ?"_s, {id}) || rs_.RecordCount() < 1)
        return {};
    const QByteArray card = rs_.GetBytes(0);
    rs_.Close();
    return card;
}

bool Pass::DropLink(int id)
{
    return db_.Execute(u"delete from tbsj where 编号 = ?"_s, {id});
}

std::optional<int> Pass::InsertLocal(ContactRecord contact)
{
    contact.nl = AgeForStorage(contact.nl);
    if (!InsertContact(db_, contact) || !rs_.OpenSql(u"select last_insert_rowid()"_s) ||
        rs_.RecordCount() < 1)
        return std::nullopt;
    contact.编号 = rs_.GetInteger(0);
    rs_.Close();
    local_[contact.编号] = contact;
    digest_[contact.编号] = ContactDigest(contact);
    return contact.编号;
}

bool Pass::UpdateLocal(int id, ContactRecord contact)
{
    contact.编号 = id;
    contact.nl = AgeForStorage(contact.nl);
    contact.time = local_[id].time;
    if (!UpdateContact(db_, contact))
        return false;
    local_[id] = contact;
    digest_[id] = ContactDigest(contact);
    return true;
}

bool Pass::ChangedSinceLoad(int id)
{
    const QString loaded = digest_.value(id);
    if (!OpenContact(rs_, id)) {
        rs_.Close();
        local_.erase(id);
        digest_.remove(id);
        return true;
    }
    ContactRecord now = ReadContactRecord(rs_);
    rs_.Close();
    const QString digest = ContactDigest(now);
    local_[id] = std::move(now);
    digest_[id] = digest;
    return digest != loaded;
}

bool Pass::ForThisBook()
{
    // A sync with another address book starts from nothing: the links belong to the old one.
    const QString book = book_.toString();
    if (Value(u"book"_s) == book)
        return true;
    return Transaction([&] {
        return db_.Execute(u"delete from tbsj; delete from tbzt"_s) && SetValue(u"book"_s, book);
    });
}

bool Pass::Load()
{
    if (!rs_.OpenSql(u"select * from txlsj"_s))
        return LocalFail();
    for (int row = 0, rows = rs_.RecordCount(); row < rows; ++row, rs_.MoveNext()) {
        ContactRecord r = ReadContactRecord(rs_);
        digest_[r.编号] = ContactDigest(r);
        local_[r.编号] = std::move(r);
    }
    if (!rs_.OpenSql(u"select 编号, href, etag, uid, zt from tbsj"_s))
        return LocalFail();
    for (int row = 0, rows = rs_.RecordCount(); row < rows; ++row, rs_.MoveNext()) {
        const int id = rs_.GetInteger(0);
        links_[id] = Link{rs_.GetText(1), rs_.GetText(2).toUtf8(), rs_.GetText(3), rs_.GetText(4)};
        byHref_[links_[id].href] = id;
    }
    rs_.Close();
    reconcile_ = Value(u"reconcile"_s) == u"1";
    // A link outside the book (taken from a server's answer before hrefs were checked)
    // would stop every pass at its first write there. It moves into the book under its
    // UID, and this pass meets the contact's card again by UID or content, as after a
    // restore, so nothing is doubled and nothing is written outside.
    QList<int> outside;
    for (auto it = links_.cbegin(); it != links_.cend(); ++it) {
        if (!dav::Client::InBook(book_, it->href))
            outside << it.key();
    }
    if (!outside.isEmpty()) {
        const QString folder = book_.path(QUrl::FullyEncoded);
        for (const int id : outside) {
            Link& link = links_[id];
            byHref_.remove(link.href);
            if (link.uid.isEmpty())
                link.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            link.href = CardHref(folder, link.uid);
            link.etag.clear();
            byHref_[link.href] = id;
        }
        if (!Transaction([&] {
                for (const int id : outside) {
                    if (!db_.Execute(
                            u"update tbsj set href = ?, etag = '', uid = ? where 编号 = ?"_s,
                            {links_[id].href, links_[id].uid, id}))
                        return false;
                }
                return true;
            }))
            return false;
        reconcile_ = true;
    }
    for (const auto& [id, contact] : local_) {
        if (!links_.contains(id))
            unlinkedByDigest_.insert(digest_[id], id);
    }
    return true;
}

bool Pass::ListRemote(QList<dav::Resource>& changed, QStringList& removed, QByteArray& token,
                      QByteArray& ctag)
{
    const QByteArray oldToken = reconcile_ ? QByteArray() : Value(u"token"_s).toUtf8();
    // A book known to offer sync-collection is asked at once: the PROPFIND of its state
    // costs a server of many cards as much as the report itself.
    bool syncCollection = useSyncCollection_ && !oldToken.isEmpty() && Value(u"report"_s) == u"1";
    if (!syncCollection) {
        const auto state = client_.State(book_);
        if (!state)
            return Fail(client_.LastFailure());
        ctag = state->ctag;
        syncCollection = useSyncCollection_ && state->syncCollection;
        offersReport_ = state->syncCollection;
    } else {
        ctag = Value(u"ctag"_s).toUtf8();
        offersReport_ = true;
    }
    bool complete = false;  // the listing names every card, so what it lacks is gone
    bool forgotten = false; // the server no longer knew the token
    if (syncCollection) {
        auto changes = client_.SyncCollection(book_, oldToken);
        if (!changes && !oldToken.isEmpty() &&
            (client_.LastFailure() == dav::Failure::Forbidden ||
             client_.LastFailure() == dav::Failure::Other ||
             client_.LastFailure() == dav::Failure::PreconditionFailed ||
             client_.LastFailure() == dav::Failure::ServerError)) {
            // The server forgot the token (RFC 6578 valid-sync-token; xandikos answers 500):
            // list everything.
            changes = client_.SyncCollection(book_, {});
            complete = forgotten = true;
        }
        if (!changes)
            return Fail(client_.LastFailure());
        complete = complete || oldToken.isEmpty();
        changed = changes->changed;
        removed = changes->removed;
        token = changes->syncToken;
    } else {
        if (!reconcile_ && !ctag.isEmpty() && ctag == Value(u"ctag"_s).toUtf8())
            return true;
        const auto listed = client_.ListEtags(book_);
        if (!listed)
            return Fail(client_.LastFailure());
        changed = *listed;
        complete = true;
    }
    if (complete) {
        QSet<QString> present;
        for (const dav::Resource& r : changed)
            present.insert(r.href);
        for (auto it = byHref_.cbegin(); it != byHref_.cend(); ++it) {
            if (!present.contains(it.key()))
                removed << it.key();
        }
        // A server that forgot our token while most of our cards are gone from it is not
        // the book these links were made with (a server set up again, a book made anew):
        // start again from here rather than delete the contacts it lacks. Kept in tbzt
        // until a pass completes, so a pass broken off goes on reconciling.
        if (forgotten && !reconcile_ &&
            ContactSync::IsMassDeletion(int(removed.size()), int(byHref_.size()))) {
            if (!SetValue(u"reconcile"_s, u"1"_s))
                return LocalFail();
            reconcile_ = true;
        }
        removed.removeDuplicates(); // a server may name a card it removed besides
    }
    // What we already hold needs no download; while reconciling, a card whose contact is
    // gone here comes down again.
    changed.removeIf([&](const dav::Resource& r) {
        const auto id = byHref_.constFind(r.href);
        return id != byHref_.cend() && links_[*id].etag == r.etag && !r.etag.isEmpty() &&
               !links_[*id].state.isEmpty() && (!reconcile_ || local_.contains(*id));
    });
    return true;
}

bool Pass::Download(const QList<dav::Resource>& listed)
{
    if (!client_.PassDeadline().isForever())
        client_.SetPassDeadline(client_.PassDeadline() + listed.size() * kPassPerCardMs);
    for (qsizetype from = 0; from < listed.size(); from += batch_) {
        Progress(u"下载"_s, int(from), int(listed.size()));
        QStringList hrefs;
        for (qsizetype i = from; i < std::min(listed.size(), from + batch_); ++i)
            hrefs << listed[i].href;
        const auto cards = client_.Multiget(book_, hrefs, &report_.skipped);
        if (!cards)
            return Fail(client_.LastFailure());
        // One transaction per batch: one disk sync for a hundred cards.
        if (!Transaction([&] {
                for (const dav::Resource& card : *cards) {
                    if (!ApplyRemote(card))
                        return false;
                }
                return true;
            }))
            return false;
    }
    return true;
}

// Inside a transaction.
bool Pass::ApplyRemote(const dav::Resource& resource)
{
    const auto read = ReadSyncCard(resource.card);
    if (!read)
        return true; // a card that makes no contact stays on the server, untouched
    const QString remoteDigest = ContactDigest(read->contact);
    const QString uid = read->uid.isEmpty() ? resource.href : read->uid;
    Link link{resource.href, resource.etag, uid, remoteDigest};
    ContactRecord incoming = read->contact;
    const QDateTime now = QDateTime::currentDateTime();
    incoming.time1 = read->revision.isValid() ? WallClock(read->revision)
                                              : QDateTime(now.date(), now.time(), Qt::UTC);

    const auto linked = byHref_.constFind(resource.href);
    if (linked == byHref_.cend()) {
        if (const auto moved = movedByUid_.constFind(uid); moved != movedByUid_.cend()) {
            // Our card under another href (another client wrote it there): the link moves
            // and the card is settled against it as against its old place.
            const int id = *moved;
            movedByUid_.erase(moved);
            unlinkedByDigest_.remove(digest_[id], id);
            byHref_.remove(links_[id].href);
            links_[id].href = resource.href;
            byHref_[resource.href] = id;
            return ApplyRemote(resource);
        }
        // A card equal to a contact not yet on the server is that contact (two devices
        // that held the same book before their first sync).
        const auto same = unlinkedByDigest_.constFind(remoteDigest);
        int id = 0;
        if (same != unlinkedByDigest_.cend()) {
            id = *same;
            unlinkedByDigest_.remove(remoteDigest, id);
            if (const auto old = links_.constFind(id); old != links_.cend()) {
                // A contact whose card was gone from its href, reconciling.
                movedByUid_.remove(old->uid);
                byHref_.remove(old->href);
            }
        } else {
            const auto inserted = InsertLocal(incoming);
            if (!inserted)
                return false;
            id = *inserted;
            ++report_.added;
        }
        links_[id] = link;
        byHref_[link.href] = id;
        return SaveLink(id, link, resource.card);
    }

    const int id = *linked;
    Link& known = links_[id];
    if (reconcile_ && known.uid != uid) {
        // The href holds another card now: the contact goes up as a new card and this
        // card is met as any other.
        if (!DropLink(id))
            return false;
        byHref_.remove(known.href);
        links_.remove(id);
        if (local_.contains(id))
            unlinkedByDigest_.insert(digest_[id], id);
        return ApplyRemote(resource);
    }
    if (!local_.contains(id)) {
        if (known.state.isEmpty() && !reconcile_) {
            // Our own upload whose answer was lost; the contact was deleted since.
            known.etag = resource.etag;
            return SaveLink(id, known);
        }
        // Deleted here, changed there: the change wins and the contact comes back.
        const auto inserted = InsertLocal(incoming);
        if (!inserted || !DropLink(id))
            return false;
        links_.remove(id);
        links_[*inserted] = link;
        byHref_[link.href] = *inserted;
        ++report_.added;
        return SaveLink(*inserted, link, resource.card);
    }

    // The user may have saved this contact since the pass loaded it: the decision below
    // is made on the row as it is now, inside this transaction.
    if (ChangedSinceLoad(id) && !local_.contains(id))
        return ApplyRemote(resource);
    const QString& localDigest = digest_[id];
    if (localDigest == remoteDigest) {
        known = link;
        return SaveLink(id, known, resource.card);
    }
    if (known.state.isEmpty() && read->uid == known.uid) {
        // Our own first upload, whose answer was lost; the contact changed since.
        known.etag = resource.etag;
        known.state = u"-"_s;
        return SaveLink(id, known, resource.card);
    }
    if (remoteDigest == known.state) {
        // Only ours changed (the card was rewritten as it was, or moved): ours goes up.
        known.etag = resource.etag;
        return SaveLink(id, known, resource.card);
    }
    if (localDigest == known.state) {
        if (!UpdateLocal(id, incoming))
            return false;
        known = link;
        ++report_.changed;
        return SaveLink(id, known, resource.card);
    }

    // Changed on both sides: the later change stays, the other becomes a copy.
    ++report_.conflicts;
    const ContactRecord mine = local_[id];
    const QDateTime localMoment = ContactChangeMoment(mine);
    const bool remoteLater =
        read->revision.isValid() && (!localMoment.isValid() || read->revision > localMoment);
    ContactRecord copy = remoteLater ? mine : incoming;
    copy.xm = ContactSync::ConflictCopyName(copy.xm);
    copy.kjj = NameInitials(copy.xm);
    copy.time = QDateTime(now.date(), now.time(), Qt::UTC);
    const auto copied = InsertLocal(copy);
    if (!copied)
        return false;
    unlinkedByDigest_.insert(digest_[*copied], *copied);
    // The copy goes up as the card it was, marked, so nothing of the phone's is lost.
    const QByteArray origin = remoteLater ? KeptCard(id) : resource.card;
    if (!origin.isEmpty())
        copyOrigins_[*copied] = origin;
    if (remoteLater) {
        if (!UpdateLocal(id, incoming))
            return false;
        known = link;
    } else {
        // Ours goes up over the server's version, under its ETag, as a change of that card.
        known.etag = resource.etag;
        if (known.state.isEmpty())
            known.state = u"-"_s;
    }
    return SaveLink(id, known, resource.card);
}

bool Pass::ApplyRemovals(const QStringList& removed)
{
    // The contacts these removals would delete here: linked and unchanged since.
    QSet<QString> deleting;
    for (const QString& href : removed) {
        const auto linked = byHref_.constFind(href);
        if (linked != byHref_.cend() && local_.contains(*linked) &&
            digest_[*linked] == links_[*linked].state)
            deleting.insert(href);
    }
    const bool hold =
        !Confirmed(MassDeletion::Side::Device, int(deleting.size()), int(local_.size()));
    for (const QString& href : removed) {
        if (hold && deleting.contains(href)) {
            ++report_.heldDeletions;
            keepToken_ = true;
        } else if (!ApplyRemoval(href)) {
            return false;
        }
    }
    return true;
}

void Pass::PrepareReconcile(const QStringList& removed)
{
    // A contact whose card is missing may meet it at another href, by UID or as an equal.
    for (const QString& href : removed) {
        const int id = byHref_.value(href);
        if (!local_.contains(id))
            continue;
        movedByUid_.insert(links_[id].uid, id);
        unlinkedByDigest_.insert(digest_[id], id);
    }
}

bool Pass::KeepForUpload(const QStringList& removed)
{
    // Reconciling, a card missing on the server is no deletion: the contact goes up again
    // under its UID and href (as a first upload, so a card now there is not overwritten).
    QList<std::pair<int, Link>> again;
    QList<int> dropped;
    for (const QString& href : removed) {
        const auto linked = byHref_.constFind(href);
        if (linked == byHref_.cend())
            continue; // met again elsewhere
        const Link& known = links_[*linked];
        if (local_.contains(*linked))
            again.append({*linked, Link{known.href, {}, known.uid, {}}});
        else
            dropped << *linked;
    }
    if (!Transaction([&] {
            for (const auto& [id, link] : again) {
                if (!SaveLink(id, link))
                    return false;
            }
            for (const int id : dropped) {
                if (!DropLink(id))
                    return false;
            }
            return true;
        }))
        return false;
    for (const auto& [id, link] : again) {
        links_[id] = link;
        unlinkedByDigest_.remove(digest_[id], id);
    }
    for (const int id : dropped) {
        byHref_.remove(links_[id].href);
        links_.remove(id);
    }
    movedByUid_.clear();
    return true;
}

bool Pass::ApplyRemoval(const QString& href)
{
    const auto linked = byHref_.constFind(href);
    if (linked == byHref_.cend())
        return true;
    const int id = *linked;
    const Link known = links_[id];
    bool unchanged = false;
    return Transaction([&] {
               unchanged =
                   local_.contains(id) && !ChangedSinceLoad(id) && digest_[id] == known.state;
               // Deleted there, changed here: the change wins and goes up as a new card.
               if (unchanged && !DeleteContact(db_, id))
                   return false;
               return DropLink(id);
           }) &&
           [&] {
               if (unchanged) {
                   local_.erase(id);
                   ++report_.removed;
               } else if (local_.contains(id)) {
                   unlinkedByDigest_.insert(digest_[id], id);
               }
               links_.remove(id);
               byHref_.remove(href);
               return true;
           }();
}

bool Pass::PushDeletions()
{
    QList<int> gone;
    for (auto it = links_.cbegin(); it != links_.cend(); ++it) {
        if (!local_.contains(it.key()))
            gone << it.key();
    }
    // Held, they stay as links without a contact, so the next pass asks again.
    if (!Confirmed(MassDeletion::Side::Server, int(gone.size()), int(links_.size()))) {
        report_.heldDeletions += int(gone.size());
        return true;
    }
    int done = 0;
    for (const int id : gone) {
        Progress(u"删除"_s, done++, int(gone.size()));
        const Link known = links_[id];
        dav::Reply reply = client_.Delete(book_, known.href, known.etag);
        if (reply.failure == dav::Failure::PreconditionFailed) {
            // Changed on the server since: the change wins and comes down again.
            const auto cards = client_.Multiget(book_, {known.href});
            if (!cards)
                return Fail(client_.LastFailure());
            if (!Transaction([&] {
                    for (const dav::Resource& card : *cards) {
                        if (!ApplyRemote(card))
                            return false;
                    }
                    return true;
                }))
                return false;
            if (!cards->isEmpty())
                continue;
            reply.failure = dav::Failure::NotFound;
        }
        if (reply.failure != dav::Failure::None && reply.failure != dav::Failure::NotFound)
            return Fail(reply.failure);
        if (!DropLink(id))
            return LocalFail();
        links_.remove(id);
        byHref_.remove(known.href);
        ++report_.deletedOnServer;
    }
    return true;
}

bool Pass::PushChanges()
{
    const QString folder = book_.path(QUrl::FullyEncoded);
    for (int attempt = 0; attempt < kRetries; ++attempt) {
        // New contacts are linked to their card before it is written, so a pass broken
        // off after the write finds the card is its own (the same UID) and makes no second.
        QList<int> pending;
        QList<std::pair<int, Link>> fresh;
        for (const auto& [id, contact] : local_) {
            const auto found = links_.constFind(id);
            if (found == links_.cend()) {
                // A random UID: one made from the 编号 and the creation time could meet
                // the same one from another device, which the server refuses.
                const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
                fresh.append({id, Link{CardHref(folder, uid), {}, uid, {}}});
                pending << id;
            } else if (found->state.isEmpty() || found->state != digest_[id]) {
                pending << id;
            }
        }
        if (!fresh.isEmpty() && !Transaction([&] {
                for (const auto& [id, link] : fresh) {
                    if (!SaveLink(id, link, copyOrigins_.value(id)))
                        return false;
                }
                return true;
            }))
            return false;
        for (const auto& [id, link] : fresh) {
            links_[id] = link;
            byHref_[link.href] = id;
            unlinkedByDigest_.remove(digest_[id], id);
        }
        if (pending.isEmpty())
            return true;

        QList<dav::Resource> reread; // answered 412: the server holds another version
        for (qsizetype from = 0; from < pending.size(); from += batch_) {
            Progress(u"上传"_s, int(from), int(pending.size()));
            QList<dav::Client::PutItem> items;
            const qsizetype to = std::min(pending.size(), from + batch_);
            for (qsizetype i = from; i < to; ++i) {
                const Link& link = links_[pending[i]];
                const QByteArray etag = link.state.isEmpty() ? QByteArray() : link.etag;
                // A card the server gave keeps what only the phones know; only the changed
                // columns are written into it.
                const QByteArray kept = KeptCard(pending[i]);
                items.append({link.href,
                              kept.isEmpty()
                                  ? SyncCardBytes(local_[pending[i]], link.uid)
                                  : PatchedSyncCardBytes(kept, local_[pending[i]], link.uid),
                              etag});
            }
            const QList<dav::Reply> replies = client_.PutAll(book_, items);
            dav::Failure failure = dav::Failure::None;
            if (!Transaction([&] {
                    for (qsizetype i = 0; i < replies.size(); ++i) {
                        const int id = pending[from + i];
                        Link& link = links_[id];
                        if (replies[i].Ok()) {
                            link.etag = replies[i].etag;
                            link.state = digest_[id];
                            ++report_.uploaded;
                            if (!SaveLink(id, link, items[i].card))
                                return false;
                        } else if (replies[i].failure == dav::Failure::PreconditionFailed) {
                            reread.append({link.href, {}, {}});
                        } else if (failure == dav::Failure::None) {
                            failure = replies[i].failure;
                        }
                    }
                    return true;
                }))
                return false;
            if (failure != dav::Failure::None)
                return Fail(failure);
        }
        if (reread.isEmpty())
            return true;
        // Read the server's version and settle as a download would, then write again.
        if (!Download(reread))
            return false;
    }
    return Fail(dav::Failure::PreconditionFailed);
}

QByteArray Pass::TokenAfterWrites(const QByteArray& token)
{
    // Our writes moved the book past the token listed before them, and a server whose
    // tokens follow the content (Radicale, xandikos) gives that token again once another
    // device undoes them: the changes since it would never show. The newer token is kept
    // when every change since is our own; else the next pass lists the whole book.
    if (token.isEmpty())
        return {};
    const auto after = client_.SyncCollection(book_, token);
    if (!after)
        return {};
    for (const QString& href : after->removed) {
        if (byHref_.contains(href))
            return {};
    }
    for (const dav::Resource& r : after->changed) {
        const auto id = byHref_.constFind(r.href);
        if (id == byHref_.cend() || r.etag.isEmpty() || links_[*id].etag != r.etag)
            return {};
    }
    return after->syncToken;
}

SyncReport Pass::Run()
{
    if (!ForThisBook() || !Load())
        return report_;
    shared_ = int(links_.size());
    heldBefore_[0] = Value(u"held server"_s) == u"1";
    heldBefore_[1] = Value(u"held device"_s) == u"1";
    client_.SetPassDeadline(QDeadlineTimer(kPassBaseMs + qint64(local_.size()) * kPassPerCardMs));
    QList<dav::Resource> changed;
    QStringList removed;
    QByteArray token, ctag;
    if (!ListRemote(changed, removed, token, ctag))
        return report_;
    if (reconcile_)
        PrepareReconcile(removed);
    if (!Download(changed))
        return report_;
    if (reconcile_ ? !KeepForUpload(removed) : !ApplyRemovals(removed))
        return report_;
    if (owner_.beforeUpload)
        owner_.beforeUpload();
    if ((!reconcile_ && !PushDeletions()) || !PushChanges())
        return report_;
    if (report_.uploaded + report_.deletedOnServer > 0 && !keepToken_) {
        // The same holds for a ctag: after our writes only a listing tells.
        token = TokenAfterWrites(token);
        ctag.clear();
    }
    if (!Transaction([&] {
            return (keepToken_ || (SetValue(u"token"_s, QString::fromUtf8(token)) &&
                                   SetValue(u"ctag"_s, QString::fromUtf8(ctag)))) &&
                   SetValue(u"report"_s, offersReport_ ? u"1"_s : u"0"_s) &&
                   SetValue(u"held server"_s, held_[0] ? u"1"_s : u"0"_s) &&
                   SetValue(u"held device"_s, held_[1] ? u"1"_s : u"0"_s) &&
                   db_.Execute(u"delete from tbzt where mc = 'reconcile'"_s);
        }))
        return report_;
    Progress(u"完成"_s, 1, 1);
    return report_;
}

} // namespace

ContactSync::ContactSync(AdoConnection& database, dav::Client& client, const QUrl& book)
    : db_(database), client_(client), book_(book)
{}

SyncReport ContactSync::Run()
{
    Pass pass(db_, client_, book_, *this, useSyncCollection_, batch_);
    return pass.Run();
}

QString ContactSync::ConflictCopyName(const QString& name)
{
    // A copy of a copy is not marked twice.
    if (name.endsWith(ConflictMark()))
        return name;
    const QString suffix = ConflictMark();
    // Widths count characters, not UTF-16 units.
    const qsizetype room = kNameWidth - StoredLength(suffix);
    QString cut = name;
    while (StoredLength(cut) > room)
        cut.chop(cut.back().isLowSurrogate() ? 2 : 1);
    return cut + suffix;
}

bool ContactSync::IsMassDeletion(int count, int total)
{
    return count > 10 && count * 4 > total;
}

bool ForgetSyncLinks(AdoConnection& database)
{
    return database.Execute(u"delete from tbsj; delete from tbzt where mc <> 'book'"_s);
}

bool MarkForReconcile(AdoConnection& database)
{
    return database.Execute(u"delete from tbzt where mc in ('token', 'ctag'); "
                            "insert or replace into tbzt (mc, z) values ('reconcile', '1')"_s);
}

/*
 * Converts contacts to vCard bytes and back for the sync, and digests a contact's content for
 * comparison. Contact times carry local clock digits labelled as UTC, while REV holds a true UTC
 * moment. ContactChangeMoment goes from the first form to the second, and WallClock goes back.
 */
#include "sync/SyncCard.h"

#include "contacts/ContactCards.h"
#include "contacts/ContactStore.h"
#include "vcard/VCard.h"

#include <QCryptographicHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool Dated(const QDateTime& value)
{
    return value.isValid() && value.date().year() >= 1900;
}

QDateTime ParseRevision(const QString& text)
{
    const QString t = text.trimmed();
    for (const QString& form :
         {u"yyyyMMdd'T'HHmmss'Z'"_s, u"yyyy-MM-dd'T'HH:mm:ss'Z'"_s, u"yyyyMMdd'T'HHmmss"_s,
          u"yyyy-MM-dd'T'HH:mm:ss"_s, u"yyyy-MM-dd"_s, u"yyyyMMdd"_s}) {
        QDateTime moment = QDateTime::fromString(t, form);
        if (moment.isValid()) {
            // Relabels without shifting: 20240102T030405Z stays 03:04:05. Forms without a Z are
            // taken as UTC as well.
            moment.setTimeSpec(Qt::UTC);
            return moment;
        }
    }
    // With an offset, fractions or other ISO 8601 forms.
    QDateTime moment = QDateTime::fromString(t, Qt::ISODateWithMs);
    return moment.isValid() ? moment.toUTC() : QDateTime();
}

} // namespace

QDateTime ContactChangeMoment(const ContactRecord& contact)
{
    // A time1 that is invalid or before 1900 counts as unset, and time stands in for it.
    const QDateTime& wall = Dated(contact.time1) ? contact.time1 : contact.time;
    if (!Dated(wall))
        return {};
    // Rereads the digits as local time, then converts: at UTC+8 a stored 20:00 becomes 12:00 UTC.
    return QDateTime(wall.date(), wall.time()).toUTC();
}

QDateTime WallClock(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QByteArray SyncCardBytes(const ContactRecord& contact, const QString& uid)
{
    vcard::Card card = CardFromContact(contact);
    // Removed first so that the card ends up with one UID, the caller's, and at most one REV.
    std::erase_if(card.properties,
                  [](const vcard::Property& p) { return p.name == u"UID" || p.name == u"REV"; });
    card.Add(u"UID"_s).SetText(uid);
    const QDateTime changed = ContactChangeMoment(contact);
    if (changed.isValid())
        card.Add(u"REV"_s).SetText(changed.toString(u"yyyyMMdd'T'HHmmss'Z'"_s));
    return vcard::WriteCard(card);
}

std::optional<SyncCard> ReadSyncCard(const QByteArray& bytes)
{
    const vcard::ReadResult read = vcard::ReadCards(bytes);
    if (read.cards.empty())
        return std::nullopt;
    // Further cards in the same bytes are ignored.
    const vcard::Card& card = read.cards.front();
    const QDateTime now = QDateTime::currentDateTime();
    auto contact = ContactFromCard(card, QDateTime(now.date(), now.time(), Qt::UTC));
    if (!contact)
        return std::nullopt;
    SyncCard result{*contact, {}, {}};
    if (const vcard::Property* uid = card.Find(u"UID"))
        result.uid = uid->Text().trimmed();
    if (const vcard::Property* rev = card.Find(u"REV"))
        result.revision = ParseRevision(rev->Text());
    return result;
}

QString ContactDigest(const ContactRecord& contact)
{
    QByteArray bytes;
    for (const ContactTextColumn& column : ContactTextColumns()) {
        // A change to this field alone leaves the digest as it was.
        if (column.field == &ContactRecord::kjj)
            continue;
        const QString& value = contact.*column.field;
        bytes += (column.field == &ContactRecord::nl ? AgeForStorage(value) : value).toUtf8();
        // The separator keeps neighbouring values apart: "ab", "c" and "a", "bc" would otherwise
        // digest alike.
        bytes += '\x1f';
    }
    // Only the day counts, not the time of day; an unset date adds nothing.
    if (Dated(contact.srdate))
        bytes += contact.srdate.date().toString(Qt::ISODate).toLatin1();
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

/*
 * Builds the vCard bytes a contact travels in, reads such bytes back into a record, and hashes a
 * record for comparison. A fresh card comes from the record alone. A patched card starts from the
 * kept bytes: they are read into a "before" record, compared column by column with the contact as
 * it is now, and the properties behind unchanged columns keep their source bytes. CardPatch does
 * this on a list of items, so Run, which edits or drops items, has to come before Bytes, which
 * writes them out. Both routes take UID and REV from SetIdentity, and patching falls back to a
 * fresh card when the kept bytes give no contact.
 */
#include "sync/SyncCard.h"

#include "exchange/ContactCards.h"
#include "store/ContactStore.h"
#include "vcard/VCard.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Years before 1900 count as no date, like an invalid value: 1899-12-31 gives false, 1900-01-01
// gives true.
bool Dated(const QDateTime& value)
{
    return value.isValid() && value.date().year() >= 1900;
}

// The first form that fits the whole text wins; a text that fits none of them, nor ISO 8601, gives
// an invalid moment. A date alone means midnight UTC.
QDateTime ParseRevision(const QString& text)
{
    const QString t = text.trimmed();
    for (const QString& form :
         {u"yyyyMMdd'T'HHmmss'Z'"_s, u"yyyy-MM-dd'T'HH:mm:ss'Z'"_s, u"yyyyMMdd'T'HHmmss"_s,
          u"yyyy-MM-dd'T'HH:mm:ss"_s, u"yyyy-MM-dd"_s, u"yyyyMMdd"_s}) {
        QDateTime moment = QDateTime::fromString(t, form);
        if (moment.isValid()) {
            // T and Z are quoted in the forms, so they are plain text and the parsed value comes
            // out as local time. Relabelling keeps the digits, so 10:15 stays 10:15 UTC, where a
            // conversion would shift it by the local offset.
            moment.setTimeSpec(Qt::UTC);
            return moment;
        }
    }
    // With an offset, fractions or other ISO 8601 forms.
    QDateTime moment = QDateTime::fromString(t, Qt::ISODateWithMs);
    // Here a given offset counts, so a real conversion is needed: 20:15+08:00 becomes 12:15 UTC.
    return moment.isValid() ? moment.toUTC() : QDateTime();
}

} // namespace

QDateTime ContactChangeMoment(const ContactRecord& contact)
{
    const QDateTime& wall = Dated(contact.time1) ? contact.time1 : contact.time;
    if (!Dated(wall))
        return {};
    // Rebuilding from date and time drops whatever time zone the stored value is labelled with and
    // reads its digits as local time. At UTC+8 a stored 18:00 becomes 10:00 UTC.
    return QDateTime(wall.date(), wall.time()).toUTC();
}

QDateTime WallClock(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    // The reverse of ContactChangeMoment: at UTC+8, 10:00 UTC becomes 18:00, labelled UTC so that
    // the digits are not shifted again when the value is handled as UTC.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

namespace {

// UID and REV as the sync writes them, at the end of the card.
void SetIdentity(vcard::Card& card, const ContactRecord& contact, const QString& uid)
{
    // Old ones go first, so the card ends up with one UID and at most one REV. A contact without a
    // dated change gets no REV at all.
    std::erase_if(card.properties,
                  [](const vcard::Property& p) { return p.name == u"UID" || p.name == u"REV"; });
    card.Add(u"UID"_s).SetText(uid);
    const QDateTime changed = ContactChangeMoment(contact);
    if (changed.isValid())
        card.Add(u"REV"_s).SetText(changed.toString(u"yyyyMMdd'T'HHmmss'Z'"_s));
}

} // namespace

QByteArray SyncCardBytes(const ContactRecord& contact, const QString& uid)
{
    vcard::Card card = CardFromContact(contact);
    SetIdentity(card, contact, uid);
    return vcard::WriteCard(card);
}

std::optional<SyncCard> ReadSyncCard(const QByteArray& bytes)
{
    const vcard::ReadResult read = vcard::ReadCards(bytes);
    if (read.cards.empty())
        return std::nullopt;
    const vcard::Card& card = read.cards.front();
    const QDateTime now = QDateTime::currentDateTime();
    // The time handed over is the local clock's digits labelled UTC, the same form WallClock
    // returns.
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
        if (column.field == &ContactRecord::kjj)
            continue;
        const QString& value = contact.*column.field;
        // The age is hashed in its stored form, so spellings that are stored alike do not make two
        // contacts differ.
        bytes += (column.field == &ContactRecord::nl ? AgeForStorage(value) : value).toUtf8();
        // The separator keeps column borders in the hash: "ab" followed by an empty column differs
        // from "a" followed by "b". The order of ContactTextColumns enters the digest too, so
        // reordering the columns changes every digest.
        bytes += '\x1f';
    }
    // Only the day counts; a birthday that is not Dated adds nothing, whatever its raw value.
    if (Dated(contact.srdate))
        bytes += contact.srdate.date().toString(Qt::ISODate).toLatin1();
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

namespace {

using Field = QString ContactRecord::*;

// Columns that one property carries together (an address and its postcode, a company and
// its department); every other text column is a slot of its own, and so is the birthday.
struct Slot final {
    // Empty for the birthday slot, which is compared through srdate instead.
    std::vector<Field> fields;
    bool birthday = false;
};

// The two pairs and the birthday come first, then one slot for each remaining column. The name xm
// and the note bz are left out because PatchName and PatchNote handle them, and kjj gets no slot.
std::vector<Slot> PatchSlots()
{
    using R = ContactRecord;
    std::vector<Slot> slots{{{&R::zz, &R::yb}}, {{&R::gsmc, &R::szbm}}, {{}, true}};
    for (const ContactTextColumn& column : ContactTextColumns()) {
        const Field f = column.field;
        if (f != &R::xm && f != &R::kjj && f != &R::bz && f != &R::zz && f != &R::yb &&
            f != &R::gsmc && f != &R::szbm)
            slots.push_back({{f}});
    }
    return slots;
}

QString Compared(const ContactRecord& r, Field f)
{
    return f == &ContactRecord::nl ? AgeForStorage(r.*f) : r.*f;
}

// Whether the column holds a value: an age of "0" is none.
bool Given(const ContactRecord& r, Field f)
{
    return f == &ContactRecord::nl ? !AgeForDisplay(r.*f).isEmpty() : !(r.*f).isEmpty();
}

// Two missing birthdays are the same, a missing and a given one are not, and the time of day is
// ignored.
bool SameBirthday(const QDateTime& a, const QDateTime& b)
{
    return Dated(a) == Dated(b) && (!Dated(a) || a.date() == b.date());
}

// Properties the patch never reads for a column: the name (handled on its own), the note,
// the sync's own and what the mapping leaves aside.
bool ColumnCandidate(const vcard::Property& p)
{
    static const QStringList kNot{
        u"FN"_s,  u"N"_s,         u"NOTE"_s,        u"UID"_s,
        u"REV"_s, u"X-ABLABEL"_s, u"SORT-STRING"_s, u"X-HZVTXL-CREATED"_s};
    return !p.binary && !kNot.contains(p.name) && !p.name.startsWith(u"X-PHONETIC-"_s);
}

bool IsAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// Edits one kept card in memory. Items are appended or marked as dropped but never erased, because
// alone_ and the owners found by Owner refer to them by index. Both records are held by reference
// and must outlive the patch.
class CardPatch final {
public:
    CardPatch(vcard::Card card, const ContactRecord& before, const ContactRecord& now)
        : card_(std::move(card)), before_(before), now_(now)
    {
        for (const vcard::Property& p : card_.properties)
            items_.push_back({p, true, false});
    }

    void Run()
    {
        for (const Slot& slot : PatchSlots())
            PatchSlot(slot);
        PatchName();
        PatchNote();
    }

    QByteArray Bytes(const ContactRecord& contact, const QString& uid)
    {
        vcard::Card tail;
        SetIdentity(tail, contact, uid);
        // The old version is kept because verbatim properties are written in its syntax; one that
        // is not 2.1, 3.0 or 4.0 becomes 3.0.
        const QString version = QStringList{u"2.1"_s, u"3.0"_s, u"4.0"_s}.contains(card_.version)
                                    ? card_.version
                                    : u"3.0"_s;
        QByteArray out = "BEGIN:VCARD\r\nVERSION:" + version.toLatin1() + "\r\n";
        const auto write = [&](const vcard::Property& p) { out += vcard::WriteProperty(Fit(p)); };
        // A group's label goes with the last of its values.
        QSet<QString> groups;
        for (const Item& item : items_)
            if (!item.dropped && !item.property.group.isEmpty() &&
                item.property.name != u"X-ABLABEL")
                groups.insert(item.property.group.toCaseFolded());
        for (const Item& item : items_) {
            // The tail below carries the new UID and REV, so the old ones must not be written a
            // second time.
            if (item.dropped || item.property.name == u"UID" || item.property.name == u"REV")
                continue;
            if (item.property.name == u"X-ABLABEL" && !item.property.group.isEmpty() &&
                !groups.contains(item.property.group.toCaseFolded()))
                continue;
            // Untouched items go out as their source bytes; edited and added ones go through Fit
            // and the writer.
            if (item.verbatim && !item.property.source.isEmpty())
                out += item.property.source;
            else
                write(item.property);
        }
        for (const vcard::Property& p : tail.properties)
            write(p);
        out += "END:VCARD\r\n";
        return out;
    }

private:
    struct Item final {
        vcard::Property property;
        bool verbatim;
        bool dropped;
    };

    // A written property as the card's version takes it: transfer encoding and character set
    // of the old value gone, a version 2.1 card told that the text is UTF-8.
    vcard::Property Fit(vcard::Property p) const
    {
        std::erase_if(p.parameters, [](const vcard::Parameter& parameter) {
            return parameter.name == u"ENCODING" || parameter.name == u"CHARSET";
        });
        if (card_.version == u"2.1" && !IsAscii(p.raw))
            p.AddParameter(u"CHARSET"_s, {u"UTF-8"_s});
        p.source.clear();
        return p;
    }

    // What one property alone gives (with the labels of its group).
    const ContactRecord& Alone(std::size_t index)
    {
        auto found = alone_.find(index);
        if (found != alone_.end())
            return found->second;
        vcard::Card one;
        one.version = card_.version;
        // The name is in no slot, so this fixed one cannot make a property match.
        one.Add(u"FN"_s).SetText(u"-"_s);
        const vcard::Property& p = items_[index].property;
        one.properties.push_back(p);
        if (!p.group.isEmpty())
            for (const Item& item : items_)
                if (item.property.name == u"X-ABLABEL" &&
                    item.property.group.compare(p.group, Qt::CaseInsensitive) == 0)
                    one.properties.push_back(item.property);
        const auto read = ContactFromCard(one, QDateTime());
        // A card that cannot be read counts as an empty record, which owns nothing. References
        // into a std::map stay valid when later entries are added.
        return alone_.emplace(index, read ? *read : ContactRecord{}).first->second;
    }

    // The property that gave the slot's values when the card was read: the first whose own
    // values are those.
    std::optional<std::size_t> Owner(const Slot& slot)
    {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].dropped || !ColumnCandidate(items_[i].property))
                continue;
            const ContactRecord& alone = Alone(i);
            if (slot.birthday) {
                if (Dated(before_.srdate) && SameBirthday(alone.srdate, before_.srdate))
                    return i;
                continue;
            }
            // Columns that were empty before are skipped; of the others, at least one must be
            // given and all must match. With an address and a postcode before, a property giving
            // only the same postcode sets gives but fails same. A slot that was wholly empty has
            // no owner.
            bool gives = false, same = true;
            for (const Field f : slot.fields) {
                if (!Given(before_, f))
                    continue;
                gives = gives || Given(alone, f);
                same = same && Compared(alone, f) == Compared(before_, f);
            }
            if (gives && same)
                return i;
        }
        return std::nullopt;
    }

    // The properties the mapping writes for the slot's values now.
    std::vector<vcard::Property> Fresh(const Slot& slot) const
    {
        ContactRecord only;
        // An age of "0" means none, so no age slips into the card; the loop below overwrites it
        // when the slot is the age itself.
        only.nl = u"0"_s;
        for (const Field f : slot.fields)
            only.*f = now_.*f;
        if (slot.birthday)
            only.srdate = now_.srdate;
        vcard::Card card = CardFromContact(only);
        std::vector<vcard::Property> out;
        for (vcard::Property& p : card.properties)
            if (ColumnCandidate(p))
                out.push_back(std::move(p));
        return out;
    }

    void PatchSlot(const Slot& slot)
    {
        std::vector<Field> changed;
        for (const Field f : slot.fields)
            if (Compared(before_, f) != Compared(now_, f))
                changed.push_back(f);
        // An unchanged slot leaves its property untouched and therefore verbatim. The birthday
        // slot has no fields, so it needs its own test.
        if (changed.empty() && !(slot.birthday && !SameBirthday(before_.srdate, now_.srdate)))
            return;
        const std::optional<std::size_t> owner = Owner(slot);
        std::vector<vcard::Property> fresh = Fresh(slot);
        // No old property held the value, so the new ones go to the end of the card; a value that
        // was emptied adds none.
        if (!owner) {
            for (vcard::Property& p : fresh)
                items_.push_back({std::move(p), false, false});
            return;
        }
        // This reference, and old below, point into items_ and must not be used once the pushes at
        // the end of this method have begun.
        Item& item = items_[*owner];
        if (fresh.empty()) {
            item.dropped = true;
            return;
        }
        vcard::Property& old = item.property;
        const vcard::Property& f = fresh.front();
        item.verbatim = false;
        // The mapping now uses another kind of property, so the old one is replaced whole. Its
        // group stays, which keeps the group's label attached.
        if (old.name != f.name) {
            const QString group = old.group;
            old = f;
            old.group = group;
            return;
        }
        const auto has = [&](Field field) {
            return std::find(changed.begin(), changed.end(), field) != changed.end();
        };
        if (old.name == u"ADR") {
            QStringList parts = old.Components(), fromNow = f.Components();
            while (parts.size() < 7)
                parts.append(QString());
            while (fromNow.size() < 7)
                fromNow.append(QString());
            // Component 5 is the postcode and follows yb alone; the other six follow the address.
            // If only the postcode changes, parts[5] is replaced and street, city and the rest
            // keep their old split. A slot of one field is an address column without a postcode
            // column, so its old component 5 stays.
            const bool address =
                has(&ContactRecord::zz) || has(&ContactRecord::gsdz) || slot.fields.size() == 1;
            for (qsizetype i = 0; i < 7; ++i)
                if ((i == 5 && has(&ContactRecord::yb)) || (i != 5 && address))
                    parts[i] = fromNow[i];
            old.SetComponents(parts);
        } else if (old.name == u"ORG") {
            QStringList parts = old.Components();
            if (parts.isEmpty())
                parts.append(QString());
            if (has(&ContactRecord::gsmc))
                parts[0] = now_.gsmc;
            // A changed department replaces all units after the company: "A;B;C" with D becomes
            // "A;D", and with an empty department "A". If only the company changes, B and C stay.
            if (has(&ContactRecord::szbm)) {
                parts = parts.mid(0, 1);
                if (!now_.szbm.isEmpty())
                    parts.append(now_.szbm);
            }
            old.SetComponents(parts);
        } else if (old.name == u"CATEGORIES") {
            QStringList values = old.Values();
            if (values.isEmpty())
                values.append(QString());
            // The column stands for the first category only: "Family,Friends" changed to Work
            // becomes "Work,Friends".
            values[0] = now_.fl;
            old.SetValues(values);
        } else if (old.name == u"TEL" && old.raw.startsWith(u"tel:"_s, Qt::CaseInsensitive)) {
            // The old value was a URI, so the new number gets the prefix too and still fits the
            // parameters that are kept.
            old.raw = u"tel:"_s + f.raw;
        } else {
            // Only the value is exchanged; name, parameters such as TYPE, and group remain.
            old.raw = f.raw;
        }
        for (std::size_t i = 1; i < fresh.size(); ++i)
            items_.push_back({fresh[i], false, false});
    }

    // The pointer goes stale with the next push to items_.
    Item* First(QStringView name)
    {
        for (Item& item : items_)
            if (!item.dropped && item.property.name == name)
                return &item;
        return nullptr;
    }

    void PatchName()
    {
        if (before_.xm == now_.xm)
            return;
        const vcard::Card fresh = CardFromContact(now_);
        const auto freshOne = [&](QStringView name) {
            const vcard::Property* p = fresh.Find(name);
            return p ? *p : vcard::Property{};
        };
        if (Item* fn = First(u"FN")) {
            fn->property.SetText(now_.xm);
            fn->verbatim = false;
        } else {
            items_.push_back({freshOne(u"FN"), false, false});
        }
        // True when the names differ only by the conflict mark. The structured name and the
        // phonetic properties then still fit and are kept.
        const bool sameName = UnmarkedName(before_.xm) == UnmarkedName(now_.xm);
        if (Item* n = First(u"N")) {
            QStringList parts = n->property.Components();
            const QStringList fromNow = freshOne(u"N").Components();
            if (!sameName)
                parts = fromNow;
            while (parts.size() < 5)
                parts.append(QString());
            // Only the suffix tells a conflict copy; the name's own parts stay.
            const QString mark = ConflictMark().trimmed();
            // Component 4 is the suffix. A new suffix wins; otherwise an old one is cleared only
            // if it is the mark, with or without its first and last character: for a mark "(x)"
            // both "(x)" and "x" go, while "Jr." stays.
            if (!fromNow.value(4).isEmpty())
                parts[4] = fromNow.value(4);
            else if (parts[4].trimmed() == mark ||
                     parts[4].trimmed() == mark.mid(1, mark.size() - 2))
                parts[4].clear();
            n->property.SetComponents(parts);
            n->verbatim = false;
        } else {
            items_.push_back({freshOne(u"N"), false, false});
        }
        if (sameName)
            return;
        // Sorting and phonetic forms belong to the old name. They are dropped before the new ones
        // are added, or this loop would drop those as well.
        for (Item& item : items_)
            if (item.property.name == u"SORT-STRING" ||
                item.property.name.startsWith(u"X-PHONETIC-"_s))
                item.dropped = true;
        for (const vcard::Property& p : fresh.properties)
            if (p.name == u"SORT-STRING" || p.name.startsWith(u"X-PHONETIC-"_s))
                items_.push_back({p, false, false});
    }

    // The note holds the card's NOTE and the lines the mapping made of values without a
    // column. A change of it rewrites NOTE with what is not such a line; a line the user took
    // out takes its property with it.
    void PatchNote()
    {
        if (before_.bz == now_.bz)
            return;
        // Taken from card_, which no patch step edits, so it shows the lines the old card made
        // even after the slots were patched.
        vcard::Card noNote = card_;
        std::erase_if(noNote.properties,
                      [](const vcard::Property& p) { return p.name == u"NOTE"; });
        const auto madeOf = [](const vcard::Card& card) {
            const auto read = ContactFromCard(card, QDateTime());
            return read && !read->bz.isEmpty() ? read->bz.split(u'\n') : QStringList();
        };
        const QStringList made = madeOf(noNote);
        // Splitting an empty string would give one empty line, hence the test.
        QStringList own = now_.bz.isEmpty() ? QStringList() : now_.bz.split(u'\n');
        QStringList gone;
        for (const QString& line : made)
            if (!own.removeOne(line))
                gone.append(line);
        if (!gone.isEmpty()) {
            // Only values without a column of their own make lines; a column's own property
            // taken out would let another value take its place instead.
            std::vector<std::size_t> owners;
            for (const Slot& slot : PatchSlots())
                if (const std::optional<std::size_t> owner = Owner(slot))
                    owners.push_back(*owner);
            for (std::size_t i = 0; i < items_.size(); ++i) {
                const vcard::Property& p = items_[i].property;
                // Items that are no longer verbatim were edited or added by this patch and do not
                // stand for a line of the old card.
                if (items_[i].dropped || !items_[i].verbatim || p.name == u"NOTE" || p.binary ||
                    !ColumnCandidate(p) ||
                    std::find(owners.begin(), owners.end(), i) != owners.end())
                    continue;
                vcard::Card without = noNote;
                // The property's place in the card without NOTE: the same order, NOTE left out.
                std::size_t at = 0;
                // Original items keep the order of card_, so counting those before i that are not
                // NOTE gives the place in noNote: in FN, NOTE, X-A the item 2 is found at 1.
                for (std::size_t k = 0; k < i; ++k)
                    at += items_[k].property.name == u"NOTE" ? 0 : 1;
                if (at >= without.properties.size())
                    continue;
                without.properties.erase(without.properties.begin() + qsizetype(at));
                // What remains after taking away the lines the card makes without this property
                // are the lines the property itself made: a and b less a leaves b. One of them
                // missing from the note is enough to drop the property.
                QStringList its = made;
                for (const QString& line : madeOf(without))
                    its.removeOne(line);
                if (std::any_of(its.cbegin(), its.cend(),
                                [&](const QString& line) { return gone.contains(line); }))
                    items_[i].dropped = true;
            }
        }
        const QString text = own.join(u'\n');
        bool written = false;
        for (Item& item : items_) {
            if (item.dropped || item.property.name != u"NOTE")
                continue;
            // The first NOTE takes the whole text, so further ones would repeat it; an emptied
            // note drops them all.
            if (written || text.isEmpty()) {
                item.dropped = true;
                continue;
            }
            item.property.SetText(text);
            item.verbatim = false;
            written = true;
        }
        if (!written && !text.isEmpty()) {
            vcard::Property note;
            note.name = u"NOTE"_s;
            note.SetText(text);
            items_.push_back({note, false, false});
        }
    }

    vcard::Card card_;
    const ContactRecord& before_;
    const ContactRecord& now_;
    std::vector<Item> items_;
    // Results of Alone by item index.
    std::map<std::size_t, ContactRecord> alone_;
};

} // namespace

QByteArray PatchedSyncCardBytes(const QByteArray& kept, const ContactRecord& contact,
                                const QString& uid)
{
    // Reading with source keeps each property's original bytes, which Bytes needs to return
    // unchanged properties exactly.
    vcard::ReadResult read = vcard::ReadCardsWithSource(kept);
    if (read.cards.empty())
        return SyncCardBytes(contact, uid);
    const auto before = ContactFromCard(read.cards.front(), QDateTime());
    if (!before)
        return SyncCardBytes(contact, uid);
    // The card is moved away here, so before has to be read from it first.
    CardPatch patch(std::move(read.cards.front()), *before, contact);
    patch.Run();
    return patch.Bytes(contact, uid);
}

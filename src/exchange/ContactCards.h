#pragma once

// Contacts as vCards and vCards as contacts: the one mapping between a card's properties
// and the columns of txlsj, which every exchange format goes through (a CSV layout is
// turned into cards first). Nothing is lost on the way in: a value without a column of its
// own, or longer than its column, becomes a line "label: value" of the note.

#include "store/ContactRecord.h"
#include "vcard/VCard.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The UID of a contact's card: derived from its 编号 and its creation time, so every
// export of the same stored contact gives the same UID, and a contact of another database
// (or one added after a clearing under a reused number) a different one. A UUID without
// braces, e.g. "0b5a3c1e-....".
QString ContactUid(const ContactRecord& contact);

// The family name and the given name of a stored name, as N carries them: a Chinese name
// (one that begins with a Chinese character) is family name first, two characters for the
// compound surnames (欧阳, 司马, 诸葛 ...), one otherwise; a Latin name "Given Family" is
// split at its last space; a single word is a family name.
std::pair<QString, QString> SplitName(const QString& name);

// The pinyin of Chinese text without tones, syllables separated by spaces ("zhang san");
// a surname's reading for a family name (单 shan, 曾 zeng). Other characters stay as they
// are.
QString NamePinyin(const QString& text, bool familyName);

// A conflict copy's name is the contact's name followed by this mark: " (冲突副本)". Its
// card keeps the name's own parts in N and carries the mark where phones show it as part of
// the name: in FN and as N's honorific suffix "(冲突副本)". A card with that suffix reads
// back as the same marked name, the mark never twice.
QString ConflictMark();
// The name without a conflict copy's mark.
QString UnmarkedName(const QString& name);
// The kjj of a stored name: the pinyin initials of the name itself, a conflict copy's mark
// left out (李雷 (冲突副本) is "ll").
QString NameInitials(const QString& name);

// The card of a stored contact (version 3.0 when written): UID, FN, N, the phonetic names
// and SORT-STRING in pinyin, TEL, EMAIL, ORG, TITLE, ADR, URL, NOTE, BDAY, CATEGORIES,
// X-QQ, X-MSN, and X-HZVTXL-* for the columns vCard has no property for (age, sex, identity
// document, bank account, company type, creation time). Empty columns are left out. The
// note lines ContactFromCard made for a second phone, e-mail or address go as those
// properties again (exchange/CardNoteLines.h).
vcard::Card CardFromContact(const ContactRecord& contact);

// The contact a card makes, ready to be stored: every text fits its column, kjj is made
// from the name as the editor makes it, srdate is the birthday at midnight (invalid when
// the card has none), time is the card's own creation time or `added`. A card without a
// name takes its organisation, first phone number or first e-mail address as name;
// nothing when it holds none of these.
std::optional<ContactRecord> ContactFromCard(const vcard::Card& card, const QDateTime& added);

// Makes every text of the contact fit its column: a text longer than its column goes to
// the note as "label: value" and leaves the column empty (a name is cut to its width
// instead, the whole of it noted). kjj is made again from the name. Used for every format
// that arrives as loose texts.
void FitContactToColumns(ContactRecord& contact);

// The length of a text as the database measures it: characters, not UTF-16 units.
qsizetype StoredLength(const QString& text);

#pragma once

// A contact as the card that travels to the server and back, through the one mapping of
// exchange/ContactCards, with the two properties the sync owns: UID (the card's identity
// on the server, kept for its whole life there) and REV (the moment of its last change,
// which decides a conflict).

#include "store/ContactRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The card bytes of a contact under that UID, REV the contact's last change.
QByteArray SyncCardBytes(const ContactRecord& contact, const QString& uid);
struct SyncCard final {
    ContactRecord contact;
    QString uid;
    QDateTime revision; // UTC; invalid when the card has no REV
};
// The first card of the bytes, ready to be stored (time: now); nothing when there is none
// or it makes no contact.
std::optional<SyncCard> ReadSyncCard(const QByteArray& bytes);

// When the contact last changed, as a moment: time1, else time, both local wall-clock
// values. Invalid when it has neither.
QDateTime ContactChangeMoment(const ContactRecord& contact);
// A moment as the wall-clock value the database keeps.
QDateTime WallClock(const QDateTime& moment);

// The digest of what the contact holds: every text column but kjj (which follows the name)
// and the birthday, the age as stored. Two contacts with the same digest are the same.
QString ContactDigest(const ContactRecord& contact);

// The card to write for a local change of a contact whose card was last `kept` as the
// server has it (as read, or as last written): that card with only the properties of the
// columns that changed replaced, each in its place with its group and TYPE kept where it
// stays the same kind of property; everything else (structured address parts, TYPE
// parameters, groups and their labels, X- properties, photos, values kept in the note)
// goes back byte for byte. UID and REV as SyncCardBytes writes them. SyncCardBytes when
// `kept` holds no card that makes a contact.
QByteArray PatchedSyncCardBytes(const QByteArray& kept, const ContactRecord& contact,
                                const QString& uid);

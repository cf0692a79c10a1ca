#pragma once

// The note lines the card mapping makes ("手机: 139 0000 2222", "邮箱: b@example.org",
// "公司邮编: 100020"), written back out as the properties they came from, so that a phone
// can dial a second mobile number and a card read back does not note it twice.
//
// Only the lines at the end of the note are taken, and only those the mapping would make
// again in the same order when it reads the card (ContactFromCard): a phone, e-mail, web
// address or address line whose column is filled with another value, a pager number, a
// nickname, and a phone or e-mail under a label of its own that says it is one. Every other
// line, and any line above them, stays in the note.

#include "store/ContactRecord.h"
#include "vcard/VCard.h"

#include <QString>

#include <vector>

struct NoteProperties {
    QString note; // the note without the lines taken
    std::vector<vcard::Property> properties;
};

NoteProperties PropertiesOfNoteLines(const ContactRecord& contact);

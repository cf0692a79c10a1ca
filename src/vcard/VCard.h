#pragma once

// vCard files (.vcf) as phones, mail programs and CardDAV servers write them: reading
// versions 2.1, 3.0 and 4.0, writing 3.0. Format only: what a card holds is left to the
// caller (exchange/ContactCards.h maps cards to contacts). Bytes in, bytes out.
//
// Reading undoes line folding, quoted-printable (with soft line breaks) and the CHARSET of
// each property (UTF-8, GB2312/GBK/GB18030 and whatever else ICU knows; without one, UTF-8
// when the bytes are valid UTF-8 or the file is overwhelmingly UTF-8, GB18030 otherwise),
// and skips base64 values. The
// escapes of a value (\, \; \n) are kept in Property::raw and undone by Text(),
// Components() and Values(), since only the property knows whether ';' and ',' separate.

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

namespace vcard {

struct Parameter {
    // Upper case. A version 2.1 parameter without a name counts as TYPE ("CELL"), as
    // ENCODING ("QUOTED-PRINTABLE", "BASE64", "8BIT") or as VALUE ("URL", "CID").
    QString name;
    // As written, quotes removed, comma lists split: TYPE="work,voice" gives two values.
    QStringList values;
};

struct Property {
    QString group; // "item1" of item1.TEL; empty when there is none
    QString name;  // upper case: "TEL", "FN", "X-QQ"
    std::vector<Parameter> parameters;
    // The value with transfer encoding and character set undone, still escaped as written.
    QString raw;
    // An inline binary value (ENCODING=b or BASE64: a photo, a key), which is skipped:
    // raw is then empty.
    bool binary = false;
    // The property's lines as they were read, folds and a version 2.1 base64 value's
    // continuation lines included, each ended by CRLF; only from ReadCardsWithSource.
    QByteArray source;

    // Every value of the parameters of that name (any case), as written.
    QStringList ParameterValues(QStringView name) const;
    // The TYPE values in upper case, in every spelling: TYPE=cell, type=CELL;type=VOICE,
    // TYPE="work,voice", a bare CELL. A 4.0 PREF parameter counts as the type PREF.
    QStringList Types() const;
    bool HasType(QStringView type) const; // any case

    // The value as one text: \n (or \N) a line break, \\ \, \; \: their characters; any
    // other backslash is kept.
    QString Text() const;
    // A structured value (N, ADR, ORG) split at its unescaped semicolons, each unescaped.
    QStringList Components() const;
    // A list value (CATEGORIES, NICKNAME) split at its unescaped commas, each unescaped.
    QStringList Values() const;

    // Setters for writing: raw becomes the escaped text, components or values.
    void SetText(const QString& text);
    void SetComponents(const QStringList& components);
    void SetValues(const QStringList& values);
    void AddParameter(const QString& name, const QStringList& values);
};

struct Card {
    QString version; // as read ("2.1", "3.0", "4.0"); the writer always writes 3.0
    // In file order, BEGIN, END and VERSION left out.
    std::vector<Property> properties;

    // The first property of that name (any case), or null.
    const Property* Find(QStringView name) const;
    std::vector<const Property*> FindAll(QStringView name) const;
    // Appends a property of that name and gives it for filling.
    Property& Add(const QString& name);
};

struct ReadResult {
    std::vector<Card> cards;
    // Cards that were begun but are broken and left out: no END:VCARD before the next
    // BEGIN or the end of the file, or a line inside that is no property.
    int damaged = 0;
    // Byte sequences in values without a CHARSET that were valid in no encoding, read as
    // U+FFFD (see charset::FileEncoding: the file's encoding is judged on the whole file).
    int replaced = 0;
};

// Every card of the bytes, in file order. LF or CRLF; a UTF-8 byte order mark is skipped
// and a UTF-16 file (with its mark) is read as well. Text outside the cards is ignored.
// Never fails: bytes that hold no card give no card.
ReadResult ReadCards(QByteArrayView bytes);
ReadResult ReadCards(QIODevice& device);
// The same, each card handed over as soon as it is read, so that a large file is never held
// as cards all at once; gives the number of damaged cards (and of replaced sequences in
// `replaced`).
int ReadCards(QByteArrayView bytes, const std::function<void(Card&&)>& take,
              int* replaced = nullptr);

// The same for one whole card as a client that writes it back would keep it: every
// property carries its source lines, so what is not changed goes back byte for byte
// (binary values included).
ReadResult ReadCardsWithSource(QByteArrayView bytes);

// A card as version 3.0: UTF-8, CRLF, lines folded at 75 octets without splitting a
// character, BEGIN, VERSION and END added. The properties go in their order.
QByteArray WriteCard(const Card& card);
QByteArray WriteCards(const std::vector<Card>& cards);
// One property as WriteCard writes it: its folded lines, CRLF-ended.
QByteArray WriteProperty(const Property& property);
// False when the device takes fewer bytes than written.
bool WriteCards(QIODevice& device, const std::vector<Card>& cards);

// Text escaped for a value: backslash, comma, semicolon and line breaks (CRLF, CR, LF
// each as \n).
QString Escape(QStringView text);

} // namespace vcard

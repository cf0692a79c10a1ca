#pragma once

// The skin file: one RC4 ciphertext of a run of entries. Entries are separated by the GBK
// text "◆※", a name from its data by "◇※". A file that splits into 69 pieces or fewer is
// not a skin (a file under another key, a truncated or empty file) and is refused.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace skin {

inline constexpr qsizetype kMinimumSkinPieces = 70;

// Name of the version entry and the version every caller expects.
QString SkinVersionEntryName();
QString SkinVersionText();

// The separators as bytes.
QByteArray SkinEntrySeparator(); // "◆※" = A1 F4 A1 F9
QByteArray SkinNameSeparator();  // "◇※" = A1 F3 A1 F9

struct SkinEntry {
    QString name;
    QByteArray data;
};

// Loads the file at the path into the program-wide table. A missing or unreadable file
// reads as empty bytes. Too few pieces: false and the table keeps what it held. Otherwise
// the table is replaced, and the result says whether "皮肤版本" equals the expected version.
bool LoadSkin(const QString& path, const QString& expectedVersion);

// The same from the file's bytes.
bool LoadSkin(const QByteArray& cipherText, const QString& expectedVersion);

// As above, under a given key, into a given table.
bool LoadSkinInto(class SkinEntryTable& table, const QByteArray& cipherText,
                  const QString& expectedVersion, QByteArrayView key);

// The enciphered file of the entries (names GBK-encoded), under the given key or the built-in
// one. Names or data holding a separator would not read back and are the caller's mistake.
QByteArray EncodeSkin(const QList<SkinEntry>& entries, QByteArrayView key);
QByteArray EncodeSkin(const QList<SkinEntry>& entries);

} // namespace skin

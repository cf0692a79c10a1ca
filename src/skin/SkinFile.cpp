/*
 * Turns an enciphered skin into the entry table, and a list of entries back into such a file.
 * Loading goes from path to bytes, RC4 plain text, pieces, and the name and data lists that
 * replace the table; the version is then looked up in the table just filled. Encoding uses the
 * same separators and the same symmetric cipher, so both directions must change together.
 */
#include "skin/SkinFile.h"

#include "base/Gbk.h"
#include "skin/Rc4.h"
#include "skin/SkinEntryTable.h"
#include "skin/SkinKey.h"

#include <QFile>

namespace skin {

namespace {

// Splits at every occurrence of the separator; n separators give n + 1 pieces.
QList<QByteArray> SplitAt(const QByteArray& bytes, const QByteArray& separator)
{
    // The separator must not be empty, or the search would stop advancing. A separator at the very
    // end yields a last, empty piece.
    QList<QByteArray> pieces;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = bytes.indexOf(separator, from);
        if (at < 0) {
            pieces << bytes.mid(from);
            return pieces;
        }
        pieces << bytes.mid(from, at - from);
        from = at + separator.size();
    }
}

QByteArray ReadWholeFile(const QString& path)
{
    if (path.isEmpty()) // no skin chosen; Qt would warn about the empty name
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

} // namespace

QString SkinVersionEntryName()
{
    return QStringLiteral("皮肤版本");
}

QString SkinVersionText()
{
    return QStringLiteral("岚舟通讯录");
}

QByteArray SkinEntrySeparator()
{
    return QByteArrayLiteral("\xA1\xF4\xA1\xF9");
}

QByteArray SkinNameSeparator()
{
    return QByteArrayLiteral("\xA1\xF3\xA1\xF9");
}

bool LoadSkinInto(SkinEntryTable& table, const QByteArray& cipherText,
                  const QString& expectedVersion, QByteArrayView key)
{
    const QByteArray plain = Rc4Crypt(key, cipherText);
    const QList<QByteArray> pieces = SplitAt(plain, SkinEntrySeparator());
    // Pieces without a name separator count here too, although the loop below skips them, so a
    // loaded table can hold fewer than 70 entries.
    if (pieces.size() < kMinimumSkinPieces) {
        return false;
    }

    const QByteArray nameSeparator = SkinNameSeparator();
    QList<QByteArray> names;
    QList<QByteArray> data;
    for (const QByteArray& piece : pieces) {
        const qsizetype at = piece.indexOf(nameSeparator);
        if (at < 0) {
            continue;
        }
        // Anything after a second name separator is dropped with it.
        const qsizetype dataStart = at + nameSeparator.size();
        // In the version entry the name takes 8 bytes, so at is 8 and dataStart 12. Names and data
        // grow together, which gives Replace its equal lengths.
        const qsizetype dataEnd = piece.indexOf(nameSeparator, dataStart);
        names << piece.left(at);
        data << (dataEnd < 0 ? piece.mid(dataStart) : piece.mid(dataStart, dataEnd - dataStart));
    }
    table.Replace(std::move(names), std::move(data));

    // The table is already replaced here, so this false, unlike the one above, comes with new
    // contents.
    return gbk::Decode(table.FindEntry(SkinVersionEntryName())) == expectedVersion;
}

bool LoadSkin(const QByteArray& cipherText, const QString& expectedVersion)
{
    return LoadSkinInto(SkinEntries(), cipherText, expectedVersion, DeriveSkinKey());
}

bool LoadSkin(const QString& path, const QString& expectedVersion)
{
    return LoadSkin(ReadWholeFile(path), expectedVersion);
}

QByteArray EncodeSkin(const QList<SkinEntry>& entries, QByteArrayView key)
{
    const QByteArray entrySeparator = SkinEntrySeparator();
    const QByteArray nameSeparator = SkinNameSeparator();
    QByteArray plain;
    for (qsizetype k = 0; k < entries.size(); ++k) {
        // Separators stand only between entries: n entries read back as n pieces, so fewer than 70
        // make a file that LoadSkinInto refuses.
        if (k > 0) {
            plain += entrySeparator;
        }
        plain += gbk::Encode(entries[k].name);
        plain += nameSeparator;
        plain += entries[k].data;
    }
    return Rc4Crypt(key, plain);
}

QByteArray EncodeSkin(const QList<SkinEntry>& entries)
{
    return EncodeSkin(entries, DeriveSkinKey());
}

} // namespace skin

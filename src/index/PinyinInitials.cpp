#include "index/PinyinInitials.h"

#include "base/Gbk.h"

#include <QHash>
#include <QList>

namespace {

#include "index/PinyinTable.inc"

// First pinyin letter of a GB2312 Chinese character given by its two GBK bytes, or 0.
char LetterOfGb2312(unsigned char lead, unsigned char trail)
{
    if (lead < kPinyinFirstRow || lead > kPinyinLastRow || trail < 0xA1 || trail > 0xFE)
        return 0;
    const char letter = kPinyinRows[lead - kPinyinFirstRow][trail - 0xA1];
    return letter == ' ' ? 0 : letter;
}

// The letter of a character beyond ASCII, or 0. Encoding one opens a converter, and names
// repeat their characters: each one's letter is kept once found (per thread, since the sync
// pass runs on a thread of its own).
char LetterOf(char32_t c)
{
    thread_local QHash<char32_t, char> known;
    const auto it = known.constFind(c);
    if (it != known.cend())
        return *it;
    const QByteArray bytes = gbk::Encode(QString::fromUcs4(&c, 1));
    const char letter = bytes.size() == 2 ? LetterOfGb2312(static_cast<unsigned char>(bytes[0]),
                                                           static_cast<unsigned char>(bytes[1]))
                                          : 0;
    known.insert(c, letter);
    return letter;
}

} // namespace

QString PinyinInitials(const QString& name)
{
    QString result;
    for (const char32_t original : name.toUcs4()) {
        char32_t c = original;
        // ASCII capitals are lowered; full-width capitals are not, and fall through below.
        if (c >= U'A' && c <= U'Z')
            c += U'a' - U'A';
        // Full-width forms count as their half-width letters and digits.
        else if (c >= 0xFF41 && c <= 0xFF5A)
            c -= 0xFEE0;
        else if (c >= 0xFF10 && c <= 0xFF19)
            c -= 0xFEE0;

        if ((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z')) {
            result += QChar(static_cast<char16_t>(c));
            continue;
        }
        if (c < 0x80)
            continue;
        if (const char letter = LetterOf(c))
            result += QChar::fromLatin1(letter);
    }
    return result;
}

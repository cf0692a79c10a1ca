#include "index/FullPinyin.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace {

#include "index/FullPinyinTable.inc"

// The generated table decoded once: the syllable numbers of each code point.
struct ReadingTable {
    std::vector<std::uint16_t> start; // per code point from kFullPinyinFirst, one more at the end
    std::vector<std::uint16_t> syllables;
};

int Base62(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return c - 'a' + 36;
}

const ReadingTable& Readings()
{
    static const ReadingTable table = [] {
        ReadingTable t;
        t.start.reserve(kFullPinyinLast - kFullPinyinFirst + 2);
        for (const char* row : kFullPinyinReadings) {
            for (const char* p = row; *p != '\0'; ++p) {
                t.start.push_back(static_cast<std::uint16_t>(t.syllables.size()));
                for (; *p != ' '; p += 2)
                    t.syllables.push_back(
                        static_cast<std::uint16_t>(Base62(p[0]) * 62 + Base62(p[1])));
            }
        }
        t.start.push_back(static_cast<std::uint16_t>(t.syllables.size()));
        return t;
    }();
    return table;
}

std::span<const std::uint16_t> ReadingsOf(char32_t c)
{
    if (c < kFullPinyinFirst || c > kFullPinyinLast)
        return {};
    const ReadingTable& table = Readings();
    const std::size_t i = c - kFullPinyinFirst;
    return std::span(table.syllables).subspan(table.start[i], table.start[i + 1] - table.start[i]);
}

// Surnames read otherwise than the characters mostly are, when they begin a name. The
// dictionaries' readings hold most of them already; this keeps them whatever the data and
// adds those that only the surname has (能 nai). Compound surnames come first, so that they
// win over their first character.
struct SurnameReading {
    std::u32string_view surname;
    std::array<std::string_view, 2> readings;
};
constexpr SurnameReading kSurnames[] = {
    {U"尉迟", {"yu", "chi"}},  {U"万俟", {"mo", "qi"}}, {U"长孙", {"zhang", "sun"}},
    {U"澹台", {"tan", "tai"}}, {U"曾", {"zeng"}},       {U"单", {"shan"}},
    {U"解", {"xie"}},          {U"仇", {"qiu"}},        {U"区", {"ou"}},
    {U"查", {"zha"}},          {U"乐", {"yue"}},        {U"朴", {"piao"}},
    {U"盖", {"ge"}},           {U"缪", {"miao"}},       {U"翟", {"zhai"}},
    {U"覃", {"qin"}},          {U"召", {"shao"}},       {U"种", {"chong"}},
    {U"秘", {"bi"}},           {U"繁", {"po"}},         {U"员", {"yun"}},
    {U"句", {"gou"}},          {U"隗", {"wei"}},        {U"祭", {"zhai"}},
    {U"佴", {"nai"}},          {U"能", {"nai"}},        {U"折", {"she"}},
    {U"宿", {"su"}},
};

// Full-width Latin letters as ASCII, ASCII capitals lowered; 0 for anything else.
char LatinLetter(char32_t c)
{
    if (c >= 0xFF21 && c <= 0xFF3A)
        c -= 0xFEE0;
    else if (c >= 0xFF41 && c <= 0xFF5A)
        c -= 0xFEE0;
    if (c >= U'A' && c <= U'Z')
        return static_cast<char>(c - U'A' + U'a');
    if (c >= U'a' && c <= U'z')
        return static_cast<char>(c);
    return 0;
}

std::string KeyOf(std::u32string_view name)
{
    const SurnameReading* surname = nullptr;
    for (const SurnameReading& s : kSurnames) {
        if (name.starts_with(s.surname)) {
            surname = &s;
            break;
        }
    }

    std::string key; // a dozen bytes for most names: no allocation
    bool inLatin = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char32_t c = name[i];
        if (const char letter = LatinLetter(c)) {
            key += letter;
            inLatin = true;
            continue;
        }
        if (inLatin) {
            key += ' ';
            inLatin = false;
        }
        if (!QChar::isLetter(c))
            continue; // spaces, dots, digits: passed over
        const std::size_t before = key.size();
        const auto add = [&](std::string_view syllable) {
            const std::string_view unit(key.data() + before, key.size() - before);
            for (std::size_t at = 0; at < unit.size();) {
                const std::size_t comma = std::min(unit.find(',', at), unit.size());
                if (unit.substr(at, comma - at) == syllable)
                    return;
                at = comma + 1;
            }
            if (key.size() != before)
                key += ',';
            key += syllable;
        };
        if (surname && i < surname->surname.size() && !surname->readings[i].empty())
            add(surname->readings[i]);
        for (const std::uint16_t s : ReadingsOf(c))
            add(kFullPinyinSyllables[s]);
        key += ' '; // alone: a character of no known reading ends the run
    }
    if (inLatin)
        key += ' ';
    return key;
}

bool SameLetter(char inKey, char typed)
{
    return inKey == typed || (inKey == 'v' && typed == 'u');
}

} // namespace

std::string FullPinyin(QStringView name)
{
    std::u32string text;
    text.reserve(static_cast<std::size_t>(name.size()));
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            text += QChar::surrogateToUcs4(c, name[i + 1]);
            ++i;
        } else {
            text += c.unicode();
        }
    }
    return KeyOf(text);
}

std::string FullPinyinOfUtf8(std::string_view name)
{
    // Well-formed UTF-8, as the database gives it; a stray byte stands for itself.
    std::u32string text;
    text.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        if (byte < 0xC0 || i + length > name.size()) {
            text += byte;
            ++i;
            continue;
        }
        char32_t c = byte & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3F);
        text += c;
        i += length;
    }
    return KeyOf(text);
}

PinyinQuery::PinyinQuery(QStringView typed)
{
    for (const QChar ch : typed) {
        if (ch.isSpace() || ch == u'\'' || ch == u'\u2019')
            continue;
        const char letter = LatinLetter(ch.unicode());
        if (letter == 0 || letters_.size() == 64) {
            letters_.clear();
            return;
        }
        letters_ += letter;
    }
}

bool PinyinMatches(std::string_view key, const PinyinQuery& typed)
{
    const std::string_view letters = typed.Letters();
    const std::size_t n = letters.size();
    if (n == 0)
        return false;
    // Most names lack the first typed letter altogether; memchr says so fastest.
    const auto holds = [key](char c) { return key.find(c) != std::string_view::npos; };
    if (!holds(letters[0]) && !(letters[0] == 'u' && holds('v')))
        return false;
    // Bit t: the first t typed letters are the starts of the characters up to here. Bit 0 is
    // always set, as a match may begin at any character.
    std::uint64_t reach = 1;
    std::uint64_t next = 0;
    const char* p = key.data();
    const char* const end = p + key.size();
    while (p != end) {
        const char* const syllable = p;
        while (p != end && *p != ',' && *p != ' ')
            ++p;
        const auto length = static_cast<std::size_t>(p - syllable);
        for (std::uint64_t bits = reach; bits != 0; bits &= bits - 1) {
            const auto t = static_cast<std::size_t>(std::countr_zero(bits));
            std::size_t l = 0;
            while (l < length && t + l < n && SameLetter(syllable[l], letters[t + l]))
                ++l;
            if (l == 0)
                continue;
            if (t + l == n)
                return true;
            // On from its initial, from zh, ch or sh, or from as far as the letters went.
            next |= std::uint64_t{1} << (t + 1);
            if (l >= 2 && syllable[1] == 'h' &&
                (syllable[0] == 'z' || syllable[0] == 'c' || syllable[0] == 's'))
                next |= std::uint64_t{1} << (t + 2);
            next |= std::uint64_t{1} << (t + l);
        }
        if (p == end)
            break;
        if (*p == ' ') {
            reach = next | 1;
            next = 0;
        }
        ++p;
    }
    return false;
}

bool PinyinMatches(QStringView name, QStringView typed)
{
    return PinyinMatches(FullPinyin(name), PinyinQuery(typed));
}

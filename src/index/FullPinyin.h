#pragma once

// Finding a name by the pinyin a user types for it: whole syllables, their starts or just
// initials, in any mix, without tones or spaces. "zhangwei", "zhang w", "zhwei" and "zw" all
// find 张伟; every common reading of a polyphone counts (长 zhang or chang), and a surname
// also by its surname reading (曾 zeng, 单 shan, 尉迟 yuchi).
//
// The rule: after dropping spaces and apostrophes the typed letters must be, one after the
// other, the syllables of consecutive characters of the name, beginning at any character,
// each typed as its initial (z, or zh, ch, sh), or as far along it as the typed letters go
// ("zhang", or "zhan" when no g follows); the typed text may end inside the last one. So
// "zhangwei" finds 张伟 but not 张刚伟 (zh, g, wei), which "zhgwei" or "zgw" find.
// A run of Latin letters in the name counts as one syllable; a character without a known
// reading (kana, a Chinese character outside GBK) breaks the run; other characters (spaces,
// 、·, digits) are passed over. Typed u also matches the v of lv, nv (ü).

#include <QStringView>

#include <string>
#include <string_view>

// The pinyin key of a name, made once per contact so that matching is a scan of a few bytes:
// per character its readings separated by ',', each character ended by ' ', a character
// that breaks the run as a lone ' '. 张长江 gives "zhang chang,zhang jiang ".
std::string FullPinyin(QStringView name);
// The same for a name held as UTF-8.
std::string FullPinyinOfUtf8(std::string_view name);

// Typed text prepared once for matching against many keys: lower-case ASCII letters, spaces
// and apostrophes dropped, full-width letters made half-width. Not valid when anything else
// is left (digits, Chinese, signs), when nothing is, or when it is longer than 64 letters.
class PinyinQuery final {
public:
    explicit PinyinQuery(QStringView typed);
    bool IsValid() const { return !letters_.empty(); }
    std::string_view Letters() const { return letters_; }

private:
    std::string letters_;
};

// Whether a name of this key (FullPinyin) is found by the typed text under the rule above.
bool PinyinMatches(std::string_view key, const PinyinQuery& typed);
// The same for one name and one typed text.
bool PinyinMatches(QStringView name, QStringView typed);

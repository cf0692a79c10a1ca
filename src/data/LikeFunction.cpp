/*
 * Matches UTF-8 text against LIKE patterns and registers that matching as the SQL function "like"
 * on an SQLite connection. Parse turns a pattern into tokens with ASCII letters already folded,
 * and the token walk moves along them and the text one code point at a time. LikeSql serves SQL
 * and keeps the parsed pattern between rows, while LikePattern keeps one for C++ callers and swaps
 * the walk for a substring search where the pattern allows it. In the walk, pattern and text both
 * go through NextCodePoint, so malformed bytes are read alike on both sides.
 */
#include "data/LikeFunction.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace data {
namespace {

// One code point from UTF-8; a malformed byte stands for itself, so every byte is consumed.
char32_t NextCodePoint(const unsigned char*& at, const unsigned char* end)
{
    // The caller must make sure that at is below end, as the lead byte is read without a test. The
    // lead holds the top bits: 0xE5 0xA7 0x93 starts as 0x05, then takes in 0x27 and 0x13 to give
    // U+59D3.
    const unsigned char lead = *at++;
    int more = 0;
    char32_t point = lead;
    if (lead >= 0xF0 && lead < 0xF8) {
        more = 3;
        point = lead & 0x07;
    } else if (lead >= 0xE0) {
        // Bytes from 0xF8 up land here too, because the first test leaves them out; they take no
        // continuation bytes and stand for themselves.
        more = lead < 0xF0 ? 2 : 0;
        point = more ? lead & 0x0F : lead;
    } else if (lead >= 0xC0) {
        more = 1;
        point = lead & 0x1F;
    }
    const unsigned char* start = at;
    for (int i = 0; i < more; ++i) {
        if (at == end || (*at & 0xC0) != 0x80) {
            // A broken sequence gives back the continuation bytes already read, so only the lead
            // is consumed: 0xE5 0x41 yields 0xE5 and then 'A'.
            at = start;
            return lead;
        }
        point = (point << 6) | (*at++ & 0x3F);
    }
    return point;
}

std::vector<char32_t> Decode(const char* bytes, int length)
{
    std::vector<char32_t> points;
    points.reserve(static_cast<std::size_t>(length));
    auto* at = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* end = at + length;
    while (at < end)
        points.push_back(NextCodePoint(at, end));
    return points;
}

char32_t Folded(char32_t c)
{
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}

enum class Kind { Literal, AnyRun, AnyOne };

struct Token {
    Kind kind;
    // Already folded by Parse; 0 and without meaning for the two wildcard kinds.
    char32_t literal;
};

// A pattern taken apart once; statements keep it while the bound pattern stays the same.
struct Pattern {
    std::vector<Token> tokens;
    // Compared by LikeSql before a kept pattern is used again, since the same bytes parse
    // differently under another escape.
    char32_t escape = 0;
    bool matchesNothing = false; // ends in a lone escape
};

// For example "A%%_" becomes the literal a, one AnyRun and one AnyOne; with the escape '\', "5\%"
// becomes the literals 5 and %.
Pattern Parse(const char* bytes, int length, char32_t escape)
{
    Pattern pattern;
    pattern.escape = escape;
    const std::vector<char32_t> p = Decode(bytes, length);
    pattern.tokens.reserve(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        // Tested before the wildcards, so an escape that is itself '%' or '_' only escapes and is
        // no longer a wildcard.
        if (escape != 0 && p[i] == escape) {
            if (++i == p.size()) {
                pattern.matchesNothing = true;
                break;
            }
            pattern.tokens.push_back({Kind::Literal, Folded(p[i])});
        } else if (p[i] == U'%') {
            // A run of '%' means no more than one.
            if (pattern.tokens.empty() || pattern.tokens.back().kind != Kind::AnyRun)
                pattern.tokens.push_back({Kind::AnyRun, 0});
        } else if (p[i] == U'_') {
            pattern.tokens.push_back({Kind::AnyOne, 0});
        } else {
            pattern.tokens.push_back({Kind::Literal, Folded(p[i])});
        }
    }
    return pattern;
}

// Example: "%ab" on "aab" matches the first a, fails on the second a against b, moves starText on
// by one and then matches "ab" to the end.
bool Matches(const Pattern& pattern, const char* text, int textBytes)
{
    if (pattern.matchesNothing)
        return false;
    const std::vector<Token>& tokens = pattern.tokens;
    auto* const begin = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const end = begin + textBytes;

    // Greedy matching that, on a mismatch, only lets the last '%' take one more character:
    // whatever an earlier '%' could absorb the last one can absorb as well.
    std::size_t t = 0;
    const unsigned char* c = begin;
    // The value tokens.size() means that no '%' has been passed yet, so a mismatch is final.
    std::size_t starToken = tokens.size();
    const unsigned char* starText = begin;
    while (c < end) {
        if (t < tokens.size() && tokens[t].kind == Kind::AnyRun) {
            starToken = t++;
            starText = c;
            continue;
        }
        const unsigned char* next = c;
        const char32_t point = NextCodePoint(next, end);
        // Running out of tokens while text remains is a mismatch as well, which makes "%a" on
        // "aba" go on from the first a to the last.
        if (t < tokens.size() &&
            (tokens[t].kind == Kind::AnyOne || tokens[t].literal == Folded(point))) {
            ++t;
            c = next;
        } else if (starToken < tokens.size()) {
            t = starToken + 1;
            NextCodePoint(starText, end);
            c = starText;
        } else {
            return false;
        }
    }
    // The text is used up, and only '%' can match nothing: "a%" matches "a", but "a_" does not.
    while (t < tokens.size() && tokens[t].kind == Kind::AnyRun)
        ++t;
    return t == tokens.size();
}

void DeletePattern(void* pattern)
{
    delete static_cast<Pattern*>(pattern);
}

// SQLite passes "X LIKE Y ESCAPE Z" as like(Y, X, Z), so argv[0] is the pattern and argv[1] the
// text.
void LikeSql(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return; // NULL in, NULL out
    char32_t escape = 0;
    if (argc == 3) {
        // Read in place: it is checked again for every row.
        const unsigned char* at = sqlite3_value_text(argv[2]);
        // The byte count is asked for after the text, because reading the text may convert the
        // value to UTF-8. An empty escape leaves single false and ends in the error below.
        const unsigned char* const end = at + sqlite3_value_bytes(argv[2]);
        bool single = false;
        if (at != end) {
            escape = NextCodePoint(at, end);
            single = at == end;
        }
        if (!single) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int textBytes = sqlite3_value_bytes(argv[1]);
    // SQLite ties the kept data to the pattern argument alone, and the escape may differ from row
    // to row, so it is compared here.
    if (const auto* kept = static_cast<const Pattern*>(sqlite3_get_auxdata(context, 0));
        kept != nullptr && kept->escape == escape) {
        sqlite3_result_int(context, Matches(*kept, text ? text : "", textBytes));
        return;
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int length = sqlite3_value_bytes(argv[0]);
    // The limit counts bytes, not characters; passing -1 reads it without changing it.
    if (length >
        sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    // Matched before sqlite3_set_auxdata, which takes ownership and may run DeletePattern straight
    // away; pattern must not be used after that call.
    auto* pattern = new Pattern(Parse(bytes ? bytes : "", length, escape));
    sqlite3_result_int(context, Matches(*pattern, text ? text : "", textBytes));
    // Kept for the next rows while the pattern stays the same; SQLite may drop it at once.
    sqlite3_set_auxdata(context, 0, pattern, DeletePattern);
}

} // namespace

bool LikeMatches(const char* pattern, int patternBytes, const char* text, int textBytes,
                 char32_t escape)
{
    return Matches(Parse(pattern, patternBytes, escape), text, textBytes);
}

struct LikePattern::Parsed {
    Pattern pattern;
    std::string literal; // folded
};

LikePattern::LikePattern(std::string_view pattern) : parsed_(std::make_unique<Parsed>())
{
    parsed_->pattern = Parse(pattern.data(), static_cast<int>(pattern.size()), 0);
    const std::vector<Token>& tokens = parsed_->pattern.tokens;
    // %literal% over ASCII-folded bytes finds what the token walk finds: folding changes
    // ASCII bytes only, and a UTF-8 sequence found inside valid UTF-8 starts on a character.
    if (tokens.size() >= 2 && tokens.front().kind == Kind::AnyRun &&
        tokens.back().kind == Kind::AnyRun && pattern.size() >= 2) {
        // "%Abc%" leaves "Abc", stored as "abc". A wildcard left inside, as in "%a_c%" or "%a%%",
        // keeps the token walk; "%%" parses to a single token and does not get here.
        const std::string_view inner = pattern.substr(1, pattern.size() - 2);
        if (inner.find_first_of("%_") == std::string_view::npos) {
            parsed_->literal.assign(inner);
            for (char& c : parsed_->literal)
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            // The view stays valid because parsed_ is not replaced and its string is not changed
            // after this point.
            literal_ = parsed_->literal;
            plainSearch_ = true;
            literalHasLetters_ = std::any_of(literal_.begin(), literal_.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            });
        }
    }
}

// Defined here, where Parsed is complete, because unique_ptr needs the full type to delete it.
LikePattern::~LikePattern() = default;

bool LikePattern::Matches(std::string_view text) const
{
    if (plainSearch_) {
        if (text.size() < literal_.size())
            return false;
        // Without letters (Chinese, digits) case plays no part: a plain search does.
        return literalHasLetters_ ? ContainsIgnoringAsciiCase(text, literal_)
                                  : text.find(literal_) != std::string_view::npos;
    }
    // The qualifier is needed: a plain Matches would name this member function.
    return data::Matches(parsed_->pattern, text.data(), static_cast<int>(text.size()));
}

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view part)
{
    if (part.empty())
        return true;
    if (part.size() > text.size())
        return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // Without letters (Chinese, digits) case plays no part: the library's search is fastest.
    if (std::none_of(part.begin(), part.end(), letter))
        return text.find(part) != std::string_view::npos;
    const auto fold = [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
    };
    const auto first = static_cast<unsigned char>(part.front());
    // The last start at which part still fits: 2 for "cd" in "abcd". The size test above keeps
    // this unsigned subtraction from wrapping.
    const std::size_t last = text.size() - part.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (fold(static_cast<unsigned char>(text[i])) != fold(first))
            continue;
        std::size_t k = 1;
        while (k < part.size() && fold(static_cast<unsigned char>(text[i + k])) ==
                                      fold(static_cast<unsigned char>(part[k])))
            ++k;
        if (k == part.size())
            return true;
    }
    return false;
}

// LIKE with ESCAPE calls the three-argument form, so both are replaced. If the second registration
// fails, the first stays in place and the result is false.
bool RegisterLikeFunction(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function(db, "like", 2, flags, nullptr, LikeSql, nullptr, nullptr) ==
               SQLITE_OK &&
           sqlite3_create_function(db, "like", 3, flags, nullptr, LikeSql, nullptr, nullptr) ==
               SQLITE_OK;
}

} // namespace data

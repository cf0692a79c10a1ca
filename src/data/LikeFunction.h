#pragma once

#include <memory>
#include <string_view>

struct sqlite3;

namespace data {

// Replaces the connection's LIKE (two and three arguments) with one of the same meaning —
// '%' any run of characters, '_' one character, ASCII letters without regard to case, an
// optional one-character escape — whose time grows with the product of the two lengths
// at most. The engine's own backtracks without bound on patterns with many '%', so a
// typed search of a few wildcards could hold the program for minutes on a single value.
bool RegisterLikeFunction(sqlite3* db);

// The matching itself, on UTF-8 bytes; `escape` 0 for none.
bool LikeMatches(const char* pattern, int patternBytes, const char* text, int textBytes,
                 char32_t escape);

// A pattern taken apart once and matched against many texts, exactly as LIKE matches it
// (without an escape). A pattern that is one literal between two '%' is a plain search for
// the literal with ASCII case ignored, the common case of a typed search.
class LikePattern final {
public:
    explicit LikePattern(std::string_view pattern);
    ~LikePattern();
    LikePattern(const LikePattern&) = delete;
    LikePattern& operator=(const LikePattern&) = delete;

    bool Matches(std::string_view text) const;

private:
    struct Parsed;
    std::unique_ptr<Parsed> parsed_;
    std::string_view literal_; // into parsed_, when the pattern is %literal%
    bool plainSearch_ = false;
    bool literalHasLetters_ = false;
};

// Whether `text` holds `part`, ASCII letters without regard to case.
bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view part);

} // namespace data

#include "data/ZhCollation.h"

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include <unicode/ucol.h>
#include <unicode/uiter.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace data {
namespace {

int CompareZh(void* collator, int lengthA, const void* a, int lengthB, const void* b)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        ucol_strcollUTF8(static_cast<UCollator*>(collator), static_cast<const char*>(a), lengthA,
                         static_cast<const char*>(b), lengthB, &status);
    if (U_SUCCESS(status))
        return static_cast<int>(result);
    // Malformed UTF-8 cannot be collated; fall back to byte order so sorting stays total.
    const int common = std::min(lengthA, lengthB);
    const int bytes = common > 0 ? std::memcmp(a, b, static_cast<size_t>(common)) : 0;
    return bytes != 0 ? bytes : lengthA - lengthB;
}

// Most stored text needs no folding: Chinese (and the other caseless blocks below) and
// ASCII without capitals is given back as it is, ASCII capitals are folded here; only other
// letters go through ICU. Malformed UTF-8 stays as it stands.
std::string FoldUtf8(std::string_view text, bool& unchanged)
{
    unchanged = true;
    bool ascii = true;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 'A' && byte <= 'Z') {
            unchanged = false;
        } else if (byte >= 0xc0) {
            ascii = false;
            // Lead bytes of U+3000..U+9FFF and U+B000..U+EFFF; U+A000..U+AFFF holds some
            // Cyrillic, Latin and Cherokee letters with case.
            if (byte < 0xe3 || byte > 0xee || byte == 0xea)
                unchanged = false;
        }
    }
    if (unchanged)
        return std::string();
    if (ascii) {
        std::string folded(text);
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return folded;
    }
    const int bytes = static_cast<int>(text.size());
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), bytes, &status);
    std::vector<UChar> wide(static_cast<size_t>(length) + 1);
    status = U_ZERO_ERROR;
    u_strFromUTF8(wide.data(), length + 1, nullptr, text.data(), bytes, &status);
    // Folding may lengthen the text (ß → ss), by three times at most.
    std::vector<UChar> folded(wide.size() * 3 + 1);
    UErrorCode foldStatus = U_ZERO_ERROR;
    const int32_t foldedLength =
        U_SUCCESS(status) ? u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()),
                                          wide.data(), length, U_FOLD_CASE_DEFAULT, &foldStatus)
                          : 0;
    if (U_FAILURE(status) || U_FAILURE(foldStatus))
        return std::string(text);
    int32_t outLength = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(nullptr, 0, &outLength, folded.data(), foldedLength, &status);
    std::string out(static_cast<size_t>(outLength) + 1, '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), outLength + 1, nullptr, folded.data(), foldedLength, &status);
    if (U_FAILURE(status))
        return std::string(text);
    out.resize(static_cast<size_t>(outLength));
    return out;
}

// foldcase(text): UTF-8 in, UTF-8 out, through ICU's default full case folding.
void FoldCaseSql(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const auto bytes = static_cast<size_t>(sqlite3_value_bytes(arguments[0]));
    bool unchanged = false;
    const std::string folded = FoldUtf8(std::string_view(text, bytes), unchanged);
    if (unchanged)
        sqlite3_result_value(context, arguments[0]);
    else
        sqlite3_result_text(context, folded.data(), static_cast<int>(folded.size()),
                            SQLITE_TRANSIENT);
}

UCollator* OpenZhCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("zh", &status);
    if (U_FAILURE(status) || collator == nullptr)
        return nullptr;
    ucol_setStrength(collator, UCOL_IDENTICAL);
    // ICU's Chinese order puts Han before every other script; Chinese Windows sorts digits and
    // Latin first, then Han by pinyin, and names like "Li Lei" belong before 阿宝 there.
    const int32_t noReorder = UCOL_REORDER_CODE_NONE;
    ucol_setReorderCodes(collator, &noReorder, 1, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

void CloseCollator(void* collator)
{
    ucol_close(static_cast<UCollator*>(collator));
}

} // namespace

bool RegisterZhCollation(sqlite3* db)
{
    UCollator* collator = OpenZhCollator();
    if (collator == nullptr)
        return false;
    const int rc =
        sqlite3_create_collation_v2(db, "zh", SQLITE_UTF8, collator, CompareZh, CloseCollator);
    if (rc != SQLITE_OK) {
        ucol_close(collator);
        return false;
    }
    return sqlite3_create_function_v2(db, "foldcase", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                      nullptr, FoldCaseSql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

namespace {

// One collator for the program's thread; ICU collators are not shared between threads.
UCollator* ThreadCollator()
{
    thread_local const std::unique_ptr<UCollator, void (*)(UCollator*)> collator(OpenZhCollator(),
                                                                                 ucol_close);
    return collator.get();
}

} // namespace

std::string ZhSortKey(std::string_view text)
{
    UCollator* collator = ThreadCollator();
    if (collator == nullptr)
        return std::string(text);
    UCharIterator iterator;
    uiter_setUTF8(&iterator, text.data(), static_cast<int32_t>(text.size()));
    uint32_t state[2] = {0, 0};
    std::string key;
    char part[256];
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t n = ucol_nextSortKeyPart(
            collator, &iterator, state, reinterpret_cast<uint8_t*>(part), sizeof part, &status);
        if (U_FAILURE(status))
            return std::string(text);
        key.append(part, static_cast<size_t>(n));
        if (n < static_cast<int32_t>(sizeof part))
            return key;
    }
}

int CompareZh(std::string_view a, std::string_view b)
{
    UCollator* collator = ThreadCollator();
    if (collator == nullptr)
        return a.compare(b);
    return CompareZh(collator, static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()),
                     b.data());
}

std::string FoldCase(std::string_view text)
{
    bool unchanged = false;
    std::string folded = FoldUtf8(text, unchanged);
    return unchanged ? std::string(text) : folded;
}

} // namespace data

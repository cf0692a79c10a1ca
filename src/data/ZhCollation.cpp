#include "data/ZhCollation.h"

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>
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

// foldcase(text): UTF-8 in, UTF-8 out, through ICU's default full case folding.
void FoldCase(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const int bytes = sqlite3_value_bytes(arguments[0]);
    // Most stored text needs no folding: Chinese (and the other caseless blocks below) and
    // ASCII without capitals is returned as it is, ASCII capitals are folded
    // here; only other letters go through ICU.
    bool unchanged = true;
    bool ascii = true;
    for (int i = 0; i < bytes; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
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
    if (unchanged) {
        sqlite3_result_value(context, arguments[0]);
        return;
    }
    if (ascii) {
        std::vector<char> folded(text, text + bytes);
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        sqlite3_result_text(context, folded.data(), bytes, SQLITE_TRANSIENT);
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text, bytes, &status);
    std::vector<UChar> wide(static_cast<size_t>(length) + 1);
    status = U_ZERO_ERROR;
    u_strFromUTF8(wide.data(), length + 1, nullptr, text, bytes, &status);
    // Folding may lengthen the text (ß → ss), by three times at most.
    std::vector<UChar> folded(wide.size() * 3 + 1);
    UErrorCode foldStatus = U_ZERO_ERROR;
    const int32_t foldedLength =
        U_SUCCESS(status) ? u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()),
                                          wide.data(), length, U_FOLD_CASE_DEFAULT, &foldStatus)
                          : 0;
    if (U_FAILURE(status) || U_FAILURE(foldStatus)) {
        // Malformed UTF-8: compare it as it stands.
        sqlite3_result_text(context, text, bytes, SQLITE_TRANSIENT);
        return;
    }
    int32_t outLength = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(nullptr, 0, &outLength, folded.data(), foldedLength, &status);
    std::vector<char> out(static_cast<size_t>(outLength) + 1);
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), outLength + 1, nullptr, folded.data(), foldedLength, &status);
    if (U_FAILURE(status)) {
        sqlite3_result_text(context, text, bytes, SQLITE_TRANSIENT);
        return;
    }
    sqlite3_result_text(context, out.data(), outLength, SQLITE_TRANSIENT);
}

void CloseCollator(void* collator)
{
    ucol_close(static_cast<UCollator*>(collator));
}

} // namespace

bool RegisterZhCollation(sqlite3* db)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("zh", &status);
    if (U_FAILURE(status) || collator == nullptr)
        return false;
    ucol_setStrength(collator, UCOL_IDENTICAL);
    // ICU's Chinese order puts Han before every other script; Chinese Windows sorts digits and
    // Latin first, then Han by pinyin, and names like "Li Lei" belong before 阿宝 there.
    const int32_t noReorder = UCOL_REORDER_CODE_NONE;
    ucol_setReorderCodes(collator, &noReorder, 1, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return false;
    }
    const int rc =
        sqlite3_create_collation_v2(db, "zh", SQLITE_UTF8, collator, CompareZh, CloseCollator);
    if (rc != SQLITE_OK) {
        ucol_close(collator);
        return false;
    }
    return sqlite3_create_function_v2(db, "foldcase", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                      nullptr, FoldCase, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace data

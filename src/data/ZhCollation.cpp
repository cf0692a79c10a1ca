#include "data/ZhCollation.h"

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>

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
    return true;
}

} // namespace data

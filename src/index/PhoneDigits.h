#pragma once

// Finding a phone number by its digits however it was written: "1380013" finds
// "138-0013-8000", "138 0013 8000" and "+86 (138) 0013-8000".

#include <QStringView>

#include <string>
#include <string_view>

// The digits of typed text meant as part of a phone number: at least three digits (full-width
// ones count) and nothing else but the signs DigitsMatch passes over; empty otherwise.
std::string TypedPhoneDigits(QStringView typed);

// Whether phone text (UTF-8) holds `digits` in one run once its spaces, dashes, parentheses,
// dots and plus signs are passed over. Any other character between two digits breaks the run.
bool DigitsMatch(std::string_view phone, std::string_view digits);
// The same for one phone text and one typed text.
bool DigitsMatch(QStringView phone, QStringView typed);

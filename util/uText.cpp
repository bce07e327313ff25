/*
 * Byte-wise ASCII case conversion, case-blind comparison and trimming, built on the constexpr
 * helpers of uText.h.
 */
#include "uText.h"

#include <algorithm>

std::string WithLetterCase(std::string text, bool upper) {
    std::transform(text.begin(), text.end(), text.begin(), upper ? AsciiUpper : AsciiLower);
    return text;
}

std::string AsciiUpperCase(std::string_view text) {
    return WithLetterCase(std::string(text), true);
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // ranges::equal also compares the lengths, so "ab" and "ABC" are unequal.
    return std::ranges::equal(a, b, [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

// Text that is all blank ends empty after the first loop; the returned view points into the
// caller's data.
std::string_view TrimControlAndBlank(std::string_view text) {
    while (!text.empty() && IsControlOrBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsControlOrBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsBlankText(std::string_view text) {
    return std::ranges::all_of(text, IsControlOrBlank);
}

#pragma once

#include <string>
#include <string_view>

// Letter case and trimming of byte strings. Only the ASCII letters change case and only bytes up
// to the space count as blank, so UTF-8 text and names that are not UTF-8 keep every other byte.

/// `c` in upper case when it is an ASCII letter; any other byte unchanged.
constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// `c` in lower case when it is an ASCII letter; any other byte unchanged.
constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// True for the ASCII letters A to Z and a to z.
constexpr bool IsAsciiLetter(char c) {
    return AsciiUpper(c) >= 'A' && AsciiUpper(c) <= 'Z';
}

/// The value of a hexadecimal digit, letters in either case; -1 for any other byte.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// True for a control character or the space (bytes 0 to 32).
constexpr bool IsControlOrBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

/// `text` with its ASCII letters in upper case (`upper`) or lower case.
std::string WithLetterCase(std::string text, bool upper);

/// `text` with its ASCII letters in upper case.
std::string AsciiUpperCase(std::string_view text);

/// True when `a` and `b` differ at most in the case of ASCII letters.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

/// `text` without the control characters and spaces at both ends.
std::string_view TrimControlAndBlank(std::string_view text);

/// True when `text` holds nothing but control characters and spaces (or nothing at all).
bool IsBlankText(std::string_view text);

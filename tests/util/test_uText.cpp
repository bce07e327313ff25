#include "uText.h"

#include <gtest/gtest.h>

#include <string>

// Bytes of UTF-8 text and of names that are not UTF-8 must pass through untouched: only ASCII
// letters change case and only bytes up to the space are trimmed.
TEST(TextTest, CaseChangesOnlyAsciiLetters) {
    const std::string mixed = "aZ09-\xC3\xA4\xE0\xFF\x7F";
    EXPECT_EQ(WithLetterCase(mixed, true), "AZ09-\xC3\xA4\xE0\xFF\x7F");
    EXPECT_EQ(WithLetterCase(mixed, false), "az09-\xC3\xA4\xE0\xFF\x7F");
    EXPECT_EQ(AsciiUpperCase("md5sum"), "MD5SUM");

    EXPECT_TRUE(EqualIgnoringAsciiCase("d41D8cd9", "D41d8CD9"));
    EXPECT_FALSE(EqualIgnoringAsciiCase("\xC3\xA4", "\xC3\x84")); // ä and Ä are other bytes
    EXPECT_FALSE(EqualIgnoringAsciiCase("abc", "abcd"));
    EXPECT_FALSE(EqualIgnoringAsciiCase("[", "{")); // 0x5B and 0x7B differ by the case bit only
}

TEST(TextTest, TrimTakesControlsAndBlanksFromBothEndsOnly) {
    const struct {
        std::string text;
        std::string trimmed;
    } rows[] = {
        {"", ""},
        {" \t\r\n\x01", ""},
        {"\t a b \r\n", "a b"},
        {std::string("\0x\0", 3), "x"},
        {"\xA0x\xA0", "\xA0x\xA0"}, // a byte of UTF-8 text, not a blank
        {"\x7Fx", "\x7Fx"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TrimControlAndBlank(row.text), row.trimmed) << row.text;
        EXPECT_EQ(IsBlankText(row.text), row.trimmed.empty()) << row.text;
    }
}

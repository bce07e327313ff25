// The message a later start hands to the running program: every name arrives as the bytes it was,
// and anything malformed, cut short or beyond the limits is refused whole.

#include "uInstanceMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TArgs = std::vector<std::string>;
using namespace std::string_literals;

TCommandLine CommandLine(TArgs paths, TArgs verifyFiles = {}, bool choose = false,
                         bool ignoreMissing = false) {
    TCommandLine commandLine;
    commandLine.Paths = std::move(paths);
    commandLine.VerifyFiles = std::move(verifyFiles);
    commandLine.ChooseVerifyFiles = choose;
    commandLine.IgnoreMissing = ignoreMissing;
    return commandLine;
}

TEST(InstanceMessage, CarriesEveryNameAsItsBytes) {
    const TCommandLine cases[] = {
        CommandLine({}),
        CommandLine({}, {}, true),
        // Not UTF-8, a line break, a carriage return, a backslash, blanks, an empty argument.
        CommandLine({"/a/\xE9t\xE9", "/line\nbreak", "/cr\r", "/back\\slash", " ", ""},
                    {"/sums/SHA256SUMS", "/x\xFF\n.md5"}, true, true),
        CommandLine({std::string(MaxInstanceItemSize, 'x')}),
    };
    for (const TCommandLine& commandLine : cases) {
        const std::optional<std::string> message = EncodeInstanceMessage(commandLine);
        ASSERT_TRUE(message);
        const std::optional<TCommandLine> back = DecodeInstanceMessage(*message);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Action, caRun);
        EXPECT_EQ(back->Paths, commandLine.Paths);
        EXPECT_EQ(back->VerifyFiles, commandLine.VerifyFiles);
        EXPECT_EQ(back->ChooseVerifyFiles, commandLine.ChooseVerifyFiles);
        EXPECT_EQ(back->IgnoreMissing, commandLine.IgnoreMissing);
        // Every shorter piece is a message cut short.
        for (std::size_t size : {std::size_t{0}, std::size_t{7}, std::size_t{15},
                                 message->size() / 2, message->size() - 1}) {
            if (size < message->size()) {
                EXPECT_FALSE(DecodeInstanceMessage(std::string_view(*message).substr(0, size)))
                    << size;
            }
        }
    }
}

TEST(InstanceMessage, RefusesWhatItCannotCarry) {
    EXPECT_FALSE(EncodeInstanceMessage(CommandLine({std::string(MaxInstanceItemSize + 1, 'x')})));
    // Many names that fit one by one, but not together.
    const TArgs many(MaxInstanceMessageSize / MaxInstanceItemSize + 1,
                     std::string(MaxInstanceItemSize, 'y'));
    EXPECT_FALSE(EncodeInstanceMessage(CommandLine(many)));
}

TEST(InstanceMessage, RefusesMalformedMessages) {
    const std::string head = "Digestor\x01\0\0\0"s;
    const auto item = [](char kind, const std::string& name) {
        std::string text(1, kind);
        for (int shift = 0; shift < 32; shift += 8)
            text += static_cast<char>((name.size() >> shift) & 0xFF);
        return text + name;
    };
    const auto count = [](char n) { return std::string(1, n) + "\0\0\0"s; };
    const std::string valid = head + count(2) + item('F', "/a") + item('V', "/b.md5");
    ASSERT_TRUE(DecodeInstanceMessage(valid));

    const std::string cases[] = {
        "",
        "Digestor",
        "digestor\x01\0\0\0"s + count(0),                        // head in another case
        "Digestor\x02\0\0\0"s + count(0),                        // a version not known
        valid + "x",                                             // bytes left over
        head + count(3) + item('F', "/a") + item('V', "/b.md5"), // an item missing
        head + count(1) + item('X', "/a"),                       // an unknown kind
        head + count(1) + item('F', "/a\0b"s),                   // a NUL byte in a name
        head + count(1) + item('V', ""),                         // an empty checksum file
        head + count(1) + item('C', "x"),                        // the choice with a name
        head + count(2) + item('C', "") + item('C', ""),         // the choice twice
        head + "\xFF\xFF\xFF\xFF"s + item('F', "/a"),            // a count beyond the bytes
        head + count(1) + "F\xFF\xFF\xFF\xFF/a"s,                // a length beyond the bytes
        head + count(1) + "F\x01\x00\x10\x00"s + std::string(0x100001, 'x'), // beyond the limit
    };
    for (const std::string& message : cases) {
        SCOPED_TRACE(::testing::PrintToString(message.substr(0, 40)));
        EXPECT_FALSE(DecodeInstanceMessage(message));
    }
}

} // namespace

// The checksum-file reader takes any bytes under any of the names that choose a layout: every
// line is counted once, and every entry is a name and a digest that fit, from its own line. The
// same bytes as a file name go through the writer in both layouts: the line written reads back to
// that name and digest, or the writer says it could not write it so and the line vouches for
// nothing.
//
// The first byte of an input chooses the checksum file's name; the rest is its content.

#include "FuzzTargets.h"
#include "uText.h"
#include "uVerificationFile.h"
#include "uVerificationReader.h"

#include <algorithm>
#include <array>

namespace {

const std::array<const char*, 8> FileNames = {
    "/base/x.sfv",   "/base/x.md5",          "/base/SHA256SUMS", "/base/list.txt",
    "/base/MD5SUMS", "/base/image.iso.sha1", "/base/x.ed2k",     "/base/a.sha512sum",
};

std::vector<std::string_view> Lines(std::string_view text) {
    // A byte-order mark is no part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

bool IsHexText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

void CheckList(std::string_view text, const std::string& fileName) {
    const TVerificationList list = ParseVerificationText(text, fileName);
    const std::vector<std::string_view> lines = Lines(text);
    const auto count = static_cast<std::int64_t>(lines.size());
    FuzzCheck(list.BlankLines + list.CommentLines + list.UnreadLines +
                      static_cast<std::int64_t>(list.Entries.size()) ==
                  count,
              "each line is counted once");
    FuzzCheck(
        list.UnreadLineNumbers.size() ==
            std::min<std::size_t>(static_cast<std::size_t>(list.UnreadLines), MaxUnreadLineNumbers),
        "the first unread line numbers are kept");
    std::int64_t previous = 0;
    for (const std::int64_t number : list.UnreadLineNumbers) {
        FuzzCheck(number > previous && number <= count, "unread line numbers are lines, in order");
        previous = number;
    }
    previous = 0;
    for (const TVerificationEntry& entry : list.Entries) {
        FuzzCheck(!entry.Name().empty() && entry.Name().find('\0') == std::string::npos,
                  "an entry has a name without NUL");
        FuzzCheck(entry.HashType >= FirstHashType && entry.HashType <= LastHashType &&
                      entry.Digest().size() ==
                          2 * static_cast<std::size_t>(HashTypeInfos[entry.HashType].DigestBytes) &&
                      IsHexText(entry.Digest()),
                  "an entry's digest has its type's length");
        FuzzCheck(InSet(entry.Candidates, entry.HashType), "an entry is hashed with its type");
        FuzzCheck(entry.Line > previous && entry.Line <= count,
                  "entries come from lines, in order");
        FuzzCheck(lines[static_cast<std::size_t>(entry.Line - 1)].find(entry.Digest()) !=
                      std::string_view::npos,
                  "an entry's digest is on its line");
        previous = entry.Line;
    }
}

// A digest of `type` made of the input's first bytes, so that the fuzzer steers it too.
std::string DigestFrom(std::string_view data, THashType type) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string digest(2 * static_cast<std::size_t>(HashTypeInfos[type].DigestBytes), '0');
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const auto byte = i / 2 < data.size() ? static_cast<unsigned char>(data[i / 2]) : 0u;
        digest[i] = Digits[i % 2 == 0 ? byte >> 4 : byte & 15];
    }
    return digest;
}

void CheckWrittenName(const std::string& name, THashType type, const std::string& digest) {
    for (const TVerificationFormat format : {vfSFV, vfSum}) {
        auto record = std::make_shared<THashFile>(name);
        record->Hashes.SetHash(type, digest);
        TVerificationWriter writer;
        writer.Format = format;
        writer.UseFullPath = true;
        writer.Now = [] { return QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)); };
        writer.OnNextItem = [&record](THashFilePtr& item) {
            item = std::move(record);
            return item != nullptr;
        };
        TMemoryStream stream;
        writer.SaveToStream(stream);
        FuzzCheck(writer.Unverifiable.Count <= 1, "one record is counted once");
        for (const char* fileName : FileNames) {
            const TVerificationList list = ParseVerificationText(stream.Data, fileName);
            FuzzCheck(list.UnreadLines == 0, "a written line is understood");
            if (writer.Unverifiable.Count == 1) {
                FuzzCheck(list.Entries.empty(),
                          "a line that would not read back vouches for nothing");
                FuzzCheck(writer.Unverifiable.FirstName == name, "the first such name is told");
                continue;
            }
            FuzzCheck(list.Entries.size() == 1, "a written line reads back as one entry");
            const TVerificationEntry& entry = list.Entries.front();
            FuzzCheck(entry.Name() == name || entry.Name() == "./" + name,
                      "a written name reads back as itself");
            // In the case of the layout's tools: SFV's upper case, the sum files' lower case.
            FuzzCheck(EqualIgnoringAsciiCase(entry.Digest(), digest),
                      "a written digest reads back as itself");
        }
    }
}

void Run(std::string_view data) {
    const std::size_t choice = data.empty() ? 0 : static_cast<unsigned char>(data.front());
    const std::string_view text = data.empty() ? data : data.substr(1);
    CheckList(text, FileNames[choice % FileNames.size()]);
    const auto type =
        static_cast<THashType>(FirstHashType + choice % (LastHashType + 1 - FirstHashType));
    CheckWrittenName(std::string(text), type, DigestFrom(text, type));
}

const TFuzzRegistration Registration("checksumfile", Run);

} // namespace

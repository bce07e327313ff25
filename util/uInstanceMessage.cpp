/*
 * Turns a command line into a length-prefixed byte message and parses such a message back.
 * EncodeInstanceMessage gathers the paths, the checksum files and the two flags as items, then
 * writes the head, the version, the count and each item through PutNumber. DecodeInstanceMessage
 * checks the head, then reads through TReader, whose every read fails rather than run past the
 * bytes. It rejects any item or leftover byte that the format does not allow. Encoding refuses
 * anything that decoding would reject for size.
 */
#include "uInstanceMessage.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::string_view Head = "Digestor";
constexpr std::uint32_t Version = 1;
constexpr std::size_t NumberSize = 4;
constexpr std::size_t ItemHeadSize = 1 + NumberSize;

enum : char { ikPath = 'F', ikVerifyFile = 'V', ikChooseVerifyFiles = 'C', ikIgnoreMissing = 'I' };

// Only the low 32 bits are written, least significant byte first, so 258 becomes the bytes 02 01
// 00 00.
void PutNumber(std::string& out, std::size_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

/// Reads the message from its beginning; every read checks that the bytes are there.
class TReader {
public:
    explicit TReader(std::string_view data) : Data(data) {}

    // Each byte goes through unsigned char so that a byte above 127 does not sign-extend into the
    // higher bits.
    bool Number(std::uint32_t& value) {
        if (Data.size() < NumberSize)
            return false;
        value = 0;
        for (std::size_t index = 0; index < NumberSize; ++index) {
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(Data[index]))
                     << (8 * index);
        }
        Data.remove_prefix(NumberSize);
        return true;
    }
    bool Bytes(std::size_t count, std::string_view& bytes) {
        if (Data.size() < count)
            return false;
        bytes = Data.substr(0, count);
        Data.remove_prefix(count);
        return true;
    }
    bool AtEnd() const { return Data.empty(); }
    std::size_t Left() const { return Data.size(); }

private:
    std::string_view Data;
};

} // namespace

std::optional<std::string> EncodeInstanceMessage(const TCommandLine& commandLine) {
    // Names are views into commandLine, which outlives this function's use of them; the flag items
    // carry an empty name.
    struct TItem {
        char Kind;
        std::string_view Name;
    };
    std::vector<TItem> items;
    for (const std::string& path : commandLine.Paths)
        items.push_back({ikPath, path});
    for (const std::string& file : commandLine.VerifyFiles)
        items.push_back({ikVerifyFile, file});
    if (commandLine.ChooseVerifyFiles)
        items.push_back({ikChooseVerifyFiles, {}});
    if (commandLine.IgnoreMissing)
        items.push_back({ikIgnoreMissing, {}});

    std::string message(Head);
    PutNumber(message, Version);
    PutNumber(message, items.size());
    for (const TItem& item : items) {
        // Both limits are checked before appending, so the message never grows past
        // MaxInstanceMessageSize, the decoder's own limit.
        if (item.Name.size() > MaxInstanceItemSize ||
            message.size() + ItemHeadSize + item.Name.size() > MaxInstanceMessageSize)
            return std::nullopt;
        message += item.Kind;
        PutNumber(message, item.Name.size());
        message += item.Name;
    }
    return message;
}

std::optional<TCommandLine> DecodeInstanceMessage(std::string_view message) {
    if (message.size() > MaxInstanceMessageSize || !message.starts_with(Head))
        return std::nullopt;
    TReader reader(message.substr(Head.size()));
    std::uint32_t version = 0;
    std::uint32_t count = 0;
    if (!reader.Number(version) || version != Version || !reader.Number(count))
        return std::nullopt;
    // Every item takes at least its head: a count beyond that is a lie, found before anything
    // is reserved for it.
    if (count > reader.Left() / ItemHeadSize)
        return std::nullopt;

    TCommandLine commandLine;
    for (std::uint32_t index = 0; index < count; ++index) {
        std::string_view kind;
        std::uint32_t length = 0;
        std::string_view name;
        // The length is checked against the item limit before Bytes, and Bytes fails when fewer
        // bytes remain, so a forged length cannot read past the message.
        if (!reader.Bytes(1, kind) || !reader.Number(length) || length > MaxInstanceItemSize ||
            !reader.Bytes(length, name))
            return std::nullopt;
        // The system passes no argument with a NUL byte; a path with one would name another file.
        if (name.find('\0') != std::string_view::npos)
            return std::nullopt;
        // Exactly one byte was read into kind, so front() is valid.
        switch (kind.front()) {
        case ikPath:
            commandLine.Paths.emplace_back(name);
            break;
        case ikVerifyFile:
            if (name.empty())
                return std::nullopt;
            commandLine.VerifyFiles.emplace_back(name);
            break;
        case ikChooseVerifyFiles:
            // A flag item must be empty and appear once; a repeat makes the whole message
            // malformed.
            if (!name.empty() || commandLine.ChooseVerifyFiles)
                return std::nullopt;
            commandLine.ChooseVerifyFiles = true;
            break;
        case ikIgnoreMissing:
            if (!name.empty() || commandLine.IgnoreMissing)
                return std::nullopt;
            commandLine.IgnoreMissing = true;
            break;
        default:
            return std::nullopt;
        }
    }
    // Bytes after the counted items mean the count and the content disagree.
    if (!reader.AtEnd())
        return std::nullopt;
    return commandLine;
}

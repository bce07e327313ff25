/*
 * Parses a VS_VERSIONINFO resource read from a Qt resource path and extracts the program's file
 * version from it. ParseVersionResource walks the whole block tree through ReadBlock, which checks
 * each header, key and value against the end of its parent block before reading it. It then takes
 * the thirteen little-endian fields of the root's fixed block. TVersionResource parses its
 * attached stream on the first FixedInfo request and caches the result. TVersionInfo::Load
 * attaches a memory stream only for the length of the call and forces the parse while the stream
 * exists.
 */
#include "uVersion.h"

#include <QFile>

#include <string>

namespace {

// Each block of the layout: wLength, wValueLength, wType, a NUL-terminated UTF-16 key, padding to
// 32 bits, the value, padding, then child blocks up to wLength. Offsets are relative to the
// resource's start, which the layout aligns to 32 bits.
constexpr std::size_t BlockHeaderSize = 6;
// StringFileInfo > StringTable > String is the deepest nesting in use; anything far deeper is
// damage, and the limit keeps a hostile resource from exhausting the stack.
constexpr int MaxBlockDepth = 8;

[[noreturn]] void Fail(const std::string& reason) {
    throw EVersionResourceError("Invalid version resource: " + reason);
}

// Rounds up to the next multiple of 4: 13 becomes 16, and 16 stays 16.
std::size_t Align4(std::size_t offset) {
    return (offset + 3) & ~std::size_t{3};
}

// Little-endian: the bytes 0x34, 0x12 give 0x1234. The caller must make sure that offset + 1 lies
// inside `data`.
std::uint16_t Word(std::string_view data, std::size_t offset) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(data[offset]) |
                                      static_cast<unsigned char>(data[offset + 1]) << 8);
}

std::uint32_t DWord(std::string_view data, std::size_t offset) {
    return std::uint32_t{Word(data, offset)} | std::uint32_t{Word(data, offset + 2)} << 16;
}

struct TBlock {
    std::u16string Key;
    std::uint16_t Type = 0;
    std::size_t ValueOffset = 0;
    std::size_t ValueSize = 0; ///< in bytes
    std::size_t End = 0;
};

// Reads the block at `offset`, which must lie within [offset, limit), and walks its children.
TBlock ReadBlock(std::string_view data, std::size_t offset, std::size_t limit, int depth) {
    if (depth > MaxBlockDepth) {
        Fail("blocks nested too deeply");
    }
    // Callers pass offset <= limit, so this unsigned difference cannot wrap.
    if (limit - offset < BlockHeaderSize) {
        Fail("truncated block header at offset " + std::to_string(offset));
    }
    TBlock block;
    const std::size_t length = Word(data, offset);
    const std::size_t valueLength = Word(data, offset + 2);
    block.Type = Word(data, offset + 4);
    // The minimum of 8 covers the header and the key's terminator. Comparing with limit - offset
    // keeps a block inside its parent, so block.End never exceeds `limit`.
    if (length < BlockHeaderSize + 2 || length > limit - offset) {
        Fail("block length " + std::to_string(length) + " at offset " + std::to_string(offset) +
             " does not fit");
    }
    block.End = offset + length;
    if (block.Type > 1) {
        Fail("unknown value type " + std::to_string(block.Type) + " at offset " +
             std::to_string(offset));
    }

    std::size_t position = offset + BlockHeaderSize;
    for (;;) {
        // The bound is the block's end, not the data's end, so a key cannot run on into the next
        // block.
        if (block.End - position < 2) {
            Fail("unterminated key at offset " + std::to_string(offset));
        }
        const char16_t unit = Word(data, position);
        position += 2;
        if (unit == 0) {
            break;
        }
        block.Key += unit;
    }

    position = Align4(position);
    // Text values count UTF-16 units, binary values count bytes.
    block.ValueSize = block.Type == 1 ? valueLength * 2 : valueLength;
    // After alignment, position may already lie past End, so that is tested first and the
    // subtraction cannot wrap. For example, a text value with valueLength 3 needs 6 bytes.
    if (block.ValueSize > 0 && (position > block.End || block.ValueSize > block.End - position)) {
        Fail("value of block at offset " + std::to_string(offset) + " exceeds the block");
    }
    block.ValueOffset = position;
    position += block.ValueSize;

    // Each child is bounded by this block's end. A child's aligned end may pass End, which ends
    // the loop. Children are read only to validate them; their contents are discarded.
    for (position = Align4(position); position < block.End;) {
        const TBlock child = ReadBlock(data, position, block.End, depth + 1);
        position = Align4(child.End);
    }
    return block;
}

} // namespace

TFixedFileInfo ParseVersionResource(std::string_view data) {
    // Bytes after the root block's length are never examined.
    const TBlock root = ReadBlock(data, 0, data.size(), 0);
    if (root.Key != u"VS_VERSION_INFO") {
        Fail("the root block is not VS_VERSION_INFO");
    }
    // The root block must hold exactly 52 bytes of binary value; ReadBlock has already checked
    // that they lie within the block.
    if (root.Type != 0 || root.ValueSize != FixedFileInfoSize) {
        Fail("no fixed file information");
    }
    std::uint32_t fields[FixedFileInfoSize / 4];
    for (std::size_t index = 0; index < FixedFileInfoSize / 4; ++index) {
        fields[index] = DWord(data, root.ValueOffset + index * 4);
    }
    TFixedFileInfo info{fields[0],  fields[1],  fields[2], fields[3], fields[4],
                        fields[5],  fields[6],  fields[7], fields[8], fields[9],
                        fields[10], fields[11], fields[12]};
    if (info.Signature != FixedFileInfoSignature) {
        Fail("wrong signature of the fixed file information");
    }
    return info;
}

void TVersionResource::SetCustomStream(TStream* stream) {
    Stream = stream;
    // A null stream keeps Parsed and Fixed, so the cached block outlives the detached stream. A
    // new stream clears Parsed, so the next request parses again.
    if (stream) {
        Parsed = false;
    }
}

const TFixedFileInfo& TVersionResource::FixedInfo() {
    // With no stream and no earlier parse, this returns the all-zero block. A parse that throws
    // leaves Parsed false.
    if (!Parsed && Stream) {
        Fixed = ParseVersionResource(Stream->ReadAll());
        Parsed = true;
    }
    return Fixed;
}

QString ProgramModule() {
    return QStringLiteral(":/");
}

QString VersionResourcePath(const QString& module) {
    return module + QStringLiteral("RT_VERSION/1");
}

TVersionInfo::TVersionInfo() : Resource(std::make_unique<TVersionResource>()) {}

TVersionInfo::~TVersionInfo() = default;

void TVersionInfo::Load(const QString& module) {
    QFile file(VersionResourcePath(module));
    if (!file.open(QIODevice::ReadOnly)) {
        throw EResNotFound("Resource 1 of type RT_VERSION not found in " + module.toStdString());
    }
    TMemoryStream stream(file.readAll().toStdString());
    // Detaches the stream whatever the parser does, since the stream dies with this call.
    struct TDetach {
        // The destructor also runs when the parse throws.
        TVersionResource& Resource;
        ~TDetach() { Resource.SetCustomStream(nullptr); }
    } detach{*Resource};
    Resource->SetCustomStream(&stream);
    // The result is discarded; the call forces the parse while the stream still lives, so later
    // FixedInfo calls return the cached block.
    Resource->FixedInfo();
}

void TVersionInfo::Load() {
    Load(ProgramModule());
}

const TFixedFileInfo& TVersionInfo::FixedInfo() {
    return Resource->FixedInfo();
}

TFileVersion GetProgramFileVersion() {
    TVersionInfo info;
    info.Load();
    const TFixedFileInfo& fixed = info.FixedInfo();
    // For example, FileVersionMS 0x00020005 and FileVersionLS 0x00030000 give version 2.5.3.0.
    return TFileVersion{static_cast<std::uint16_t>(fixed.FileVersionMS >> 16),
                        static_cast<std::uint16_t>(fixed.FileVersionMS & 0xFFFF),
                        static_cast<std::uint16_t>(fixed.FileVersionLS >> 16),
                        static_cast<std::uint16_t>(fixed.FileVersionLS & 0xFFFF)};
}

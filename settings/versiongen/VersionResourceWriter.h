#pragma once

// Builds a version resource in the VS_VERSIONINFO layout. The build runs it through
// MakeVersionResource to embed the program's version; tests use it to make resources of other
// versions. Header-only, so that the host tool needs nothing of the program.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace versiongen {

/// One block of the layout: a key, a binary (Type 0) or text (Type 1) value, child blocks.
struct TBlock {
    std::string Key; ///< ASCII
    std::uint16_t Type = 0;
    std::string Value; ///< bytes as stored; text values are UTF-16LE with their terminator
    std::vector<TBlock> Children;
};

inline void PutWord(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void PutDWord(std::string& out, std::uint32_t value) {
    PutWord(out, value & 0xFFFF);
    PutWord(out, value >> 16);
}

inline std::string Utf16Z(std::string_view ascii) {
    std::string out;
    for (const char c : ascii) {
        PutWord(out, static_cast<unsigned char>(c));
    }
    PutWord(out, 0);
    return out;
}

inline void PadTo4(std::string& out, std::size_t start) {
    while ((out.size() - start) % 4 != 0) {
        out += '\0';
    }
}

/// Appends the block at a 32-bit aligned position of `out`.
inline void WriteBlock(std::string& out, const TBlock& block) {
    const std::size_t start = out.size();
    PutWord(out, 0); // length, known at the end
    PutWord(out, static_cast<std::uint32_t>(block.Type == 1 ? block.Value.size() / 2
                                                            : block.Value.size()));
    PutWord(out, block.Type);
    out += Utf16Z(block.Key);
    PadTo4(out, start);
    out += block.Value;
    for (const TBlock& child : block.Children) {
        PadTo4(out, start);
        WriteBlock(out, child);
    }
    const std::size_t length = out.size() - start;
    out[start] = static_cast<char>(length & 0xFF);
    out[start + 1] = static_cast<char>((length >> 8) & 0xFF);
}

inline TBlock TextBlock(std::string_view key, std::string_view text) {
    return TBlock{std::string(key), 1, Utf16Z(text), {}};
}

/// The resource of a program with the given file (and product) version.
inline std::string MakeVersionResource(const std::array<std::uint16_t, 4>& version,
                                       std::string_view productName, std::string_view fileName) {
    const std::uint32_t versionMS = std::uint32_t{version[0]} << 16 | version[1];
    const std::uint32_t versionLS = std::uint32_t{version[2]} << 16 | version[3];
    std::string fixed;
    PutDWord(fixed, 0xFEEF04BD); // signature
    PutDWord(fixed, 0x00010000); // structure version 1.0
    PutDWord(fixed, versionMS);
    PutDWord(fixed, versionLS);
    PutDWord(fixed, versionMS); // product version
    PutDWord(fixed, versionLS);
    PutDWord(fixed, 0x3F);                       // file flags mask: VS_FFI_FILEFLAGSMASK
    PutDWord(fixed, version[3] != 0 ? 0x02 : 0); // VS_FF_PRERELEASE for builds with a number
    PutDWord(fixed, 0);                          // VOS_UNKNOWN: not a Windows program
    PutDWord(fixed, 1);                          // VFT_APP
    PutDWord(fixed, 0);                          // subtype
    PutDWord(fixed, 0);                          // date, unused
    PutDWord(fixed, 0);

    const std::string versionText = std::to_string(version[0]) + "." + std::to_string(version[1]) +
                                    "." + std::to_string(version[2]) + "." +
                                    std::to_string(version[3]);
    // U.S. English, Unicode code page 1200.
    TBlock strings{"040904B0",
                   1,
                   {},
                   {TextBlock("FileDescription", productName),
                    TextBlock("FileVersion", versionText), TextBlock("InternalName", fileName),
                    TextBlock("OriginalFilename", fileName), TextBlock("ProductName", productName),
                    TextBlock("ProductVersion", versionText)}};
    std::string translation;
    PutWord(translation, 0x0409);
    PutWord(translation, 1200);

    const TBlock root{"VS_VERSION_INFO",
                      0,
                      fixed,
                      {TBlock{"StringFileInfo", 1, {}, {strings}},
                       TBlock{"VarFileInfo", 1, {}, {TBlock{"Translation", 0, translation, {}}}}}};
    std::string out;
    WriteBlock(out, root);
    return out;
}

} // namespace versiongen

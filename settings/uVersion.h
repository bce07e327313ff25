#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include <QString>

#include "Exception.h"
#include "Streams.h"

/// A file version: major, minor, release, build.
struct TFileVersion {
    std::uint16_t Major = 0;
    std::uint16_t Minor = 0;
    std::uint16_t Release = 0;
    std::uint16_t Build = 0;

    friend bool operator==(const TFileVersion&, const TFileVersion&) = default;
};

/// The fixed-information block of a version resource (VS_FIXEDFILEINFO), little-endian fields.
struct TFixedFileInfo {
    std::uint32_t Signature = 0; ///< FixedFileInfoSignature in a valid block
    std::uint32_t StrucVersion = 0;
    std::uint32_t FileVersionMS = 0; ///< major << 16 | minor
    std::uint32_t FileVersionLS = 0; ///< release << 16 | build
    std::uint32_t ProductVersionMS = 0;
    std::uint32_t ProductVersionLS = 0;
    std::uint32_t FileFlagsMask = 0;
    std::uint32_t FileFlags = 0;
    std::uint32_t FileOS = 0;
    std::uint32_t FileType = 0;
    std::uint32_t FileSubtype = 0;
    std::uint32_t FileDateMS = 0;
    std::uint32_t FileDateLS = 0;
};
constexpr std::uint32_t FixedFileInfoSignature = 0xFEEF04BD;
constexpr std::size_t FixedFileInfoSize = 13 * 4;

/// The resource type of version information, by its Windows number.
constexpr int RT_VERSION = 16;

/// A resource that the module does not carry.
DIGESTOR_DECLARE_EXCEPTION(EResNotFound, Exception);
/// A version resource that is truncated or does not follow the VS_VERSIONINFO layout.
DIGESTOR_DECLARE_EXCEPTION(EVersionResourceError, Exception);

/// Parses a whole VS_VERSIONINFO resource (every block, not only the fixed one) and returns its
/// fixed-information block. Never reads past the end of `data`.
TFixedFileInfo ParseVersionResource(std::string_view data);

/// Reader of a VS_VERSIONINFO resource: parses the attached stream on the first request.
class TVersionResource {
public:
    /// Attaches the stream to parse (not owned); null detaches it.
    void SetCustomStream(TStream* stream);
    /// The fixed-information block; zero when nothing was parsed.
    const TFixedFileInfo& FixedInfo();

private:
    TStream* Stream = nullptr;
    bool Parsed = false;
    TFixedFileInfo Fixed;
};

/// A module's resources live in a Qt resource tree (":/" for the program itself) or in a folder
/// ending with "/"; its version resource is the entry "RT_VERSION/1".
QString ProgramModule();
QString VersionResourcePath(const QString& module);

/// The version information of a module.
class TVersionInfo {
public:
    TVersionInfo();
    ~TVersionInfo();
    TVersionInfo(const TVersionInfo&) = delete;
    TVersionInfo& operator=(const TVersionInfo&) = delete;

    /// Reads the module's version resource; EResNotFound when it has none.
    void Load(const QString& module);
    /// Reads the program's own version resource.
    void Load();
    const TFixedFileInfo& FixedInfo();

private:
    std::unique_ptr<TVersionResource> Resource;
};

/// The file version of the program's own version resource.
TFileVersion GetProgramFileVersion();

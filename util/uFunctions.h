#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Description of one file system entry, as the worker records it for a file.
struct TFileProperties {
    std::int64_t Size = 0;
    double Created = 0;  ///< local time, days since 1899-12-30
    double Modified = 0; ///< local time, days since 1899-12-30
    std::int32_t Attributes = 0;
    bool Valid = false;
};

/// File attribute bits, numbered as the checksum tools of the field have always shown them.
enum : std::int32_t {
    faReadOnly = 1,
    faHidden = 2,
    faSysFile = 4,
    faVolumeId = 8,
    faDirectory = 16,
    faArchive = 32,
    faSymLink = 64,
};

/// Fills `properties` for `path` and returns true; returns false and leaves it untouched when the
/// entry cannot be found.
bool GetFileProperties(const std::string& path, TFileProperties& properties);

#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

class TOpenFile;

/// Description of one file system entry, as the worker records it for a file.
struct TFileProperties {
    std::int64_t Size = 0;
    double Created = 0;  ///< local time, days since 1899-12-30
    double Modified = 0; ///< local time, days since 1899-12-30
    std::int32_t Attributes = 0;
    /// The entry's type and permission bits (st_mode) and its owner and group, of what a final
    /// link points to.
    std::uint32_t Mode = 0;
    std::uint32_t Owner = 0;
    std::uint32_t Group = 0;
    bool Valid = false;
};

/// File attribute bits, numbered as Windows numbers them; AttributesToText shows them as letters.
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
/// Fills `properties` for `path` from `file`, which is that path opened (TOpenFile::Open).
void GetFileProperties(const std::string& path, const TOpenFile& file, TFileProperties& properties);

/// Date-time value (days since 1899-12-30, local time) of a UTC time stamp given as seconds and
/// nanoseconds since 1970; 0 when the time cannot be converted.
double FileTimeToLocalDateTime(std::int64_t seconds, std::int64_t nanoseconds);

/// Date-time value of calendar fields; the time of day is added as the fraction's magnitude, so
/// days before 1899-12-30 are negative with a positive time of day (-1.25 is 1899-12-29 06:00).
double EncodeDateTime(int year, unsigned month, unsigned day, int hour, int minute, int second,
                      int millisecond);

/// A date-time value as "YYYY-MM-DD HH:MM:SS"; 0 shows as "1899-12-30 00:00:00".
std::string DateTimeToText(double dateTime);

/// Decimal text of `value` with `separator` between groups of three digits ("1,048,576").
std::string FormatThousands(char separator, std::int64_t value);

/// A count for display, grouped by threes with the locale's character ("1,048,576" in English and
/// in the C locale, "1.048.576" in German). Never for what is written to a file.
std::string CountToText(std::int64_t value);

/// A byte count for display: "999 B", "0.98 KB", "1.00 MB", ... in the locale's number format;
/// empty for a negative size.
std::string SizeToText(std::int64_t size);

/// A speed for display: "999 B/s", "0.98 KB/s", ...; empty for a negative or non-finite speed.
std::string SpeedToText(double bytesPerSecond);

/// The seven letters "RHSVDAL" of the attribute bits 1 to 64, "-" for each bit not set.
std::string AttributesToText(std::int32_t attributes);

/// The size as SizeToText gives it, and from 1,000 bytes on the exact count beside it:
/// "1.00 MB (1,048,576 bytes)".
std::string SizeWithBytesToText(std::int64_t size);

/// Type and permissions of a mode as "ls -l" shows them: "-rw-r--r--", "drwxr-xr-x", with s,
/// S, t and T for the set-id and sticky bits.
std::string ModeToText(std::uint32_t mode);

/// The name of a user or group id, or the number where the system knows no name; looked up
/// once per id.
std::string UserName(std::uint32_t uid);
std::string GroupName(std::uint32_t gid);

/// What a Linux user reads of a file's access: "-rw-r--r--  alice  staff", and "(link)"
/// after it when the path itself is a symbolic link.
std::string AccessToText(const TFileProperties& properties);

/// Text encodings offered for hashing typed text.
enum : int {
    teUTF8 = 0,
    teUTF16 = 1, ///< little-endian, no byte-order mark
    teANSI = 2,  ///< Windows-1252
};

/// Turns the UTF-8 `text` into `bytes` in `encoding` (any value but teUTF16 and teANSI means
/// UTF-8) and gives in `shownText` the UTF-8 text those bytes read as, so that characters the
/// encoding lacks show as the "?" they became.
void EncodeText(const std::string& text, int encoding, std::string& bytes, std::string& shownText);

/// A text carried as an object: the item of a string queue and the payload of worker events.
class TStringObject {
public:
    explicit TStringObject(std::string text, std::string reason = {})
        : Text(std::move(text)), Reason(std::move(reason)) {}

    std::string Text;
    /// For an error text: the system's reason, shown below it; empty when there is none.
    std::string Reason;
};

/// First-in, first-out queue of texts; no lock of its own (TFileQueue adds that).
class TStringQueue {
public:
    /// Adds `text` as the newest item.
    void Push(std::string text);
    /// Takes the oldest item's text; false (and `text` empty) when the queue is empty.
    bool Pop(std::string& text);
    std::size_t Count() const { return Items.size(); }
    void Clear() { Items.clear(); }

private:
    // Front is the newest item, back the oldest.
    std::deque<TStringObject> Items;
};

#include "uFunctions.h"

#include "FileStream.h"
#include "Translations.h"

#include <QLocale>
#include <QString>
#include <QStringDecoder>

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono;

constexpr sys_days DateTimeEpoch = sys_days{year{1899} / December / 30};
constexpr std::int64_t MillisecondsPerDay = 86'400'000;

// Days of 0001-01-01 and of 9999-12-31 after the epoch: the range a date-time value can name.
constexpr double FirstDateTime = -693593;
constexpr double LastDateTime = 2958465;

// Name part of a path, ignoring trailing slashes.
std::string_view BaseName(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsHiddenName(std::string_view name) {
    return name.size() > 1 && name.front() == '.' && name != "..";
}

// The user may not write the entry. The access check answers for the effective user, which makes
// a read-only mount read-only for everyone but lets root write any file; a file whose mode grants
// write permission to nobody is shown read-only for root as well, as it is meant to be.
// An open file (`handle` not -1) is asked as itself, without looking its path up again; a system
// that cannot check a descriptor is asked by the path.
bool IsReadOnly(int handle, const std::string& path, mode_t mode) {
    if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return true;
    }
    if (handle >= 0) {
        if (::faccessat(handle, "", W_OK, AT_EACCESS | AT_EMPTY_PATH) == 0) {
            return false;
        }
        if (errno != EINVAL && errno != ENOSYS) {
            return true;
        }
    }
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// stat reports 0 bytes for a block device, while reading it gives its whole content; its end
// position is what the worker will hash. O_NONBLOCK keeps the open from waiting on the device.
std::int64_t BlockDeviceSize(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    const off_t end = ::lseek(fd, 0, SEEK_END);
    ::close(fd);
    return end < 0 ? 0 : end;
}

double BirthTime(const struct statx& info) {
    if ((info.stx_mask & STATX_BTIME) == 0) {
        return 0;
    }
    return FileTimeToLocalDateTime(info.stx_btime.tv_sec, info.stx_btime.tv_nsec);
}

// One call tells everything of an entry, its birth time included: a folder of a million files
// is examined with one call per file (two for a link) instead of three.
bool StatEntry(const std::string& path, bool followLink, struct statx& info) {
    const int flags = followLink ? 0 : AT_SYMLINK_NOFOLLOW;
    return ::statx(AT_FDCWD, path.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &info) == 0;
}

// "#,##0.00" in the current locale: its grouping and decimal characters, grouping always on
// (the C locale would otherwise leave it out).
std::string FormatFixed2(double value) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 2).toStdString();
}

// A value of 1000 or more in KB, MB or GB: the unit is chosen by powers of 1000, the value shown
// is divided by powers of 1024, and gigabytes are the largest unit.
std::string ScaledText(double value, const char* unit) {
    if (value < 1000000) {
        return FormatFixed2(value / 1024) + " K" + unit;
    }
    if (value < 1000000000) {
        return FormatFixed2(value / 1048576) + " M" + unit;
    }
    return FormatFixed2(value / 1073741824) + " G" + unit;
}

// Windows-1252 characters of the bytes 0x80..0x9F. The five bytes the code page leaves undefined
// stand for the C1 controls of the same value, both ways, as the system's own table has it.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char ToCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<char>(c);
    }
    for (std::size_t i = 0; i < Cp1252High.size(); ++i) {
        if (Cp1252High[i] == c) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

char32_t FromCp1252(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? Cp1252High[byte - 0x80] : byte;
}

} // namespace

double EncodeDateTime(int yearValue, unsigned monthValue, unsigned dayValue, int hour, int minute,
                      int second, int millisecond) {
    const year_month_day date{year{yearValue}, month{monthValue}, day{dayValue}};
    if (!date.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59 || millisecond < 0 || millisecond > 999) {
        return 0;
    }
    const double days = (sys_days{date} - DateTimeEpoch).count();
    const double time = ((hour * 60 + minute) * 60 + second) * 1000.0 / MillisecondsPerDay +
                        millisecond * 1.0 / MillisecondsPerDay;
    return days >= 0 ? days + time : days - time;
}

double FileTimeToLocalDateTime(std::int64_t seconds, std::int64_t nanoseconds) {
    // Carry a nanosecond count outside 0..999999999 into the seconds.
    seconds += nanoseconds / 1'000'000'000;
    nanoseconds %= 1'000'000'000;
    if (nanoseconds < 0) {
        nanoseconds += 1'000'000'000;
        --seconds;
    }
    // A file's times are mostly the same second (born and last written at once) and often those
    // of the file before: the conversion, which takes the C library's time zone lock, is done
    // once for them.
    thread_local std::time_t lastTime = 0;
    thread_local std::tm lastFields{};
    thread_local bool lastValid = false;
    const std::time_t time = seconds;
    if (!lastValid || time != lastTime) {
        lastValid = false;
        if (::localtime_r(&time, &lastFields) == nullptr) {
            return 0;
        }
        lastTime = time;
        lastValid = true;
    }
    const std::tm& fields = lastFields;
    // A leap second has no place in a date-time value.
    const int second = fields.tm_sec > 59 ? 59 : fields.tm_sec;
    return EncodeDateTime(fields.tm_year + 1900, static_cast<unsigned>(fields.tm_mon + 1),
                          static_cast<unsigned>(fields.tm_mday), fields.tm_hour, fields.tm_min,
                          second, static_cast<int>(nanoseconds / 1'000'000));
}

std::string DateTimeToText(double dateTime) {
    if (!std::isfinite(dateTime) || dateTime < FirstDateTime || dateTime >= LastDateTime + 1) {
        dateTime = 0;
    }
    const double wholeDays = std::trunc(dateTime);
    auto dayNumber = static_cast<std::int64_t>(wholeDays);
    auto milliseconds = std::llround(std::fabs(dateTime - wholeDays) * MillisecondsPerDay);
    if (milliseconds >= MillisecondsPerDay) {
        milliseconds -= MillisecondsPerDay;
        ++dayNumber;
    }
    const year_month_day date{DateTimeEpoch + days{dayNumber}};
    const auto secondsOfDay = milliseconds / 1000;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), secondsOfDay / 3600,
                  secondsOfDay / 60 % 60, secondsOfDay % 60);
    return text;
}

namespace {

// The properties of the entry `path` that `entry` describes: what a final link points to, unless
// `targetFound` says there is nothing; `linked` when the path ends with a link; `handle` is the
// entry opened, or -1.
TFileProperties PropertiesOf(const std::string& path, int handle, const struct statx& entry,
                             bool linked, bool targetFound) {
    TFileProperties result;
    if (IsHiddenName(BaseName(path))) {
        result.Attributes |= faHidden;
    }
    if (linked) {
        result.Attributes |= faSymLink;
    }
    if (targetFound) {
        if (S_ISDIR(entry.stx_mode)) {
            result.Attributes |= faDirectory;
        } else if (S_ISREG(entry.stx_mode)) {
            result.Attributes |= faArchive;
            result.Size = static_cast<std::int64_t>(entry.stx_size);
        } else {
            result.Attributes |= faSysFile;
            result.Size = S_ISBLK(entry.stx_mode) ? BlockDeviceSize(path)
                                                  : static_cast<std::int64_t>(entry.stx_size);
        }
        if (IsReadOnly(handle, path, entry.stx_mode)) {
            result.Attributes |= faReadOnly;
        }
    }
    result.Mode = entry.stx_mode;
    result.Owner = entry.stx_uid;
    result.Group = entry.stx_gid;
    // A dangling link is still an entry: it keeps only its link bit, size 0 and its own times.
    result.Created = BirthTime(entry);
    result.Modified = FileTimeToLocalDateTime(entry.stx_mtime.tv_sec, entry.stx_mtime.tv_nsec);
    result.Valid = true;
    return result;
}

} // namespace

bool GetFileProperties(const std::string& path, TFileProperties& properties) {
    // A NUL inside the path would silently name a different file to the system calls.
    if (path.empty() || path.find('\0') != std::string::npos) {
        return false;
    }
    struct statx entry {};
    if (!StatEntry(path, false, entry)) {
        return false;
    }
    // The size, kind and times are those of what a final link points to, since that is what
    // gets hashed.
    const bool linked = S_ISLNK(entry.stx_mode);
    bool targetFound = true;
    if (linked) {
        struct statx target {};
        if (StatEntry(path, true, target)) {
            entry = target;
        } else {
            targetFound = false;
        }
    }
    properties = PropertiesOf(path, -1, entry, linked, targetFound);
    return true;
}

void GetFileProperties(const std::string& path, const TOpenFile& file,
                       TFileProperties& properties) {
    properties = PropertiesOf(path, file.Handle(), file.Status(), false, true);
}

std::string FormatThousands(char separator, std::int64_t value) {
    // Through the unsigned magnitude so that the most negative value has digits too.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string text = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += separator;
        }
        text += digits[i];
    }
    return text;
}

std::string CountToText(std::int64_t value) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<qlonglong>(value)).toStdString();
}

std::string SizeToText(std::int64_t size) {
    if (size < 0) {
        return {};
    }
    if (size < 1000) {
        return std::to_string(size) + " B";
    }
    return ScaledText(static_cast<double>(size), "B");
}

std::string SpeedToText(double bytesPerSecond) {
    // Not a number and infinity (a speed over no time) have no sensible text.
    if (!std::isfinite(bytesPerSecond) || bytesPerSecond < 0) {
        return {};
    }
    if (bytesPerSecond < 1000) {
        return std::to_string(std::llround(bytesPerSecond)) + " B/s";
    }
    return ScaledText(bytesPerSecond, "B/s");
}

std::string AttributesToText(std::int32_t attributes) {
    static constexpr char letters[] = "RHSVDAL";
    std::string text(7, '-');
    for (int i = 0; i < 7; ++i) {
        if (attributes & (1 << i)) {
            text[i] = letters[i];
        }
    }
    return text;
}

std::string SizeWithBytesToText(std::int64_t size) {
    std::string text = SizeToText(size);
    if (size >= 1000) {
        text += " (" +
                TrQ("uFunctions", "%1 bytes")
                    .arg(QString::fromStdString(CountToText(size)))
                    .toStdString() +
                ")";
    }
    return text;
}

std::string ModeToText(std::uint32_t mode) {
    char type = '-';
    switch (mode & S_IFMT) {
    case S_IFDIR:
        type = 'd';
        break;
    case S_IFLNK:
        type = 'l';
        break;
    case S_IFIFO:
        type = 'p';
        break;
    case S_IFSOCK:
        type = 's';
        break;
    case S_IFCHR:
        type = 'c';
        break;
    case S_IFBLK:
        type = 'b';
        break;
    default:
        break;
    }
    std::string text(1, type);
    // Read, write and execute of owner, group and others; the set-id and sticky bits show in
    // the execute place, in lower case over an execute bit and upper case without one.
    const struct {
        std::uint32_t Read, Write, Execute, Special;
        char Mark;
    } classes[] = {{S_IRUSR, S_IWUSR, S_IXUSR, S_ISUID, 's'},
                   {S_IRGRP, S_IWGRP, S_IXGRP, S_ISGID, 's'},
                   {S_IROTH, S_IWOTH, S_IXOTH, S_ISVTX, 't'}};
    for (const auto& c : classes) {
        text += (mode & c.Read) != 0 ? 'r' : '-';
        text += (mode & c.Write) != 0 ? 'w' : '-';
        const bool execute = (mode & c.Execute) != 0;
        if ((mode & c.Special) != 0) {
            text += execute ? c.Mark : static_cast<char>(c.Mark - 'a' + 'A');
        } else {
            text += execute ? 'x' : '-';
        }
    }
    return text;
}

namespace {

// Names of user and group ids, looked up once each: a directory service may take its time, and
// the window asks for the same few ids over and over.
std::string CachedIdName(std::uint32_t id, bool isGroup) {
    static std::mutex lock;
    static std::map<std::pair<bool, std::uint32_t>, std::string> names;
    const std::lock_guard guard(lock);
    const auto known = names.find({isGroup, id});
    if (known != names.end()) {
        return known->second;
    }
    std::string name = std::to_string(id);
    std::vector<char> buffer(4096);
    for (;;) {
        int error = 0;
        if (isGroup) {
            struct group entry {};
            struct group* result = nullptr;
            error = ::getgrgid_r(id, &entry, buffer.data(), buffer.size(), &result);
            if (result != nullptr) {
                name = result->gr_name;
            }
        } else {
            passwd entry{};
            passwd* result = nullptr;
            error = ::getpwuid_r(id, &entry, buffer.data(), buffer.size(), &result);
            if (result != nullptr) {
                name = result->pw_name;
            }
        }
        if (error != ERANGE || buffer.size() >= (std::size_t{1} << 20)) {
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    names.emplace(std::make_pair(isGroup, id), name);
    return name;
}

} // namespace

std::string UserName(std::uint32_t uid) {
    return CachedIdName(uid, false);
}

std::string GroupName(std::uint32_t gid) {
    return CachedIdName(gid, true);
}

std::string AccessToText(const TFileProperties& properties) {
    std::string text = ModeToText(properties.Mode) + "  " + UserName(properties.Owner) + "  " +
                       GroupName(properties.Group);
    if ((properties.Attributes & faSymLink) != 0) {
        text += "  (link)";
    }
    return text;
}

void EncodeText(const std::string& text, int encoding, std::string& bytes, std::string& shownText) {
    if (encoding != teUTF16 && encoding != teANSI) {
        bytes = text;
        shownText = text;
        return;
    }
    // Invalid UTF-8 decodes to U+FFFD, as the system's converter does without its strict flag. A
    // U+FEFF at the start is a character the user typed, not a byte-order mark to drop (which
    // QString::fromUtf8 would do).
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString wide = decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    std::string out;
    if (encoding == teUTF16) {
        out.reserve(static_cast<std::size_t>(wide.size()) * 2);
        for (const QChar unit : wide) {
            const char16_t value = unit.unicode();
            out += static_cast<char>(value & 0xFF);
            out += static_cast<char>(value >> 8);
        }
        shownText = wide.toStdString();
    } else {
        // A pasted log file runs to millions of characters: no conversion per character.
        QString shown;
        shown.reserve(wide.size());
        out.reserve(static_cast<std::size_t>(wide.size()));
        for (qsizetype i = 0; i < wide.size(); ++i) {
            char32_t c = wide[i].unicode();
            if (wide[i].isHighSurrogate() && i + 1 < wide.size() && wide[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(wide[i], wide[i + 1]);
                ++i;
            }
            const char byte = ToCp1252(c);
            out += byte;
            // Every character of the code page lies below U+10000: one UTF-16 unit.
            shown += QChar(static_cast<char16_t>(FromCp1252(static_cast<unsigned char>(byte))));
        }
        shownText = shown.toStdString();
    }
    bytes = std::move(out);
}

void TStringQueue::Push(std::string text) {
    Items.emplace_front(std::move(text));
}

bool TStringQueue::Pop(std::string& text) {
    text.clear();
    if (Items.empty()) {
        return false;
    }
    text = std::move(Items.back().Text);
    Items.pop_back();
    return true;
}

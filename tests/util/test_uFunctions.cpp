/*
 * Unit tests for the shared helpers: text for sizes, speeds, digit groups, attribute bits and Unix
 * modes; date-time values counted in days from 1899-12-30; the properties read for a file entry;
 * text encoding; panel and rectangle geometry; and a string queue. Two scope guards pin the
 * default locale and the TZ variable for one block, and their destructors put the earlier value
 * back, so number and local-time expectations do not depend on the machine. File tests run in a
 * private temporary folder. Their Read helper checks that reading properties by path and reading
 * them from an opened file agree.
 */
#include "uFunctions.h"

#include "FileStream.h"
#include "uGeometry.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Pins the locale that "#,##0.00" takes its characters from, and restores the previous one.
class TLocaleScope {
public:
    // Saves the current default before replacing it, so the destructor can restore it even when an
    // expectation inside the block fails.
    explicit TLocaleScope(const QLocale& locale) : Previous(QLocale()) {
        QLocale::setDefault(locale);
    }
    ~TLocaleScope() { QLocale::setDefault(Previous); }

private:
    QLocale Previous;
};

// Pins the time zone that local times are computed in.
class TTimeZoneScope {
public:
    // The string getenv returns may be overwritten by the following setenv, so it is copied into
    // Previous first; tzset then makes later local-time conversions use the new zone.
    explicit TTimeZoneScope(const char* zone) {
        if (const char* previous = std::getenv("TZ")) {
            Previous = previous;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Restores TZ, or removes it when it was unset before, and calls tzset again so later
    // conversions stop using the pinned zone.
    ~TTimeZoneScope() {
        if (Previous) {
            ::setenv("TZ", Previous->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    // Empty when TZ was not set when the scope began.
    std::optional<std::string> Previous;
};

const QLocale English(QLocale::English, QLocale::UnitedStates);

// Units step up at 1000 of the current unit but divide by 1024: 1000 B is 1000 / 1024 = 0.9765625,
// shown as 0.98 KB, and 1,000,000 B is 0.95 MB. GB is the largest unit, so 1024^4 bytes read
// 1,024.00 GB. Negative sizes give empty text.
TEST(FormatTest, SizeToTextEnglish) {
    TLocaleScope locale(English);
    const struct {
        std::int64_t size;
        const char* text;
    } rows[] = {
        {0, "0 B"},
        {999, "999 B"},
        {1000, "0.98 KB"},
        {1024, "1.00 KB"},
        {999999, "976.56 KB"},
        {1000000, "0.95 MB"},
        {1048575, "1.00 MB"},
        {999999999, "953.67 MB"},
        {1000000000, "0.93 GB"},
        {1073741824, "1.00 GB"},
        {1099511627776, "1,024.00 GB"},
        {std::numeric_limits<std::int64_t>::max(), "8,589,934,592.00 GB"},
        {-1, ""},
        {std::numeric_limits<std::int64_t>::min(), ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SizeToText(row.size), row.text) << row.size;
    }
}

// Below 1000 the speed is rounded to whole bytes, so 0.4 gives 0 and 999.4 gives 999. Above that,
// 1.5e9 / 1024^3 is about 1.397, shown as 1.40 GB/s. Negative, NaN and infinite speeds give empty
// text.
TEST(FormatTest, SpeedToTextEnglish) {
    TLocaleScope locale(English);
    const struct {
        double speed;
        const char* text;
    } rows[] = {
        {0, "0 B/s"},
        {0.4, "0 B/s"},
        {999.4, "999 B/s"},
        {1000, "0.98 KB/s"},
        {1048576, "1.00 MB/s"},
        {1.5e9, "1.40 GB/s"},
        {1.5e12, "1,396.98 GB/s"},
        {-0.5, ""},
        {std::nan(""), ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SpeedToText(row.speed), row.text) << row.speed;
    }
}

// Under German the decimal and group characters swap, so 1024^4 bytes read 1.024,00 GB; a plain
// byte count uses neither character and looks the same in both locales.
TEST(FormatTest, NumbersUseTheLocalesCharacters) {
    {
        TLocaleScope locale(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(SizeToText(1000), "0,98 KB");
        EXPECT_EQ(SizeToText(1099511627776), "1.024,00 GB");
        EXPECT_EQ(SpeedToText(1.5e12), "1.396,98 GB/s");
        EXPECT_EQ(SizeToText(999), "999 B");
    }
    // The C locale has no grouping of its own; the pattern still groups.
    TLocaleScope locale(QLocale::c());
    EXPECT_EQ(SizeToText(1099511627776), "1,024.00 GB");
}

// Digits are grouped by three from the right with the given separator. The int64 minimum, whose
// magnitude is one more than the int64 maximum, still comes out with all 19 digits.
TEST(FormatTest, FormatThousands) {
    const struct {
        char separator;
        std::int64_t value;
        const char* text;
    } rows[] = {
        {',', 0, "0"},
        {',', 999, "999"},
        {',', 1000, "1,000"},
        {',', 100000, "100,000"},
        {',', 1048576, "1,048,576"},
        {'.', 1048576, "1.048.576"},
        {',', std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        // No caller passes negative values; they still group their digits only.
        {',', -100, "-100"},
        {',', -1000, "-1,000"},
        {',', std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FormatThousands(row.separator, row.value), row.text) << row.value;
    }
}

// Seven letters, one per attribute bit: 33 is 1 + 32 and shows the first and sixth letters, R and
// A. Bit 128 has no letter, and -1, with every bit set, shows all seven.
TEST(FormatTest, AttributesToText) {
    const struct {
        std::int32_t attributes;
        const char* text;
    } rows[] = {
        {0, "-------"},
        {127, "RHSVDAL"},
        {33, "R----A-"},
        {faArchive, "-----A-"},
        {faDirectory | faSymLink, "----D-L"},
        {128, "-------"},
        {-1, "RHSVDAL"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(AttributesToText(row.attributes), row.text) << row.attributes;
    }
}

// What a Linux user reads: the type and permissions as "ls -l" shows them, and the exact size.
TEST(FormatTest, ModeAndSizeAsLinuxUsersReadThem) {
    // A special bit takes the place of its class's execute letter: lowercase s or t when that
    // execute bit is also set, uppercase S or T when it is not, so 0640 with set-group-id reads
    // rw-r-S---.
    const struct {
        std::uint32_t mode;
        const char* text;
    } modes[] = {
        {S_IFREG | 0644, "-rw-r--r--"},           {S_IFDIR | 0755, "drwxr-xr-x"},
        {S_IFLNK | 0777, "lrwxrwxrwx"},           {S_IFIFO | 0600, "prw-------"},
        {S_IFREG | S_ISUID | 0755, "-rwsr-xr-x"}, {S_IFREG | S_ISGID | 0640, "-rw-r-S---"},
        {S_IFDIR | S_ISVTX | 0777, "drwxrwxrwt"}, {S_IFDIR | S_ISVTX | 0770, "drwxrwx--T"},
    };
    for (const auto& row : modes) {
        EXPECT_EQ(ModeToText(row.mode), row.text) << row.mode;
    }
    // At 999 bytes the short form is already exact, so nothing is appended; at 1,048,576 bytes the
    // exact count follows in grouped digits.
    EXPECT_EQ(SizeWithBytesToText(999), SizeToText(999));
    EXPECT_EQ(SizeWithBytesToText(1048576), SizeToText(1048576) + " (1,048,576 bytes)");
    // An id without a name shows as its number.
    EXPECT_EQ(UserName(0), "root");
    EXPECT_EQ(GroupName(4012345678U), "4012345678");
}

// The fraction of a value is the time of day, and 25569 days reach 1970-01-01. For -1.25 the day
// part -1 gives 1899-12-29, and the magnitude .25 of a day gives 06:00. Milliseconds are cut
// rather than rounded, so 23:59:59.999 stays 23:59:59. An impossible date such as February 30, NaN
// and 1e300 all show the zero date-time.
TEST(DateTimeTest, Text) {
    const struct {
        double value;
        const char* text;
    } rows[] = {
        {0, "1899-12-30 00:00:00"},
        {EncodeDateTime(2013, 7, 21, 14, 5, 9, 0), "2013-07-21 14:05:09"},
        {EncodeDateTime(1970, 1, 1, 0, 0, 0, 0), "1970-01-01 00:00:00"},
        {25569, "1970-01-01 00:00:00"},
        {EncodeDateTime(2024, 2, 29, 23, 59, 59, 999), "2024-02-29 23:59:59"},
        {EncodeDateTime(9999, 12, 31, 23, 59, 59, 0), "9999-12-31 23:59:59"},
        // Before the epoch the time of day is the fraction's magnitude.
        {-1.25, "1899-12-29 06:00:00"},
        {EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), "1899-12-29 06:00:00"},
        {EncodeDateTime(1601, 1, 1, 12, 30, 0, 0), "1601-01-01 12:30:00"},
        {EncodeDateTime(2013, 2, 30, 0, 0, 0, 0), "1899-12-30 00:00:00"},
        {std::nan(""), "1899-12-30 00:00:00"},
        {1e300, "1899-12-30 00:00:00"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(DateTimeToText(row.value), row.text) << row.value;
    }
}

TEST(DateTimeTest, FileTimeToLocalDateTime) {
    {
        // UTC0 is a POSIX TZ string with zero offset, so here local time equals UTC and 1374415509
        // seconds read 2013-07-21 14:05:09.
        TTimeZoneScope zone("UTC0");
        EXPECT_DOUBLE_EQ(FileTimeToLocalDateTime(0, 0), 25569);
        EXPECT_EQ(DateTimeToText(FileTimeToLocalDateTime(1374415509, 0)), "2013-07-21 14:05:09");
        // Nanoseconds count, but never round up into the next second.
        EXPECT_EQ(DateTimeToText(FileTimeToLocalDateTime(0, 999'999'999)), "1970-01-01 00:00:00");
        EXPECT_EQ(DateTimeToText(FileTimeToLocalDateTime(0, 1'500'000'000)), "1970-01-01 00:00:01");
        EXPECT_EQ(DateTimeToText(FileTimeToLocalDateTime(-1, 0)), "1969-12-31 23:59:59");
        // Unconvertible times give the zero date-time.
        EXPECT_EQ(FileTimeToLocalDateTime(std::numeric_limits<std::int64_t>::max(), 0), 0);
        EXPECT_EQ(FileTimeToLocalDateTime(std::numeric_limits<std::int64_t>::min(), 0), 0);
    }
    // Local time, not UTC: a zone two hours east, with no time-zone database needed.
    TTimeZoneScope zone("XST-2");
    // In POSIX TZ strings the offset sign is inverted: XST-2 is two hours ahead of UTC, so
    // 14:05:09 becomes 16:05:09 and the epoch shows 02:00:00.
    EXPECT_EQ(DateTimeToText(FileTimeToLocalDateTime(1374415509, 0)), "2013-07-21 16:05:09");
    EXPECT_EQ(DateTimeToText(FileTimeToLocalDateTime(0, 0)), "1970-01-01 02:00:00");
}

// A scratch folder of the test's own, removed with everything in it.
class FilePropertiesTest : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX inside the buffer with a unique suffix and creates the folder,
    // so it needs the string's own writable data. The trailing slash lets entry names be appended
    // directly.
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "uFunctions-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Folder = pattern + "/";
    }
    // The error_code overload does not throw, so a problem while removing the folder leaves the
    // test's result as it was.
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }

    // Creates a file of `content` whose last write time is `modified` (seconds since 1970).
    std::string MakeFile(const std::string& name, const std::string& content,
                         std::time_t modified = 1374415509) {
        const std::string path = Folder + name;
        // O_TRUNC makes a reused name start empty, and O_CLOEXEC keeps the descriptor out of any
        // child process.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_GE(fd, 0) << path;
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, content.data(), content.size()),
                      static_cast<ssize_t>(content.size()));
            ::close(fd);
        }
        // The first entry sets the access time and the second the modification time, 250 ms past
        // the whole second. RegularFiles relies on that fraction to check that sub-second parts
        // reach Modified while the text still shows 14:05:09.
        const timespec times[2] = {{modified, 0}, {modified, 250'000'000}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return path;
    }

    // The properties by the path; where the path opens (it ends with no link), read from the
    // file opened as well, which must tell the same.
    static TFileProperties Read(const std::string& path) {
        TFileProperties properties;
        EXPECT_TRUE(GetFileProperties(path, properties)) << path;
        EXPECT_TRUE(properties.Valid);
        TOpenFile file;
        // Opening fails for a dangling or looping link, and the else branch then requires the link
        // bit. Otherwise both overloads must report identical fields.
        if (file.Open(path)) {
            TFileProperties opened;
            GetFileProperties(path, file, opened);
            EXPECT_EQ(opened.Size, properties.Size) << path;
            EXPECT_EQ(opened.Created, properties.Created) << path;
            EXPECT_EQ(opened.Modified, properties.Modified) << path;
            EXPECT_EQ(opened.Attributes, properties.Attributes) << path;
            EXPECT_EQ(opened.Mode, properties.Mode) << path;
            EXPECT_EQ(opened.Owner, properties.Owner) << path;
            EXPECT_EQ(opened.Group, properties.Group) << path;
            EXPECT_TRUE(opened.Valid) << path;
        } else {
            EXPECT_NE(properties.Attributes & faSymLink, 0) << path;
        }
        return properties;
    }

    std::string Folder;
};

// Each failure case gets a record filled with marker values, so any write on failure would show.
// The cases are a removed file, an empty path, a child of an entry that does not exist, and a path
// with an embedded NUL.
TEST_F(FilePropertiesTest, MissingEntryLeavesTheRecordUntouched) {
    const std::string deleted = MakeFile("deleted", "abc");
    ASSERT_EQ(::unlink(deleted.c_str()), 0);
    for (const std::string& path : {deleted, std::string(), Folder + "deleted/child",
                                    // A NUL would cut the path short to an existing file.
                                    Folder + std::string("deleted\0", 8) + "x"}) {
        TFileProperties properties{
            .Size = 7, .Created = 1.5, .Modified = 2.5, .Attributes = 99, .Valid = true};
        EXPECT_FALSE(GetFileProperties(path, properties)) << path;
        EXPECT_EQ(properties.Size, 7);
        EXPECT_EQ(properties.Created, 1.5);
        EXPECT_EQ(properties.Modified, 2.5);
        EXPECT_EQ(properties.Attributes, 99);
        EXPECT_TRUE(properties.Valid);
    }
    // Here the part before the NUL, cut, does exist, so success would mean the path had been
    // shortened at the NUL.
    MakeFile("cut", "");
    TFileProperties properties;
    EXPECT_FALSE(GetFileProperties(Folder + std::string("cut\0tail", 8), properties));
}

TEST_F(FilePropertiesTest, RegularFiles) {
    TTimeZoneScope zone("UTC0");
    // Taken before the files are made, so a kept birth time lies at or after it; the check allows
    // one hour, 1/24 of a day.
    const std::time_t before = std::time(nullptr);
    const struct {
        std::string name;
        std::string content;
    } rows[] = {
        {"empty", ""},
        {"five", "12345"},
        {"caf\xE9 \xFF\xFE name", "abc"}, // not UTF-8
        {"line\nfeed\\back", "x"},
    };
    for (const auto& row : rows) {
        const TFileProperties properties = Read(MakeFile(row.name, row.content));
        EXPECT_EQ(properties.Size, static_cast<std::int64_t>(row.content.size())) << row.name;
        // A plain file gets exactly faArchive, whatever unusual bytes its name holds.
        EXPECT_EQ(properties.Attributes, faArchive) << row.name;
        EXPECT_EQ(DateTimeToText(properties.Modified), "2013-07-21 14:05:09") << row.name;
        // The 250 ms that MakeFile sets survives as a fraction of a day, within 1e-9.
        EXPECT_NEAR(properties.Modified, FileTimeToLocalDateTime(1374415509, 250'000'000), 1e-9);
        // The birth time is now, where the file system keeps one; otherwise the zero date-time.
        if (properties.Created != 0) {
            EXPECT_NEAR(properties.Created, FileTimeToLocalDateTime(before, 0), 1.0 / 24)
                << row.name;
        }
    }
}

// The positional initializer fills Size, Created, Modified, Attributes and Valid in declaration
// order. After success Attributes holds only faArchive, so the directory and system bits were
// cleared rather than combined with the new ones.
TEST_F(FilePropertiesTest, ClearsTheRecordBeforeFilling) {
    TFileProperties properties{7, 1.5, 2.5, faDirectory | faSysFile, false};
    ASSERT_TRUE(GetFileProperties(MakeFile("plain", "ab"), properties));
    EXPECT_EQ(properties.Size, 2);
    EXPECT_EQ(properties.Attributes, faArchive);
}

TEST_F(FilePropertiesTest, ReadOnlyAndHidden) {
    const std::string readOnly = MakeFile("locked", "x");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    // Read-only for every user, root included: nobody has write permission.
    EXPECT_EQ(Read(readOnly).Attributes, faReadOnly | faArchive);

    // Only a name that starts with a dot is hidden; a dot in the middle does not count.
    EXPECT_EQ(Read(MakeFile(".hidden", "x")).Attributes, faHidden | faArchive);
    EXPECT_EQ(Read(MakeFile("not.hidden", "x")).Attributes, faArchive);
}

// The folder's name starts with a dot, so it is both a directory and hidden. The trailing-slash
// form must give the same answer, and a folder reports size 0.
TEST_F(FilePropertiesTest, Folder) {
    const std::string folder = Folder + ".sub";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    for (const std::string& path : {folder, folder + "/"}) {
        const TFileProperties properties = Read(path);
        EXPECT_EQ(properties.Attributes, faDirectory | faHidden) << path;
        EXPECT_EQ(properties.Size, 0) << path;
    }
    // "." names the folder, it is not a hidden entry.
    EXPECT_EQ(Read(Folder + ".").Attributes, faDirectory);
}

TEST_F(FilePropertiesTest, SymbolicLinks) {
    const std::string target = MakeFile("target", "0123456789");
    const std::string link = Folder + "link";
    // The relative target is resolved against the link's own folder.
    ASSERT_EQ(::symlink("target", link.c_str()), 0);
    // Through a link, the size (10 bytes) and the modified time come from the target, and the link
    // bit is added to the target's own bits.
    TFileProperties properties = Read(link);
    EXPECT_EQ(properties.Attributes, faSymLink | faArchive);
    EXPECT_EQ(properties.Size, 10);
    EXPECT_EQ(properties.Modified, Read(target).Modified);

    const std::string folderLink = Folder + "folderlink";
    // A link to . resolves to the scratch folder itself, so it gets the directory bit and no
    // archive bit.
    ASSERT_EQ(::symlink(".", folderLink.c_str()), 0);
    EXPECT_EQ(Read(folderLink).Attributes, faSymLink | faDirectory);

    // A dangling link is still an entry: only its link bit, nothing to hash.
    const std::string broken = Folder + ".broken";
    ASSERT_EQ(::symlink("nowhere", broken.c_str()), 0);
    properties = Read(broken);
    EXPECT_EQ(properties.Attributes, faSymLink | faHidden);
    EXPECT_EQ(properties.Size, 0);

    const std::string loop = Folder + "loop";
    // A link to itself cannot be resolved, so, like a dangling link, it carries only its link bit.
    ASSERT_EQ(::symlink("loop", loop.c_str()), 0);
    EXPECT_EQ(Read(loop).Attributes, faSymLink);
}

// FIFOs and character devices are neither plain files nor folders, so they get the system bit and
// report size 0.
TEST_F(FilePropertiesTest, FifoAndDeviceAreSystemEntries) {
    const std::string fifo = Folder + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Nobody writes to the FIFO: reading its properties must not wait for a writer.
    TFileProperties properties = Read(fifo);
    EXPECT_EQ(properties.Attributes, faSysFile);
    EXPECT_EQ(properties.Size, 0);

    properties = Read("/dev/null");
    // Only the system, archive and directory bits are compared for /dev/null; its other bits are
    // left unchecked.
    EXPECT_EQ(properties.Attributes & (faSysFile | faArchive | faDirectory), faSysFile);
    EXPECT_EQ(properties.Size, 0);
}

// Writes each byte as two uppercase hex digits, separated by spaces, so A followed by 0xE9 becomes
// 41 E9, and an empty string gives empty text.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const unsigned char byte : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// UTF-16 output is little-endian with no byte-order mark added, so A is 41 00 and U+20AC is AC 20.
// The values 7 and -1 give the same bytes as teUTF8.
TEST(EncodeTextTest, Encodings) {
    const struct {
        std::string text;
        int encoding;
        const char* bytes; // hexadecimal
        std::string shown;
    } rows[] = {
        {"A\u20AC", teUTF8, "41 E2 82 AC", "A\u20AC"},
        {"A\u20AC", teUTF16, "41 00 AC 20", "A\u20AC"},
        {"A\u20AC", teANSI, "41 80", "A\u20AC"},
        {"A\u20AC", 7, "41 E2 82 AC", "A\u20AC"},
        {"A\u20AC", -1, "41 E2 82 AC", "A\u20AC"},
        {"", teUTF16, "", ""},
        {"", teANSI, "", ""},
        // Above U+FFFF: a surrogate pair in UTF-16, one replaced character in ANSI.
        {"\U0001F600", teUTF16, "3D D8 00 DE", "\U0001F600"},
        {"x\U0001F600y", teANSI, "78 3F 79", "x?y"},
        // Latin-1 range, the 0x80..0x9F table, and characters the code page lacks.
        {"\u00E9\u00FF\u00A0", teANSI, "E9 FF A0", "\u00E9\u00FF\u00A0"},
        {"\u0160\u0178\u2122\u02DC", teANSI, "8A 9F 99 98", "\u0160\u0178\u2122\u02DC"},
        {"\u03A9\u0100", teANSI, "3F 3F", "??"},
        // The undefined bytes stand for the C1 controls of the same value; other C1 controls are
        // lacking, since their bytes carry other characters.
        {"\u0081\u008D\u008F\u0090\u009D", teANSI, "81 8D 8F 90 9D",
         "\u0081\u008D\u008F\u0090\u009D"},
        {"\u0080\u0099", teANSI, "3F 3F", "??"},
        // Bytes that are not UTF-8 read as the replacement character, in ANSI as "?".
        {"a\xFF", teUTF16, "61 00 FD FF", "a\uFFFD"},
        {"a\xFF", teANSI, "61 3F", "a?"},
        {"a\xFF", teUTF8, "61 FF", "a\xFF"},
        {std::string("a\0b", 3), teUTF16, "61 00 00 00 62 00", std::string("a\0b", 3)},
        // A leading U+FEFF is a character like any other, kept in every encoding.
        {"\uFEFFa", teUTF16, "FF FE 61 00", "\uFEFFa"},
        {"\uFEFFa", teANSI, "3F 61", "?a"},
    };
    for (const auto& row : rows) {
        // Both outputs start non-empty, so the empty rows show that EncodeText replaces them
        // rather than appending to them.
        std::string bytes = "stale";
        std::string shown = "stale";
        EncodeText(row.text, row.encoding, bytes, shown);
        EXPECT_EQ(Hex(bytes), row.bytes) << Hex(row.text) << " encoding " << row.encoding;
        EXPECT_EQ(shown, row.shown) << Hex(row.text) << " encoding " << row.encoding;
    }
}

// The panel edges from these widths fall at 30, 60, 130, 230, 280 and 330. So x 130 starts panel
// 3, 329 is the last point of panel 5, and 330 lies past every panel. Height 20 is inclusive: y 20
// still hits, and 21 misses.
TEST(GeometryTest, PanelAtPoint) {
    const std::vector<int> widths = {30, 30, 70, 100, 50, 50};
    const struct {
        int barWidth;
        int x;
        int y;
        int panel;
    } rows[] = {
        {400, 0, 0, 0},
        {400, 29, 5, 0},
        {400, 30, 5, 1},
        {400, 130, 5, 3},
        {400, 329, 5, 5},
        {400, 330, 5, -1},
        {400, 400, 5, -1},
        {400, 5, 20, 0},
        {400, -1, 5, -1},
        {400, 5, -1, -1},
        {400, 401, 5, -1},
        {400, 5, 21, -1},
        // A bar narrower than its panels: points beyond its width belong to none.
        {100, 100, 5, 2},
        {100, 101, 5, -1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(PanelAtPoint(widths, row.barWidth, 20, row.x, row.y), row.panel)
            << row.barWidth << " " << row.x << "," << row.y;
    }
    // With no panels, every point misses.
    EXPECT_EQ(PanelAtPoint({}, 400, 20, 0, 0), -1);
}

// CenterRect moves only the first two values and keeps the other two. For an inner width of 16 in
// an outer span of 0 to 30, the left offset is (30 - 16) / 2 = 7. The height 21 - 2 = 19 gives (19
// - 16) / 2 = 1, so Top becomes 3. A 41-wide picture in 30 gives -11 / 2 = -5.
TEST(GeometryTest, SizeRectAndCenterRect) {
    EXPECT_EQ(SizeRect(16, 12), (TRect{0, 0, 16, 12}));
    const struct {
        TRect inner;
        TRect outer;
        TRect result;
    } rows[] = {
        {SizeRect(16, 16), {0, 2, 30, 21}, {7, 3, 16, 16}},
        {SizeRect(16, 16), {100, 2, 130, 21}, {107, 3, 16, 16}},
        {{5, 5, 21, 21}, {0, 0, 16, 16}, {0, 0, 21, 21}},
        // A picture larger than its panel: division toward zero, right and bottom kept.
        {SizeRect(41, 41), {0, 0, 30, 30}, {-5, -5, 41, 41}},
    };
    for (const auto& row : rows) {
        TRect inner = row.inner;
        CenterRect(inner, row.outer);
        EXPECT_EQ(inner, row.result) << inner.Left << "," << inner.Top;
    }
}

// Pop on an empty queue returns false and empties the output string, so a stale value cannot pass
// for an item. Items leave in push order even when pushes and pops interleave, and bytes that are
// not UTF-8 pass through unchanged.
TEST(StringQueueTest, FirstInFirstOut) {
    TStringQueue queue;
    std::string text = "stale";
    EXPECT_FALSE(queue.Pop(text));
    EXPECT_EQ(text, "");

    for (const char* item : {"A", "B", "C"}) {
        queue.Push(item);
    }
    EXPECT_EQ(queue.Count(), 3u);
    ASSERT_TRUE(queue.Pop(text));
    EXPECT_EQ(text, "A");
    EXPECT_EQ(queue.Count(), 2u);
    queue.Push("caf\xE9");
    for (const char* expected : {"B", "C", "caf\xE9"}) {
        ASSERT_TRUE(queue.Pop(text));
        EXPECT_EQ(text, expected);
    }
    text = "stale";
    EXPECT_FALSE(queue.Pop(text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(queue.Count(), 0u);

    queue.Push("X");
    queue.Push("Y");
    // Clear drops the pending items, so the count is 0 and Pop finds nothing.
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_FALSE(queue.Pop(text));
}

} // namespace

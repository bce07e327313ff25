/*
 * Tests TConfig's reading, writing and file handling for an INI text with a General and a SaveLog
 * section and CR LF line ends. Fields go through SaveToStream to a string and back through
 * LoadFromStream, so most tests compare saved text with DefaultLayout, or compare loaded fields
 * with a start config changed by one table row. File tests in a temporary folder cover links,
 * FIFOs and devices, a size limit, whole-file rewrites, kept permissions and failure messages. The
 * last tests cover how the settings path is chosen from the program folder, whether it is
 * writable, an installed layout and XDG_CONFIG_HOME.
 */
#include "uConfig.h"

#include "../platform/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// These are the exact bytes SaveToStream gives after SetDefaults. No MoreHashRows line appears
// because that set is empty, and one blank line separates the sections.
const std::string DefaultLayout = "[General]\r\n"
                                  "UpperCaseHash=0\r\n"
                                  "HashTypes=CRC32,MD2,MD4,MD5,SHA1,SHA256,SHA512,RipeMD128,"
                                  "RipeMD160,ED2K\r\n"
                                  "MatchClipboard=1\r\n"
                                  "\r\n"
                                  "[SaveLog]\r\n"
                                  "HashType=\r\n"
                                  "VerifyFormat=SFV\r\n"
                                  "FileName=\r\n"
                                  "UseFullPath=0\r\n"
                                  "RelativePaths=0\r\n";

// SetDefaults gives other values than a freshly constructed TConfig, as CreatedZeroAndDefaults
// shows.
TConfig Defaults() {
    TConfig config;
    config.SetDefaults();
    return config;
}

// Every field away from its default, so that a row shows whether a key kept or changed it.
TConfig Altered() {
    TConfig config;
    config.UpperCaseHash = true;
    config.HashTypes = HashTypeBit(htCRC32);
    config.MoreHashRows = HashTypeBit(htSHA384);
    config.MatchClipboard = false;
    config.SaveLogHashType = htMD5;
    config.SaveLogVerifyFormat = vfSum;
    config.SaveLogFileName = "/old/sums.sfv";
    config.SaveLogUseFullPath = true;
    config.SaveLogRelativePaths = true;
    return config;
}

// Each of the nine fields is checked on its own, so a failure names the field that differs.
void ExpectSame(const TConfig& actual, const TConfig& expected) {
    EXPECT_EQ(actual.UpperCaseHash, expected.UpperCaseHash);
    EXPECT_EQ(actual.HashTypes, expected.HashTypes);
    EXPECT_EQ(actual.MoreHashRows, expected.MoreHashRows);
    EXPECT_EQ(actual.MatchClipboard, expected.MatchClipboard);
    EXPECT_EQ(actual.SaveLogHashType, expected.SaveLogHashType);
    EXPECT_EQ(actual.SaveLogVerifyFormat, expected.SaveLogVerifyFormat);
    EXPECT_EQ(actual.SaveLogFileName, expected.SaveLogFileName);
    EXPECT_EQ(actual.SaveLogUseFullPath, expected.SaveLogUseFullPath);
    EXPECT_EQ(actual.SaveLogRelativePaths, expected.SaveLogRelativePaths);
}

// The text is saved into memory and its raw bytes are returned, so tests can compare the exact
// text, CR LF included.
std::string Saved(const TConfig& config) {
    TMemoryStream stream;
    config.SaveToStream(stream);
    return stream.Data;
}

} // namespace

// A constructed TConfig holds zero, false and none values; the standard hash list and SFV appear
// only after SetDefaults.
TEST(Config, CreatedZeroAndDefaults) {
    const TConfig created;
    EXPECT_FALSE(created.UpperCaseHash);
    EXPECT_EQ(created.HashTypes, 0u);
    EXPECT_EQ(created.SaveLogVerifyFormat, vfNone);

    const TConfig config = Defaults();
    EXPECT_FALSE(config.UpperCaseHash);
    EXPECT_EQ(config.HashTypes, StandardHashTypes());
    EXPECT_EQ(config.SaveLogHashType, htNone);
    EXPECT_EQ(config.SaveLogVerifyFormat, vfSFV);
    EXPECT_EQ(config.SaveLogFileName, "");
    EXPECT_FALSE(config.SaveLogUseFullPath);
}

// Each row loads its text over Defaults() or Altered(). Only the fields that its Change sets may
// then differ from that start.
TEST(Config, ReadingRules) {
    struct TRow {
        const char* Title;
        bool FromAltered; ///< start from Altered() instead of Defaults()
        std::string Text;
        std::function<void(TConfig&)> Change; ///< what the text changes in the start values
    };
    // This Change is for rows where every field must keep its start value.
    const auto none = [](TConfig&) {};
    // Booleans read 1 and 1yes as true and true, 0 and 2 as false, while an empty value keeps the
    // field. MoreHashRows keeps only the more types, dropping MD5 and unknown names. Values such
    // as sum are case-sensitive. Only the first of repeated keys counts, even across a repeated
    // section. A byte-order mark is skipped, and CR, LF or CR LF each end a line.
    const std::vector<TRow> rows = {
        {"empty text", true, "", none},
        {"no keys keeps every value", true, "[General]\r\n[SaveLog]\r\n", none},
        {"HashTypes present but empty unticks all", false, "[General]\r\nHashTypes=\r\n",
         [](TConfig& c) { c.HashTypes = 0; }},
        {"HashTypes drops empty pieces, unknown names add htNone", false,
         "[General]\r\nHashTypes=MD5,,sha1,SHA1\r\n",
         [](TConfig& c) {
             // Value names are case-sensitive, so sha1 is unknown and adds htNone. The empty piece
             // adds nothing, and SHA1 sets its bit once.
             c.HashTypes = HashTypeBit(htMD5) | HashTypeBit(htSHA1) | HashTypeBit(htNone);
         }},
        {"HashTypes takes the more types by their names; names it does not know add htNone", false,
         "[General]\r\nHashTypes=MD5,SHA3-256,BLAKE2b-512,BLAKE3,sha384\r\n",
         [](TConfig& c) {
             // BLAKE3 and the lower-case sha384 are both unknown and together add the single
             // htNone bit. SHA3-256 and BLAKE2b-512 map to their types.
             c.HashTypes = HashTypeBit(htMD5) | HashTypeBit(htSHA3_256) | HashTypeBit(htBLAKE2B) |
                           HashTypeBit(htNone);
         }},
        {"MoreHashRows keeps the more types only", true,
         "[General]\r\nMoreHashRows=MD5,SHA224,,BLAKE2s-256,Whirlpool\r\n",
         [](TConfig& c) { c.MoreHashRows = HashTypeBit(htSHA224) | HashTypeBit(htBLAKE2S); }},
        {"MoreHashRows present but empty", true, "[General]\r\nMoreHashRows=\r\n",
         [](TConfig& c) { c.MoreHashRows = 0; }},
        {"HashType of a more type", true, "[SaveLog]\nHashType=SHA3-512",
         [](TConfig& c) { c.SaveLogHashType = htSHA3_512; }},
        {"UpperCaseHash=1", false, "[General]\nUpperCaseHash=1",
         [](TConfig& c) { c.UpperCaseHash = true; }},
        {"UpperCaseHash=1yes", false, "[General]\nUpperCaseHash=1yes",
         [](TConfig& c) { c.UpperCaseHash = true; }},
        {"UpperCaseHash=true", true, "[General]\nUpperCaseHash=true",
         [](TConfig& c) { c.UpperCaseHash = false; }},
        {"UpperCaseHash=0", true, "[General]\nUpperCaseHash=0",
         [](TConfig& c) { c.UpperCaseHash = false; }},
        {"UpperCaseHash=2", true, "[General]\nUpperCaseHash=2",
         [](TConfig& c) { c.UpperCaseHash = false; }},
        {"MatchClipboard=0 turns the clipboard off", false, "[General]\nMatchClipboard=0",
         [](TConfig& c) { c.MatchClipboard = false; }},
        {"MatchClipboard=1", true, "[General]\nMatchClipboard=1",
         [](TConfig& c) { c.MatchClipboard = true; }},
        {"empty Booleans keep their value", true,
         "[General]\nUpperCaseHash=\n[SaveLog]\nUseFullPath=", none},
        {"section and key names ignore case", false,
         "[general]\nuppercasehash=1\n[SAVELOG]\nusefullpath=1",
         [](TConfig& c) {
             // Section and key names match without regard to case, unlike values.
             c.UpperCaseHash = true;
             c.SaveLogUseFullPath = true;
         }},
        {"lines, names and values are stripped", false,
         "  [General]\t\r\n  UpperCaseHash =  1 \r\n\t[SaveLog]\r\n FileName =  /a b/c.sfv \t\r\n",
         [](TConfig& c) {
             // Blanks around lines, names and values are stripped, but the blank inside the path
             // stays.
             c.UpperCaseHash = true;
             c.SaveLogFileName = "/a b/c.sfv";
         }},
        {"comments are skipped", false,
         "[General]\n;UpperCaseHash=1\n  ; HashTypes=\n;[SaveLog]\nHashTypes=MD5",
         [](TConfig& c) { c.HashTypes = HashTypeBit(htMD5); }},
        {"unknown sections and keys are ignored", true,
         "UpperCaseHash=0\n[Other]\nUpperCaseHash=0\n[General]\nUpperCase=0\nHashType=MD2\n"
         "[SaveLog]\nHashTypes=\nname without equals\n",
         none},
        {"HashType by its stored name only", true, "[SaveLog]\nHashType=RipeMD160",
         [](TConfig& c) { c.SaveLogHashType = htRIPEMD160; }},
        {"HashType=RMD160 is automatic", true, "[SaveLog]\nHashType=RMD160",
         [](TConfig& c) { c.SaveLogHashType = htNone; }},
        {"HashType empty is automatic", true,
         "[SaveLog]\nHashType=", [](TConfig& c) { c.SaveLogHashType = htNone; }},
        {"VerifyFormat=SFV", true, "[SaveLog]\nVerifyFormat=SFV",
         [](TConfig& c) { c.SaveLogVerifyFormat = vfSFV; }},
        {"VerifyFormat=SUM", false, "[SaveLog]\nVerifyFormat=SUM",
         [](TConfig& c) { c.SaveLogVerifyFormat = vfSum; }},
        {"VerifyFormat=sum is none", false, "[SaveLog]\nVerifyFormat=sum",
         [](TConfig& c) { c.SaveLogVerifyFormat = vfNone; }},
        {"VerifyFormat empty is none", false,
         "[SaveLog]\nVerifyFormat=", [](TConfig& c) { c.SaveLogVerifyFormat = vfNone; }},
        {"FileName present but empty", true,
         "[SaveLog]\nFileName=", [](TConfig& c) { c.SaveLogFileName = ""; }},
        {"FileName keeps '=' and UTF-8 after the first '='", false,
         "[SaveLog]\nFileName=/tmp/a=b/\xC3\xA9t\xC3\xA9.sfv",
         [](TConfig& c) { c.SaveLogFileName = "/tmp/a=b/\xC3\xA9t\xC3\xA9.sfv"; }},
        {"the first of repeated keys counts", false,
         "[General]\nUpperCaseHash=1\nUpperCaseHash=0\n[General]\nUpperCaseHash=0",
         [](TConfig& c) { c.UpperCaseHash = true; }},
        {"a byte-order mark is skipped", false, "\xEF\xBB\xBF[General]\r\nUpperCaseHash=1\r\n",
         [](TConfig& c) { c.UpperCaseHash = true; }},
        {"lone CR ends a line too", false, "[General]\rUpperCaseHash=1\r[SaveLog]\rUseFullPath=1",
         [](TConfig& c) {
             c.UpperCaseHash = true;
             c.SaveLogUseFullPath = true;
         }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Title);
        // Copying before loading gives the expected values the same start, so Change only has to
        // describe the difference.
        TConfig config = row.FromAltered ? Altered() : Defaults();
        TConfig expected = config;
        row.Change(expected);
        TMemoryStream stream(row.Text);
        config.LoadFromStream(stream);
        ExpectSame(config, expected);
    }
}

// The defaults' text is checked byte for byte. The altered config then shows that htNone is never
// written, that MoreHashRows gets its own line after MatchClipboard, and that the file name is
// written as raw bytes, invalid UTF-8 included.
TEST(Config, SavesTheTenLineLayout) {
    EXPECT_EQ(Saved(Defaults()), DefaultLayout);

    TConfig config = Altered();
    config.HashTypes = HashTypeBit(htMD5) | HashTypeBit(htNone) | HashTypeBit(htED2K);
    config.SaveLogFileName = "/home/\xC3\xA9t\xC3\xA9/\xFF sums.sfv";
    EXPECT_EQ(Saved(config), "[General]\r\n"
                             "UpperCaseHash=1\r\n"
                             "HashTypes=MD5,ED2K\r\n"
                             "MatchClipboard=0\r\n"
                             "MoreHashRows=SHA384\r\n"
                             "\r\n"
                             "[SaveLog]\r\n"
                             "HashType=MD5\r\n"
                             "VerifyFormat=SUM\r\n"
                             "FileName=/home/\xC3\xA9t\xC3\xA9/\xFF sums.sfv\r\n"
                             "UseFullPath=1\r\n"
                             "RelativePaths=1\r\n");

    // The more types by their names; their rows' line only when there are such rows.
    config.HashTypes = HashTypeBit(htSHA224) | HashTypeBit(htBLAKE2B) | HashTypeBit(htCRC32);
    // Names are written in a fixed type order, not in the order the bits were set. CRC32 comes
    // before SHA224 and BLAKE2b-512, and SHA3-512 comes before BLAKE2b-512.
    config.MoreHashRows = HashTypeBit(htSHA224) | HashTypeBit(htBLAKE2B) | HashTypeBit(htSHA3_512);
    config.SaveLogHashType = htBLAKE2S;
    EXPECT_NE(Saved(config).find("HashTypes=CRC32,SHA224,BLAKE2b-512\r\n"
                                 "MatchClipboard=0\r\n"
                                 "MoreHashRows=SHA224,SHA3-512,BLAKE2b-512\r\n\r\n"),
              std::string::npos);
    EXPECT_NE(Saved(config).find("HashType=BLAKE2s-256\r\n"), std::string::npos);

    // With every value empty, each key is still written with an empty value, and only the
    // MoreHashRows line disappears.
    config.HashTypes = 0;
    config.MoreHashRows = 0;
    config.SaveLogHashType = htNone;
    config.SaveLogVerifyFormat = vfNone;
    config.UpperCaseHash = false;
    // After this call, both UseFullPath and RelativePaths save as 0.
    config.SetSaveLogNames(nsFileName);
    config.SaveLogFileName.clear();
    EXPECT_EQ(Saved(config), "[General]\r\nUpperCaseHash=0\r\nHashTypes=\r\nMatchClipboard=0\r\n"
                             "\r\n[SaveLog]\r\n"
                             "HashType=\r\nVerifyFormat=\r\nFileName=\r\nUseFullPath=0\r\n"
                             "RelativePaths=0\r\n");
}

// A round trip through the saved text gives back every field, including a path that holds '=' and
// a byte that is not valid UTF-8.
TEST(Config, SavedValuesReadBack) {
    TConfig config = Altered();
    config.SaveLogFileName = "/home/\xC3\xA9t\xC3\xA9/\xFF sums=1.sfv";
    TMemoryStream stream(Saved(config));
    TConfig loaded = Defaults();
    loaded.LoadFromStream(stream);
    ExpectSame(loaded, config);
}

TEST(Config, PathWithLineBreakIsNotStored) {
    // Stored, it would split into a truncated path and keys of its own.
    TConfig config = Defaults();
    config.SaveLogFileName = "/tmp/x\r\n[General]\r\nHashTypes=\r\n";
    const std::string text = Saved(config);
    // FileName is saved empty, exactly as for the defaults, so the HashTypes= carried in the path
    // never reaches the file.
    EXPECT_EQ(text, DefaultLayout);
    TConfig loaded = Defaults();
    TMemoryStream stream(text);
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.HashTypes, StandardHashTypes());
}

TEST(Config, PathWithBlanksOrControlsAtItsEndsIsNotStored) {
    // Read back, the stripped value would name another file.
    for (const std::string name : {" /tmp/lead", "/tmp/trail ", "/tmp/tab\t", "\x01/tmp/x"}) {
        TConfig config = Defaults();
        config.SaveLogFileName = name;
        EXPECT_EQ(Saved(config), DefaultLayout) << name;
    }
    TConfig config = Defaults();
    config.SaveLogFileName = "/tmp/in the\tmiddle";
    TMemoryStream stream(Saved(config));
    TConfig loaded = Defaults();
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.SaveLogFileName, config.SaveLogFileName);
}

TEST(Config, OnlyARegularFileOfSaneSizeIsRead) {
    // Links to endless devices made loading run until the memory was gone.
    TTempFolder folder;
    const std::string fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // 1 << 20 is 1048576 bytes of comment, against 1000000 in the next file, so the size limit
    // lies between these two file sizes.
    const std::string large = "[General]\r\nUpperCaseHash=0\r\n;" + std::string(1 << 20, 'x');
    const std::string nearLimit = "[General]\r\nUpperCaseHash=0\r\n;" + std::string(1000000, 'x');
    const struct {
        std::string Target;
        bool Loads;
    } rows[] = {
        {"/dev/zero", false},
        {"/dev/full", false},
        {"/dev/urandom", false},
        {fifo, false},
        {folder.Write("large.ini", large), false},
        {folder.Write("near-limit.ini", nearLimit), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Target);
        const std::string link = folder / "Settings.ini";
        std::filesystem::remove(link);
        // Each target is reached through a symbolic link, so Load must judge what the link names,
        // not the link itself.
        std::filesystem::create_symlink(row.Target, link);
        TConfig config = Altered();
        if (row.Loads) {
            config.Load(link);
            EXPECT_FALSE(config.UpperCaseHash);
        } else {
            // A refused file throws and leaves every field as it was.
            EXPECT_ANY_THROW(config.Load(link));
            ExpectSame(config, Altered());
        }
    }
}

TEST(Config, SaveFollowsLinksToARegularFileOnly) {
    TTempFolder folder;
    const std::string link = folder / "Settings.ini";
    const auto relink = [&](const std::string& target) {
        std::filesystem::remove(link);
        std::filesystem::create_symlink(target, link);
    };

    // A link that names nothing yet: the file is made where it points; the link stays.
    std::filesystem::create_directory(folder / "conf");
    relink("conf/real.ini");
    Defaults().Save(link);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(folder / "conf/real.ini"), DefaultLayout);

    // A chain of relative links ends at the same file.
    std::filesystem::create_symlink("real.ini", folder / "conf/middle.ini");
    relink("conf/middle.ini");
    Altered().Save(link);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "conf/middle.ini"));
    // The second link's target is resolved relative to conf, not to the folder of the first link,
    // and the save still lands in real.ini.
    EXPECT_EQ(ReadBytes(folder / "conf/real.ini"), Saved(Altered()));

    // Nothing but a regular file is replaced: a FIFO, or a device node (made where we may).
    std::vector<std::string> specials = {folder / "fifo"};
    ASSERT_EQ(::mkfifo(specials[0].c_str(), 0600), 0);
    const std::string device = folder / "null-device";
    // Making a character device usually needs privilege, so the device row is added only when
    // mknod succeeds.
    if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
        specials.push_back(device);
    }
    for (const std::string& special : specials) {
        SCOPED_TRACE(special);
        relink(special);
        // Both forms refuse: TrySave returns false and Save throws EFOpenError. Neither the
        // special file nor the link is replaced.
        EXPECT_FALSE(Defaults().TrySave(link));
        EXPECT_THROW(Defaults().Save(link), EFOpenError);
        struct stat info {};
        ASSERT_EQ(::lstat(special.c_str(), &info), 0);
        EXPECT_FALSE(S_ISREG(info.st_mode));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
    }

    // A loop of links names no file at all.
    std::filesystem::create_symlink("loop-b", folder / "loop-a");
    std::filesystem::create_symlink("loop-a", folder / "loop-b");
    relink("loop-a");
    // A loop throws EWriteError rather than EFOpenError, and the links of the loop stay as they
    // were.
    EXPECT_THROW(Defaults().Save(link), EWriteError);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "loop-a"));
}

// Save writes only its known keys, so comments, unknown keys and unknown sections in the old file
// are dropped.
TEST(Config, SaveRewritesTheWholeFile) {
    TTempFolder folder;
    const std::string path = folder.Write("Settings.ini", "; my notes\r\n[General]\r\n"
                                                          "UpperCaseHash=0\r\nExtra=1\r\n"
                                                          "[Mine]\r\nKey=Value\r\n");
    TConfig config = Defaults();
    config.Load(path);
    config.Save(path);
    EXPECT_EQ(ReadBytes(path), DefaultLayout);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Config, SaveKeepsPermissionsAndLinks) {
    TTempFolder folder;
    const std::string real = folder.Write("real.ini", "old");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    const std::string link = folder / "Settings.ini";
    std::filesystem::create_symlink(real, link);
    Defaults().Save(link);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), DefaultLayout);
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    // The mode is read from the target and masked with 07777 so the file-type bits stay out of the
    // comparison; the old 0640 must survive the rewrite.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A missing file and a directory both count as no settings: Load returns without error and changes
// no field.
TEST(Config, LoadWithoutFileOrFromFolderKeepsValues) {
    TTempFolder folder;
    TConfig config = Altered();
    config.Load(folder / "Settings.ini");
    ExpectSame(config, Altered());
    std::filesystem::create_directory(folder / "Folder.ini");
    config.Load(folder / "Folder.ini");
    ExpectSame(config, Altered());

    folder.Write("Settings.ini", "[General]\nUpperCaseHash=0\n");
    config.Load(folder / "Settings.ini");
    EXPECT_FALSE(config.UpperCaseHash);
}

TEST(Config, FailedSaveReportsFalseAndKeepsTheOldFile) {
    TTempFolder folder;
    // Tests run as root, which may write into read-only folders: fail for real instead.
    const std::string file = folder.Write("plain-file", "x");
    EXPECT_FALSE(Defaults().TrySave(file + "/Settings.ini"));
    EXPECT_THROW(Defaults().Save(file + "/Settings.ini"), EFOpenError);

    // A disk that fills up mid-write: the old file stays whole, and no new file is left.
    const std::string old = "[General]\r\nUpperCaseHash=1\r\n";
    const std::string path = folder.Write("Settings.ini", old);
    // An RLIMIT_FSIZE of 16 bytes makes the write fail partway. SIGXFSZ is ignored so that the
    // write returns an error instead of ending the test process.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool result = Altered().TrySave(path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(result);
    EXPECT_EQ(ReadBytes(path), old);
    // Two entries remain, plain-file and the old Settings.ini, so no partly written file was left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path),
                            std::filesystem::directory_iterator()),
              2);

    // With the limit lifted, the same save succeeds, so the earlier failure came from the limit
    // alone.
    EXPECT_TRUE(Altered().TrySave(path));
    EXPECT_EQ(ReadBytes(path), Saved(Altered()));
}

// ProgramFolder is an absolute path, with a trailing slash, to the folder that holds the test
// executable.
TEST(Config, ProgramFolderHoldsTheExecutable) {
    const std::string& folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + "settings_tests"));
    EXPECT_EQ(SettingsFilePath(), folder + "Settings.ini");
    // The same address on a second call shows that one string is kept and returned by reference.
    EXPECT_EQ(&ProgramFolder(), &folder);
}

TEST(Config, SettingsPlaceFollowsTheProgramFolder) {
    struct TRow {
        const char* Case;
        bool Writable;
        bool SettingsBeside;
        bool Installed;
        std::string ConfigHome;
        std::string Expected;
    };
    const std::string beside = "/opt/digestor/Settings.ini";
    const std::string inHome = "/home/u/.config/digestor/Settings.ini";
    // A Settings.ini already beside the program wins, even over XDG_CONFIG_HOME. Otherwise, a
    // writable folder that is not an installed layout keeps the settings beside the program. In
    // every other case they go under digestor in XDG_CONFIG_HOME when that is absolute, or else in
    // Home/.config.
    const TRow rows[] = {
        {"writable program folder", true, false, false, "", beside},
        {"read-only program folder", false, false, false, "", inHome},
        {"settings beside a read-only program", false, true, false, "/xdg", beside},
        {"settings beside an installed program", true, true, true, "", beside},
        {"writable installed folder (root)", true, false, true, "", inHome},
        {"XDG_CONFIG_HOME set", false, false, true, "/xdg", "/xdg/digestor/Settings.ini"},
        {"XDG_CONFIG_HOME relative is ignored", false, false, false, "rel", inHome},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Case);
        TSettingsPlace place;
        place.ProgramFolder = "/opt/digestor/";
        place.ProgramFolderWritable = row.Writable;
        place.SettingsBesideProgram = row.SettingsBeside;
        place.InstalledLayout = row.Installed;
        place.ConfigHome = row.ConfigHome;
        place.Home = "/home/u";
        EXPECT_EQ(ChooseSettingsFilePath(place), row.Expected);
    }
}

TEST(Config, SettingsPlaceAndDocumentsFollowTheInstalledLayout) {
    TTempFolder root;
    const std::string bin = root / "bin/";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(root / "share/doc/digestor");
    std::ofstream(root / "share/doc/digestor/History.txt") << "x";

    // SettingsPlaceOf looks at real files: a bin folder with share/doc/digestor next to it counts
    // as an installed layout. Documents found there are taken from it, and the others from beside
    // the executable.
    TSettingsPlace place = SettingsPlaceOf(bin);
    EXPECT_TRUE(place.ProgramFolderWritable);
    EXPECT_TRUE(place.InstalledLayout);
    EXPECT_FALSE(place.SettingsBesideProgram);
    EXPECT_EQ(DocumentFilePath("History.txt", bin), bin + "../share/doc/digestor/History.txt");
    EXPECT_EQ(DocumentFilePath("Copyrights.txt", bin), bin + "Copyrights.txt");

    // A portable copy carries its documents beside the executable.
    std::ofstream(bin + "History.txt") << "x";
    // With History.txt and an empty Settings.ini beside the executable, the folder no longer
    // counts as installed and its own copy of the document is used.
    std::ofstream(bin + "Settings.ini") << "";
    place = SettingsPlaceOf(bin);
    EXPECT_FALSE(place.InstalledLayout);
    EXPECT_TRUE(place.SettingsBesideProgram);
    EXPECT_EQ(DocumentFilePath("History.txt", bin), bin + "History.txt");
}

TEST(Config, SaveMakesTheSettingsFolder) {
    TTempFolder folder;
    const std::string path = folder / "config/digestor/Settings.ini";
    Defaults().Save(path);
    EXPECT_EQ(ReadBytes(path), DefaultLayout);
    struct stat info {};
    // Save makes the missing folders. This one gets mode 0700, so only its owner may enter it.
    ASSERT_EQ(::stat((folder / "config/digestor").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The reason of a failed save is the system's.
    std::string failure;
    const std::string file = folder.Write("plain-file", "x");
    EXPECT_FALSE(Defaults().TrySave(file + "/digestor/Settings.ini", &failure));
    // A path that passes through a regular file fails with ENOTDIR. The text returned through the
    // second argument is strerror's own message for it.
    EXPECT_EQ(failure, std::strerror(ENOTDIR));
}

TEST(Config, UnreadableFileSaysWhyAndThatDefaultsServe) {
    TTempFolder folder;
    const std::string path = folder.Write("Settings.ini", "[General]\r\nUpperCaseHash=1\r\n");
    // Another program writing the file holds a write lock, which refuses our shared read.
    const int writer = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    // F_OFD_SETLK takes a lock owned by this open file description, so it conflicts with a lock
    // that Load takes through its own descriptor, even inside the same process. A zeroed flock
    // covers the whole file.
    ASSERT_EQ(::fcntl(writer, F_OFD_SETLK, &lock), 0);
    TConfig config = Defaults();
    try {
        config.Load(path);
        ADD_FAILURE() << "no error";
    } catch (const EConfigError& error) {
        EXPECT_EQ(error.Message, "The settings file \"" + path +
                                     "\" cannot be read: The file is locked for writing by "
                                     "another program. The default settings are used.");
    }
    ::close(writer);
    // The failed load leaves the defaults untouched.
    ExpectSame(config, Defaults());
}

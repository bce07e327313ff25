// Checking checksum files over the real hashing worker: the outcome of each entry, files made by
// the checksum tools of the field, and files of our own writer read back.

#include "uHashRun.h"
#include "uVerificationFile.h"
#include "uVerificationRun.h"

#include "../platform/TestFiles.h"
#include "../verification/PeerTools.h"
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

namespace {

std::string DigestOf(THashType type, const std::string& content) {
    TDigestorList digestors;
    digestors.Start(HashTypeBit(type));
    digestors.UpdateText(content);
    digestors.Finalize();
    THashList hashes;
    digestors.CollectHashes(hashes);
    return hashes.GetHash(type);
}

std::string UpperCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

TEST(VerificationRun, OutcomeOfEachEntry) {
    TTempFolder folder;
    std::filesystem::create_directories(folder / "sub");
    std::filesystem::create_directories(folder / "dir");
    std::filesystem::create_directories(folder / "sums");
    folder.Write("a.txt", "alpha");
    folder.Write("b.txt", "beta");
    folder.Write("sub/c.txt", "gamma");
    const std::string odd = folder.Write("\xFF odd name.bin", "delta");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("loop", (folder / "loop").c_str()), 0);
    MakeSocketFile(folder / "socket");

    const std::string empty = DigestOf(htMD5, "");
    const struct {
        std::string Line;
        TVerifyResult Result;
        std::string ErrorText = {};
    } rows[] = {
        {DigestOf(htMD5, "alpha") + "  ../a.txt", vrOK},
        {"SHA256 (../b.txt) = " + DigestOf(htSHA256, "other"), vrFailed},
        {"CRC32 (..\\sub\\c.txt) = " + DigestOf(htCRC32, "gamma"), vrOK},
        {empty + "  ../gone.txt", vrMissing, "No such file"},
        {empty + "  ../dir", vrError, "A folder, not a file"},
        {empty + "  ../fifo", vrError, "Not a regular file"},
        {DigestOf(htSHA1, "delta") + " *" + odd, vrOK},
        {UpperCase(DigestOf(htSHA512, "alpha")) + "  ../a.txt", vrOK},
        // 32 digits: hashed as MD5 first, then again with the other types of that length.
        {DigestOf(htRIPEMD128, "alpha") + "  ../a.txt", vrOK},
        {DigestOf(htMD4, "other") + "  ../b.txt", vrFailed},
        // 64 digits: SHA256 first, then SHA3-256 and BLAKE2s-256 too.
        {DigestOf(htSHA3_256, "alpha") + "  ../a.txt", vrOK},
        {empty + "  ../loop", vrError, "Too many levels of symbolic links"},
        {empty + "  ../socket", vrError, "No such device or address"},
        // Its size says 0; what it holds is not the empty input.
        {empty + "  /proc/cpuinfo", vrFailed},
        // A device is not read, so that /dev/zero cannot hang a verification.
        {empty + "  /dev/null", vrError, "Not a regular file"},
    };
    std::string text = "not an entry\n";
    for (const auto& row : rows) {
        text += row.Line + "\n";
    }
    // Every entry has one record in the log, in the list's order; one read again for another
    // type of its length holds the digests of every type it was read with.
    int logged = 0;
    THashTypes retriedTypes = 0;
    const TVerificationRun run =
        Verify(folder.Write("sums/list.txt", text), false, [&](TCore& core) {
            logged = core.Run().Log().Count();
            retriedTypes = logged > 8 ? core.Run().Log().Types(8) : 0;
        });
    EXPECT_EQ(logged, static_cast<int>(std::size(rows)));
    EXPECT_TRUE(InSet(retriedTypes, htRIPEMD128));
    EXPECT_TRUE(InSet(retriedTypes, htMD4));

    ASSERT_EQ(run.Items.size(), std::size(rows));
    for (std::size_t i = 0; i < run.Items.size(); ++i) {
        EXPECT_EQ(run.Items[i].Result, rows[i].Result) << rows[i].Line;
        if (rows[i].Result == vrError || rows[i].Result == vrMissing) {
            EXPECT_EQ(run.ErrorText(i), rows[i].ErrorText) << rows[i].Line;
        }
    }
    // What was found, in the letter case of its type, whatever the list's case.
    EXPECT_EQ(run.Computed(1), DigestOf(htSHA256, "beta"));
    EXPECT_EQ(run.Computed(2), DigestOf(htCRC32, "gamma"));
    EXPECT_EQ(run.Computed(3), "");
    EXPECT_EQ(run.Computed(7), DigestOf(htSHA512, "alpha"));
    EXPECT_EQ(run.Computed(8), DigestOf(htRIPEMD128, "alpha"));
    EXPECT_EQ(run.Entries[8].HashType, htRIPEMD128);
    EXPECT_EQ(run.Entries[9].HashType, htMD5);
    EXPECT_EQ(run.Computed(9), DigestOf(htMD5, "beta"));
    EXPECT_EQ(run.Entries[10].HashType, htSHA3_256);
    EXPECT_EQ(run.Summary(), "6 OK, 3 failed, 1 missing, 5 errors, 1 line not understood");
}

TEST(VerificationRun, FilesOfThePeerToolsVerify) {
    const std::vector<std::string> allNames = {"plain.txt", "with  blanks.txt", "\xE9t\xE9.txt",
                                               "back\\slash.txt", "line\nfeed.txt"};
    // The SFV layout cannot carry a line break, and rhash reads "\" as a folder separator.
    const std::vector<std::string> plainNames(allNames.begin(), allNames.begin() + 3);
    const struct {
        const char* Tool;
        const char* Command; ///< writes the checksum file of everything in data/
        const char* FileName;
        const std::vector<std::string>& Names;
        std::size_t EntriesPerFile;
    } tools[] = {
        {"md5sum", "md5sum data/* > MD5SUMS", "MD5SUMS", allNames, 1},
        {"sha256sum", "sha256sum -b data/* > SHA256SUMS", "SHA256SUMS", allNames, 1},
        {"sha256sum", "sha256sum --tag data/* > list.txt", "list.txt", allNames, 1},
        {"cksfv", "cksfv data/* > list.sfv", "list.sfv", plainNames, 1},
        {"rhash", "rhash --sfv data/* > list.sfv", "list.sfv", plainNames, 1},
        {"rhash", "rhash --bsd --md5 --sha256 data/* > list.txt", "list.txt", plainNames, 2},
        {"b2sum", "b2sum data/* > b2sums.txt", "b2sums.txt", allNames, 1},
        {"b2sum", "b2sum --tag data/* > list.txt", "list.txt", allNames, 1},
        // Nothing names the type: BLAKE2b is one of the three types of 128 digits.
        {"b2sum", "b2sum data/* > list.txt", "list.txt", allNames, 1},
        {"sha224sum", "sha224sum data/* > SHA224SUMS", "SHA224SUMS", allNames, 1},
        {"sha384sum", "sha384sum --tag data/* > list.txt", "list.txt", allNames, 1},
        {"sha384sum", "sha384sum -b data/* > check.sha384", "check.sha384", allNames, 1},
        {"openssl", "openssl dgst -sha3-256 data/* > list.txt", "list.txt", plainNames, 1},
        {"rhash", "rhash --bsd --sha3-512 --blake2s data/* > list.txt", "list.txt", plainNames, 2},
    };
    for (const auto& tool : tools) {
        if (!HaveTool(tool.Tool)) {
            GTEST_SKIP() << tool.Tool << " is not installed";
        }
        SCOPED_TRACE(tool.Command);
        TTempFolder folder;
        std::filesystem::create_directories(folder / "data");
        int index = 0;
        for (const std::string& name : tool.Names) {
            folder.Write("data/" + name, "content " + std::to_string(++index));
        }
        const TToolResult made = RunTool(folder.Path, tool.Command);
        ASSERT_EQ(made.ExitCode, 0) << made.Output;

        const std::size_t entries = tool.Names.size() * tool.EntriesPerFile;
        const TVerificationRun all = Verify(folder / tool.FileName);
        EXPECT_EQ(all.Items.size(), entries);
        EXPECT_EQ(all.Count(vrOK), entries) << all.Summary();
        EXPECT_EQ(all.UnreadLines, 0);

        folder.Write("data/" + tool.Names[0], "changed");
        std::filesystem::remove(folder / ("data/" + tool.Names[1]));
        const TVerificationRun changed = Verify(folder / tool.FileName);
        EXPECT_EQ(changed.Count(vrOK), entries - 2 * tool.EntriesPerFile) << changed.Summary();
        for (std::size_t i = 0; i < changed.Items.size(); ++i) {
            const std::string_view name = changed.Entries[i].Name();
            const TVerifyResult expected = name == "data/" + tool.Names[0]   ? vrFailed
                                           : name == "data/" + tool.Names[1] ? vrMissing
                                                                             : vrOK;
            EXPECT_EQ(changed.Items[i].Result, expected) << name;
        }
    }
}

TEST(VerificationRun, OurOwnFilesVerify) {
    TTempFolder folder;
    // Records hashed with different sets of types, so that Auto writes several types in one file.
    const struct {
        std::string Name;
        THashTypes Types;
    } files[] = {
        {"crc and md5.txt", HashTypeBit(htCRC32) | HashTypeBit(htMD5)},
        {"sha1 only", HashTypeBit(htSHA1)},
        {"line\nbreak\\.bin", HashTypeBit(htSHA256)},
        {"ripemd", HashTypeBit(htRIPEMD160) | HashTypeBit(htED2K)},
        // An SFV reader ends a name at the blanks before the digest: "trail " would check "trail".
        {"trail ", HashTypeBit(htCRC32)},
        {"trail", HashTypeBit(htCRC32)},
        {"blake2 and sha3", HashTypeBit(htBLAKE2B) | HashTypeBit(htSHA3_256)},
    };
    std::vector<THashFilePtr> records;
    for (const auto& file : files) {
        auto record = std::make_shared<THashFile>(folder.Write(file.Name, file.Name + " body"));
        TDigestorList digestors;
        digestors.Start(file.Types);
        digestors.UpdateText(file.Name + " body");
        digestors.Finalize();
        digestors.CollectHashes(record->Hashes);
        records.push_back(record);
    }
    const struct {
        TVerificationFormat Format;
        THashType Type;
        const char* FileName;
        std::size_t Entries;
        std::size_t Ok;
        std::size_t Unverifiable;
    } saves[] = {
        {vfSum, htNone, "auto.txt", 7, 7, 0},
        // SFV can carry neither a line break nor a blank at the end of a name; those records are
        // left as comments, and said.
        {vfSFV, htNone, "auto.sfv", 5, 5, 2},
        // Records without the type are written as comments, which are not entries, and said.
        {vfSum, htSHA256, "log.sha256", 1, 1, 6},
        {vfSum, htBLAKE2B, "log.b2", 1, 1, 6},
        // Of the three types of 64 digits, the one that matches.
        {vfSum, htSHA3_256, "log.txt", 1, 1, 6},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.FileName);
        TVerificationWriter writer;
        writer.Format = save.Format;
        writer.HashType = save.Type;
        writer.OnNextItem = [&records, next = std::size_t{0}](THashFilePtr& item) mutable {
            if (next == records.size()) {
                return false;
            }
            item = records[next++];
            return true;
        };
        writer.SaveToFile(folder / save.FileName);
        const TVerificationRun run = Verify(folder / save.FileName);
        EXPECT_EQ(run.Items.size(), save.Entries);
        EXPECT_EQ(run.Count(vrOK), save.Ok) << run.Summary();
        EXPECT_EQ(run.UnreadLines, 0);
        EXPECT_EQ(writer.Unverifiable.Count, save.Unverifiable);
    }
}

// A download checked against a mirror's whole list: the entries of files that are not there are
// left out, as the GNU tools' --ignore-missing does; what cannot be looked up stays an error.
TEST(VerificationRun, MissingFilesCanBeLeftOut) {
    TTempFolder folder;
    folder.Write("here.iso", "downloaded");
    ASSERT_EQ(symlink("loop", (folder / "loop").c_str()), 0);
    const std::string empty = DigestOf(htSHA256, "");
    const std::string sums = folder.Write(
        "SHA256SUMS", empty + "  other.iso\n" + DigestOf(htSHA256, "downloaded") + "  here.iso\n" +
                          empty + "  gone/x.iso\n" + empty + "  loop\n");
    TVerificationList list = ReadVerificationFile(sums);
    EXPECT_EQ(LeaveOutMissingEntries(list), 2u);
    const TVerificationRun run = Verify(sums, true);
    ASSERT_EQ(run.Items.size(), 2u);
    EXPECT_EQ(run.Entries[0].Name(), "here.iso");
    EXPECT_EQ(run.Items[0].Result, vrOK);
    EXPECT_EQ(run.Items[1].Result, vrError);
    EXPECT_EQ(run.Summary(), "1 OK, 1 error, 2 missing left out");
}

// Checksum files of the layouts the peers' own test suites try, each read by us and by the peer:
// both must check the same files and find them OK.
TEST(VerificationRun, HostileFilesAreReadAsThePeersReadThem) {
    TTempFolder folder;
    const std::map<std::string, std::string> files = {
        {"a", "alpha"}, {" b", "blank b"}, {"b", "bravo"}, {"(x) = 1", "paren"}};
    for (const auto& [name, content] : files) {
        folder.Write(name, content);
    }
    const auto md5 = [&](const std::string& name) { return DigestOf(htMD5, files.at(name)); };
    const auto crc = [&](const std::string& name) { return DigestOf(htCRC32, files.at(name)); };
    const struct {
        const char* Tool;
        std::string FileName;
        std::string Text;
        std::vector<std::string> Ok; ///< the names checked, each OK
    } rows[] = {
        // The first line sets the layout: the second line's name is " b".
        {"md5sum", "MD5SUMS", md5("a") + " a\n" + md5(" b") + "  b\n", {"a", " b"}},
        {"md5sum",
         "MD5SUMS",
         "# signed\n  " + md5("a") + "  a\n \t\\MD5 (b) = " + md5("b") + "\n",
         {"a", "b"}},
        {"md5sum", "MD5SUMS", md5("(x) = 1") + "  (x) = 1\n", {"(x) = 1"}},
        {"rhash", "list.sfv", crc("a") + " a\nb " + crc("b") + "\n", {"a", "b"}},
        {"rhash", "a.md5", md5("a") + "\n", {"a"}},
    };
    for (const auto& row : rows) {
        if (!HaveTool(row.Tool)) {
            GTEST_SKIP() << row.Tool << " is not installed";
        }
        SCOPED_TRACE(row.Text);
        folder.Write(row.FileName, row.Text);
        const TToolResult peer =
            RunTool(folder.Path, std::string(row.Tool) + " -c '" + row.FileName + "'");
        EXPECT_EQ(peer.ExitCode, 0) << peer.Output;
        const TVerificationRun run = Verify(folder / row.FileName);
        std::vector<std::string> ok;
        for (std::size_t i = 0; i < run.Items.size(); ++i) {
            if (run.Items[i].Result == vrOK) {
                ok.emplace_back(run.Entries[i].Name());
            }
        }
        EXPECT_EQ(ok, row.Ok) << run.Summary();
        EXPECT_EQ(run.Items.size(), row.Ok.size()) << run.Summary();
        for (const std::string& name : row.Ok) {
            EXPECT_NE(peer.Output.find(name), std::string::npos) << peer.Output;
        }
    }
}

} // namespace

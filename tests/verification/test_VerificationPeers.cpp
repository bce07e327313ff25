// Checksum files written by the writer are read back by the checksum tools of the field: GNU
// coreutils' sum tools (b2sum among them) for the sum layout, cksfv and rhash for SFV.

#include "uVerificationFile.h"

#include "../platform/TestFiles.h"
#include "PeerTools.h"

#include <gtest/gtest.h>

namespace {

/// Files of distinct content in a folder, hashed with the engine as the worker would.
class TPeerFolder {
public:
    explicit TPeerFolder(const std::vector<std::string>& names) {
        int index = 0;
        for (const std::string& name : names) {
            const std::string content = "content of file " + std::to_string(++index) + "\n";
            auto record = std::make_shared<THashFile>(Folder.Write(name, content));
            TDigestorList digestors;
            digestors.Start(AllHashTypes());
            digestors.UpdateText(content);
            digestors.Finalize();
            digestors.CollectHashes(record->Hashes);
            Records.push_back(record);
        }
    }

    /// Writes the checksum file `name` into the folder.
    std::string Save(const std::string& name, TVerificationFormat format, THashType type,
                     TNameStyle names) const {
        TVerificationWriter writer;
        writer.Format = format;
        writer.HashType = type;
        writer.UseFullPath = names != nsFileName;
        if (names == nsRelative) {
            writer.BaseFolder = Folder.Path;
        }
        writer.OnNextItem = [this, next = std::size_t{0}](THashFilePtr& item) mutable {
            if (next == Records.size()) {
                return false;
            }
            item = Records[next++];
            return true;
        };
        const std::string path = Folder / name;
        writer.SaveToFile(path);
        return path;
    }

    /// Changes the content of the first file, so that its recorded digests no longer match.
    void SpoilFirst() const {
        Folder.Write(Records.front()->FileName.substr(Folder.Path.size() + 1), "spoilt");
    }

    TTempFolder Folder;
    std::vector<THashFilePtr> Records;
};

const std::vector<std::string> PlainNames = {
    "plain.txt",
    "with blank.txt",
    "  leading blanks",
    "\xFF\xFE-not-utf8.bin",
    "back\\slash.txt",
    "colon:name",
    "\xC3\xA9t\xC3\xA9.txt",
    // Names that begin like a comment, a digest or a tag, and tabs.
    "#hash",
    "cafebabe",
    "cafebabe x",
    "(x) = 1",
    "MD5 (x) =",
    "tab\tinside",
};

} // namespace

TEST(VerificationPeers, SumFilesVerifyWithCoreutils) {
    std::vector<std::string> names = PlainNames;
    // Names that hold line breaks are escaped in the sum layout; the tools must read them back.
    names.push_back("line\nfeed");
    names.push_back("carriage\rreturn\\and back");
    names.push_back("trailing blank ");
    const std::pair<THashType, const char*> tools[] = {
        {htMD5, "md5sum"},       {htSHA1, "sha1sum"},     {htSHA256, "sha256sum"},
        {htSHA512, "sha512sum"}, {htSHA224, "sha224sum"}, {htSHA384, "sha384sum"},
        {htBLAKE2B, "b2sum"}};
    for (const auto& [type, tool] : tools) {
        if (!HaveTool(tool)) {
            GTEST_SKIP() << tool << " is not installed";
        }
        for (const TNameStyle style : {nsFileName, nsFullPath, nsRelative}) {
            SCOPED_TRACE(std::string(tool) + ", names " + std::to_string(style));
            const TPeerFolder peers(names);
            peers.Save("sums.txt", vfSum, type, style);
            // The strict check rejects every line it does not understand: the header is a
            // comment of the tools' own kind.
            const TToolResult result =
                RunTool(peers.Folder.Path, std::string(tool) + " --strict -c sums.txt");
            EXPECT_EQ(result.ExitCode, 0) << result.Output;
            EXPECT_EQ(result.Output.find("WARNING"), std::string::npos) << result.Output;
            // Every file was checked.
            std::size_t passed = 0;
            for (std::size_t at = 0; (at = result.Output.find(": OK\n", at)) != std::string::npos;
                 ++at) {
                ++passed;
            }
            EXPECT_EQ(passed, names.size()) << result.Output;

            peers.SpoilFirst();
            EXPECT_NE(RunTool(peers.Folder.Path, std::string(tool) + " -c sums.txt").ExitCode, 0);
        }
    }
}

TEST(VerificationPeers, SfvFilesVerifyWithCksfvAndRhash) {
    // rhash reads "\\" as a folder separator; the layout has no escaping, so those names are
    // checked with cksfv only.
    std::vector<std::string> rhashNames;
    for (const std::string& name : PlainNames) {
        if (name.find('\\') == std::string::npos) {
            rhashNames.push_back(name);
        }
    }
    const struct {
        const char* Tool;
        const char* Command;
        std::vector<std::string> Names;
    } tools[] = {{"cksfv", "cksfv -f sums.sfv", PlainNames},
                 {"rhash", "rhash -c sums.sfv", rhashNames}};
    for (const auto& [tool, command, names] : tools) {
        if (!HaveTool(tool)) {
            GTEST_SKIP() << tool << " is not installed";
        }
        for (const TNameStyle style : {nsFileName, nsFullPath, nsRelative}) {
            SCOPED_TRACE(std::string(tool) + ", names " + std::to_string(style));
            const TPeerFolder peers(names);
            peers.Save("sums.sfv", vfSFV, htCRC32, style);
            const TToolResult result = RunTool(peers.Folder.Path, command);
            EXPECT_EQ(result.ExitCode, 0) << result.Output;

            peers.SpoilFirst();
            EXPECT_NE(RunTool(peers.Folder.Path, command).ExitCode, 0);
        }
    }
}

TEST(VerificationPeers, RecordsWithoutDigestVouchForNoOtherFile) {
    // Each file "trap" is named after the real digest of "victim" and was never hashed (a failed
    // record). Names that peers would read as standard input or a comment are verified as files.
    const auto digestOf = [](THashType type) {
        TDigestorList digestors;
        digestors.Start(HashTypeBit(type));
        digestors.UpdateText("content of file 1\n");
        digestors.Finalize();
        THashList hashes;
        digestors.CollectHashes(hashes);
        return hashes.GetHash(type);
    };
    const struct {
        const char* Tool;
        const char* Command;
        TVerificationFormat Format;
        THashType Type;
        const char* OddName;
        const char* Verified;
    } rows[] = {
        {"sha256sum", "sha256sum -c sums </dev/null", vfSum, htSHA256, "-", "./-: OK"},
        {"md5sum", "md5sum -c sums </dev/null", vfSum, htMD5, "-", "./-: OK"},
        {"rhash", "rhash --sha256 -c sums </dev/null", vfSum, htSHA256, "-", "\n-   "},
        {"cksfv", "cksfv -f sums </dev/null", vfSFV, htCRC32, ";semi", "./;semi"},
        {"rhash", "rhash -c sums </dev/null", vfSFV, htCRC32, ";semi", "\n;semi   "},
    };
    for (const auto& row : rows) {
        if (!HaveTool(row.Tool)) {
            GTEST_SKIP() << row.Tool << " is not installed";
        }
        SCOPED_TRACE(row.Command);
        const std::string digest = digestOf(row.Type);
        const std::string trap = row.Format == vfSum ? digest + "  victim" : "victim " + digest;
        TPeerFolder peers({"victim", trap, row.OddName});
        peers.Records[1]->Hashes = THashList();
        peers.Records.erase(peers.Records.begin()); // only the trap and the odd name are listed
        peers.Save("sums", row.Format, row.Type, nsFileName);
        const TToolResult result = RunTool(peers.Folder.Path, row.Command);
        EXPECT_EQ(result.Output.find("victim"), std::string::npos) << result.Output;
        EXPECT_NE(result.Output.find(row.Verified), std::string::npos) << result.Output;
        EXPECT_EQ(result.ExitCode, 0) << result.Output;
    }
}

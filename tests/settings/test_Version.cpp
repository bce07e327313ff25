/*
 * Tests the version resource: that the test program carries one, that it parses to the expected
 * fixed block and text, how versions become text, that TVersionInfo loads a resource from a folder
 * laid out as a module, and that ParseVersionResource rejects corrupt data with
 * EVersionResourceError without reading past its end. Corrupt inputs come from patching 16-bit
 * words of the embedded resource at known offsets, or from blocks built with versiongen.
 */
#include "uConfig.h"
#include "uVersion.h"

#include "../../settings/versiongen/VersionResourceWriter.h"
#include "../platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>

namespace {

// The resource is read through Qt from the path VersionResourcePath gives for this module. When it
// is missing, a failure is recorded and an empty string is returned.
std::string EmbeddedResource() {
    QFile file(VersionResourcePath(ProgramModule()));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "the version resource is not linked into the program";
        return {};
    }
    return file.readAll().toStdString();
}

// Writes the value low byte first, the byte order of the resource's words. offset + 1 must lie
// inside data.
void PutWordAt(std::string& data, std::size_t offset, std::uint16_t value) {
    data[offset] = static_cast<char>(value & 0xFF);
    data[offset + 1] = static_cast<char>(value >> 8);
}

} // namespace

TEST(Version, ProgramCarriesItsVersionResource) {
    const std::string resource = EmbeddedResource();
    const TFixedFileInfo info = ParseVersionResource(resource);
    EXPECT_EQ(info.Signature, FixedFileInfoSignature);
    // FileVersionMS holds the first part in its high 16 bits and the second in its low 16 bits, so
    // 0x00030000 is 3.0. An LS of 0 makes the last two parts 0.0.
    EXPECT_EQ(info.FileVersionMS, 0x00030000u);
    EXPECT_EQ(info.FileVersionLS, 0u);

    EXPECT_EQ(GetProgramFileVersion(), (TFileVersion{3, 0, 0, 0}));
    EXPECT_EQ(ProgramVersion(), (TFileVersion{3, 0, 0, 0}));
    EXPECT_EQ(ProgramVersionText(), "3.0.0.0");
    EXPECT_EQ(ReleaseDate().toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("2014-02-20"));
}

// A non-zero fourth part adds " Beta"; the other parts never do, and each part may reach 65535.
TEST(Version, TextAddsBetaForBuildNumbers) {
    const std::pair<TFileVersion, const char*> rows[] = {
        {{3, 0, 0, 0}, "3.0.0.0"},
        {{3, 1, 0, 7}, "3.1.0.7 Beta"},
        {{3, 0, 0, 12}, "3.0.0.12 Beta"},
        {{9, 8, 7, 0}, "9.8.7.0"},
        {{65535, 65535, 65535, 65535}, "65535.65535.65535.65535 Beta"},
    };
    for (const auto& [version, text] : rows) {
        EXPECT_EQ(FileVersionToText(version), text);
    }
}

TEST(Version, LoadsTheResourceOfAModule) {
    TTempFolder module;
    // The module is a folder, passed with a trailing slash, that holds the resource as the file
    // RT_VERSION/1.
    std::filesystem::create_directory(module / "RT_VERSION");
    module.Write("RT_VERSION/1", versiongen::MakeVersionResource({3, 1, 0, 7}, "Digestor", "x"));
    TVersionInfo info;
    info.Load(QString::fromStdString(module.Path + "/"));
    EXPECT_EQ(info.FixedInfo().FileVersionMS, 0x00030001u);
    EXPECT_EQ(info.FixedInfo().FileVersionLS, 0x00000007u);
    // Loading again reads the resource again.
    module.Write("RT_VERSION/1", versiongen::MakeVersionResource({4, 2, 1, 0}, "Digestor", "x"));
    info.Load(QString::fromStdString(module.Path + "/"));
    EXPECT_EQ(info.FixedInfo().FileVersionMS, 0x00040002u);
    EXPECT_EQ(info.FixedInfo().FileVersionLS, 0x00010000u);

    TTempFolder empty;
    TVersionInfo missing;
    // A module without a resource file throws EResNotFound, while a resource that fails to parse
    // throws EVersionResourceError.
    EXPECT_THROW(missing.Load(QString::fromStdString(empty.Path + "/")), EResNotFound);
    module.Write("RT_VERSION/1", "garbage");
    EXPECT_THROW(info.Load(QString::fromStdString(module.Path + "/")), EVersionResourceError);
}

TEST(VersionResource, RejectsCorruptResources) {
    const std::string good = EmbeddedResource();
    ASSERT_GT(good.size(), 92u);
    const auto corrupt = [&](std::size_t offset, std::uint16_t value) {
        std::string data = good;
        PutWordAt(data, offset, value);
        return data;
    };
    // The root block: wLength at 0, wValueLength at 2, wType at 4, the key "VS_VERSION_INFO" from
    // 6 to 38, padding to 40, the fixed block from 40 with its signature first, children from 92.
    std::string wrongKey = good;
    wrongKey[6] = 'X';
    // Cutting at 36 and setting the root length to 36 ends the data inside the key, before the
    // key's terminating zero at 36.
    std::string unterminatedKey = good.substr(0, 36);
    PutWordAt(unterminatedKey, 0, 36);
    std::string deep;
    {
        // Twenty nest levels around a leaf, under a root with a valid 52-byte fixed block, must be
        // refused for their depth even though every length is consistent.
        versiongen::TBlock block{"leaf", 0, "", {}};
        for (int level = 0; level < 20; ++level) {
            block = versiongen::TBlock{"nest", 0, "", {block}};
        }
        versiongen::TBlock root{"VS_VERSION_INFO", 0, good.substr(40, 52), {block}};
        versiongen::WriteBlock(deep, root);
    }
    // Offsets 0, 2 and 4 hit the root's length, value length and type, 40 hits the signature, and
    // 92 and 94 hit the first child's length and value length.
    const std::pair<const char*, std::string> rows[] = {
        {"empty", ""},
        {"shorter than its length", good.substr(0, good.size() - 1)},
        {"length beyond the data", corrupt(0, static_cast<std::uint16_t>(good.size() + 4))},
        {"length below a header", corrupt(0, 4)},
        {"wrong key", wrongKey},
        {"unterminated key", unterminatedKey},
        {"no fixed block", corrupt(2, 0)},
        {"fixed block of another size", corrupt(2, 48)},
        {"fixed block larger than the block", corrupt(2, 0xFFF0)},
        {"text value type on the root", corrupt(4, 1)},
        {"unknown value type", corrupt(4, 7)},
        {"wrong signature", corrupt(40, 0x1234)},
        {"child length zero", corrupt(92, 0)},
        {"child length beyond its parent", corrupt(92, 0xFFFF)},
        {"child value beyond the child", corrupt(94, 0x7FFF)},
        {"nested too deeply", deep},
    };
    for (const auto& [title, data] : rows) {
        SCOPED_TRACE(title);
        EXPECT_THROW(ParseVersionResource(data), EVersionResourceError);
    }
}

TEST(VersionResource, NeverReadsPastTheEnd) {
    // Cut at every length, and with the root's length claiming exactly the bytes that are left:
    // the parser either fails cleanly or, when the cut falls between whole blocks, finds the same
    // fixed block. The sanitizer build catches any read beyond the data.
    const std::string good = EmbeddedResource();
    const TFixedFileInfo expected = ParseVersionResource(good);
    for (std::size_t length = 0; length < good.size(); ++length) {
        std::string cut = good.substr(0, length);
        EXPECT_THROW(ParseVersionResource(cut), EVersionResourceError) << length;
        if (length >= 2) {
            PutWordAt(cut, 0, static_cast<std::uint16_t>(length));
            try {
                EXPECT_EQ(ParseVersionResource(cut).FileVersionMS, expected.FileVersionMS);
                // A parse that succeeds needs at least the 92 bytes that end with the fixed block.
                EXPECT_GE(length, 92u);
            } catch (const EVersionResourceError&) {
            }
        }
    }
    // Every byte flipped in turn.
    for (std::size_t offset = 0; offset < good.size(); ++offset) {
        std::string flipped = good;
        // Any outcome passes here except another exception type or a read out of bounds, which the
        // sanitizer build reports.
        flipped[offset] = static_cast<char>(~flipped[offset]);
        try {
            ParseVersionResource(flipped);
        } catch (const EVersionResourceError&) {
        }
    }
}

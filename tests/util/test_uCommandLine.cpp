/*
 * Checks the command line functions without starting the program. ParseCommandLine turns the
 * arguments into a TCommandLine with an action, an error, paths, checksum files and flags.
 * WithAbsolutePaths then joins relative entries to a working folder. AnswerCommandLine prints
 * help, version or an error and gives the exit code, or no code when the window should run.
 */
#include "uCommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using TArgs = std::vector<std::string>;

// The trailing flags default to false, so rows name them only when set.
struct TParseCase {
    TArgs Arguments;
    TCommandLineAction Action;
    TArgs Paths;
    TArgs VerifyFiles;
    std::string Error;
    bool ChooseVerifyFiles = false;
    bool IgnoreMissing = false;
    bool NewWindow = false;
};

TEST(CommandLine, ParsesArgumentsInOrder) {
    // Options decide left to right: after --help or --version the rest is not read, so a later
    // unknown option is no error. -c takes the next argument as a checksum file even if it looks
    // like an option, and with none left it sets ChooseVerifyFiles.
    const TParseCase cases[] = {
        {{}, caRun, {}, {}, ""},
        {{"a", "dir/", "\xE9t\xE9\n"}, caRun, {"a", "dir/", "\xE9t\xE9\n"}, {}, ""},
        {{"--help"}, caHelp, {}, {}, ""},
        {{"-h", "a"}, caHelp, {}, {}, ""},
        {{"--version"}, caVersion, {}, {}, ""},
        // The first option that decides wins, as in GNU programs.
        {{"--version", "--help"}, caVersion, {}, {}, ""},
        {{"--bogus", "--help"}, caError, {}, {}, "unknown option '--bogus'"},
        {{"--help", "--bogus"}, caHelp, {}, {}, ""},
        {{"-x"}, caError, {}, {}, "unknown option '-x'"},
        {{"---"}, caError, {}, {}, "unknown option '---'"},
        // A file named like an option is reached after "--" or with a path in front.
        {{"--", "--help", "-x", "--"}, caRun, {"--help", "-x", "--"}, {}, ""},
        {{"./--help"}, caRun, {"./--help"}, {}, ""},
        {{"-", "a"}, caRun, {"-", "a"}, {}, ""},
        {{"a", "--", "--version"}, caRun, {"a", "--version"}, {}, ""},
        {{"--verify", "x.sfv", "-c", "y.md5", "-cz.sha1", "--verify=w", "a"},
         caRun,
         {"a"},
         {"x.sfv", "y.md5", "z.sha1", "w"},
         ""},
        {{"-c", "--help"}, caRun, {}, {"--help"}, ""},
        // Last on the line without a file ("--verify %f" given no file): the user chooses.
        {{"-c"}, caRun, {}, {}, "", true},
        {{"a", "-c", "x.sfv", "--verify"}, caRun, {"a"}, {"x.sfv"}, "", true},
        {{"--ignore-missing", "-c", "x.sfv"}, caRun, {}, {"x.sfv"}, "", false, true},
        {{"--verify="}, caError, {}, {}, "option '--verify=' needs a checksum file"},
        {{"--verify", ""}, caError, {}, {}, "option '--verify' needs a checksum file"},
        {{"a", "--new-window", "b"}, caRun, {"a", "b"}, {}, "", false, false, true},
        {{"--", "--new-window"}, caRun, {"--new-window"}, {}, ""},
    };
    for (const TParseCase& row : cases) {
        SCOPED_TRACE(::testing::PrintToString(row.Arguments));
        const TCommandLine result = ParseCommandLine(row.Arguments);
        EXPECT_EQ(result.Action, row.Action);
        EXPECT_EQ(result.Error, row.Error);
        // Paths, checksum files and flags are compared only for caRun rows.
        if (row.Action == caRun) {
            EXPECT_EQ(result.Paths, row.Paths);
            EXPECT_EQ(result.VerifyFiles, row.VerifyFiles);
            EXPECT_EQ(result.ChooseVerifyFiles, row.ChooseVerifyFiles);
            EXPECT_EQ(result.IgnoreMissing, row.IgnoreMissing);
            EXPECT_EQ(result.NewWindow, row.NewWindow);
        }
    }
}

TEST(CommandLine, AbsolutePathsJoinTheWorkingFolderByteForByte) {
    TCommandLine commandLine =
        ParseCommandLine({"a", "/abs", "../up/./x", "", "\xE9\n", "-c", "s.md5", "-c", "/t.sfv"});
    // The folder's 0xFF byte is kept; relative paths are joined without tidying "../up/./x", and
    // an empty path stays empty.
    const TCommandLine result = WithAbsolutePaths(commandLine, "/work/d\xFF");
    EXPECT_EQ(result.Paths,
              (TArgs{"/work/d\xFF/a", "/abs", "/work/d\xFF/../up/./x", "", "/work/d\xFF/\xE9\n"}));
    EXPECT_EQ(result.VerifyFiles, (TArgs{"/work/d\xFF/s.md5", "/t.sfv"}));
    // Joined to "/", "a" becomes "/a", not "//a".
    EXPECT_EQ(WithAbsolutePaths(ParseCommandLine({"a"}), "/").Paths, TArgs{"/a"});
}

TEST(CommandLine, AnswersWhatEndsWithoutAWindow) {
    struct TAnswerCase {
        TArgs Arguments;
        std::optional<int> ExitCode;
        std::string Out;
        std::string Error;
    };
    // No exit code means the window runs, as for a path or a checksum file; an unknown option
    // gives 2, with the message on the error stream.
    const TAnswerCase cases[] = {
        {{"a"}, std::nullopt, "", ""},
        {{"--help"}, 0, CommandLineHelp(), ""},
        {{"--version"}, 0, "Digestor 3.0.0.0\n", ""},
        {{"-q"},
         2,
         "",
         "digestor: unknown option '-q'\nTry 'digestor --help' for more information.\n"},
        {{"-c", "x.sfv"}, std::nullopt, "", ""},
    };
    for (const TAnswerCase& row : cases) {
        SCOPED_TRACE(::testing::PrintToString(row.Arguments));
        std::ostringstream out;
        std::ostringstream error;
        // The version passed in is the one printed.
        EXPECT_EQ(AnswerCommandLine(ParseCommandLine(row.Arguments), "3.0.0.0", out, error),
                  row.ExitCode);
        EXPECT_EQ(out.str(), row.Out);
        EXPECT_EQ(error.str(), row.Error);
    }
}

} // namespace

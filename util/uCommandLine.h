#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

/// What the command line asks the program to do.
enum TCommandLineAction {
    caRun,     ///< open the window and queue the paths
    caHelp,    ///< print the usage text and end
    caVersion, ///< print the version and end
    caError,   ///< print the error and a hint, end with exit code 2
};

/// The command line, taken apart. Paths and checksum files are bytes as the system passed them.
struct TCommandLine {
    TCommandLineAction Action = caRun;
    std::vector<std::string> Paths;
    /// Checksum files given with --verify FILE or -c FILE, in order.
    std::vector<std::string> VerifyFiles;
    /// --verify or -c ended the line without a file (as a desktop entry's "--verify %f" does when
    /// it is given none): the user chooses the checksum files in the window.
    bool ChooseVerifyFiles = false;
    /// --ignore-missing: entries of checksum files whose files do not exist are left out.
    bool IgnoreMissing = false;
    /// --new-window: a program of its own, even when one is running already.
    bool NewWindow = false;
    /// The reason of caError, without the program's name.
    std::string Error;
};

/// Takes the arguments after the program's name apart. Options are read in order, as GNU programs
/// read them: the first --help or --version decides, and so does the first unknown option. "--"
/// ends the options; "-" and every argument that does not begin with "-" is a path.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

/// The command line as a program with another current folder reads it: every relative path and
/// checksum file joined to `workingFolder` (absolute, as getcwd gives it); nothing else changes.
TCommandLine WithAbsolutePaths(TCommandLine commandLine, const std::string& workingFolder);

/// The text printed by --help.
std::string CommandLineHelp();

/// Answers the actions that end without a window: prints to `out` or `error` and returns the exit
/// code; returns nothing for caRun. `versionText` is the program's version.
std::optional<int> AnswerCommandLine(const TCommandLine& commandLine,
                                     const std::string& versionText, std::ostream& out,
                                     std::ostream& error);

/*
 * Turns the program's arguments into a TCommandLine, joins its relative paths to a given working
 * folder, and answers help, version and errors without a window. ParseCommandLine reads the
 * arguments once, in order. It collects paths, flags and checksum files, and returns as soon as it
 * meets help, version or a bad option, so later arguments are never read. AnswerCommandLine prints
 * for those ending actions and returns the exit code, while a caRun result gets no output and an
 * empty optional.
 */
#include "uCommandLine.h"

#include "Translations.h"

#include <ostream>
#include <string_view>

namespace {

// Builds the error result on its own, so whatever was parsed before the bad option is dropped.
TCommandLine Failure(std::string reason) {
    TCommandLine result;
    result.Action = caError;
    result.Error = std::move(reason);
    return result;
}

} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    TCommandLine result;
    bool optionsEnded = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        const std::string_view text(argument);
        // After "--", every argument is a path, even "--help". A lone "-" is a path too.
        if (optionsEnded || text == "-" || !text.starts_with("-")) {
            result.Paths.push_back(argument);
        } else if (text == "--") {
            optionsEnded = true;
        } else if (text == "--help" || text == "-h") {
            result.Action = caHelp;
            // Returns at once, so "--help --bogus" shows the help and never reports the unknown
            // option.
            return result;
        } else if (text == "--version") {
            result.Action = caVersion;
            return result;
        } else if (text == "--ignore-missing") {
            result.IgnoreMissing = true;
        } else if (text == "--new-window") {
            result.NewWindow = true;
        } else if (text == "--verify" || text == "-c" || text.starts_with("--verify=") ||
                   text.starts_with("-c")) {
            // The file follows as the next argument, or joined: --verify=FILE, -cFILE.
            std::string_view file;
            if (text == "--verify" || text == "-c") {
                // A bare option at the end sets ChooseVerifyFiles instead of failing.
                if (index + 1 == arguments.size()) {
                    result.ChooseVerifyFiles = true;
                    continue;
                }
                // The next argument is taken as the file whatever it looks like, so "-c --help"
                // names a checksum file called "--help".
                file = arguments[++index];
            } else {
                // 9 is the length of "--verify=" and 2 that of "-c", so "-cSUMS" gives "SUMS" and
                // "--verify=" gives an empty name.
                file = text.substr(text.starts_with("--") ? 9 : 2);
            }
            // An empty name, whether joined or given as the next argument, is an error, not a
            // request to choose files.
            if (file.empty()) {
                return Failure(
                    Arg(Tr("TCommandLine", "option '%1' needs a checksum file"), argument));
            }
            result.VerifyFiles.emplace_back(file);
        } else {
            return Failure(Arg(Tr("TCommandLine", "unknown option '%1'"), argument));
        }
    }
    return result;
}

TCommandLine WithAbsolutePaths(TCommandLine commandLine, const std::string& workingFolder) {
    // Joined byte for byte, not normalised: "." and ".." and links resolve as they would have
    // for this program. An empty argument names nothing, here as there.
    const auto absolute = [&workingFolder](std::string& path) {
        // Absolute paths stay as they are, and empty ones stay empty.
        if (path.empty() || path.starts_with('/'))
            return;
        // The slash check avoids a doubled slash. "a" under "/" gives "/a", and under "/home/u"
        // gives "/home/u/a".
        path = workingFolder.ends_with('/') ? workingFolder + path : workingFolder + "/" + path;
    };
    for (std::string& path : commandLine.Paths)
        absolute(path);
    for (std::string& file : commandLine.VerifyFiles)
        absolute(file);
    return commandLine;
}

std::string CommandLineHelp() {
    return Tr("TCommandLine",
              "Usage: digestor [OPTION]... [FILE|FOLDER]...\n"
              "Compute checksums and message digests of files: every FILE is queued, every FOLDER\n"
              "is searched recursively and each file found is queued.\n"
              "\n"
              "  -c, --verify=CHECKSUMFILE\n"
              "                 check the files a checksum file lists (SFV, md5sum and sha*sum\n"
              "                 files, BSD tagged lines); may be given more than once; last on\n"
              "                 the line without a file, it asks for the checksum files\n"
              "      --ignore-missing\n"
              "                 leave out the entries of checksum files whose files do not exist\n"
              "      --new-window\n"
              "                 open a window of its own instead of handing the files to the\n"
              "                 Digestor already running\n"
              "  -h, --help     show this help and exit\n"
              "      --version  show the version and exit\n"
              "  --             end of options: every later argument is a file or folder\n"
              "\n"
              "A file whose name begins with \"-\" is given as ./-name or after --.\n"
              "Started while a Digestor of the same user runs on the same display, Digestor hands\n"
              "its files to that one, which comes to the front, and ends.\n");
}

std::optional<int> AnswerCommandLine(const TCommandLine& commandLine,
                                     const std::string& versionText, std::ostream& out,
                                     std::ostream& error) {
    switch (commandLine.Action) {
    case caRun:
        return std::nullopt;
    case caHelp:
        out << CommandLineHelp();
        return 0;
    case caVersion:
        out << "Digestor " << versionText << "\n";
        return 0;
    case caError:
        error << "digestor: " << commandLine.Error << "\n"
              << Tr("TCommandLine", "Try 'digestor --help' for more information.") << "\n";
        // 2 is the exit code for a usage error; help and version return 0.
        return 2;
    }
    // Reached only by a value outside the enumerators, which is answered like an error.
    return 2;
}

#include "uConfig.h"

#include "Translations.h"

#include "BuildSettings.h"
#include "uText.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

/// The keys of an INI text, in the order they appear.
class TIniText {
public:
    explicit TIniText(std::string_view text) {
        // An editor may have put a byte-order mark in front of a file it saved as UTF-8.
        if (text.starts_with("\xEF\xBB\xBF")) {
            text.remove_prefix(3);
        }
        std::string_view section;
        bool inSection = false;
        while (!text.empty()) {
            const std::size_t end = text.find_first_of("\r\n");
            const std::string_view line = TrimControlAndBlank(text.substr(0, end));
            text.remove_prefix(end == text.npos ? text.size() : end + 1);
            if (line.empty() || line.front() == ';') {
                continue;
            }
            if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
                section = TrimControlAndBlank(line.substr(1, line.size() - 2));
                inSection = true;
                continue;
            }
            const std::size_t equals = line.find('=');
            if (inSection && equals != line.npos) {
                Entries.push_back({std::string(section),
                                   std::string(TrimControlAndBlank(line.substr(0, equals))),
                                   std::string(TrimControlAndBlank(line.substr(equals + 1)))});
            }
        }
    }

    /// The value of the first matching key, names compared without regard to case.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const {
        for (const TEntry& entry : Entries) {
            if (EqualIgnoringAsciiCase(entry.Section, section) &&
                EqualIgnoringAsciiCase(entry.Key, key)) {
                return entry.Value;
            }
        }
        return std::nullopt;
    }

    void ReadBool(std::string_view section, std::string_view key, bool& field) const {
        const auto value = Value(section, key);
        if (value && !value->empty()) {
            field = value->front() == '1';
        }
    }

private:
    struct TEntry {
        std::string Section;
        std::string Key;
        std::string Value;
    };
    std::vector<TEntry> Entries;
};

const char* BoolText(bool value) {
    return value ? "1" : "0";
}

// Makes `folder` and its missing parents, private to the user as the base directory rules ask
// for folders made on the user's behalf.
void MakeFolders(const std::string& folder) {
    for (std::size_t end = folder.find('/', 1); end != std::string::npos;
         end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            const std::string reason = std::strerror(errno);
            throw EFOpenError(
                Arg(Tr("TConfig", "Cannot create folder \"%1\"."), part) + " " + reason, reason);
        }
    }
}

} // namespace

void TConfig::SetDefaults() {
    UpperCaseHash = false;
    HashTypes = StandardHashTypes();
    MatchClipboard = true;
    MoreHashRows = 0;
    SaveLogHashType = htNone;
    SaveLogVerifyFormat = vfSFV;
    SaveLogFileName.clear();
    SaveLogUseFullPath = false;
    SaveLogRelativePaths = false;
}

TNameStyle TConfig::SaveLogNames() const {
    if (!SaveLogUseFullPath)
        return nsFileName;
    return SaveLogRelativePaths ? nsRelative : nsFullPath;
}

void TConfig::SetSaveLogNames(TNameStyle names) {
    SaveLogUseFullPath = names != nsFileName;
    SaveLogRelativePaths = names == nsRelative;
}

void TConfig::LoadFromStream(TStream& stream) {
    const TIniText ini(stream.ReadAll());
    ini.ReadBool("General", "UpperCaseHash", UpperCaseHash);
    if (const auto value = ini.Value("General", "HashTypes")) {
        HashTypes = TextToHashTypes(*value);
    }
    if (const auto value = ini.Value("General", "MoreHashRows")) {
        MoreHashRows = TextToHashTypes(*value) & MoreHashTypes();
    }
    ini.ReadBool("General", "MatchClipboard", MatchClipboard);
    if (const auto value = ini.Value("SaveLog", "HashType")) {
        SaveLogHashType = NameToHashType(*value);
    }
    if (const auto value = ini.Value("SaveLog", "VerifyFormat")) {
        SaveLogVerifyFormat = NameToVerificationFormat(*value);
    }
    if (const auto value = ini.Value("SaveLog", "FileName")) {
        SaveLogFileName = *value;
    }
    ini.ReadBool("SaveLog", "UseFullPath", SaveLogUseFullPath);
    ini.ReadBool("SaveLog", "RelativePaths", SaveLogRelativePaths);
}

void TConfig::SaveToStream(TStream& stream) const {
    // A path with a line break cannot be one line of the file: read back, its pieces would
    // become a truncated path and foreign keys. Blanks and control characters at either end
    // would be stripped when read back, naming another file. Such a path is not remembered.
    const bool storable = SaveLogFileName.find_first_of("\r\n") == std::string::npos &&
                          TrimControlAndBlank(SaveLogFileName).size() == SaveLogFileName.size();
    std::string text;
    text += "[General]\r\n";
    text += std::string("UpperCaseHash=") + BoolText(UpperCaseHash) + "\r\n";
    text += "HashTypes=" + HashTypesToText(HashTypes) + "\r\n";
    text += std::string("MatchClipboard=") + BoolText(MatchClipboard) + "\r\n";
    // Only when there are such rows: the file of a user who never chose one keeps its layout.
    if ((MoreHashRows & MoreHashTypes()) != 0) {
        text += "MoreHashRows=" + HashTypesToText(MoreHashRows & MoreHashTypes()) + "\r\n";
    }
    text += "\r\n";
    text += "[SaveLog]\r\n";
    text += "HashType=" + HashTypeToName(SaveLogHashType) + "\r\n";
    text += "VerifyFormat=" + VerificationFormatToName(SaveLogVerifyFormat) + "\r\n";
    text += "FileName=" + (storable ? SaveLogFileName : std::string()) + "\r\n";
    text += std::string("UseFullPath=") + BoolText(SaveLogUseFullPath) + "\r\n";
    text += std::string("RelativePaths=") + BoolText(SaveLogRelativePaths) + "\r\n";
    stream.WriteBuffer(text.data(), text.size());
}

void TConfig::LoadFromFile(const std::string& path) {
    // Our file holds a few hundred bytes; a megabyte is plenty for any hand-edited one, and the
    // limit keeps a huge file from filling the memory before the program has started.
    constexpr std::size_t MaxSettingsSize = 1 << 20;
    TMemoryStream content(ReadFileContent(path, MaxSettingsSize));
    LoadFromStream(content);
}

void TConfig::SaveToFile(const std::string& path) const {
    TMemoryStream content;
    SaveToStream(content);
    ReplaceFileContent(path, content.Data);
}

void TConfig::Load() {
    Load(SettingsFilePath());
}

void TConfig::Load(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        try {
            LoadFromFile(path);
        } catch (const std::exception& error) {
            throw EConfigError(Arg(
                Tr("TConfig",
                   "The settings file \"%1\" cannot be read: %2. The default settings are used."),
                path, FailureReason(error)));
        }
    }
}

void TConfig::Save() const {
    Save(SettingsFilePath());
}

void TConfig::Save(const std::string& path) const {
    MakeFolders(path.substr(0, path.rfind('/') + 1));
    SaveToFile(path);
}

bool TConfig::TrySave() const {
    return TrySave(SettingsFilePath());
}

bool TConfig::TrySave(const std::string& path, std::string* failure) const {
    // The one place that swallows errors: a settings file that cannot be written must never keep
    // the program from closing. The caller decides whether the reason is shown.
    try {
        Save(path);
        return true;
    } catch (const std::exception& error) {
        if (failure != nullptr) {
            *failure = FailureReason(error);
        }
        return false;
    }
}

const std::string& ProgramFolder() {
    static const std::string folder = [] {
        std::string path(256, '\0');
        for (;;) {
            const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
            if (length < 0) {
                return std::string("./");
            }
            if (static_cast<std::size_t>(length) < path.size()) {
                path.resize(static_cast<std::size_t>(length));
                break;
            }
            path.resize(path.size() * 2);
        }
        return path.substr(0, path.rfind('/') + 1);
    }();
    return folder;
}

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

TSettingsPlace SettingsPlaceOf(const std::string& programFolder) {
    TSettingsPlace place;
    place.ProgramFolder = programFolder;
    place.ProgramFolderWritable = ::access(programFolder.c_str(), W_OK) == 0;
    place.SettingsBesideProgram = Exists(programFolder + "Settings.ini");
    // Installed, the documents move to the doc folder; a build or portable copy keeps them beside
    // the executable.
    place.InstalledLayout = !Exists(programFolder + "History.txt") &&
                            Exists(programFolder + DIGESTOR_DOC_FOLDER_FROM_BIN "/History.txt");
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME")) {
        place.ConfigHome = configHome;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        place.Home = home;
    } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr) {
        place.Home = user->pw_dir;
    }
    return place;
}

std::string ChooseSettingsFilePath(const TSettingsPlace& place) {
    if (place.SettingsBesideProgram || (place.ProgramFolderWritable && !place.InstalledLayout)) {
        return place.ProgramFolder + "Settings.ini";
    }
    // The base directory rules ignore a relative $XDG_CONFIG_HOME.
    const std::string configHome =
        place.ConfigHome.starts_with('/') ? place.ConfigHome : place.Home + "/.config";
    return configHome + "/digestor/Settings.ini";
}

const std::string& SettingsFilePath() {
    static const std::string path = ChooseSettingsFilePath(SettingsPlaceOf(ProgramFolder()));
    return path;
}

std::string DocumentFilePath(const std::string& name, const std::string& programFolder) {
    const std::string beside = programFolder + name;
    const std::string installed = programFolder + DIGESTOR_DOC_FOLDER_FROM_BIN "/" + name;
    return !Exists(beside) && Exists(installed) ? installed : beside;
}

std::string ProgramDocumentPath(const std::string& name) {
    return DocumentFilePath(name, ProgramFolder());
}

std::string FailureReason(const std::exception& error) {
    std::string reason = ExceptionReason(error);
    return reason.empty() ? std::string(error.what()) : reason;
}

namespace {

// Written once, on the first successful request, by the user-interface thread only.
TFileVersion CachedVersion;
bool VersionLoaded = false;

} // namespace

TFileVersion ProgramVersion() {
    if (!VersionLoaded) {
        CachedVersion = GetProgramFileVersion();
        VersionLoaded = true;
    }
    return CachedVersion;
}

std::string FileVersionToText(const TFileVersion& version) {
    std::string text = std::to_string(version.Major) + "." + std::to_string(version.Minor) + "." +
                       std::to_string(version.Release) + "." + std::to_string(version.Build);
    if (version.Build != 0) {
        text += " Beta";
    }
    return text;
}

std::string ProgramVersionText() {
    return FileVersionToText(ProgramVersion());
}

QDate ReleaseDate() {
    return QDate(DIGESTOR_RELEASE_YEAR, DIGESTOR_RELEASE_MONTH, DIGESTOR_RELEASE_DAY);
}

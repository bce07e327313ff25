#pragma once

#include <string>

#include <QDate>

#include "Exception.h"
#include "Streams.h"
#include "uDigestor.h"
#include "uVerificationFile.h"
#include "uVersion.h"

/// A settings file that exists but cannot be read; the message says why and that the defaults
/// serve instead.
DIGESTOR_DECLARE_EXCEPTION(EConfigError, Exception);

/// The user's settings, kept in "Settings.ini" (SettingsFilePath() says where).
class TConfig {
public:
    /// Sets every field to its default.
    void SetDefaults();
    /// Reads the seven keys of an INI text; a key that is absent keeps its field's value.
    void LoadFromStream(TStream& stream);
    /// Writes the settings as the eleven lines of the settings file, and a twelfth,
    /// "MoreHashRows", when rows of more types are chosen.
    void SaveToStream(TStream& stream) const;
    /// Reads the file while holding a shared lock on it.
    void LoadFromFile(const std::string& path);
    /// Replaces the file's content as a whole: a failed save leaves the old file as it was.
    void SaveToFile(const std::string& path) const;
    /// Loads SettingsFilePath() (or `path`) if it names a file that is not a folder. A file that
    /// cannot be read raises EConfigError.
    void Load();
    void Load(const std::string& path);
    /// Saves to SettingsFilePath() (or `path`), making its folder first if it is missing; errors
    /// reach the caller.
    void Save() const;
    void Save(const std::string& path) const;
    /// Save() that reports failure by its result instead of an error; `failure`, when given,
    /// receives the reason.
    bool TrySave() const;
    bool TrySave(const std::string& path, std::string* failure = nullptr) const;

    bool UpperCaseHash = false;
    THashTypes HashTypes = 0;
    /// The types beyond the ten that have a row in the main window ("More hash types...").
    THashTypes MoreHashRows = 0;
    /// Compare a digest on the clipboard with the digests shown, when the main window becomes
    /// active or a file is done.
    bool MatchClipboard = false;
    THashType SaveLogHashType = htNone;
    TVerificationFormat SaveLogVerifyFormat = vfNone;
    std::string SaveLogFileName;
    bool SaveLogUseFullPath = false;
    /// With SaveLogUseFullPath: paths from the checksum file's folder. Kept in a key of its own
    /// beside "UseFullPath=1", so that an older reader writes full paths, which verify too.
    bool SaveLogRelativePaths = false;

    /// The save-log choice of names, from the two keys above.
    TNameStyle SaveLogNames() const;
    void SetSaveLogNames(TNameStyle names);
};

/// Folder of the running executable, ending with "/"; bytes as the file system holds them.
const std::string& ProgramFolder();

/// What decides where the settings file lives.
struct TSettingsPlace {
    std::string ProgramFolder;          ///< ends with "/"
    bool ProgramFolderWritable = false; ///< the user may create files there
    bool SettingsBesideProgram = false; ///< the program folder already holds "Settings.ini"
    bool InstalledLayout = false;       ///< the documents sit in the installed doc folder only
    std::string ConfigHome;             ///< $XDG_CONFIG_HOME, may be empty
    std::string Home;                   ///< the user's home folder
};

/// The facts of TSettingsPlace for `programFolder`, from the file system and the environment.
TSettingsPlace SettingsPlaceOf(const std::string& programFolder);

/// Where the settings file lives: beside the program when that folder already holds one, or when
/// it is writable and not an installed system folder (a build or portable copy); otherwise
/// "digestor/Settings.ini" in the user's configuration folder ($XDG_CONFIG_HOME, by default
/// ~/.config).
std::string ChooseSettingsFilePath(const TSettingsPlace& place);

/// ChooseSettingsFilePath() of the running program, computed once.
const std::string& SettingsFilePath();
/// The path of a document delivered with the program ("History.txt", "Copyrights.txt").
std::string ProgramDocumentPath(const std::string& name);

/// Path of one of the program's documents ("History.txt", "Copyrights.txt"): beside the
/// executable, else in the installed doc folder; the first when neither holds it.
std::string DocumentFilePath(const std::string& name,
                             const std::string& programFolder = ProgramFolder());

/// The reason an error gives for the failure, else its whole message.
std::string FailureReason(const std::exception& error);

/// The program's file version, read from its version resource on the first call.
TFileVersion ProgramVersion();
/// "major.minor.release.build", followed by " Beta" when the build number is not 0.
std::string FileVersionToText(const TFileVersion& version);
/// FileVersionToText of ProgramVersion().
std::string ProgramVersionText();
/// The release date of this build, a setting of the build (DIGESTOR_RELEASE_DATE).
QDate ReleaseDate();

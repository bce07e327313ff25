#pragma once

#include <string>

#include <QDate>

#include "uDigestor.h"
#include "uStreams.h"
#include "uVerificationFile.h"
#include "uVersion.h"

/// The user's settings, kept in "Settings.ini" beside the executable.
class TConfig {
public:
    /// Sets every field to its default.
    void SetDefaults();
    /// Reads the six keys of an INI text; a key that is absent keeps its field's value.
    void LoadFromStream(TStream& stream);
    /// Writes the settings as the nine lines of the settings file.
    void SaveToStream(TStream& stream) const;
    /// Reads the file while holding a shared lock on it.
    void LoadFromFile(const std::string& path);
    /// Replaces the file's content as a whole: a failed save leaves the old file as it was.
    void SaveToFile(const std::string& path) const;
    /// Loads SettingsFilePath() (or `path`) if it names a file that is not a folder.
    void Load();
    void Load(const std::string& path);
    /// Saves to SettingsFilePath() (or `path`); errors reach the caller.
    void Save() const;
    void Save(const std::string& path) const;
    /// Save() that reports failure by its result instead of an error.
    bool TrySave() const;
    bool TrySave(const std::string& path) const;

    bool UpperCaseHash = false;
    THashTypes HashTypes = 0;
    THashType SaveLogHashType = htNone;
    TVerificationFormat SaveLogVerifyFormat = vfNone;
    std::string SaveLogFileName;
    bool SaveLogUseFullPath = false;
};

/// The settings of the run. Zero until the main window sets the defaults and loads the file.
extern TConfig Config;

/// Folder of the running executable, ending with "/"; bytes as the file system holds them.
const std::string& ProgramFolder();
/// ProgramFolder() followed by "Settings.ini".
const std::string& SettingsFilePath();
/// The path of a document delivered with the program ("History.txt", "Copyrights.txt").
std::string ProgramDocumentPath(const std::string& name);

/// The program's file version, read from its version resource on the first call.
TFileVersion ProgramVersion();
/// "major.minor.release.build", followed by " Beta" when the build number is not 0.
std::string FileVersionToText(const TFileVersion& version);
/// FileVersionToText of ProgramVersion().
std::string ProgramVersionText();
/// The release date of this build, a setting of the build (DIGESTOR_RELEASE_DATE).
QDate ReleaseDate();

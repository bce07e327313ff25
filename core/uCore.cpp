#include "uCore.h"

#include "Clock.h"
#include "DropFiles.h"
#include "Exception.h"
#include "GuardedConnect.h"
#include "Streams.h"
#include "uFileSearch.h"
#include "uHashRun.h"
#include "uText.h"
#include "uThreads.h"
#include "uVerifier.h"

#include <cmath>
#include <utility>

TCore::TCore(std::string settingsFile, QObject* parent)
    : QObject(parent), SettingsPath(std::move(settingsFile)),
      FileQueue(std::make_shared<TFileQueue>()), HashRun(std::make_unique<THashRun>(FileQueue)),
      FileVerifier(std::make_unique<TVerifier>(*HashRun)) {
    Settings.SetDefaults();
    // Connected before any window's handlers: the log and the messages are up to date when a
    // window shows a report.
    THashRun* run = HashRun.get();
    GuardedConnect(
        run, &THashRun::ErrorReported, this,
        [](TCore* core, const THashFilePtr&, const std::string& text, const std::string& reason) {
            core->Message(mkError, "An error has occurred.", {text}, reason);
        });
    GuardedConnect(run, &THashRun::FileCancelled, this,
                   [](TCore* core, const THashFilePtr& record) {
                       core->Message(mkWarning, "File cancelled", {record->FileName});
                   });
    GuardedConnect(run, &THashRun::FileHashed, this, &TCore::FileHashed);
    connect(FileVerifier.get(), &TVerifier::MessageAdded, this, &TCore::MessageAdded);
}

TCore::~TCore() {
    Stop();
}

void TCore::LoadSettings() {
    Settings.SetDefaults();
    try {
        Settings.Load(SettingsPath);
    } catch (const std::exception&) {
        // A settings file that cannot be read (locked by another program, no permission) must
        // not keep the program from starting: the defaults serve, and the caller tells why.
        Settings.SetDefaults();
        throw;
    }
    // A type ticked in a file written by hand, or by a program that kept no rows, has its row.
    Settings.MoreHashRows = (Settings.MoreHashRows | Settings.HashTypes) & MoreHashTypes();
}

bool TCore::SaveSettings(std::string* failure) {
    return Settings.TrySave(SettingsPath, failure);
}

void TCore::Start() {
    LastSpeedTime = Clock().Steady();
    LastSpeedBytes = 0;
    HashRun->Start(Settings.HashTypes);
}

void TCore::Stop() {
    HashRun->Stop();
}

void TCore::SetHashTypes(THashTypes types) {
    Settings.HashTypes = types;
    Settings.MoreHashRows |= types & MoreHashTypes();
    HashRun->SetHashTypes(types);
}

void TCore::SetMoreHashRows(THashTypes types) {
    Settings.MoreHashRows = types & MoreHashTypes();
}

std::string TCore::ApplyHashCase(const std::string& digest) const {
    return WithLetterCase(digest, Settings.UpperCaseHash);
}

void TCore::Message(TMessageKind kind, std::string text, std::vector<std::string> details,
                    std::string reason) {
    AddMessage(TUserMessage{kind, std::move(text), std::move(details), std::move(reason)});
}

void TCore::AddMessage(const TUserMessage& message) {
    emit MessageAdded(message);
}

// ---------------------------------------------------------------------------------------------
// Adding files

void TCore::AddPath(const std::string& path) {
    AddPaths({path});
}

void TCore::AddPaths(const std::vector<std::string>& paths) {
    if (paths.empty())
        return;
    for (const std::string& path : paths) {
        switch (GetPathKind(path)) {
        case pkFile:
            FileQueue->Add(path);
            break;
        case pkFolder:
            SearchFolder(
                path, [this](const std::string& file) { FileQueue->Add(file); },
                [this](const std::string& folder, const std::string& reason) {
                    // Its files are missing from the log: the user must know, and why.
                    Message(mkWarning, "Folder cannot be listed", {folder, reason});
                });
            break;
        case pkNone:
            Message(mkWarning, "File not found", {path});
            break;
        }
    }
    emit PathsAdded();
}

void TCore::AddDroppedFiles(const QByteArray& uriList) {
    AddPaths(UriListToPaths(uriList));
}

void TCore::SetCommandLine(const TCommandLine& commandLine) {
    OwnCommandLine = commandLine;
}

void TCore::ProcessCommandLine() {
    CommandLineProcessed = true;
    RunCommandLine(OwnCommandLine);
    for (const TCommandLine& commandLine : std::exchange(WaitingCommandLines, {}))
        RunCommandLine(commandLine);
}

void TCore::AddCommandLine(const TCommandLine& commandLine) {
    emit ActivationWanted();
    if (CommandLineProcessed) {
        RunCommandLine(commandLine);
    } else {
        WaitingCommandLines.push_back(commandLine);
    }
}

void TCore::RunCommandLine(const TCommandLine& commandLine) {
    if (commandLine.IgnoreMissing)
        FileVerifier->SetLeaveOutMissing(true);
    if (!commandLine.VerifyFiles.empty())
        VerifyFiles(commandLine.VerifyFiles);
    AddPaths(commandLine.Paths);
    if (commandLine.ChooseVerifyFiles)
        emit ChecksumFilesWanted();
}

// ---------------------------------------------------------------------------------------------
// Steering the worker

void TCore::SkipFile() {
    HashRun->SkipFile();
}

void TCore::Cancel() {
    HashRun->Cancel();
}

void TCore::ClearLog() {
    HashRun->ClearLog();
}

std::int64_t TCore::SampleSpeed() {
    if (HashRun->Worker() == nullptr)
        return -1;
    const auto now = Clock().Steady();
    const std::int64_t totalBytes = HashRun->TotalBytes();
    const double elapsed = std::abs(std::chrono::duration<double>(now - LastSpeedTime).count());
    const double speed =
        elapsed > 0 ? static_cast<double>(totalBytes - LastSpeedBytes) / elapsed : 0.0;
    LastSpeedBytes = totalBytes;
    LastSpeedTime = now;
    // Halves to the even neighbour: the default rounding mode.
    return static_cast<std::int64_t>(std::nearbyint(speed));
}

// ---------------------------------------------------------------------------------------------
// Comparing consecutive files

void TCore::SetCompareToNextFile(bool on) {
    if (on == CompareNext)
        return;
    CompareNext = on;
    emit CompareModesChanged();
}

void TCore::SetCompareNextTwoFiles(bool on) {
    if (on == CompareNextTwo)
        return;
    CompareNextTwo = on;
    emit CompareModesChanged();
}

void TCore::ArmCompareModes(bool shift, bool ctrl) {
    if (shift)
        SetCompareToNextFile(true);
    if (ctrl)
        SetCompareNextTwoFiles(true);
}

void TCore::FileHashed(const THashFilePtr& record) {
    // A file whose record "Clear Log" removed meanwhile has no place in the log to compare from.
    if (HashRun->IsInLog(record))
        CompareWithPrevious(record);
}

void TCore::CompareWithPrevious(const THashFilePtr& record) {
    if (CompareNext) {
        // Without a predecessor (the first file of the log) the option stays on, so that the next
        // file to finish is compared with this one.
        if (THashFilePtr previous = HashRun->Log().GetPrevious(record.get())) {
            SetCompareToNextFile(false);
            TFileComparison comparison{record, std::move(previous)};
            comparison.Matched = record->Hashes.Compare(comparison.Previous->Hashes,
                                                        comparison.Matching, comparison.Differing);
            emit FilesCompared(comparison);
            if (!comparison.Matched) {
                Message(mkWarning, "Hashes of files do not match",
                        {record->FileName, comparison.Previous->FileName});
            }
        }
    }
    if (CompareNextTwo) {
        SetCompareNextTwoFiles(false);
        SetCompareToNextFile(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Text, the log file, checksum files

void TCore::HashText(const std::string& bytes) {
    // A list of its own: the worker's may be in the middle of a file.
    TDigestorList digestors;
    digestors.Start(Settings.HashTypes & AllHashTypes());
    digestors.UpdateText(bytes);
    digestors.Finalize();
    THashList hashes;
    digestors.CollectHashes(hashes);
    emit TextHashed(hashes);
}

void TCore::SaveLog(const TSaveLogRequest& request) {
    const THashFileList& log = HashRun->Log();
    int index = 0;
    TVerificationWriter writer;
    writer.HashType = request.HashType;
    writer.Format = request.Format;
    writer.UseFullPath = request.UseFullPath;
    // Every record in log order. One the worker has not finished is written with its name alone:
    // its name is fixed from its creation, its digests may be stored by the worker right now.
    writer.OnNextItem = [&log, &index](THashFilePtr& item) {
        if (index >= log.Count())
            return false;
        item = log.Items(index++);
        if (item->State == rsStarted)
            item = std::make_shared<THashFile>(item->FileName);
        return true;
    };
    try {
        // Written beside the target and renamed over it once complete, so that a failed save (a
        // full disk, a rejected format) never costs the user the file that was there.
        ReplaceFileContent(request.TargetPath,
                           [&writer](TStream& stream) { writer.SaveToStream(stream); });
    } catch (const std::exception& error) {
        emit LogSaveFailed(request.TargetPath, error.what(), ExceptionReason(error));
        return;
    }
    emit LogSaved(request.TargetPath);
}

void TCore::VerifyFiles(const std::vector<std::string>& checksumFiles) {
    FileVerifier->VerifyFiles(checksumFiles);
    emit VerificationStarted();
}

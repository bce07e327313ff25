#include "uCore.h"

#include "Translations.h"

#include "Clock.h"
#include "DropFiles.h"
#include "Exception.h"
#include "GuardedConnect.h"
#include "Mailbox.h"
#include "Streams.h"
#include "uFileSearch.h"
#include "uHashRun.h"
#include "uText.h"
#include "uThreads.h"
#include "uVerifier.h"

#include <cmath>
#include <utility>

namespace {

const char* const NoHashTypeText = QT_TRANSLATE_NOOP("TCore", "No hash type is ticked");

} // namespace

TCore::TCore(std::string settingsFile, QObject* parent)
    : QObject(parent), SettingsPath(std::move(settingsFile)),
      FileQueue(std::make_shared<TFileQueue>()), HashRun(std::make_unique<THashRun>(FileQueue)),
      FileVerifier(std::make_unique<TVerifier>(*HashRun)), Mail(std::make_unique<TMailbox>()) {
    Settings.SetDefaults();
    // Connected before any window's handlers: the log and the messages are up to date when a
    // window shows a report.
    THashRun* run = HashRun.get();
    GuardedConnect(run, &THashRun::ErrorReported, this, &TCore::FileFailed);
    GuardedConnect(run, &THashRun::FileCancelled, this,
                   [](TCore* core, const THashFilePtr& record) {
                       core->Message(mkWarning, Tr("TCore", "File cancelled"), {record->FileName});
                   });
    GuardedConnect(run, &THashRun::FileHashed, this, &TCore::FileHashed);
    connect(FileVerifier.get(), &TVerifier::MessageAdded, this, &TCore::MessageAdded);
    GuardedConnect(FileVerifier.get(), &TVerifier::FilesRead, this, [](TCore* core) {
        if (!core->PathsAfterReading.empty())
            core->AddPaths(std::exchange(core->PathsAfterReading, {}));
    });
}

TCore::~TCore() {
    Search.reset();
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
    if (Search)
        Search->Stop();
    HashRun->Stop();
}

void TCore::SetHashTypes(THashTypes types) {
    if ((types & AllHashTypes()) != 0)
        NoHashTypeTold = false;
    Settings.HashTypes = types;
    Settings.MoreHashRows |= types & MoreHashTypes();
    HashRun->SetHashTypes(types);
}

void TCore::SetMoreHashRows(THashTypes types) {
    Settings.MoreHashRows = types & MoreHashTypes();
}

void TCore::SetUpperCaseHash(bool upper) {
    if (upper == Settings.UpperCaseHash)
        return;
    Settings.UpperCaseHash = upper;
    emit HashCaseChanged();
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
    // Reading files to log them without a digest is no use to anybody; the user learns why
    // nothing happens.
    if ((Settings.HashTypes & AllHashTypes()) == 0) {
        Message(mkWarning, Tr("TCore", NoHashTypeText),
                {Tr("TCore", "Tick the types to compute, then add the files again.")});
        emit PathsAdded();
        return;
    }
    // Files are queued at once while nothing is searched; from the first folder on the search's
    // thread takes the rest, so that a big tree never holds up the window.
    std::vector<TPathSearch::TPath> searched;
    for (const std::string& given : paths) {
        // A relative path would be taken from wherever a reader of a saved checksum file stands;
        // from the root it names the file the user meant.
        std::string path = AbsolutePath(given);
        if (searched.empty() && !IsSearching()) {
            switch (GetPathKind(path)) {
            case pkFile:
                FileQueue->Add(path);
                continue;
            case pkFolder:
                break;
            case pkNone:
                Message(mkWarning, Tr("TCore", "File not found"), {given});
                continue;
            }
        }
        searched.push_back({given, std::move(path)});
    }
    if (!searched.empty())
        SearchPaths(std::move(searched));
    emit PathsAdded();
}

void TCore::SearchPaths(std::vector<TPathSearch::TPath> paths) {
    if (!Search) {
        // The search reports from its own thread; what it tells reaches the core on the core's.
        TPathSearch::THandlers handlers;
        handlers.NotFound = [this](const std::string& path) {
            Mail->Post([this, path] { Message(mkWarning, Tr("TCore", "File not found"), {path}); });
        };
        handlers.FolderError = [this](const std::string& folder, const std::string& reason) {
            // Its files are missing from the log: the user must know, and why.
            Mail->Post([this, folder, reason] {
                Message(mkWarning, Tr("TCore", "Folder cannot be listed"), {folder, reason});
            });
        };
        // Searching until what the search told has been delivered, its end included.
        handlers.Finished = [this] {
            ++SearchEndsPosted;
            Mail->Post([this] {
                --SearchEndsPosted;
                emit PathsAdded();
            });
        };
        Search = std::make_unique<TPathSearch>(FileQueue, std::move(handlers));
    }
    Search->Add(std::move(paths));
}

bool TCore::IsSearching() const {
    return Search && (Search->Busy() || SearchEndsPosted > 0);
}

void TCore::AddDroppedFiles(const QByteArray& uriList) {
    AddPaths(UriListToPaths(uriList));
}

void TCore::SetCommandLine(const TCommandLine& commandLine) {
    OwnCommandLine = commandLine;
    if (commandLine.IgnoreMissing)
        FileVerifier->SetLeaveOutMissing(true);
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
    if (FileVerifier->IsReading() && !commandLine.Paths.empty()) {
        // The checksum files' entries come first, as the command line names them first.
        for (const std::string& path : commandLine.Paths)
            PathsAfterReading.push_back(AbsolutePath(path));
    } else {
        AddPaths(commandLine.Paths);
    }
    if (commandLine.ChooseVerifyFiles)
        emit ChecksumFilesWanted();
}

// ---------------------------------------------------------------------------------------------
// Steering the worker

void TCore::SkipFile() {
    HashRun->SkipFile();
}

void TCore::Cancel() {
    PathsAfterReading.clear();
    if (Search)
        Search->Stop();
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

void TCore::FileFailed(const THashFilePtr& record, const std::string& text,
                       const std::string& reason) {
    if (!record) {
        Message(mkError, Tr("TCore", "An error has occurred."), {WithoutClassName(text)}, reason);
        return;
    }
    // An entry of a checksum file: the verifier tells what became of it, once.
    if (record->Tag != 0)
        return;
    // One line: the file, and why, as the system says it where it said anything.
    Message(mkError, Tr("TCore", "File not hashed"),
            {record->FileName + ": " + (reason.empty() ? WithoutClassName(text) : reason)});
}

void TCore::FileHashed(const THashFilePtr& record) {
    // Every type was unticked while files waited: they are read and logged without digests.
    // Said once, until a type is ticked again.
    if (record->Tag == 0 && (record->Hashes.Types & AllHashTypes()) == 0 && !NoHashTypeTold) {
        NoHashTypeTold = true;
        Message(mkWarning, Tr("TCore", NoHashTypeText),
                {Arg(Tr("TCore", "%1 and the files after it are logged without digests."),
                     record->FileName)});
    }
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
                Message(mkWarning, Tr("TCore", "Hashes of files do not match"),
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

bool TCore::HashText(const std::string& bytes) {
    if ((Settings.HashTypes & AllHashTypes()) == 0) {
        Message(mkWarning, Tr("TCore", NoHashTypeText),
                {Tr("TCore", "Tick the types to compute, then hash the text again.")});
        return false;
    }
    // A list of its own: the worker's may be in the middle of a file.
    TDigestorList digestors;
    digestors.Start(Settings.HashTypes & AllHashTypes());
    digestors.UpdateText(bytes);
    digestors.Finalize();
    THashList hashes;
    digestors.CollectHashes(hashes);
    emit TextHashed(hashes);
    return true;
}

TVerificationWriter TCore::LogWriter(const TSaveLogRequest& request, int& index) const {
    const THashFileList& log = HashRun->Log();
    TVerificationWriter writer;
    writer.HashType = request.HashType;
    writer.Format = request.Format;
    writer.UseFullPath = request.Names != nsFileName;
    const std::string folder = FolderOf(AbsolutePath(request.TargetPath));
    if (request.Names == nsRelative)
        writer.BaseFolder = folder;
    if (request.Names == nsFileName && log.Count() > 0) {
        // Bare names stand for the files of one folder: the checksum file's own when it holds
        // some of them, else that of the first file, where the file would be moved to. The log's
        // folders are compared as it keeps them, without a record made for each file.
        writer.NamesFolder = std::string(log.Folder(0));
        for (int i = 0; i < log.Count(); ++i) {
            if (log.Folder(i) == folder) {
                writer.NamesFolder = folder;
                break;
            }
        }
    }
    // Every record in log order, each made in the same record from what the log keeps. One the
    // worker has not finished is written with its name alone: the log has no digests of it yet.
    index = 0;
    const auto record = std::make_shared<THashFile>(std::string());
    writer.OnNextItem = [&log, &index, record](THashFilePtr& item) {
        if (index >= log.Count())
            return false;
        log.Get(index++, *record);
        item = record;
        return true;
    };
    return writer;
}

bool TCore::NothingWouldVerify(const TSaveLogRequest& request, TUnverifiable& found) const {
    int index = 0;
    TVerificationWriter writer = LogWriter(request, index);
    const bool nothing = writer.NothingWouldVerify();
    found = writer.Unverifiable;
    return nothing;
}

bool TCore::SaveLog(const TSaveLogRequest& request, std::string* failure, std::string* reason) {
    int index = 0;
    TVerificationWriter writer = LogWriter(request, index);
    try {
        // Written beside the target and renamed over it once complete, so that a failed save (a
        // full disk, a rejected format) never costs the user the file that was there.
        ReplaceFileContent(request.TargetPath,
                           [&writer](TStream& stream) { writer.SaveToStream(stream); });
    } catch (const std::exception& error) {
        if (failure != nullptr)
            *failure = error.what();
        if (reason != nullptr)
            *reason = ExceptionReason(error);
        emit LogSaveFailed(request.TargetPath, error.what(), ExceptionReason(error));
        return false;
    }
    const TUnverifiable& unverifiable = writer.Unverifiable;
    if (unverifiable.Count > 0) {
        const QString count =
            QString::fromStdString(CountToText(static_cast<std::int64_t>(unverifiable.Count)));
        Message(mkWarning,
                (unverifiable.Count == 1
                     ? TrQ("TCore", "%1 record of the saved file will not verify")
                     : TrQ("TCore", "%1 records of the saved file will not verify"))
                    .arg(count)
                    .toStdString(),
                {request.TargetPath, Arg(Tr("TCore", "The first is \"%1\" (%2)"),
                                         unverifiable.FirstName, unverifiable.FirstReason)});
    }
    emit LogSaved(request.TargetPath);
    return true;
}

void TCore::VerifyFiles(const std::vector<std::string>& checksumFiles) {
    // Their entries are taken from their folders, and logged with the paths so made.
    std::vector<std::string> absolute;
    absolute.reserve(checksumFiles.size());
    for (const std::string& file : checksumFiles)
        absolute.push_back(AbsolutePath(file));
    FileVerifier->VerifyFiles(absolute);
    emit VerificationStarted();
}

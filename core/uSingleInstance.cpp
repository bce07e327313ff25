#include "uSingleInstance.h"

#include "Translations.h"

#include "BuildSettings.h"
#include "Exception.h"
#include "InstanceChannel.h"
#include "WakeUp.h"
#include "uCore.h"
#include "uInstanceMessage.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <system_error>
#include <vector>

namespace {

/// How long the running program gives one start to send its message.
constexpr std::chrono::milliseconds MessageDeadline(2000);
/// The most that handed-over command lines may hold while the window has not taken them yet (a
/// window busy with a long folder search): a start beyond it runs on its own.
constexpr std::size_t MaxWaitingBytes = 2 * MaxInstanceMessageSize;

bool HasRelativePath(const TCommandLine& commandLine) {
    const auto relative = [](const std::string& path) {
        return !path.empty() && !path.starts_with('/');
    };
    return std::any_of(commandLine.Paths.begin(), commandLine.Paths.end(), relative) ||
           std::any_of(commandLine.VerifyFiles.begin(), commandLine.VerifyFiles.end(), relative);
}

std::string CurrentFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.native();
}

// Short headlines: the messages list shows about sixty characters of a line.

/// This start runs on its own, although another program runs.
TUserMessage NotTakenNotice(const std::string& headline, const std::string& problem) {
    return {mkInformation,
            headline,
            {Tr("TSingleInstance", "This window hashes them: nothing is lost.")},
            problem};
}

/// Later starts cannot reach this program.
TUserMessage UnreachableNotice(const std::string& problem) {
    return {mkWarning,
            Tr("TSingleInstance", "Later starts cannot hand files to this window"),
            {},
            problem};
}

} // namespace

struct TSingleInstance::TInbox {
    std::mutex Lock;
    /// Taken from later starts, not yet given to the core.
    std::vector<TCommandLine> Waiting;
    std::size_t WaitingBytes = 0;
    /// Wakes the core's thread to take them; set while a delivery exists.
    std::unique_ptr<TWakeUp> WakeUp;
};

TSingleInstance::TSingleInstance(const TCommandLine& commandLine) {
    std::string problem;
    const std::optional<TInstancePlace> place = SessionInstancePlace(DIGESTOR_APP_ID, problem);
    Decide(commandLine, place, problem, CurrentFolder(), AnswerTimeout);
}

TSingleInstance::TSingleInstance(const TCommandLine& commandLine,
                                 const std::optional<TInstancePlace>& place,
                                 const std::string& problem, const std::string& workingFolder,
                                 std::chrono::milliseconds timeout) {
    Decide(commandLine, place, problem, workingFolder, timeout);
}

TSingleInstance::~TSingleInstance() {
    if (Server)
        Server->Stop();
}

void TSingleInstance::Decide(const TCommandLine& commandLine,
                             const std::optional<TInstancePlace>& place, const std::string& problem,
                             const std::string& workingFolder, std::chrono::milliseconds timeout) {
    Result = soAlone;
    if (commandLine.NewWindow)
        return;
    if (!place) {
        Told = UnreachableNotice(problem);
        return;
    }
    TInstanceClaim claim = ClaimInstance(*place);
    if (claim.Result == icUnavailable) {
        Told = UnreachableNotice(claim.Problem);
        return;
    }
    if (claim.Result == icListening) {
        Listen(std::move(claim.Server));
        return;
    }

    // Another program listens: it takes the files with their paths from this program's folder.
    const std::string notHandedOver =
        Tr("TSingleInstance", "The files cannot be handed to the running Digestor");
    if (HasRelativePath(commandLine) && workingFolder.empty()) {
        Told = NotTakenNotice(notHandedOver,
                              Tr("TSingleInstance", "the current folder cannot be read"));
        return;
    }
    const std::optional<std::string> message =
        EncodeInstanceMessage(WithAbsolutePaths(commandLine, workingFolder));
    if (!message) {
        Told = NotTakenNotice(notHandedOver,
                              Tr("TSingleInstance", "the command line is too long to hand over"));
        return;
    }
    std::string reason;
    switch (HandOver(*place, *message, timeout, reason)) {
    case hoTaken:
        Result = soHandedOver;
        break;
    case hoNotTaken:
        Told = NotTakenNotice(Tr("TSingleInstance", "The running Digestor did not take the files"),
                              reason);
        break;
    case hoUnavailable:
        Told =
            NotTakenNotice(Tr("TSingleInstance", "The running Digestor cannot be reached"), reason);
        break;
    }
}

void TSingleInstance::Listen(std::unique_ptr<TInstanceServer> server) {
    Inbox = std::make_shared<TInbox>();
    // Runs on the server's thread: the message is read whole and checked there, and taken (so
    // answered) only once it is kept for the core.
    auto take = [inbox = Inbox](const std::string& message) {
        std::optional<TCommandLine> commandLine = DecodeInstanceMessage(message);
        if (!commandLine)
            return false;
        const std::lock_guard lock(inbox->Lock);
        if (inbox->WaitingBytes + message.size() > MaxWaitingBytes)
            return false;
        inbox->WaitingBytes += message.size();
        inbox->Waiting.push_back(std::move(*commandLine));
        if (inbox->WakeUp)
            inbox->WakeUp->Signal();
        return true;
    };
    try {
        server->Serve(take, MaxInstanceMessageSize, MessageDeadline);
    } catch (const std::exception& error) {
        Told = UnreachableNotice(error.what());
        return;
    }
    Server = std::move(server);
    Result = soListening;
}

// ---------------------------------------------------------------------------------------------
// Delivery

TInstanceDelivery::TInstanceDelivery(TSingleInstance& instance, TCore& core)
    : Instance(instance), Core(core) {
    if (const auto& notice = Instance.Notice())
        Core.AddMessage(*notice);
    if (!Instance.Inbox)
        return;
    auto wakeUp = std::make_unique<TWakeUp>([this] { Deliver(); });
    const std::lock_guard lock(Instance.Inbox->Lock);
    Instance.Inbox->WakeUp = std::move(wakeUp);
    // Those that came before.
    if (!Instance.Inbox->Waiting.empty())
        Instance.Inbox->WakeUp->Signal();
}

TInstanceDelivery::~TInstanceDelivery() {
    if (!Instance.Inbox)
        return;
    // The program is ending: the next start is to find no listener, and become one itself.
    if (Instance.Server)
        Instance.Server->Stop();
    std::unique_ptr<TWakeUp> wakeUp;
    std::vector<TCommandLine> left;
    {
        const std::lock_guard lock(Instance.Inbox->Lock);
        wakeUp = std::move(Instance.Inbox->WakeUp);
        left = std::move(Instance.Inbox->Waiting);
        Instance.Inbox->WaitingBytes = 0;
    }
    // Taken in the moment the window closed: nothing is left to show them in, so the error
    // stream names the files this program did not get to.
    for (const TCommandLine& commandLine : left) {
        for (const std::string& path : commandLine.Paths) {
            std::cerr << "digestor: "
                      << Tr("TSingleInstance", "not hashed, the program was ending:") << " " << path
                      << "\n";
        }
        for (const std::string& file : commandLine.VerifyFiles) {
            std::cerr << "digestor: "
                      << Tr("TSingleInstance", "not verified, the program was ending:") << " "
                      << file << "\n";
        }
    }
}

void TInstanceDelivery::Deliver() {
    std::vector<TCommandLine> taken;
    {
        const std::lock_guard lock(Instance.Inbox->Lock);
        taken = std::move(Instance.Inbox->Waiting);
        Instance.Inbox->Waiting.clear();
        Instance.Inbox->WaitingBytes = 0;
    }
    // Each on its own: an error in one does not cost the others their files.
    for (const TCommandLine& commandLine : taken)
        Guarded([&] { Core.AddCommandLine(commandLine); });
}

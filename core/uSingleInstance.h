#pragma once

#include "uCommandLine.h"
#include "uUserMessage.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

class TCore;
class TInstanceServer;
struct TInstancePlace;

/// One Digestor per user and display. Each start decides before it opens a window: the first
/// listens for later starts; a later one hands its command line to it and ends; one given
/// --new-window, or one that cannot use the channel, runs on its own; and one whose running
/// program does not take its files in time runs on its own too, and says that nothing is lost.
class TSingleInstance {
public:
    enum TOutcome {
        soListening,  ///< this program takes the command lines of later starts
        soHandedOver, ///< the running program took this command line: this program ends
        soAlone,      ///< this program runs on its own
    };

    /// How long a start waits for the running program to take its files.
    static constexpr std::chrono::milliseconds AnswerTimeout{5000};

    /// Decides for `commandLine` in this session: the place of SessionInstancePlace, the current
    /// folder for relative paths.
    explicit TSingleInstance(const TCommandLine& commandLine);
    /// Decides at `place` (none: the channel cannot be used, for `problem`); relative paths are
    /// taken from `workingFolder` (empty: unknown, the start then runs on its own).
    TSingleInstance(const TCommandLine& commandLine, const std::optional<TInstancePlace>& place,
                    const std::string& problem, const std::string& workingFolder,
                    std::chrono::milliseconds timeout = AnswerTimeout);
    /// Stops listening.
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    TOutcome Outcome() const { return Result; }
    /// What the messages list is to tell of the decision: why later starts cannot reach this
    /// program, or that the running one did not take the files; nothing when all went well.
    const std::optional<TUserMessage>& Notice() const { return Told; }

private:
    friend class TInstanceDelivery;
    struct TInbox;

    void Decide(const TCommandLine& commandLine, const std::optional<TInstancePlace>& place,
                const std::string& problem, const std::string& workingFolder,
                std::chrono::milliseconds timeout);
    void Listen(std::unique_ptr<TInstanceServer> server);

    TOutcome Result = soAlone;
    std::optional<TUserMessage> Told;
    std::unique_ptr<TInstanceServer> Server;
    std::shared_ptr<TInbox> Inbox;
};

/// Gives the command lines that later starts hand over to `core`, on the core's thread, while it
/// exists (also those that came before), and puts the decision's notice into the messages. When
/// it goes, the program no longer listens: the next start becomes the running program.
class TInstanceDelivery {
public:
    /// `core` outlives this object.
    TInstanceDelivery(TSingleInstance& instance, TCore& core);
    ~TInstanceDelivery();
    TInstanceDelivery(const TInstanceDelivery&) = delete;
    TInstanceDelivery& operator=(const TInstanceDelivery&) = delete;

private:
    void Deliver();

    TSingleInstance& Instance;
    TCore& Core;
};

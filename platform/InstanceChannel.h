#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

// The channel between a user's running program and its later starts: a local socket, and beside
// it a lock file whose holder is the one program that listens. The lock, not the socket, decides
// who listens: the system drops it when its holder ends, also by a crash, so a socket left behind
// never keeps a new program from listening, and two programs starting at once never both listen.

/// Where the channel lives. The folder is private to the user.
struct TInstancePlace {
    std::string Folder;
    std::string SocketPath;
    std::string LockPath;
};

/// Chooses the place of the channel `name` (a file name without a folder) for user `uid`:
/// `runtimeFolder` ($XDG_RUNTIME_DIR) when it is an absolute folder private to the user; else the
/// folder "digestor-UID" in `fallbackBase`, made private to the user when it is missing. Nothing,
/// with the reason in `problem`, when no private folder can be had or the socket's path would be
/// too long for a socket address.
std::optional<TInstancePlace> ChooseInstancePlace(const std::string& runtimeFolder,
                                                  const std::string& name, uid_t uid,
                                                  std::string& problem,
                                                  const std::string& fallbackBase = "/tmp");

/// The place for this user and the display this program shows its windows on: `programId` and the
/// display ($WAYLAND_DISPLAY, else $DISPLAY) name the channel, $XDG_RUNTIME_DIR holds it.
std::optional<TInstancePlace> SessionInstancePlace(const std::string& programId,
                                                   std::string& problem);

/// True when `folder` may hold the channel: a folder (a link to one only with `followLink`) owned
/// by `uid`, that no one else may read, write or enter; else false with the reason.
bool IsPrivateFolder(const std::string& folder, uid_t uid, bool followLink, std::string& reason);

/// True when the socket at `path` may be trusted with names: a socket, not a link, owned by `uid`,
/// that no one else may use; else false with the reason.
bool IsPrivateSocket(const std::string& path, uid_t uid, std::string& reason);

/// Only a program of the same user may hand names over, or take them.
constexpr bool IsPeerAllowed(uid_t peer, uid_t own) {
    return peer == own;
}

/// The listening end: holds the lock and the socket.
class TInstanceServer {
public:
    /// Takes what a connection sent; runs on the server's thread. True takes the message, and
    /// the connection is answered; false leaves it unanswered.
    using THandler = std::function<bool(std::string message)>;

    TInstanceServer(TInstancePlace place, int lockDescriptor, int listenDescriptor);
    /// Stop.
    ~TInstanceServer();
    TInstanceServer(const TInstanceServer&) = delete;
    TInstanceServer& operator=(const TInstanceServer&) = delete;

    /// Takes connections on a thread of its own, one at a time. A connection from another user is
    /// closed unread. From the user's own, everything it sends until it shuts its sending side
    /// (at most `maxSize` bytes, within `deadline`) goes to `handler`; a message that is too
    /// long, late or cut short does not.
    void Serve(THandler handler, std::size_t maxSize, std::chrono::milliseconds deadline);
    /// Stops taking connections, removes the socket and releases the lock, so that the next
    /// program to start listens. A second call does nothing.
    void Stop();

    const TInstancePlace& Place() const { return Where; }

private:
    void Run();
    void TakeConnection(int connection);

    const TInstancePlace Where;
    int Lock = -1;
    int Listener = -1;
    int WakeRead = -1;
    int WakeWrite = -1;
    THandler Handler;
    std::size_t MaxSize = 0;
    std::chrono::milliseconds Deadline{0};
    std::thread Thread;
};

enum TInstanceClaimResult {
    icListening,   ///< this program holds the lock and listens: Server is set
    icRunning,     ///< another program holds the lock
    icUnavailable, ///< the channel cannot be used (Problem says why)
};

struct TInstanceClaim {
    TInstanceClaimResult Result = icUnavailable;
    std::unique_ptr<TInstanceServer> Server;
    std::string Problem;
};

/// Makes this program the one that listens at `place`, unless another program holds the lock.
TInstanceClaim ClaimInstance(const TInstancePlace& place);

enum THandOverResult {
    hoTaken,       ///< the running program took the message
    hoNotTaken,    ///< it did not take it, or not in time
    hoUnavailable, ///< its socket cannot be trusted or reached
};

/// Hands `message` to the program that listens at `place` and waits up to `timeout` for it to
/// take it; `problem` says what went wrong.
THandOverResult HandOver(const TInstancePlace& place, std::string_view message,
                         std::chrono::milliseconds timeout, std::string& problem);

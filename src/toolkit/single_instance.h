#pragma once
// One running instance per user and key: a lock file and a local socket in the user's runtime
// folder. The first start takes the lock (a stale lock whose owner is gone is taken over and
// its socket removed) and listens; a later start connects, sends its argument list and waits
// for a one-byte acknowledgement. Messages: "KITG", uint32 LE version 1, uint32 LE argument
// count (at most 16), per argument uint32 LE byte length and UTF-8 bytes; 64 KiB in all at most.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLocalServer;
class QLockFile;

namespace toolkit {

constexpr size_t kInstanceMessageLimit = 64 * 1024;
constexpr uint32_t kInstanceArgumentLimit = 16;

// $XDG_RUNTIME_DIR, else "kit-<uid>" in the system temporary folder, made with mode 0700; when
// that cannot be made or is not this user's own folder (another user made the name first),
// "kit-runtime" in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache), with a warning;
// empty (with `error`) when neither can be had.
std::string instanceRuntimeFolder(std::string* error = nullptr);
// The first 16 hex digits of SHA-256 over name, a NUL and the folder.
std::string instanceKey(std::string_view name, std::string_view folder);

std::string encodeInstanceMessage(const std::vector<std::string>& arguments);
// The arguments of a complete message; nullopt with `reason` for anything else. `complete`
// (when given) tells whether more bytes could make a refused prefix valid.
std::optional<std::vector<std::string>> decodeInstanceMessage(std::string_view bytes, std::string* reason,
                                                              bool* needMore = nullptr);

// The longest path a local socket's address holds (sun_path less its NUL).
constexpr size_t kSocketPathLimit = 107;

// A name `path` can be bound or connected under: the path itself when it fits the address,
// else "/proc/self/fd/<fd>/<file name>" with `folderFd` an open descriptor of its folder, which
// the caller keeps open while the name is used and closes after. Empty, with `error`, when
// neither fits or the folder cannot be opened.
std::string reachableSocketName(const std::string& path, int& folderFd, std::string& error);

class SingleInstance {
public:
    // prefix: "<runtime>/<program>-<key>"; the lock is prefix + ".lock", the socket + ".sock".
    explicit SingleInstance(std::string prefix);
    ~SingleInstance();

    // Takes the lock (stale locks taken over); false when another live instance holds it.
    bool tryLock();
    // Listens on the socket (call after tryLock); each accepted message is acknowledged and
    // handed to `onMessage` on the main thread; refused ones go to `onRefused` with a reason.
    // False, with the reason in `error`, when it cannot listen: a second start then cannot
    // reach this one. A runtime folder of any length serves: a socket path too long for the
    // address is bound through a descriptor of its folder.
    bool listen(std::function<void(std::vector<std::string>)> onMessage,
                std::function<void(const std::string&)> onRefused, std::string* error = nullptr);
    std::string lockPath() const { return prefix + ".lock"; }
    std::string socketPath() const { return prefix + ".sock"; }

    enum class SendResult { Acknowledged, NoAnswer };
    // A second start: connect (limitMs), send, wait for the acknowledgement (limitMs).
    static SendResult send(const std::string& socketPath, const std::vector<std::string>& arguments,
                           int limitMs = 2000);

private:
    std::string prefix;
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server;
    int socketFolderFd = -1;  // the socket's folder while a long socket path is listened on
};

}  // namespace toolkit

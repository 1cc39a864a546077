/*
 * Lets the first start of a program own a lock file and a local socket, and lets later starts hand
 * it their arguments. The owner calls tryLock and, once that succeeds, listen; another process
 * calls send, which encodes the arguments and waits for a one-byte answer. The lock must be held
 * before listen, because listen removes whatever socket lies at the path. instanceRuntimeFolder
 * and instanceKey supply a folder and a short key that repeated starts can compute alike.
 */
#include "toolkit/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/notifier.h"

namespace toolkit {

namespace {

// Writes the low byte first whatever the machine's byte order: 258 becomes 02 01 00 00.
void putU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool getU32(std::string_view bytes, size_t& at, uint32_t& value) {
    // The subtraction wraps when at is past the end, and the second test catches that case. On
    // failure neither at nor value changes.
    if (bytes.size() - at < 4 || at > bytes.size()) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    at += 4;
    return true;
}

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<uint8_t>(text[i]);
        int extra = 0;
        uint32_t code = 0;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { extra = 1; code = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; code = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; code = c & 0x07; }
        else return false;
        // The lead byte and its extra bytes must all be present, so a sequence cut off at the end
        // is refused before it is read.
        if (text.size() - i <= static_cast<size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses longer encodings than a code needs (C0 80 decodes to 0, below 0x80), surrogates,
        // and codes above 0x10FFFF. E2 82 AC gives 0x20AC, above the three-byte minimum 0x800, and
        // passes.
        const uint32_t minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

}  // namespace

namespace {

// `folder` made with mode 0700 when missing; it must then be a real folder (not a link) of this
// user, and is left with mode 0700. Empty, with the reason, otherwise.
std::string privateFolder(const std::string& folder, std::string& reason) {
    // EEXIST is accepted here because the checks below decide whether what already exists will do.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = folder + ": " + std::strerror(errno);
        return {};
    }
    struct stat info{};
    // lstat looks at the name itself, so a link to a folder fails S_ISDIR instead of being
    // followed.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        reason = folder + ": not a folder of this user";
        return {};
    }
    if ((info.st_mode & 0077) != 0) chmod(folder.c_str(), 0700);
    return folder;
}

// $XDG_CACHE_HOME when it is absolute, else $HOME/.cache; empty without either.
std::string userCacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/') return cache;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache";
    return {};
}

}  // namespace

std::string instanceRuntimeFolder(std::string* error) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return runtime;
    std::string sharedReason;
    const std::string shared =
        privateFolder(QDir::tempPath().toStdString() + "/kit-" + std::to_string(getuid()), sharedReason);
    if (!shared.empty()) return shared;
    // Anyone may make that name first in the shared temporary folder. The fallback lies in the
    // user's own cache folder, where no one else can, under a fixed name, so that a second start
    // still finds the first.
    std::string ownReason = "no cache folder (HOME is not set)";
    const std::string cache = userCacheFolder();
    if (!cache.empty()) {
        std::error_code ignored;
        // An error here needs no handling of its own: if the cache folder is still missing, mkdir
        // in privateFolder fails and supplies the reason.
        std::filesystem::create_directories(cache, ignored);
        const std::string own = privateFolder(cache + "/kit-runtime", ownReason);
        if (!own.empty()) {
            platform::warn(sharedReason + "; the instance lock is kept in " + own);
            return own;
        }
    }
    if (error) *error = sharedReason + "; " + ownReason;
    return {};
}

std::string instanceKey(std::string_view name, std::string_view folder) {
    QByteArray data(name.data(), static_cast<qsizetype>(name.size()));
    // The zero byte keeps the two parts apart; without it "ab" with "c" and "a" with "bc" would
    // give the same key.
    data.append('\0');
    data.append(folder.data(), static_cast<qsizetype>(folder.size()));
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().left(16).toStdString();
}

// Layout: the magic, version 1, the argument count, then each argument as its length and bytes.
// The single argument "ab" takes 4 + 4 + 4 + 4 + 2 = 18 bytes. Size limits and UTF-8 are checked
// in decodeInstanceMessage, not here.
std::string encodeInstanceMessage(const std::vector<std::string>& arguments) {
    std::string out = "KITG";
    putU32(out, 1);
    putU32(out, static_cast<uint32_t>(arguments.size()));
    for (const std::string& argument : arguments) {
        putU32(out, static_cast<uint32_t>(argument.size()));
        out += argument;
    }
    return out;
}

std::optional<std::vector<std::string>> decodeInstanceMessage(std::string_view bytes, std::string* reason,
                                                              bool* needMore) {
    // more tells the reader whether further bytes could still complete the message. It is true
    // just for input that ends too early, so listen stops reading at once on the other errors.
    auto refuse = [&](const char* why, bool more) -> std::optional<std::vector<std::string>> {
        if (reason) *reason = why;
        if (needMore) *needMore = more;
        return std::nullopt;
    };
    if (bytes.size() > kInstanceMessageLimit) return refuse("too long", false);
    // A partial magic is worth waiting for while it matches: "KI" or no bytes at all asks for
    // more, "KX" does not.
    if (bytes.size() < 4) return refuse("short header", std::string_view("KITG").substr(0, bytes.size()) == bytes);
    if (bytes.substr(0, 4) != "KITG") return refuse("bad magic", false);
    size_t at = 4;
    uint32_t version = 0;
    uint32_t count = 0;
    if (!getU32(bytes, at, version)) return refuse("short header", true);
    if (version != 1) return refuse("bad version", false);
    if (!getU32(bytes, at, count)) return refuse("short header", true);
    if (count > kInstanceArgumentLimit) return refuse("too many arguments", false);
    std::vector<std::string> arguments;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        if (!getU32(bytes, at, length)) return refuse("truncated", true);
        // An oversized length is refused from its field alone, without waiting for the bytes it
        // announces.
        if (length > kInstanceMessageLimit) return refuse("too long", false);
        // getU32 leaves at no greater than the size, so this subtraction cannot wrap.
        if (bytes.size() - at < length) return refuse("truncated", true);
        std::string argument(bytes.substr(at, length));
        at += length;
        if (!isValidUtf8(argument)) return refuse("not UTF-8", false);
        arguments.push_back(std::move(argument));
    }
    if (at != bytes.size()) return refuse("trailing bytes", false);
    if (needMore) *needMore = false;
    return arguments;
}

// Returns a name short enough for a socket address, or an empty string with error set. When
// folderFd comes back as 0 or more, the caller owns that descriptor and must keep it open as long
// as the name is in use, since the name leads through it. A short path is returned unchanged with
// folderFd at -1.
std::string reachableSocketName(const std::string& path, int& folderFd, std::string& error) {
    folderFd = -1;
    if (path.size() <= kSocketPathLimit) return path;
    // The address holds only so many bytes, and a runtime folder under a long home path passes
    // them. The kernel follows /proc/self/fd/<fd> to the folder the descriptor holds, so the
    // socket still lies in the folder that was checked, under its own name.
    const std::filesystem::path full(path);
    const std::string folder = full.parent_path().string();
    const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = folder + ": " + std::strerror(errno);
        return {};
    }
    std::string name = "/proc/self/fd/" + std::to_string(fd) + "/" + full.filename().string();
    if (name.size() > kSocketPathLimit) {
        ::close(fd);
        error = path + ": the socket's file name is too long for a local socket";
        return {};
    }
    folderFd = fd;
    return name;
}

namespace {

// Closes a folder descriptor reachableSocketName opened, when the name is no longer used.
struct SocketFolder {
    int fd = -1;
    ~SocketFolder() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

SingleInstance::SingleInstance(std::string prefix) : prefix(std::move(prefix)) {}

SingleInstance::~SingleInstance() {
    // The server removes its socket by the name it listened on, which may pass through the
    // folder's descriptor: that is closed after.
    if (server) server->close();
    server.reset();
    if (socketFolderFd >= 0) ::close(socketFolderFd);
    // Released last, after the socket is gone. A process that gets the lock removes the socket at
    // the path and may create its own there, which a later close here could otherwise delete.
    if (lock) lock->unlock();
}

bool SingleInstance::tryLock() {
    lock = std::make_unique<QLockFile>(QString::fromStdString(lockPath()));
    // Zero turns off expiry by age, so a long-running owner keeps its lock; QLockFile can still
    // detect that the owning process has died.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        // A lock left by a dead owner was taken over: its socket is stale too.
        QLocalServer::removeServer(QString::fromStdString(socketPath()));
        return true;
    }
    lock.reset();
    return false;
}

bool SingleInstance::listen(std::function<void(std::vector<std::string>)> onMessage,
                            std::function<void(const std::string&)> onRefused, std::string* error) {
    std::string failure;
    const std::string name = reachableSocketName(socketPath(), socketFolderFd, failure);
    if (name.empty()) {
        if (error) *error = failure;
        return false;
    }
    server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // The full path serves here even when it is too long for a socket address, because removing a
    // file is not bound by that limit.
    QLocalServer::removeServer(QString::fromStdString(socketPath()));
    if (!server->listen(QString::fromStdString(name))) {
        if (error) *error = socketPath() + ": " + server->errorString().toStdString();
        server.reset();
        if (socketFolderFd >= 0) ::close(socketFolderFd);
        // Reset so that the destructor does not close the same descriptor twice.
        socketFolderFd = -1;
        return false;
    }
    QLocalServer* raw = server.get();
    // The server is both sender and context, so the connection ends with it. The lambda holds
    // copies of the callbacks and uses no member of SingleInstance.
    QObject::connect(raw, &QLocalServer::newConnection, raw, [raw, onMessage, onRefused] {
        // One signal may find several clients waiting, so the queue is drained until it returns
        // null.
        while (QLocalSocket* socket = raw->nextPendingConnection()) {
            std::string bytes;
            std::string reason = "no message";
            std::optional<std::vector<std::string>> arguments;
            QElapsedTimer timer;
            timer.start();
            for (;;) {
                bool needMore = false;
                arguments = decodeInstanceMessage(bytes, &reason, &needMore);
                if (arguments || !needMore) break;
                // The 2000 ms cover the whole message, not each chunk: after 1500 ms the next wait
                // lasts at most 500. The waits block the server's thread. A client that
                // disconnects early also ends here and is reported as "timed out".
                const qint64 left = 2000 - timer.elapsed();
                if (left <= 0 || !socket->waitForReadyRead(static_cast<int>(left))) {
                    reason = "timed out";
                    break;
                }
                // Reading up to one byte past the limit lets the decoder see that a message is too
                // long. The count stays at least 1, because a buffer already over the limit was
                // refused above.
                const QByteArray chunk = socket->read(static_cast<qint64>(kInstanceMessageLimit + 1 - bytes.size()));
                bytes.append(chunk.constData(), static_cast<size_t>(chunk.size()));
            }
            if (arguments) {
                // The answer goes out before onMessage runs, so the sender does not wait for the
                // handler. It confirms a well-formed message, not that it was acted on; a refused
                // client gets no byte.
                socket->write("\x01", 1);
                socket->flush();
                socket->waitForBytesWritten(2000);
                onMessage(std::move(*arguments));
            } else {
                onRefused(reason);
            }
            socket->disconnectFromServer();
            socket->deleteLater();
        }
    });
    return true;
}

// limitMs applies to each of the three waits, so with 1000 they can add up to 3000 ms. NoAnswer
// does not prove that nothing arrived: the message may have been delivered and the answer come too
// late.
SingleInstance::SendResult SingleInstance::send(const std::string& socketPath,
                                                const std::vector<std::string>& arguments, int limitMs) {
    // Declared before the socket so that it is destroyed after it, which keeps the folder
    // descriptor open while the socket exists.
    SocketFolder folder;
    std::string failure;
    const std::string name = reachableSocketName(socketPath, folder.fd, failure);
    if (name.empty()) return SendResult::NoAnswer;
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(name));
    if (!socket.waitForConnected(limitMs)) return SendResult::NoAnswer;
    const std::string message = encodeInstanceMessage(arguments);
    socket.write(message.data(), static_cast<qint64>(message.size()));
    if (!socket.waitForBytesWritten(limitMs)) return SendResult::NoAnswer;
    if (!socket.waitForReadyRead(limitMs)) return SendResult::NoAnswer;
    const QByteArray answer = socket.read(1);
    // The byte's value is not examined; receiving one is the acknowledgement.
    return answer.size() == 1 ? SendResult::Acknowledged : SendResult::NoAnswer;
}

}  // namespace toolkit

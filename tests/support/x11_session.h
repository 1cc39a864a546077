// A real X11 display for tests that must see what an offscreen window never shows: a window
// manager mapping windows, and keys with the text the X server gives them. One Xvfb with openbox
// is started for the whole test process on first use (x11::Session::shared()) and ended with
// the process; programs under test are started on it with x11::Program, and driven and watched
// with the X tools (xdotool, xwininfo, xprop, xset) through x11::tool().
//
// The display number is the first free one (Xvfb -displayfd), so tests of several processes run
// side by side. When Xvfb or openbox is missing (scripts/setup installs them) shared() answers
// nullptr and x11::missing() says why: a test fails with that reason.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace x11 {

namespace detail {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string tempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

inline bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// The environment of this process with `changes` applied (an empty value removes the name).
inline std::vector<std::string> environmentWith(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (!changes.count(name)) entries.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty()) entries.push_back(name + "=" + value);
    return entries;
}

// Starts `argv` with `environment`, stdin from /dev/null, stdout and stderr into the files (or
// /dev/null), `keepFd` left open; the child is ended when this thread ends (a crashed test
// leaves no server behind). Answers the process id, or -1.
inline pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const std::string& outPath, const std::string& errPath, int keepFd = -1) {
    std::vector<char*> args;
    std::vector<std::string> argCopy = argv;
    for (std::string& word : argCopy) args.push_back(word.data());
    args.push_back(nullptr);
    std::vector<std::string> envCopy = environment;
    std::vector<char*> env;
    for (std::string& entry : envCopy) env.push_back(entry.data());
    env.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    ::setpgid(0, 0);
    auto open = [](int fd, const std::string& path, int flags) {
        const int opened = ::open(path.empty() ? "/dev/null" : path.c_str(), flags, 0600);
        if (opened < 0) ::_exit(127);
        if (opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    };
    open(0, "", O_RDONLY);
    open(1, outPath, O_WRONLY | O_CREAT | O_TRUNC);
    open(2, errPath, O_WRONLY | O_CREAT | O_TRUNC);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd) ::close(fd);
    ::execvpe(args[0], args.data(), env.data());
    ::_exit(127);
}

inline void end(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

}  // namespace detail

// Waits up to `timeoutMs` for `ready`, looking every 20 ms; answers whether it came.
inline bool waitUntil(const std::function<bool()>& ready, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (ready()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The display of this test process: Xvfb (1024x768x24) with openbox managing its windows.
class Session {
public:
    // The process's session, started on first use; nullptr when it cannot start (missing()).
    static Session* shared() {
        static std::unique_ptr<Session> session = start();
        return session.get();
    }
    static std::string& missing() {
        static std::string reason;
        return reason;
    }

    const std::string& display() const { return name; }
    // A folder of this session for logs and the programs' scratch files.
    const std::filesystem::path& folder() const { return scratch; }

    ~Session() {
        if (::getpid() != owner) return;
        detail::end(manager);
        detail::end(server);
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }

private:
    static std::unique_ptr<Session> start() {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"}) {
            if (!detail::onPath(tool)) {
                missing() = std::string(tool) + " is not installed (scripts/setup installs it)";
                return nullptr;
            }
        }
        auto session = std::unique_ptr<Session>(new Session);
        std::string pattern = detail::tempFolder() + "/x11-session-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            missing() = "cannot make a scratch folder in " + detail::tempFolder();
            return nullptr;
        }
        session->scratch = pattern;
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            missing() = "cannot make a pipe";
            return nullptr;
        }
        const std::vector<std::string> environment = detail::environmentWith({});
        session->server = detail::spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                                         "1024x768x24", "-nolisten", "tcp", "-noreset"},
                                        environment, "", (session->scratch / "xvfb.log").string(), pipeFds[1]);
        ::close(pipeFds[1]);
        std::string number;
        char c = 0;
        while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(pipeFds[0]);
        if (session->server < 0 || number.empty()) {
            missing() = "Xvfb did not start: " + detail::readFile(session->scratch / "xvfb.log");
            return nullptr;
        }
        session->name = ":" + number;
        session->manager = detail::spawn({"openbox", "--sm-disable"},
                                         detail::environmentWith({{"DISPLAY", session->name}}), "",
                                         (session->scratch / "openbox.log").string());
        // The manager is up once the root window names its check window.
        Session& s = *session;
        const bool managed = waitUntil(
            [&s] {
                const std::string answer = s.run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
                return answer.find("window id #") != std::string::npos;
            },
            10000);
        if (!managed) {
            missing() = "openbox did not start: " + detail::readFile(session->scratch / "openbox.log");
            return nullptr;
        }
        return session;
    }

public:
    // Runs an X tool (xdotool, xwininfo, xprop, xset ...) on this display to its end and
    // answers what it printed on stdout.
    std::string run(const std::vector<std::string>& argv, int* status = nullptr) const {
        const std::string out = (scratch / ("tool-" + std::to_string(++toolRuns))).string();
        const pid_t pid = detail::spawn(argv, detail::environmentWith({{"DISPLAY", name}}), out, "");
        int raw = 0;
        while (pid > 0 && ::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
        }
        if (status) *status = pid > 0 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::string text = detail::readFile(out);
        std::error_code ignored;
        std::filesystem::remove(out, ignored);
        return text;
    }

private:
    Session() = default;
    std::string name;
    std::filesystem::path scratch;
    pid_t server = -1;
    pid_t manager = -1;
    pid_t owner = ::getpid();
    mutable int toolRuns = 0;
};

// Runs an X tool on the shared session (see Session::run); empty without a session.
inline std::string tool(const std::vector<std::string>& argv, int* status = nullptr) {
    Session* session = Session::shared();
    if (!session) return {};
    return session->run(argv, status);
}

// A program under test on the shared display: DISPLAY set, the Qt platform xcb, not headless,
// its own runtime folder (its single-instance lock sees no other test's program); `environment`
// adds or changes variables (an empty value removes one). stdout and stderr go to files read
// by out() and err(). Ended (SIGTERM, then SIGKILL) when destroyed unless it ended before.
class Program {
public:
    Program(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment = {}) {
        Session* session = Session::shared();
        if (!session) return;
        static int serial = 0;
        folder = session->folder() / ("program-" + std::to_string(++serial));
        std::filesystem::create_directories(folder / "runtime");
        ::chmod((folder / "runtime").c_str(), 0700);
        std::map<std::string, std::string> changes = {{"DISPLAY", session->display()},
                                                      {"QT_QPA_PLATFORM", "xcb"},
                                                      {"KIT_HEADLESS", ""},
                                                      {"XDG_RUNTIME_DIR", (folder / "runtime").string()}};
        for (const auto& [key, value] : environment) changes[key] = value;
        pid = detail::spawn(argv, detail::environmentWith(changes), (folder / "out").string(),
                            (folder / "err").string());
    }
    ~Program() {
        if (pid > 0 && !ended) detail::end(pid);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t id() const { return pid; }
    bool started() const { return pid > 0; }
    std::string out() const { return detail::readFile(folder / "out"); }
    std::string err() const { return detail::readFile(folder / "err"); }

    // Whether it still runs (reaps it when it ended).
    bool running() {
        if (pid <= 0 || ended) return false;
        int raw = 0;
        if (::waitpid(pid, &raw, WNOHANG) == pid) {
            ended = true;
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        }
        return !ended;
    }
    // Waits up to `timeoutMs` for it to end; answers its exit status (128 + signal), or -1
    // when it still runs.
    int wait(int timeoutMs) {
        waitUntil([this] { return !running(); }, timeoutMs);
        return ended ? status : -1;
    }
    // Ends it now (SIGTERM, then SIGKILL); answers its status.
    int stop() {
        if (running()) {
            detail::end(pid);
            ended = true;
            status = 128 + SIGTERM;
        }
        return status;
    }

    // Its visible top-level windows (xdotool search --onlyvisible --pid), as decimal ids.
    std::vector<std::string> windows(const std::string& name = "") const {
        std::vector<std::string> args = {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)};
        if (!name.empty()) args.insert(args.end(), {"--name", name});
        std::vector<std::string> ids;
        std::stringstream lines(tool(args));
        std::string line;
        while (std::getline(lines, line))
            if (!line.empty()) ids.push_back(line);
        return ids;
    }

private:
    std::filesystem::path folder;
    pid_t pid = -1;
    bool ended = false;
    int status = -1;
};

// The map state xwininfo reports for a window ("IsViewable", "IsUnMapped", "IsUnviewable").
inline std::string mapState(const std::string& window) {
    const std::string info = tool({"xwininfo", "-id", window});
    const size_t at = info.find("Map State: ");
    if (at == std::string::npos) return {};
    return info.substr(at + 11, info.find('\n', at) - at - 11);
}

// The name (title) of a window.
inline std::string windowName(const std::string& window) {
    std::string name = tool({"xdotool", "getwindowname", window});
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return name;
}

// The active window (the one with the keyboard focus, as the window manager has it).
inline std::string activeWindow() {
    std::string id = tool({"xdotool", "getactivewindow"});
    while (!id.empty() && id.back() == '\n') id.pop_back();
    return id;
}

// Types keys (xdotool key names, e.g. "ctrl+s", "Delete", "Return") to the focused window,
// as the X server delivers them: with the text X11 gives each key.
inline void keys(const std::vector<std::string>& names, int delayMs = 30) {
    std::vector<std::string> args = {"xdotool", "key", "--delay", std::to_string(delayMs)};
    args.insert(args.end(), names.begin(), names.end());
    tool(args);
}

// Sends `window` a client message of `type` whose data are the numbers, then the atoms named: to
// the window itself, or to the root window, where the window manager takes requests about it.
// It ends with a round trip: the server drops the requests of a client that hung up before it
// read them, so a message sent just before hanging up was now and then never delivered.
inline void sendClientMessage(const std::string& window, const char* type, const std::vector<std::string>& atoms,
                              const std::vector<uint32_t>& numbers, bool toWindowManager) {
    xcb_connection_t* connection = xcb_connect(Session::shared()->display().c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        throw std::runtime_error("no connection to the display " + Session::shared()->display());
    }
    const auto atom = [connection](const std::string& name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
        const xcb_atom_t value = reply ? reply->atom : 0;
        std::free(reply);
        return value;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(std::stoul(window));
    event.type = atom(type);
    size_t at = 0;
    for (const uint32_t number : numbers) event.data.data32[at++] = number;
    for (const std::string& name : atoms) event.data.data32[at++] = atom(name);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_window_t to = toWindowManager ? root : event.window;
    const uint32_t mask = toWindowManager ? XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY
                                          : XCB_EVENT_MASK_NO_EVENT;
    xcb_send_event(connection, 0, to, mask, reinterpret_cast<const char*>(&event));
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

// What the window manager sends when the close box of `window` is pressed.
inline void pressCloseBox(const std::string& window) { sendClientMessage(window, "WM_PROTOCOLS", {"WM_DELETE_WINDOW"}, {}, false); }

}  // namespace x11

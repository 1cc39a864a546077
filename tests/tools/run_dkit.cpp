#include "run_dkit.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <gtest/gtest.h>

#include "dkit_commands.h"
#include "huge_page_data.h"
#include "platform/program_exit.h"
#include "platform/program_location.h"

namespace {
std::string envOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

// The programs started here keep their single-instance locks in a runtime folder of this test
// process: tests running side by side on one fixture project do not see each other's games,
// while a game started by a game of this process (a second start) sees the first. Only the
// test process removes it.
struct RuntimeFolder {
    RuntimeFolder() : folder(makeScratchFolder("kit-runtime")) { setenv("XDG_RUNTIME_DIR", folder.c_str(), 1); }
    ~RuntimeFolder() {
        if (::getpid() != owner) return;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    pid_t owner = ::getpid();
} const runtimeFolder;

// Ends a dkit call's child as the program ends, less what costs without telling anything: the
// program's exit work runs (temporary folders, audio, log), the streams are flushed and the leak
// check runs, as at the program's exit; the statics' destructors and the sanitizers'
// unregistering of every module's globals (a write over the shadow of the whole data segment,
// copied page by page after the fork) are skipped. Memory the statics hold is reachable, so the
// leak check reports what exit() would.
[[noreturn]] void endChild(int status) {
    platform::runProgramExitHandlers();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    ::_exit(status);
}

// Opens `path` as the child's descriptor `fd`.
void redirect(int fd, const char* path, int flags) {
    const int opened = ::open(path, flags, 0600);
    if (opened < 0) ::_exit(127);
    if (opened != fd) {
        ::dup2(opened, fd);
        ::close(opened);
    }
}
}  // namespace

// dkit's commands are linked into this program: each call runs in a forked child, which starts
// from this process's state (no command has run in it) with this process's working folder and
// environment, answers as the dkit program beside it, and ends with the program's flushes and
// leak check (endChild). So the outputs, files and exit codes are the program's, without loading
// it again for every call.
DkitResult runDkit(const std::vector<std::string>& args) { return runDkitSeries({args}).front(); }

std::vector<DkitResult> runDkitSeries(const std::vector<std::vector<std::string>>& calls) {
    const std::string binFolder = envOr("KIT_BIN_DIR", "build/bin");
    const std::filesystem::path scratch = makeScratchFolder("dkit-run");
    auto pathOf = [&scratch](size_t call, const char* what) {
        return (scratch / (std::to_string(call) + what)).string();
    };

    // Each child's leak check reads the whole data segment: on huge pages that costs a few dozen
    // page-table fills instead of tens of thousands.
    huge_page_data::moveProgramDataToHugePages();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot fork for dkit");
    if (pid == 0) {
        redirect(0, "/dev/null", O_RDONLY);
        platform::setApplicationLocation(std::filesystem::absolute(binFolder).string(), "dkit");
        int status = 0;
        for (size_t call = 0; call < calls.size(); ++call) {
            std::cout.flush();
            std::cerr.flush();
            std::fflush(nullptr);
            redirect(1, pathOf(call, "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC);
            redirect(2, pathOf(call, "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC);
            std::vector<std::string> words = {binFolder + "/dkit"};
            words.insert(words.end(), calls[call].begin(), calls[call].end());
            std::vector<char*> argv;
            for (std::string& word : words) argv.push_back(word.data());
            argv.push_back(nullptr);
            status = dkit::run(static_cast<int>(words.size()), argv.data());
            writeBytes(pathOf(call, "status"), std::to_string(status));
        }
        endChild(status);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const int childStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::vector<DkitResult> results(calls.size());
    for (size_t call = 0; call < calls.size(); ++call) {
        DkitResult& result = results[call];
        result.out = readBytes(pathOf(call, "out"));
        result.err = readBytes(pathOf(call, "err"));
        if (std::filesystem::exists(pathOf(call, "status"))) {
            // The last call's exit code is the child's own, after its exit work and leak check.
            result.status = call + 1 == calls.size() ? childStatus : std::stoi(readBytes(pathOf(call, "status")));
            continue;
        }
        if (call > 0) {
            // The child ended in a call after others: that call and the rest run again in a child
            // of their own, so that each answers what it answers after a fresh fork. (A program
            // runs one command; a command's statics, Qt's font caches among them, may not outlive
            // its application, and a later session in the same process can fail on them.)
            const std::vector<std::vector<std::string>> rest(calls.begin() + static_cast<long>(call), calls.end());
            std::vector<DkitResult> again = runDkitSeries(rest);
            std::move(again.begin(), again.end(), results.begin() + static_cast<long>(call));
        } else {
            result.status = childStatus;
            for (size_t later = 1; later < calls.size(); ++later)
                results[later].err = "not run: the child ended in an earlier call\n";
        }
        break;
    }
    std::filesystem::remove_all(scratch);
    return results;
}

std::filesystem::path makeScratchFolder(const std::string& name) {
    std::string pattern = envOr("TMPDIR", "/tmp") + "/" + name + "-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path fixturePath(const std::string& sub) {
    return std::filesystem::path(envOr("KIT_SOURCE_DIR", ".")) / "tests" / "fixtures" / sub;
}

std::vector<std::string> transcriptEvents(const std::string& out, const std::vector<std::string>& words,
                                          bool keepFrame) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t first = line.find(' ');
        if (first == std::string::npos) continue;
        const std::string rest = line.substr(first + 1);
        const std::string word = rest.substr(0, rest.find(' '));
        if (std::find(words.begin(), words.end(), word) != words.end()) lines.push_back(keepFrame ? line : rest);
    }
    return lines;
}

ScriptExpectations readScriptExpectations(const std::filesystem::path& file) {
    ScriptExpectations e;
    std::istringstream in(readBytes(file));
    std::string line;
    auto after = [&](const std::string& prefix, std::string& rest) {
        if (line.rfind(prefix, 0) != 0) return false;
        rest = line.substr(prefix.size());
        return true;
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string rest;
        if (after("// args: ", rest)) {
            std::istringstream words(rest);
            for (std::string w; words >> w;) e.args.push_back(w);
        } else if (after("// project: ", rest)) {
            e.project = rest;
        } else if (after("// expect stderr: ", rest)) {
            e.err.push_back(rest);
        } else if (after("// expect exit: ", rest)) {
            e.status = std::stoi(rest);
        } else if (after("// expect: ", rest) || line == "// expect:") {
            e.out.push_back(rest);
        }
    }
    return e;
}

std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

bool has(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }

std::string asciiOfUtf16(const std::string& bytes) {
    if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE') return "<no byte-order mark>";
    std::string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i + 1] == 0 ? bytes[i] : '?';
    return text;
}

std::string utf16OfAscii(const std::string& ascii) {
    std::string bytes;
    for (char c : ascii) bytes += {c, '\0'};
    return bytes;
}

std::string attributeOf(const std::string& text, const std::string& element, int n, const std::string& name) {
    size_t at = 0;
    for (int i = 0; i <= n; ++i) {
        at = text.find("<" + element + " ", i == 0 ? 0 : at + 1);
        if (at == std::string::npos) return {};
    }
    const size_t end = text.find('>', at);
    const size_t found = text.find(" " + name + "=\"", at);
    if (found == std::string::npos || found > end) return {};
    const size_t value = found + name.size() + 3;
    return text.substr(value, text.find('"', value) - value);
}

::testing::AssertionResult inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    auto at = lines.begin();
    for (const std::string& want : expected) {
        const bool pattern = want.starts_with("~");
        const std::regex re(pattern ? want.substr(1) : std::string("x"));
        at = std::find_if(at, lines.end(), [&](const std::string& line) {
            return pattern ? std::regex_match(line, re) : line == want;
        });
        if (at == lines.end()) return ::testing::AssertionFailure() << "missing in order: " << want;
        ++at;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult editorPictureMatchesGolden(const std::string& golden, const std::vector<std::string>& how,
                                                      const std::filesystem::path& project,
                                                      const std::filesystem::path& scratch) {
    const std::string out = (scratch / golden).string();
    std::vector<std::string> args = {"editor", how[0], "--project", project.string(), "--settings",
                                     (scratch / "editor.ini").string()};
    for (size_t i = 1; i < how.size(); ++i) args.push_back(how[i] == "shot:" ? "shot:" + out : how[i]);
    if (how[0] == "shot") args.push_back(out);
    // The picture and its comparison in one child.
    const std::vector<DkitResult> results = runDkitSeries(
        {args, {"picture", "compare", fixturePath("editor/golden/" + golden).string(), out, "--tolerance", "8"}});
    const DkitResult& made = results[0];
    const DkitResult& compared = results[1];
    if (made.status != 0) return ::testing::AssertionFailure() << golden << " was not made: " << made.err;
    if (compared.status != 0) return ::testing::AssertionFailure() << golden << ": " << compared.out << compared.err;
    return ::testing::AssertionSuccess();
}

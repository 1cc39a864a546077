#pragma once
// The game program started headless by a test, as a player's shell would start it: on a project
// folder, its settings and configuration inside the test's scratch folder.
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

// Starts build/bin/game (KIT_BIN_DIR) headless on `project`; its stderr goes to
// `scratch`/game.err, its configuration to `scratch`/config. `ini`: the settings file, if any.
inline pid_t startHeadlessGame(const std::filesystem::path& project, const std::filesystem::path& scratch,
                               const std::filesystem::path& ini = {}) {
    const char* bin = std::getenv("KIT_BIN_DIR");
    const std::string program = std::string(bin ? bin : "build/bin") + "/game";
    const std::string errors = (scratch / "game.err").string();
    const std::string config = (scratch / "config").string();
    const pid_t child = ::fork();
    if (child == 0) {
        std::freopen("/dev/null", "r", stdin);
        std::freopen("/dev/null", "w", stdout);
        std::freopen(errors.c_str(), "w", stderr);
        ::setenv("KIT_HEADLESS", "1", 1);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        if (ini.empty())
            ::execl(program.c_str(), program.c_str(), "--project", project.c_str(), static_cast<char*>(nullptr));
        else
            ::execl(program.c_str(), program.c_str(), "--project", project.c_str(), "--settings", ini.c_str(),
                    static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

// Polls with a generous cap, so that a program that does not answer fails the test instead of
// holding it.
inline bool pollUntil(const std::function<bool()>& done, int seconds = 120) {
    for (int i = 0; i < seconds * 100; ++i) {
        if (done()) return true;
        ::usleep(10000);
    }
    return false;
}

#pragma once
// Puts the C library's numbers in a locale whose decimal point is a comma (as a German desktop
// does through the toolkit's start-up) for one scope. When no such locale is installed, it is
// built once into the test temporary folder. active() is false when neither works.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

class CommaLocale {
public:
    CommaLocale() {
        const char* previousName = std::setlocale(LC_NUMERIC, nullptr);
        previous = previousName ? previousName : "C";
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && build())
            std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, previous.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const {
        const std::lconv* conventions = std::localeconv();
        return conventions && std::string(conventions->decimal_point) == ",";
    }

private:
    static bool build() {
        const char* tmp = std::getenv("TMPDIR");
        const std::filesystem::path folder = std::filesystem::path(tmp ? tmp : "/tmp") / "locales";
        std::error_code error;
        const std::filesystem::path target = folder / "de_DE.UTF-8";
        if (!std::filesystem::exists(target, error)) {
            // Built aside and renamed, so a test program running at the same time never sees
            // half a locale.
            const std::filesystem::path aside = folder / ("building-" + std::to_string(::getpid()));
            std::filesystem::create_directories(folder, error);
            const std::string command = "localedef -i de_DE -f UTF-8 '" + aside.string() + "' >/dev/null 2>&1";
            if (std::system(command.c_str()) == 0) std::filesystem::rename(aside, target, error);
            std::filesystem::remove_all(aside, error);
            if (!std::filesystem::exists(target, error)) return false;
        }
        return setenv("LOCPATH", folder.c_str(), 1) == 0;
    }

    std::string previous;
};

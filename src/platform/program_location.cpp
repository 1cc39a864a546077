#include "platform/program_location.h"

#include <unistd.h>

#include <climits>

namespace platform {

namespace {

struct ProgramLocation {
    std::string directory;
    std::string name;
};

const ProgramLocation& location() {
    static const ProgramLocation computed = [] {
        ProgramLocation result;
        std::string file(PATH_MAX, '\0');
        const ssize_t length = ::readlink("/proc/self/exe", file.data(), file.size());
        if (length <= 0 || static_cast<size_t>(length) >= file.size()) {
            result.name = "program";
            return result;
        }
        file.resize(static_cast<size_t>(length));
        const size_t slash = file.rfind('/');
        result.directory = file.substr(0, slash + 1);
        std::string name = file.substr(slash + 1);
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0) name.resize(dot);
        result.name = name.empty() ? "program" : name;
        return result;
    }();
    return computed;
}

}  // namespace

const std::string& getApplicationDirectory() { return location().directory; }

const std::string& getApplicationName() { return location().name; }

}  // namespace platform

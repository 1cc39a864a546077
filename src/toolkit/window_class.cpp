/*
 * Holds the registered window classes by name behind a mutex, handing out copies so that no caller
 * keeps a reference into the table.
 */
#include "toolkit/window_class.h"

#include <map>
#include <mutex>

namespace toolkit {

namespace {

struct ClassTable {
    std::mutex mutex;
    std::map<std::string, WindowClass, std::less<>> classes;
};

// Built on the first call, so registering during static initialisation works too.
ClassTable& table() {
    static ClassTable instance;
    return instance;
}

}  // namespace

bool registerClass(const std::string& name, uint32_t classStyle, int cursor) {
    ClassTable& t = table();
    std::lock_guard lock(t.mutex);
    return t.classes.try_emplace(name, WindowClass{name, classStyle, cursor}).second;
}

WindowClass findWindowClass(const std::string& name) {
    ClassTable& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.classes.find(name);
    return it == t.classes.end() ? WindowClass{name, 0, 0} : it->second;
}

}  // namespace toolkit

/*
 * Opens a library at run time and looks up its functions, keeping the last failure as text for
 * error().
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace platform {

SharedLibrary::SharedLibrary(const std::string& fileName) : fileName(fileName) {
    handle = ::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        failure = reason ? reason : fileName + ": cannot be opened";
    }
}

void* SharedLibrary::function(const char* name) {
    // Returns before touching failure, so the constructor's reason stays readable.
    if (!handle) return nullptr;
    ::dlerror();
    void* address = ::dlsym(handle, name);
    if (!address) failure = fileName + ": no function " + name;
    return address;
}

}  // namespace platform

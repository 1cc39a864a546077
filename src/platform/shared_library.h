#pragma once
// A shared library opened when first needed (dlopen) instead of at program start: the movie
// and MIDI code take FFmpeg's and FluidSynth's functions so, and a program that never plays a
// movie or a MIDI file never loads those libraries and the many they depend on.
#include <string>

namespace platform {

class SharedLibrary {
public:
    // Opens the library by its file name ("libavcodec.so.59"), searched as the dynamic linker
    // searches; an empty library (isOpen() false, error() says why) when it cannot be opened.
    explicit SharedLibrary(const std::string& fileName);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    // The library stays loaded until the program ends: its functions may still be in use.
    ~SharedLibrary() = default;

    bool isOpen() const { return handle != nullptr; }
    const std::string& error() const { return failure; }

    // The address of the function, or null (error() names it) when the library has none.
    void* function(const char* name);

    // The function as a pointer of the caller's type: `library.bind(f, "f")`; false when missing.
    template <class Pointer>
    bool bind(Pointer& pointer, const char* name) {
        pointer = reinterpret_cast<Pointer>(function(name));
        return pointer != nullptr;
    }

private:
    void* handle = nullptr;
    std::string fileName;
    std::string failure;
};

}  // namespace platform

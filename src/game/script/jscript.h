#pragma once
// The script class JScript: JavaScript code run in an embedded engine (Duktape), one heap per
// instance, made by load and destroyed by release. Every evaluation is bounded: a heap of at
// most 64 MiB and a time limit, so faulty or hostile code answers false or the empty text.
#include <cstdint>
#include <memory>
#include <string>

namespace game {

class JScript {
public:
    JScript();
    ~JScript();
    JScript(const JScript&) = delete;
    JScript& operator=(const JScript&) = delete;

    // Reads the file (a project path) and runs it in the global scope. True when it ran without
    // error, or when a heap is already loaded; any failure releases the heap and is logged as
    // "JScript: PATH: MESSAGE".
    bool load(const std::u16string& path);
    // The value of the expression when it is a non-empty string, else the empty text.
    std::u16string executeStatement(const std::u16string& statement);
    // Destroys the heap; false when there was none.
    bool release();

    // The time limit of one evaluation (5000 ms by default), for every instance.
    static void setTimeLimit(uint32_t milliseconds);

    struct Heap;

private:
    std::unique_ptr<Heap> heap;
};

void registerJScriptClass();

}  // namespace game

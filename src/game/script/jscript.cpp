/*
 * Runs JavaScript for game scripts in a Duktape heap that each loaded instance owns. Loading
 * resolves and reads a project file, creates the heap and evaluates the code; later statements run
 * in that same heap and see the globals the file left behind. Text is converted between UTF-16 and
 * CESU-8 on the way in and out. Memory is counted by the heap's own allocator functions, and time
 * is checked against a deadline set at the start of each evaluation.
 */
#include "game/script/jscript.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <duktape.h>

#include "foundation/file_logger.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "platform/path_resolver.h"
#include "script/script_library.h"
#include "script/sq_class_def.h"

namespace game {
namespace {

constexpr size_t kHeapLimit = 64u << 20;
// The space before each block holds its size; using the strictest alignment as its length keeps
// the pointer given to the engine aligned.
constexpr size_t kHeader = alignof(std::max_align_t);
// Atomic because it is shared by all instances; an evaluation reads it once at its start, so a
// change affects only later evaluations.
std::atomic<uint32_t> timeLimitMs{5000};

// Texts cross as CESU-8: every UTF-16 unit on its own, so the code sees the script's units
// exactly, surrogate pairs included.
std::string toCesu8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t unit : text) {
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            // U+3042 becomes E3 81 82. A surrogate such as D83D also takes this branch and becomes
            // ED A0 BD on its own, instead of being joined with its partner.
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

std::u16string fromCesu8(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    size_t i = 0;
    // Bytes past the end count as 0, so a sequence cut short at the end is never read beyond the
    // buffer.
    auto cont = [&](size_t k) { return i + k < bytes.size() ? static_cast<uint32_t>(bytes[i + k]) & 0x3F : 0u; };
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            i += 1;
        } else if (lead < 0xE0) {
            out += static_cast<char16_t>(((lead & 0x1F) << 6) | cont(1));
            i += 2;
        } else if (lead < 0xF0) {
            // Surrogates encoded singly come back through here as single units, which restores the
            // original pair.
            out += static_cast<char16_t>(((lead & 0x0F) << 12) | (cont(1) << 6) | cont(2));
            i += 3;
        } else {
            // Four-byte UTF-8 is split into a pair: F0 9F 98 80 is U+1F600, less 0x10000 is F600,
            // giving D83D and DE00.
            const uint32_t cp = ((lead & 0x07u) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
                out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                out += u'\uFFFD';
            }
            i += 4;
        }
    }
    return out;
}

}  // namespace

// The engine holds this object's address as its user data, so a Heap must stay at one place in
// memory while its context exists. The used count covers the requested sizes without their headers
// and never exceeds kHeapLimit.
struct JScript::Heap {
    duk_context* context = nullptr;
    size_t used = 0;
    bool running = false;
    std::chrono::steady_clock::time_point deadline;

    static void* allocate(void* udata, duk_size_t size) {
        auto* heap = static_cast<Heap*>(udata);
        if (size == 0) return nullptr;
        // Written as a subtraction so that a huge size cannot wrap around; used is at most the
        // limit, so the difference is never negative. Duktape treats null as a failed allocation,
        // which it can turn into a script error.
        if (size > kHeapLimit - heap->used) return nullptr;
        auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
        if (!block) return nullptr;
        std::memcpy(block, &size, sizeof size);
        heap->used += size;
        return block + kHeader;
    }
    static void release(void* udata, void* pointer) {
        if (!pointer) return;
        auto* heap = static_cast<Heap*>(udata);
        unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
        size_t size = 0;
        std::memcpy(&size, block, sizeof size);
        heap->used -= size;
        std::free(block);
    }
    static void* reallocate(void* udata, void* pointer, duk_size_t size) {
        if (!pointer) return allocate(udata, size);
        // Size 0 means free, as the engine's allocator contract allows.
        if (size == 0) {
            release(udata, pointer);
            return nullptr;
        }
        auto* heap = static_cast<Heap*>(udata);
        unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
        size_t old = 0;
        std::memcpy(&old, block, sizeof old);
        // Only growth is tested: going from 100 to 300 bytes needs 200 free, while shrinking
        // always passes. On a null return here or below, the old block, its stored size and the
        // count all remain valid.
        if (size > old && size - old > kHeapLimit - heap->used) return nullptr;
        auto* grown = static_cast<unsigned char*>(std::realloc(block, size + kHeader));
        if (!grown) return nullptr;
        std::memcpy(grown, &size, sizeof size);
        heap->used = heap->used - old + size;
        return grown + kHeader;
    }
    static void fatal(void*, const char* message) {
        FileLogger::getInstance().error(toWide(std::string("JScript: fatal error: ") + (message ? message : "")));
        // Duktape requires that its fatal handler does not return, so the process ends after the
        // message is logged.
        std::abort();
    }

    // The member initialisers have run by now, so the allocations made during creation already
    // count from zero. The context stays null if creation fails, which load checks.
    Heap() { context = duk_create_heap(&allocate, &reallocate, &release, this, &fatal); }
    ~Heap() {
        if (context) duk_destroy_heap(context);
    }

    // Evaluates the code; on success the value is left on the stack top.
    bool evaluate(std::u16string_view code, std::string& error) {
        const std::string bytes = toCesu8(code);
        // The deadline is set before running turns true, because the timeout test reads it only
        // while running is set.
        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs.load());
        running = true;
        // The protected call catches script errors and leaves exactly one value on the stack, the
        // result or the error, so the caller must pop it or destroy the heap.
        const bool ok = duk_peval_lstring(context, bytes.data(), bytes.size()) == 0;
        running = false;
        if (!ok) {
            duk_size_t length = 0;
            const char* text = duk_safe_to_lstring(context, -1, &length);
            error.assign(text ? text : "", text ? length : 0);
        }
        return ok;
    }
};

}  // namespace game

// C linkage lets C code call this by its plain name. Outside an evaluation it answers false, so an
// old deadline cannot interrupt creating or destroying a heap.
extern "C" duk_bool_t kitJScriptTimedOut(void* udata) {
    const auto* heap = static_cast<const game::JScript::Heap*>(udata);
    return heap && heap->running && std::chrono::steady_clock::now() > heap->deadline;
}

namespace game {

JScript::JScript() = default;
// Defined here, where Heap is complete, because the unique_ptr needs the full type to delete it.
JScript::~JScript() = default;

void JScript::setTimeLimit(uint32_t milliseconds) { timeLimitMs.store(milliseconds); }

bool JScript::load(const std::u16string& path) {
    // The path is not looked at in this case; loading another file needs a release first.
    if (heap) return true;
    const auto fail = [&](const std::string& message) {
        FileLogger::getInstance().error(toWide("JScript: " + toMultiByte(path) + ": " + message));
        // Harmless before the heap exists; after a failed evaluation it also discards whatever the
        // code had already defined.
        heap.reset();
        return false;
    };
    const platform::PathResolver resolver(getScriptProjectFolder());
    const platform::PathResult file = resolver.resolve(path);
    if (!file) return fail(file.error());
    std::u16string code;
    if (readTextFile(file.path(), code) == TextEncoding::Undefined) return fail("the file cannot be read");
    if (code.empty()) return fail("the file is empty");
    heap = std::make_unique<Heap>();
    if (!heap->context) return fail("no engine");
    std::string error;
    if (!heap->evaluate(code, error)) return fail(error);
    // The file's own value is not needed, and leaving it would keep an extra entry on the stack
    // for the heap's lifetime.
    duk_pop(heap->context);
    return true;
}

std::u16string JScript::executeStatement(const std::u16string& statement) {
    if (!heap) return {};
    std::string error;
    std::u16string result;
    // Only strings pass: "1 + 1" yields a number and so the empty text, while "String(1 + 1)"
    // yields "2". Errors give the empty text too and are not logged here.
    if (heap->evaluate(statement, error) && duk_is_string(heap->context, -1)) {
        duk_size_t length = 0;
        const char* text = duk_get_lstring(heap->context, -1, &length);
        // Copied before the pop, since the characters belong to the engine and may be freed once
        // the value leaves the stack.
        result = fromCesu8(std::string_view(text, length));
    }
    duk_pop(heap->context);
    return result;
}

bool JScript::release() {
    if (!heap) return false;
    heap.reset();
    return true;
}

void registerJScriptClass() {
    static SQClassDef<JScript> c("JScript");
    c.addMethod(&JScript::load, "load");
    c.addMethod(&JScript::executeStatement, "executeStatement");
    c.addMethod(&JScript::release, "release");
    registerScriptClass(&c);
}

}  // namespace game

// JScript on arbitrary expressions: bytes become UTF-16LE units, evaluated in a fresh heap with a
// 50 ms limit; syntax errors, throws, endless loops, deep recursion and memory exhaustion must
// all answer a text (empty or not) without aborting, and the answer converts back.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/text_conversion.h"
#include "game/script/jscript.h"
#include "platform/recording_notifier.h"
#include "script/script_library.h"

namespace {

// The fuzzed statement runs under 50 ms; loading the empty file runs under the engine's usual
// limit, since a busy machine may pause the process for longer than 50 ms and the load would
// then fail through no fault of its own.
constexpr uint32_t kStatementLimitMs = 50;
constexpr uint32_t kLoadLimitMs = 5000;

// A project folder holding a script with nothing to run (an empty file does not load), loaded
// to make each fresh heap.
bool prepare() {
    platform::setNotifier(std::make_shared<platform::RecordingNotifier>());
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kit-fuzz-jscript";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "empty.js") << "// nothing to run\n";
    setScriptProjectFolder(folder);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = prepare();
    (void)ready;
    std::u16string text;
    text.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    game::JScript script;
    game::JScript::setTimeLimit(kLoadLimitMs);
    if (!script.load(u"empty.js")) std::abort();
    game::JScript::setTimeLimit(kStatementLimitMs);
    (void)script.executeStatement(text);
    (void)toMultiByte(script.executeStatement(u"'x'"));
    return 0;
}

// Completion requests from arbitrary bytes over the declared game API: the bytes give a script
// text (UTF-16, invalid units included), a header and a caret. The request and the identifier
// range run at that caret and ten more places, then the error-line parser on every line.
// Nothing may throw; ranges lie inside their lines; shown names contain the prefix.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/text/completion.h"
#include "editor/text/error_line.h"
#include "editor/text/game_api_declarations.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    editor::registerGameApiDeclarations();
    if (size < 4) return 0;
    const size_t headerLength = data[0] % 64;
    const int caretLine = data[1];
    const int caretColumn = data[2] | ((data[3] & 1) << 8);
    data += 4;
    size -= 4;
    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2) units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const size_t split = std::min(headerLength, units.size());
    const std::u16string header = units.substr(0, split);
    const std::vector<std::u16string> lines = editor::splitTextLines(units.substr(split));

    editor::CompletionContext context;
    context.lineAt = [&lines](int i) { return lines[static_cast<size_t>(i)]; };
    context.lineCount = static_cast<int>(lines.size());
    context.header = header;
    for (int k = 0; k <= 10; ++k) {
        context.line = (caretLine + k * 7) % context.lineCount;
        context.column = caretColumn + k * 3 - 5;
        const editor::CompletionResult result = editor::requestCompletion(context);
        for (const std::string& name : result.shown) check(name.find(result.prefix) != std::string::npos);
        check(result.shown.size() <= result.candidates.size());
        const std::u16string& line = lines[static_cast<size_t>(context.line)];
        const editor::ColumnRange range = editor::completionRange(line, context.column);
        check(0 <= range.start && range.start <= range.end && range.end <= static_cast<int>(line.size()));
    }
    for (const std::u16string& line : lines) {
        const editor::ErrorLine error = editor::parseErrorLine(line);
        check(!error.line || *error.line >= 1);
    }
    return 0;
}

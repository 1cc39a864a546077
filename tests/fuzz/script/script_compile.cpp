// Compiles arbitrary bytes, decoded as the text reader decodes files, with every include
// answered "not found"; then runs the editor tokenizer over the same text.
#include <cstddef>
#include <cstdint>

#include "foundation/text_file.h"
#include "script/compiler.h"
#include "script/tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    decodeText(data, size, text, TextEncoding::Undefined);
    Compiler compiler;
    compiler.setIncludeLoader([](Compiler&, std::u16string_view, std::u16string&, std::u16string&) { return false; });
    try {
        compiler.compile(text);
    } catch (const CompileException&) {
    }
    if (compiler.liveNodeCount() != 0) __builtin_trap();
    Tokenizer tokenizer(text);
    while (tokenizer.hasMore()) tokenizer.nextToken();
    return 0;
}

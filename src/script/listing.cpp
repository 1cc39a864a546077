/*
 * Turns compiled instructions into readable text. formatListing walks the code array once and lets
 * operandText look up what an instruction's operand refers to; text from the string table passes
 * through quoteText so that one instruction stays on one line. The compiler is only read, and a
 * table index that does not fit just leaves the explanation off.
 */
#include "script/listing.h"

#include <charconv>

#include "platform/utf.h"
#include "script/compiler.h"

std::string quoteText(std::u16string_view text) {
    std::string out = "\"";
    for (char c : platform::utf16ToUtf8(text)) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        // Bytes of a multi-byte UTF-8 character are all 0x80 or higher, so they cannot match an
        // escape above and pass through whole.
        default: out += c;
        }
    }
    return out + "\"";
}

namespace {

template <typename T>
const T* at(const std::vector<T>& table, int index) {
    // The sign is tested before the cast, since -1 as size_t would become a huge index.
    return index >= 0 && index < static_cast<int>(table.size()) ? &table[static_cast<size_t>(index)] : nullptr;
}

std::string operandText(const Compiler& compiler, const INSTR& instr) {
    const CodeGenerator& output = compiler.getOutput();
    const auto& names = compiler.getNames();
    switch (instr.opcode) {
    case OP_PUSHS: case OP_LABEL: case OP_GOTO: case OP_ENTRY:
        if (const auto* text = at(output.strings, instr.b)) return quoteText(*text);
        break;
    case OP_PUSHD:
        if (const double* number = at(output.numbers, instr.b)) {
            char buffer[64];
            // Without a precision to_chars writes the shortest text that reads back as the same
            // double, at most 24 characters, so the buffer cannot run out.
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, *number);
            return std::string(buffer, result.ptr);
        }
        break;
    case OP_LOADA: case OP_LOADL: case OP_LOADG: case OP_STOREA: case OP_STOREL: case OP_STOREG:
    case OP_INC: case OP_DEC:
        if (const auto* name = at(names, instr.a)) return *name;
        break;
    case OP_CALL:
        // Only a call with a equal to 0 has its name looked up through b; for other values b is
        // not explained.
        if (instr.a != 0) break;
        [[fallthrough]];
    case OP_CCALL: case OP_NEW: case OP_IS: case OP_DOT:
        if (const auto* name = at(names, instr.b)) return *name;
        break;
    default: break;
    }
    return {};
}

}  // namespace

std::string formatListing(const Compiler& compiler) {
    std::string out;
    const auto& code = compiler.getOutput().code;
    for (size_t i = 0; i < code.size(); ++i) {
        const INSTR& instr = code[i];
        out += std::to_string(i);
        out += ' ';
        out += getInstructionName(instr.opcode);
        out += ' ';
        out += std::to_string(instr.b);
        if (instr.a != 0) out += " a=" + std::to_string(instr.a);
        if (instr.mode != 0) out += " mode=" + std::to_string(instr.mode);
        const std::string text = operandText(compiler, instr);
        // An empty string operand still shows, because quoteText returns its two quotes.
        if (!text.empty()) out += "  ; " + text;
        out += '\n';
    }
    return out;
}

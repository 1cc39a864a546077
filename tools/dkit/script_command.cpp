// dkit script listing [--root DIR] FILE: the instruction listing of FILE and its includes, or
// the compiler's error report.
// dkit script tokens FILE: the editor tokenizer's tokens, one line each: line, type, text.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "script/compiler.h"
#include "script/listing.h"
#include "script/tokenizer.h"

namespace script_command {

namespace {

// Fills text and tells whether it is usable: a file the reader cannot place and one it takes for
// binary both count as failures. Callers must not use text after false.
bool readScript(const std::string& path, std::u16string& text) {
    const TextEncoding encoding = readTextFile(std::filesystem::path(path), text, TextEncoding::Undefined);
    return encoding != TextEncoding::Undefined && encoding != TextEncoding::Binary;
}

int listing(const std::vector<std::string>& args) {
    std::filesystem::path root = std::filesystem::current_path();
    std::vector<std::string> files;
    dkit::OptionReader reader;
    reader.value("--root", [&root](const std::string& value) {
        // Made absolute while the option is read, so the compiler gets a full path even for a
        // relative DIR.
        root = std::filesystem::absolute(value);
        return true;
    });
    if (!reader.read(args, files)) return dkit::usageError("script listing");
    if (files.size() != 1) return dkit::usageError("script listing");
    std::u16string text;
    if (!readScript(files[0], text)) return dkit::fail(files[0] + ": cannot be read as text");
    Compiler compiler;
    compiler.setWorkingFolder(root);
    try {
        // The text is moved into the compiler and must not be used afterwards. The absolute path
        // goes along as the name of the script.
        compiler.compile(std::move(text), toWide(std::filesystem::absolute(files[0]).string()));
    } catch (const CompileException& e) {
        // The report goes to standard output, where the listing would have gone, so a caller reads
        // one stream and tells the two apart by the exit status.
        dkit::printReport(stdout, e.reportUtf8());
        return 1;
    }
    // Reached after a compile that threw nothing. The listing is made from the state the compile
    // left in the compiler object.
    std::fputs(formatListing(compiler).c_str(), stdout);
    return 0;
}

int tokens(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    if (!dkit::OptionReader().read(args, files) || files.size() != 1) return dkit::usageError("script tokens");
    std::u16string text;
    if (!readScript(args[0], text)) return dkit::fail(args[0] + ": cannot be read as text");
    Tokenizer tokenizer(std::move(text));
    // Prints a token before asking whether more follow, so even an empty file gives one line.
    for (;;) {
        Token token = tokenizer.nextToken();
        std::printf("%d %d %s\n", token.line, token.type, quoteText(token.text).c_str());
        if (tokenizer.hasMore()) continue;
        // Always close with the end token.
        if (token.type != -1) {
            // The input can run out right after a real token. If the last one was a number (301),
            // this further call fetches the closing token; if it was already -1, the step is
            // skipped and the end is not printed twice.
            token = tokenizer.nextToken();
            std::printf("%d %d %s\n", token.line, token.type, quoteText(token.text).c_str());
        }
        break;
    }
    return 0;
}

const dkit::Registration listingCommand({
    "script listing",
    "script listing [--root DIR] FILE",
    "Compiles FILE with its includes and prints one instruction per line: index, name, b,\n"
    "then a= and mode= when not 0, then after \";\" the text the operand stands for. Include\n"
    "names are looked up in the game archive, then under DIR (default: the current folder).\n"
    "A failed compile prints the error report instead and exits with status 1.",
    listing,
});

// A reserved word or a single character has its own code as type, so the second column is not
// limited to the three numbers named here.
const dkit::Registration tokensCommand({
    "script tokens",
    "script tokens FILE",
    "Prints the editor tokenizer's tokens of FILE, one per line: line, type and the text in\n"
    "double quotes. Types: 301 number, 303 string, 305 identifier, a reserved word's code, a\n"
    "character code, -1 at the end.",
    tokens,
});

}  // namespace

}  // namespace script_command

/*
 * Gathers problem lines for the checkers and prints them, problems before notes. Loading an XML
 * file feeds the same report: a failure becomes one line and a null parser, so callers test the
 * pointer and go on. The variable scan stands apart and works on text alone.
 */
#include "check_report.h"

#include "foundation/text_conversion.h"
#include "platform/recording_notifier.h"

namespace check_report {

void Report::print(FILE* out) const {
    for (const std::string& line : lines) std::fprintf(out, "%s\n", line.c_str());
    for (const std::string& line : notes) std::fprintf(out, "%s\n", line.c_str());
}

std::string firstLine(const std::string& text) {
    std::string line = text.substr(0, text.find_first_of("\r\n"));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

std::unique_ptr<XMLParser> loadXml(const std::filesystem::path& file, const std::string& kind, const std::string& shown,
                                   Report& report) {
    // The error code overload keeps a bad path from throwing; a folder or a missing file ends up
    // here too.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        report.add(kind + ": " + shown + ": cannot read the file");
        return nullptr;
    }
    // Must exist before load(), since the parser's messages are captured only while it lives.
    platform::ScopedRecordingNotifier notifier;
    auto parser = std::make_unique<XMLParser>();
    if (parser->load(file) && parser->getRootElement()) return parser;
    std::string reason = "the file does not parse";
    for (const auto& call : notifier->takeCalls())
        if (!call.text.empty()) {
            // The first call with text wins; without one the general reason above stays.
            reason = firstLine(call.text);
            break;
        }
    report.add(kind + ": " + shown + ": " + reason);
    return nullptr;
}

std::set<std::u16string> variablesOf(std::u16string_view text) {
    std::set<std::u16string> found;
    for (size_t open = text.find(u'['); open != std::u16string_view::npos; open = text.find(u'[', open + 1)) {
        // With no closing bracket after this point, no later "[" can be closed either, so the scan
        // ends.
        const size_t close = text.find(u']', open + 1);
        if (close == std::u16string_view::npos) break;
        const std::u16string_view inside = text.substr(open + 1, close - open - 1);
        // In "[a[b]" the first try holds "a[b" and is dropped; the search then resumes one
        // character on and finds "[b]".
        if (!inside.empty() && inside.find(u'[') == std::u16string_view::npos && inside.find(u' ') == std::u16string_view::npos)
            found.insert(std::u16string(text.substr(open, close - open + 1)));
    }
    return found;
}

}  // namespace check_report

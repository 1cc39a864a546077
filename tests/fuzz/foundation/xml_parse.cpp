// The XML reader on arbitrary bytes: decoded like a file, parsed with a silent notifier. A
// document that parses is written, read back and written again: both writings are identical
// (unless the writer had to drop characters its encoding cannot hold in names or CDATA).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "../database/quiet_notifier.h"
#include "foundation/text_file.h"
#include "foundation/xml_parser.h"
#include "platform/notifier.h"

namespace {

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "xml_parse: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silenced = (platform::setNotifier(std::make_shared<QuietNotifier>()), true);
    (void)silenced;

    std::u16string text;
    decodeText(data, size, text);
    XMLParser first;
    if (!first.parse(text)) {
        check(first.getRootElement() == nullptr, "a failed parse left a tree");
        return 0;
    }
    bool lossy = false;
    const std::optional<std::string> written = first.writeDocument(&lossy);
    check(written.has_value(), "a parsed document could not be written");

    std::u16string back;
    decodeText(written->data(), written->size(), back, first.getSaveEncoding());
    XMLParser second;
    const bool reparsed = second.parse(back);
    if (lossy) return 0;
    check(reparsed, "the written document does not parse");
    const std::optional<std::string> rewritten = second.writeDocument();
    check(rewritten.has_value() && *rewritten == *written, "writing again gives other bytes");
    return 0;
}

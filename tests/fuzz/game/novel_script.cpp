// Novel scripts on arbitrary text: bytes become UTF-16LE units; a parse is walked in pre-order
// and written back; a failed parse before a valid one must leave the earlier tree in place.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/windows/novel_script_parser.h"
#include "platform/recording_notifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (platform::setNotifier(std::make_shared<platform::RecordingNotifier>()), true);
    (void)quiet;
    std::u16string text;
    text.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));

    game::NovelScriptParser parser;
    if (!parser.parse(u"<fixed a=\"1\"><b/></fixed>")) std::abort();
    Element* fixed = parser.getRoot();
    const bool ok = parser.parse(text);
    if (!ok && parser.getRoot() != fixed) std::abort();
    if (ok) {
        if (!parser.getRoot()) std::abort();
        size_t count = 0;
        for (Element* node = parser.getRoot(); node; node = nextInPreOrder(node, parser.getRoot())) ++count;
        if (count > text.size() + 1) std::abort();
        (void)parser.getRoot()->writeElement();
    }
    return 0;
}

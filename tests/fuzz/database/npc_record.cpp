// Text into the XML reader, then every element below the root read as an NPC: nothing may
// crash, and each NPC written and read again gives the same record (the same element text).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "database/editor_lists.h"
#include "platform/notifier.h"
#include "quiet_notifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto installed = platform::setNotifier(std::make_shared<QuietNotifier>());
    (void)installed;
    std::u16string text;
    text.reserve(size);
    for (size_t i = 0; i < size; ++i) text += static_cast<char16_t>(data[i]);
    XMLParser parser;
    if (!parser.parse(text) || !parser.getRootElement()) return 0;
    for (const Element* element : parser.getRootElement()->getChildElements()) {
        NPC npc;
        npc.readXml(*element);
        const std::u16string written = npc.writeXml();
        XMLParser again;
        if (!again.parse(written)) std::abort();
        NPC reread;
        reread.readXml(*again.getRootElement());
        if (reread.writeXml() != written) std::abort();
    }
    return 0;
}

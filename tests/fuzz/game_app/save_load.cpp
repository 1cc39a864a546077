// Bytes (each one UTF-16 unit) as the save file through the whole loader on a small project
// (three items; the characters, parties and the rest come from the save itself), then the save
// written into memory: nothing may crash, and loading the written text again writes it back
// the same (the loader repairs what it reads, so a repaired save is stable).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "database/item_database.h"
#include "foundation/xml_parser.h"
#include "game/app/save_manager.h"
#include "platform/notifier.h"
#include "../database/quiet_notifier.h"

namespace {

void setUpProject() {
    platform::setNotifier(std::make_shared<QuietNotifier>());
    XMLParser items;
    if (items.parse(u"<Items><data id=\"0\" name=\"A\" type=\"5\"/><data id=\"1\" name=\"B\" type=\"5\"/>"
                    u"<data id=\"2\" name=\"C\" type=\"5\"/></Items>"))
        MyrItemList::getInstance().readXml(items.getRootElement(), 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (setUpProject(), true);
    (void)ready;
    std::u16string text;
    text.reserve(size);
    for (size_t i = 0; i < size; ++i) text += static_cast<char16_t>(data[i]);
    XMLParser parser;
    if (!parser.parse(text) || !parser.getRootElement()) return 0;
    game::app::GameSaveManager manager;
    manager.setShowUpgradeReport(false);
    manager.apply(*parser.getRootElement());
    const std::u16string written = game::app::buildSaveText(0);
    XMLParser again;
    if (!again.parse(written) || !again.getRootElement()) std::abort();
    manager.apply(*again.getRootElement());
    if (game::app::buildSaveText(0) != written) std::abort();
    return 0;
}

// Bytes (each one UTF-16 unit) as the save file through the whole loader on a small project
// (three items; the characters, parties and the rest come from the save itself), then the save
// written into memory and loaded again: nothing may crash, and once the loader's repairs have
// settled the written text loads and writes back the same.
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
    // The clock adds to the saved play time, whatever number the file held.
    if (manager.getPlayTime() < 0) std::abort();
    // The membership repair keeps a party's member whose own party index was wrong (that
    // character is set to no party while the party still lists it), and a later load moves it
    // into that party; the repairs settle within a few loads, after which the written text
    // must not change.
    constexpr int kLoads = 4;
    std::u16string written = game::app::buildSaveText(0);
    for (int load = 0; load < kLoads; ++load) {
        XMLParser again;
        if (!again.parse(written) || !again.getRootElement()) std::abort();
        manager.apply(*again.getRootElement());
        const std::u16string next = game::app::buildSaveText(0);
        if (load == kLoads - 1 && next != written) std::abort();
        written = next;
    }
    return 0;
}

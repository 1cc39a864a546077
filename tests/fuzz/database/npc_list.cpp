// The bytes as Data/NPCs.xml through the NPC list's load, then every NPC asked what it says:
// by each message type, for gold amounts and for items given, over a two-flag list. Nothing
// may crash or read out of bounds.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "database/flag_database.h"
#include "database/npc_list.h"
#include "foundation/game_data_io.h"
#include "foundation/xml_parser.h"
#include "platform/notifier.h"
#include "platform/temp_folder.h"
#include "quiet_notifier.h"

namespace fs = std::filesystem;

namespace {

const fs::path& folder() {
    static const fs::path made = [] {
        fs::path path = fs::path(platform::getTempFolder()) / "fuzz_npc_list";
        fs::create_directories(path);
        platform::setNotifier(std::make_shared<QuietNotifier>());
        XMLParser parser;
        if (parser.parse(u"<FlagList><Flag id=\"0\" name=\"A\" value=\"1\"/><Flag id=\"1\" name=\"B\" value=\"0\"/></FlagList>"))
            FlagDatabase::getInstance().readXml(parser.getRootElement(), 0);
        return path;
    }();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& base = folder();
    {
        std::ofstream out(base / "NPCs.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    GameDataIO::getInstance().setDataFolder(base);
    NPCList& npcs = NPCList::getInstance();
    npcs.load("NPCs.xml", 0);
    for (int i = 0; i < npcs.size(); ++i) {
        NPC& npc = *npcs.get(i);
        for (int type = 0; type <= 4; ++type) npc.findMessage(type);
        for (int64_t gold : {int64_t{-1}, int64_t{0}, int64_t{100}, int64_t{std::numeric_limits<int32_t>::max()}})
            npc.findGoldMessage(gold);
        for (int item : {-1, 0, 254}) npc.findItemMessage(item);
        // A second round over messages marked read takes the other branches.
        for (NPC::Message& message : npc.getMessages()) message.setRead(true);
        npc.findMessage(1);
        npc.findGoldMessage(100);
        npc.findItemMessage(-1);
    }
    npcs.clear();
    return 0;
}

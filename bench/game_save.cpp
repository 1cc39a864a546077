// The save of a long adventure on its hot paths: 100 characters, 20 parties, 50 automap records
// of 100 x 100 cells, 256 items, 500 flags, 50 NPCs of 10 messages and 256 enemies. The write
// (the whole text and the atomic file write), the load (parse and apply) and its parse alone
// against pugixml's load_buffer of the same bytes. The written file must load and save back
// byte for byte. Prints figure, target and ratio; exits 1 when a figure misses.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "database/character.h"
#include "database/enemy_database.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "database/map_history.h"
#include "database/npc_list.h"
#include "database/party.h"
#include "figure_report.h"
#include "foundation/xml_parser.h"
#include "game/app/save_manager.h"
#include "median_time.h"
#include "media/picture_io.h"

#if __has_include(<pugixml.hpp>)
#include <pugixml.hpp>
// Set when the pugixml header is on the include path. Without it the comparison in main is
// compiled out and a printed line takes its place, so the ratio target is not checked.
#define HAVE_PUGIXML 1
#endif

namespace {

namespace fs = std::filesystem;

std::string n(int value) { return std::to_string(value); }

// Reads in binary mode so the comparison sees the exact bytes on disk. A file that cannot be
// opened gives an empty string, so two missing saves would compare equal; main therefore checks
// the write results as well.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The adventure in memory, and an empty map file for every automap record so that the load
// keeps the records. No party is active: a load leaves none active, so the round trip holds.
void fillAdventure(const fs::path& project) {
    std::string items = "<Items><data id=\"0\"/>";
    // Stock runs from 0 to 199 and wraps: item 199 has 199, item 200 has 0 and item 255 has 55.
    for (int i = 1; i < 256; ++i) items += "<data id=\"" + n(i) + "\" name=\"Item " + n(i) + "\" price=\"10\" stock=\"" + n(i % 200) + "\"/>";
    fillListFromXml<MyrItemList>(items + "</Items>");
    std::string enemies = "<Enemies>";
    for (int i = 0; i < 256; ++i) enemies += "<data id=\"" + n(i) + "\" name=\"Enemy " + n(i) + "\"/>";
    fillListFromXml<MyrEnemyList>(enemies + "</Enemies>");
    std::string flags = "<FlagList>";
    // Values cycle through -3 to 3, so negative, zero and positive flags all go through the round
    // trip: flag 0 holds -3, flag 3 holds 0, flag 6 holds 3.
    for (int i = 0; i < 500; ++i) flags += "<data id=\"" + n(i) + "\" name=\"flag" + n(i) + "\" value=\"" + n(i % 7 - 3) + "\"/>";
    fillListFromXml<FlagDatabase>(flags + "</FlagList>");
    std::string npcs = "<NPCs>";
    for (int i = 0; i < 50; ++i) {
        npcs += "<NPC id=\"" + n(i) + "\" name=\"NPC " + n(i) + "\">";
        for (int m = 0; m < 10; ++m) npcs += "<message id=\"" + n(m) + "\" type=\"1\"><![CDATA[Hello]]></message>";
        npcs += "</NPC>";
    }
    fillListFromXml<NPCList>(npcs + "</NPCs>");
    // The message XML above carries no read mark, so it is set on the parsed objects. Even ids
    // become read: 0, 2, 4, 6 and 8 of the ten.
    for (int i = 0; i < NPCList::getInstance().size(); ++i)
        for (NPC::Message& message : NPCList::getInstance().get(i)->getMessages()) message.setRead(message.getId() % 2 == 0);

    std::string characters = "<CharacterList>";
    // Characters 0 to 79 join parties in fours and the last 20 get party -1. This must agree with
    // the characterIDs written below: character 7 has party 7 / 4 = 1, and party 1 lists 4, 5, 6,
    // 7.
    for (int i = 0; i < 100; ++i)
        characters += "<Character name=\"Hero " + n(i) + "\" gold=\"" + n(i * 37) + "\" HP=\"10\" maxHP=\"10\" party=\"" +
                      n(i < 80 ? i / 4 : -1) + "\" itemID=\"" + n(1 + i % 255) + ",255,255,255,255,255,255,255\"/>";
    fillListFromXml<MyrCharacterList>(characters + "</CharacterList>");
    std::string parties = "<PartyList>";
    for (int p = 0; p < 20; ++p)
        parties += "<Party id=\"" + n(p) + "\" location=\"M" + n(p) + ".map\" x=\"" + n(p) + "\" y=\"" + n(2 * p) +
                   "\" direction=\"1\" active=\"0\" characterIDs=\"" + n(4 * p) + "," +
                   n(4 * p + 1) + "," + n(4 * p + 2) + "," + n(4 * p + 3) + ",-1,-1\"/>";
    fillListFromXml<MyrPartyList>(parties + "</PartyList>");

    // An ofstream does not create folders, so this has to exist before the map files are opened
    // below.
    fs::create_directories(project / "Project");
    MapHistoryList& automap = MapHistoryList::getInstance();
    automap.clear();
    const int side = benchSize(100, 20);
    for (int r = 0; r < benchSize(50, 3); ++r) {
        const std::string digits = n(r);
        const std::u16string name = u"M" + std::u16string(digits.begin(), digits.end()) + u".map";
        // The unnamed stream creates the file and closes it at the end of the statement, leaving
        // it empty.
        std::ofstream(project / "Project" / ("M" + n(r) + ".map"));
        MapHistory& record = automap.enter(name, side, side);
        // One cell in five of a row stays unmarked, and r shifts the pattern between records. In
        // record 0, (0, 0) gives 0 and is skipped, (1, 0) gives 7 % 5 = 2 and is marked 1, and
        // (11, 0) gives 77 % 5 = 2 and is marked 1 | 4 = 5 because 11 % 11 is 0.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if ((x * 7 + y * 3 + r) % 5 != 0) record.mark(x, y, uint8_t(1 | ((x + y) % 11 == 0 ? 4 : 0)));
    }
}

}  // namespace

int main() {
    const fs::path project = fs::temp_directory_path() / "bench_game_save";
    // Clears what an interrupted run may have left, so the bench starts from an empty folder.
    fs::remove_all(project);
    fs::create_directories(project / "Data");
    picture_io::setProjectFolder(project);
    fillAdventure(project);

    game::app::GameSaveManager manager;
    manager.setShowUpgradeReport(false);
    const fs::path save = project / "Data" / "Save.xml";
    manager.setSavePath(save);

    bool written = true;
    // writeSave returns false on success, hence the negation. The call stands left of && so that
    // it still runs after an earlier failure; the other way round, the remaining samples would
    // time nothing.
    const double writeUs = medianMicroseconds(11, [&] { written = !manager.writeSave(save) && written; });
    const std::string bytes = readAll(save);
    std::printf("%-44s %10.2f MB\n", "save file", double(bytes.size()) / (1024.0 * 1024.0));
    reportFigure("BM_SaveWrite (text and atomic write)", writeUs / 1000.0, 150.0, "ms");

    bool loaded = true;
    // load reports success as true, the opposite of writeSave. The call again comes first so that
    // no sample is skipped. After the last run the in-memory lists hold the loaded adventure,
    // which the second save below writes out.
    const double loadUs = medianMicroseconds(11, [&] { loaded = manager.load(0) && loaded; });
    reportFigure("BM_SaveLoad (parse and apply)", loadUs / 1000.0, 200.0, "ms");
    const double parseUs = medianMicroseconds(11, [&] {
        // A new parser per run, so a sample covers its construction, the load by path and the
        // release of its tree.
        XMLParser parser;
        loaded = parser.load(save) && loaded;
    });
    std::printf("%-44s %10.2f ms\n", "  its parse", parseUs / 1000.0);
#ifdef HAVE_PUGIXML
    const double pugiUs = medianMicroseconds(11, [&] {
        // load_buffer parses a private copy, so bytes stays intact for the comparison with the
        // second save.
        pugi::xml_document document;
        loaded = document.load_buffer(bytes.data(), bytes.size()) && loaded;
    });
    std::printf("%-44s %10.2f ms\n", "  pugixml load_buffer of the same bytes", pugiUs / 1000.0);
    reportFigure("parse / pugixml load_buffer", parseUs / pugiUs, 3.0, "x");
#else
    std::printf("pugixml not found: the parse ratio is not taken\n");
#endif

    // The loaded adventure writes the same bytes again.
    const fs::path again = project / "Data" / "Again.xml";
    // Goes to a second path because the first save is the reference. It must follow the loads:
    // before them it would only show that writing twice gives the same text.
    written = !manager.writeSave(again) && written;
    const bool same = readAll(again) == bytes;
    if (!written || !loaded || !same) {
        std::printf("round trip failed: written %d, loaded %d, same bytes %d\n", written, loaded, same);
        // figureStatus() hands back a reference, so this turns the exit code to 1 even when the
        // timing figures met their targets.
        figureStatus() = 1;
    }
    if (!same) {
        // Both versions go beside the project folder, which is deleted next, so they remain for a
        // diff.
        std::ofstream(fs::temp_directory_path() / "bench_game_save_first.xml", std::ios::binary) << bytes;
        std::ofstream(fs::temp_directory_path() / "bench_game_save_again.xml", std::ios::binary) << readAll(again);
    }
    fs::remove_all(project);
    return figureStatus();
}

/*
 * Writes a small game project to disk from literals in the code. Record strings are wrapped into
 * XML lists, the files are saved one after another, and a picture is drawn and saved last. The
 * first failed save ends the work with its error text, and files written before it stay in the
 * folder. The records refer to each other by id, so ids have to be changed in step.
 */
#include "game_api_fixtures.h"

#include <string>
#include <vector>

#include "media/bitmap.h"
#include "platform/atomic_save.h"

namespace game_fixtures {

namespace {

// Puts the XML declaration and the root element around the records, one per line with CRLF ends.
// Nothing is escaped, so records must already be well-formed: root "Items" with one record gives
// the declaration, <Items>, the record and </Items>.
std::string listXml(const std::string& root, const std::vector<std::string>& records) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + root + ">\r\n";
    for (const std::string& record : records) text += record + "\r\n";
    return text + "</" + root + ">\r\n";
}

// The items argument is a whole attribute with its leading space, or empty for a character without
// one. The fixed party="0" matches the Party record in writeApiProject, which lists characters 0,
// 1 and 2.
std::string character(int id, const std::string& name, const std::string& items) {
    return "<Character id=\"" + std::to_string(id) + "\" name=\"" + name + "\" party=\"0\" HP=\"20\" maxHP=\"20\" gold=\"100\"" +
           items + "/>";
}

std::vector<std::string> characters() {
    // Alice's eight slots hold Swords (item 2).
    return {character(0, "Alice", " itemID=\"2,2,2,2,2,2,2,2\""), character(1, "Bob", ""), character(2, "Cid", "")};
}

}  // namespace

std::optional<std::string> writeApiProject(const std::filesystem::path& folder) {
    std::vector<std::string> flags = {"<data id=\"0\" name=\"door\" value=\"0\"/>",
                                      "<data id=\"1\" name=\"gate\" name2=\"門\" value=\"1\"/>"};
    // Fills ids 2 to 24, which makes 25 flags with the two above. Each value equals its id, so
    // flag 7 is named f7 and holds 7, and a mixed-up index shows at once.
    for (int id = 2; id <= 24; ++id)
        flags.push_back("<data id=\"" + std::to_string(id) + "\" name=\"f" + std::to_string(id) + "\" value=\"" +
                        std::to_string(id) + "\"/>");
    const std::string party = "<Party id=\"0\" location=\"B1\" x=\"3\" y=\"4\" direction=\"1\" active=\"1\" characterIDs=\"0,1,2\"/>";
    // Built by hand because the save nests two lists under a single declaration, where listXml
    // would write one for each. The characters come from the same function as CharacterList.xml,
    // so both files agree.
    std::string save = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Save>\r\n";
    save += "<CharacterList>\r\n";
    for (const std::string& record : characters()) save += record + "\r\n";
    save += "</CharacterList>\r\n";
    save += "<PartyList>\r\n" + party + "\r\n</PartyList>\r\n</Save>\r\n";
    const std::pair<const char*, std::string> files[] = {
        {"Data/FlagList.xml", listXml("FlagList", flags)},
        {"Data/Items.xml", listXml("Items", {"<data id=\"0\"/>", "<data id=\"1\" name=\"Potion\"/>",
                                             "<data id=\"2\" name=\"Sword\"/>", "<data id=\"3\" name=\"Key\"/>"})},
        {"Data/CharacterList.xml", listXml("CharacterList", characters())},
        {"Data/Save.xml", save},
        {"Data/MessageTable.xml",
         listXml("MessageTable", {"<message id=\"0\" name=\"greet\"><![CDATA[Hello there]]><![CDATA[やあ]]></message>"})},
        {"Data/NPCs.xml", listXml("NPCs", {"<data id=\"0\" name=\"Bob the Smith\"><message id=\"1\" name=\"hi\"/>"
                                           "<message id=\"2\" name=\"bye\"/></data>",
                                           "<data id=\"5\" name=\"Ann\" name2=\"アン\"/>"})},
        {"Data/NovelScripts.xml",
         listXml("NovelScripts", {"<data id=\"0\" name=\"intro\"><![CDATA[<msg text=\"Welcome\"/>]]></data>"})},
        {"Data/Enemies.xml",
         listXml("Enemies", {"<data id=\"0\" name=\"Slime\"/>", "<data id=\"5\" name=\"Bat\" name2=\"コウモリ\"/>"})},
        {"Project/MapHierarchy.ini", "1 8192 Project\r\n3 8192 Castle\r\n0 0 B1\r\n0 0 B2\r\n0 0 B3\r\n"},
        {"Scripts/Game.txt", ""},
    };
    std::error_code error;
    for (const auto& [name, text] : files) {
        const std::filesystem::path path = folder / name;
        // The error_code overload reports a failure without throwing; the result of the save below
        // decides whether to stop.
        std::filesystem::create_directories(path.parent_path(), error);
        if (auto failure = platform::saveFileAtomically(path, text)) return failure;
    }
    std::filesystem::create_directories(folder / "Graphics", error);
    Bitmap cloud;
    cloud.create(8, 8);
    // Every channel is at its full value, so the picture is plain white whatever the channel
    // order.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) cloud.setPixel(x, y, 0xFFFFFFFFu);
    if (!cloud.saveAs((folder / "Graphics" / "cloud.png").u16string())) return "cannot write Graphics/cloud.png";
    return std::nullopt;
}

}  // namespace game_fixtures

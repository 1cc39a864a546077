/*
 * Makes the project the working folder first, then installs the rules, resets the data folder,
 * starts the game system and reads the saved characters before the parties. Each early false comes
 * before the rules are installed, so a failed call has started nothing.
 */
#include "project_start.h"

#include "database/character.h"
#include "database/party.h"
#include "foundation/game_data_io.h"
#include "foundation/xml_parser.h"
#include "rules/install_rules.h"

namespace dkit {

bool openProject(const std::filesystem::path& project, GameSystem::Report* report, const GameSystem::Options& base) {
    std::error_code error;
    if (!std::filesystem::is_directory(project / "Data", error)) return false;
    std::filesystem::current_path(project, error);
    if (error) return false;
    rules::installRules();
    GameDataIO::getInstance().resetDataFolder();
    GameSystem::Report result = GameSystem::initialize(base);
    if (report) *report = std::move(result);
    // A missing or unparsable Save.xml, or one without a list element, still ends in true.
    if (const auto save = GameDataIO::getInstance().findFile("Save.xml")) {
        XMLParser parser;
        if (parser.load(*save)) {
            if (const Element* characters = parser.findElement(u"CharacterList"))
                MyrCharacterList::getInstance().readXml(characters, 0);
            if (const Element* parties = parser.findElement(u"PartyList")) MyrPartyList::getInstance().readXml(parties, 1);
        }
    }
    return true;
}

GameSystem::Options readOnlyOptions() {
    GameSystem::Options options;
    options.writeIni = false;
    return options;
}

}  // namespace dkit

/*
 * Runs the modal "Database" sheet from loading to clean-up. The lists are singletons which the
 * loader fills and the pages then edit in place, so loading comes before the pages are made and
 * again after a cancel to drop the edits. A tab number is at once an index into the keys, into the
 * page vector and a case of the page factory, so all of these must change together.
 */
#include "editor/database/database_sheet.h"

#include <iterator>

#include "database/attribute_database.h"
#include "database/character.h"
#include "database/class_database.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/enemy_table_database.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/type_databases.h"
#include "editor/database/attribute_page.h"
#include "editor/database/class_page.h"
#include "editor/database/enemy_action_page.h"
#include "editor/database/enemy_page.h"
#include "editor/database/enemy_table_page.h"
#include "editor/database/item_page.h"
#include "editor/database/item_table_page.h"
#include "editor/database/party_char_page.h"
#include "editor/database/pending_sheet_page.h"
#include "editor/database/race_page.h"
#include "editor/database/skill_page.h"
#include "editor/database/state_page.h"
#include "editor/frame/unapplied_edits.h"
#include "foundation/game_data_io.h"
#include "foundation/message_box.h"
#include "foundation/string_table.h"
#include "foundation/xml_parser.h"
#include "toolkit/property_sheet.h"

namespace editor {

namespace {

// Shared by the accessors below and runDatabaseSheet, which hands it to the sheet and stores what
// comes back; it is kept in memory only.
int startTab = 0;

// The order in which the pages are made (tab numbers).
constexpr int kConstructionOrder[] = {5, 8, 0, 2, 7, 4, 3, 1, 6, 9, 10};

// Takes the first source that exists: CharacterList.xml, then Save.xml. An existing
// CharacterList.xml ends the search whatever its load returns, so Save.xml is no fallback for its
// contents.
void loadCharacters() {
    MyrCharacterList& characters = MyrCharacterList::getInstance();
    if (GameDataIO::getInstance().findFile("CharacterList.xml")) {
        characters.load("CharacterList.xml", 0);
        return;
    }
    // Emptied before Save.xml is looked for, because the ways out below may read nothing. Without
    // this a reload after a cancel could keep the edited characters.
    characters.clear();
    const auto save = GameDataIO::getInstance().findFile("Save.xml");
    if (!save) return;
    XMLParser parser;
    if (parser.load(*save)) {
        characters.readXml(parser.getRootElement(), 0);
        return;
    }
    // An empty Save.xml counts as having no characters and passes silently; other failed loads get
    // the message.
    if (parser.getLoadStatus() == XmlLoadStatus::Empty) return;
    // Named as the author sees it in the project, not by the data folder's full path.
    showMessage(std::string_view("Data/Save.xml could not be read; the Chars tab starts empty."));
}

}  // namespace

// The position of a key is its tab number, and the same key looks up the tab's title in the string
// table. A new or moved key also needs its number in kConstructionOrder and its case in the page
// factory.
const std::vector<std::string>& databaseSheetKeys() {
    static const std::vector<std::string> keys = {"Chars",   "Skills", "Items",      "Classes",    "Races",     "Enemies",
                                                  "Action",  "States", "Attributes", "EnemyTables", "ItemTables"};
    return keys;
}

// Compares exactly, case included: "Items" gives 2, "items" gives -1. Check for -1 before using
// the result as an index.
int databaseSheetTab(std::string_view key) {
    const auto& keys = databaseSheetKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) return static_cast<int>(i);
    }
    return -1;
}

// Runs before the pages are made and again after a cancel, so it must replace all that a page can
// edit. The numbers are minimum counts: a Skill.dat with 40 records still gives 255 rows.
void loadSheetDatabases() {
    loadTypeDatabases("Types.xml");
    MyrAttributeList::getInstance().load("Attribute.dat", 16);
    StateDatabase::getInstance().load("State.dat", 16);
    MyrCharRace::getInstance().load("Race.dat", 64);
    MyrCharClassList::getInstance().load("Class.dat", 16);
    SkillDatabase::getInstance().load("Skill.dat", 255);
    MyrItemList::getInstance().load("Item.dat", 255);
    EnemyActionList::getInstance().load("Action.dat", 255);
    MyrEnemyList::getInstance().load("Enemy.dat", 255);
    EnemyTableDatabase::getInstance().load("EnemyTable.dat", 64);
    ItemTableList::getInstance().load("ItemTable.dat", 64);
    loadCharacters();
}

int getDatabaseStartTab() { return startTab; }
void setDatabaseStartTab(int tab) { startTab = tab; }

// Returns the stored function itself, so assigning to the result changes the pages of later
// openings. The default uses the title only for a tab outside 0 to 10, which gets a
// PendingSheetPage.
SheetPageFactory& databaseSheetPageFactory() {
    static SheetPageFactory factory = [](int tab, const std::string& title) -> std::unique_ptr<toolkit::Dialog> {
        switch (tab) {
        case 0: return std::make_unique<MyrPartyCharDialog>();
        case 1: return std::make_unique<MyrCharSkillDialog>();
        case 2: return std::make_unique<MyrItemDialog>();
        case 3: return std::make_unique<MyrCharClassDialog>();
        case 4: return std::make_unique<MyrCharRaceDialog>();
        case 5: return std::make_unique<EnemyDatabaseDialog>();
        case 6: return std::make_unique<EnemyActionDialog>();
        case 7: return std::make_unique<MyrCharStateDialog>();
        case 8: return std::make_unique<AttributeDialog>();
        case 9: return std::make_unique<EnemyTableDialog>();
        case 10: return std::make_unique<MyrItemTableDialog>();
        default: return std::make_unique<PendingSheetPage>(title);
        }
    };
    return factory;
}

bool runDatabaseSheet(toolkit::HWND owner, const std::function<void()>& afterClose) {
    loadSheetDatabases();
    const auto& keys = databaseSheetKeys();
    // One slot per tab, because the pages are made in another order than they are shown: tab 5 is
    // made first, yet it is added to the sheet sixth.
    std::vector<std::unique_ptr<toolkit::Dialog>> pages(keys.size());
    for (int tab : kConstructionOrder) {
        pages[static_cast<size_t>(tab)] = databaseSheetPageFactory()(tab, StringTable::getNarrow(keys[static_cast<size_t>(tab)]));
    }
    bool accepted = false;
    {
        // The sheet is given references to the pages, so this inner block ends its life while they
        // all still exist.
        toolkit::PropertySheetDialog sheet;
        sheet.initialize(owner, StringTable::getNarrow("Database").c_str(), "IDD_DIALOG");
        sheet.setEditGuard(keepsSheetEditsOnEscapeOrClose);
        for (size_t i = 0; i < pages.size(); ++i) sheet.addPage(*pages[i], StringTable::getNarrow(keys[i]));
        startTab = sheet.show(startTab);
        accepted = sheet.wasAccepted();
    }
    // The pages' edits went straight into the shared lists, so a cancel must read the files again.
    // What Apply has already written is in those files and therefore stays.
    if (!accepted) loadSheetDatabases();
    // Called after the reload, so the callback sees the lists in their final state, whether
    // accepted or cancelled. An empty function is skipped.
    if (afterClose) afterClose();
    // Pages go in the reverse of their making.
    for (auto tab = std::rbegin(kConstructionOrder); tab != std::rend(kConstructionOrder); ++tab) {
        // Reset one by one, from tab 10 back to tab 5, since the vector's own destruction would
        // not follow the order of making.
        pages[static_cast<size_t>(*tab)].reset();
    }
    return accepted;
}

}  // namespace editor

/*
 * Builds a small game project on disk: hand-written XML lists go into its Data folder and are then
 * passed through the database classes, which leave them in the form their own writers produce.
 * writeSkillsItemsProject is the entry; it calls writeRecords, points GameDataIO at the new folder
 * and runs loadAndSave twice. The databases are singletons shared by the whole process, so they
 * are loaded with these records by the call, and only the data folder setting is put back. Success
 * travels as a bool through every step.
 */
#include "skills_items_fixtures.h"

#include <fstream>
#include <string>

#include "database/attribute_database.h"
#include "database/character.h"
#include "database/class_database.h"
#include "database/editor_lists.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/enemy_table_database.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/type_databases.h"
#include "editor/database/database_sheet.h"
#include "foundation/game_data_io.h"
#include "fixture_files.h"

namespace dkit {

namespace {

namespace fs = std::filesystem;

// Writes the source files in turn. `ok && writeText` skips all later files once one fails, and the
// files already written stay. The records refer to each other by id across files, so changing an
// id here means following it through the other lists.
bool writeRecords(const fs::path& data) {
    // Spelled out in full because it nests two sections, where the other files are one flat list
    // built by list(). Sword names classes 0 and 2, while Classes.xml below has records for 0 and
    // 1 only.
    bool ok = writeText(data / "Types.xml",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Types>\r\n<WeaponTypes>\r\n"
                        "\t<data id=\"1\" name=\"Sword\" equippableClasses=\"0,2\"/>\r\n"
                        "\t<data id=\"2\" name=\"Bow\" equippableClasses=\"1\"/>\r\n</WeaponTypes>\r\n"
                        "<SpellTypes>\r\n\t<data id=\"0\" name=\"Arcane\"/>\r\n</SpellTypes>\r\n</Types>\r\n");
    // Ids run from 0 to 6 and then jump to 300, so the list has a gap. Several records leave
    // attributes out, which makes the loader supply them, and "Odd" carries values unlike the
    // others, such as a successRate of 150.
    ok = ok && writeText(data / "Skills.xml",
                         list("Skills",
                              {"<data id=\"0\" name=\"None\" abilityIndex=\"0\"/>",
                               "<data id=\"1\" name=\"Fireball\" type=\"2\" specialType=\"0\" mpCost=\"3\" range=\"1\" "
                               "usablePlace=\"0\" successRate=\"95\" stateFlags=\"3\" abilityIndex=\"7\" attributeFlags=\"1\" "
                               "effectValueDice=\"2,6,0\" rank=\"2\" flagId=\"12\" resistanceFormula=\"2\"/>",
                               "<data id=\"2\" name=\"Flee\" type=\"1\" specialType=\"2\" mpCost=\"0\" rank=\"0\" range=\"6\" "
                               "usablePlace=\"0\" abilityIndex=\"0\"/>",
                               "<data id=\"3\" name=\"Strike\" type=\"1\" specialType=\"1\" mpCost=\"0\" rank=\"0\" range=\"1\" "
                               "usablePlace=\"0\" abilityIndex=\"7\"/>",
                               "<data id=\"4\" name=\"Map\" type=\"1\" specialType=\"4\" mpCost=\"2\" rank=\"1\" range=\"5\" "
                               "usablePlace=\"1\" abilityIndex=\"0\"/>",
                               "<data id=\"5\" name=\"Torch\" type=\"1\" specialType=\"6\" range=\"5\" usablePlace=\"1\" "
                               "abilityIndex=\"0\" effectValueDice=\"1,4,0\" halfDoorDetectionProbability=\"80\" "
                               "secretDoorDetectionProbability=\"20\" lightSourceDecreaseInDarkness=\"200\"/>",
                               "<data id=\"6\" name=\"Odd\" type=\"9\" range=\"3\" usablePlace=\"2\" rank=\"9\" "
                               "successRate=\"150\" effectValueDice=\"0,4,2\" abilityIndex=\"10\"/>",
                               "<data id=\"300\" name=\"Big\" type=\"1\" range=\"3\" usablePlace=\"2\" abilityIndex=\"7\"/>"}));
    // These records carry no id; only their order in the file tells them apart.
    ok = ok && writeText(data / "States.xml", list("States", {"<data name=\"Dead\"/>", "<data name=\"Poison\"/>"}));
    ok = ok && writeText(data / "Attributes.xml",
                         list("Attributes", {"<data name=\"Fire\"/>", "<data name=\"Ice\"/>", "<data name=\"Bolt\"/>"}));
    // Potion's skillOnUse is 1, the id of Fireball, while Amulet's 200 falls in the gap between
    // skills 6 and 300. Long Sword is the one record with nested traits, and the last item has an
    // empty name.
    ok = ok && writeText(data / "Items.xml",
                         list("Items",
                              {"<data id=\"0\" name=\"None\" type=\"8\" registerable=\"0\"/>",
                               "<data id=\"1\" name=\"Long Sword\" type=\"0\" subtype=\"1\" price=\"100\" stock=\"5\" "
                               "equipmentFlags=\"5\" damageDice=\"1,8,0\" at=\"1\"><traits><trait type=\"11\" dataId=\"2\" "
                               "value=\"150\"/><trait type=\"31\" dataId=\"1\" value=\"1\"/></traits></data>",
                               "<data id=\"2\" name=\"Potion\" type=\"6\" subtype=\"2\" price=\"10\" skillOnUse=\"1\"/>",
                               "<data id=\"3\" name=\"Ring\" type=\"5\" alignmentFlags=\"5\" specialPower=\"9\" "
                               "registerable=\"0\" price=\"500\"/>",
                               "<data id=\"4\" name=\"Amulet\" type=\"5\" alignmentFlags=\"1\" specialPower=\"0\" "
                               "skillOnUse=\"200\"/>",
                               "<data id=\"5\" name=\"Dagger\" type=\"0\" subtype=\"7\" damageDice=\"1,4,0\"/>",
                               "<data id=\"6\" name=\"\" type=\"1\" alignmentFlags=\"1\"/>"}));
    // skillIDs and skillLevels are parallel lists: Fighter's "1,3,4" with "10,2,7" pairs skill 3
    // with level 2. Mage also names skill 7, which has no record above. Each class has 25
    // levelUpEXPs; the list is split over adjacent string literals, so the comma at the end of a
    // piece must stay or two numbers would merge.
    ok = ok && writeText(data / "Classes.xml",
                         list("Classes",
                              {"<data id=\"0\" name=\"Fighter\" shortName=\"Fighter\" levelUpHP=\"10\" levelUpMP=\"150\" "
                               "thiefLevel=\"1\" detectionLevel=\"2\" abilityFlags=\"10\" alignmentFlags=\"7\" acFormula=\"1\" "
                               "attackCountFormula=\"9\" baseAbility=\"11,0,0,0,0,0\" levelUpEXPs=\"100,250,450,700,1000,"
                               "1350,1750,2200,2700,3250,3850,4500,5200,6000,7000,8500,10000,12000,14500,17500,21000,25000,"
                               "30000,36000,43000\" skillIDs=\"1,3,4\" skillLevels=\"10,2,7\"/>",
                               "<data id=\"1\" name=\"Mage\" levelUpEXPs=\"100,200,300,400,500,600,700,800,900,1000,1100,"
                               "1200,1300,1400,1500,1600,1700,1800,1900,2000,2100,2200,2300,2400,2500\" skillIDs=\"1,7,3\" "
                               "skillLevels=\"2,4,6\"/>"}));
    // The script bodies are empty; the records supply ids and names only.
    ok = ok && writeText(data / "Scripts.xml",
                         list("Scripts", {"<data id=\"0\" name=\"Heal all\"><![CDATA[]]></data>",
                                          "<data id=\"1\" name=\"Warp\"><![CDATA[]]></data>",
                                          "<data id=\"2\" name=\"Fanfare\"><![CDATA[]]></data>"}));
    // Fighter's acFormula 1 and Fireball's resistanceFormula 2 match the ids here, while Fighter's
    // attackCountFormula 9 matches none.
    ok = ok && writeText(data / "Formulas.xml",
                         list("Formulas", {"<data id=\"1\" name=\"AC normal\"><![CDATA[10 - a.level / 2]]></data>",
                                           "<data id=\"2\" name=\"Resist\"><![CDATA[b.level * 3]]></data>"}));
    // An empty list. Races, enemies, enemy actions and the enemy and item tables get no file here
    // at all; theirs are written by the saves in loadAndSave.
    ok = ok && writeText(data / "CharacterList.xml", list("CharacterList", {}));
    return ok;
}

// Every list as the sheet loads it (padded to its minimum count), written by its own writer.
bool loadAndSave() {
    // Scripts and formulas are loaded by separate calls, then saved below along with the rest.
    editor::loadSheetDatabases();
    ScriptDatabase::getInstance().load("Scripts.xml", 0);
    FormulaDatabase::getInstance().load("Formulas.xml", 0);
    bool ok = writeTypesFile();
    // save() stands before `&& ok`, so every list is saved even after one has failed, unlike the
    // chain in writeRecords, which stops.
    ok = MyrAttributeList::getInstance().save() && ok;
    ok = StateDatabase::getInstance().save() && ok;
    ok = MyrCharRace::getInstance().save() && ok;
    ok = MyrCharClassList::getInstance().save() && ok;
    ok = SkillDatabase::getInstance().save() && ok;
    ok = MyrItemList::getInstance().save() && ok;
    ok = EnemyActionList::getInstance().save() && ok;
    ok = MyrEnemyList::getInstance().save() && ok;
    ok = EnemyTableDatabase::getInstance().save() && ok;
    ok = ItemTableList::getInstance().save() && ok;
    ok = MyrCharacterList::getInstance().save() && ok;
    ok = ScriptDatabase::getInstance().save() && ok;
    ok = FormulaDatabase::getInstance().save() && ok;
    return ok;
}

}  // namespace

// Returns false if a file could not be written or a list could not be saved. When writeRecords
// fails, the data folder has not been redirected yet, so there is nothing to reset.
bool writeSkillsItemsProject(const fs::path& folder) {
    const fs::path data = folder / "Data";
    if (!writeRecords(data)) return false;
    GameDataIO& io = GameDataIO::getInstance();
    io.setDataFolder(data);
    // Twice: the second pass reads what the writers wrote, the form every later load keeps.
    const bool ok = loadAndSave() && loadAndSave();
    // The result is held in `ok` so that the data folder is also reset after a failed pass.
    io.resetDataFolder();
    return ok;
}

}  // namespace dkit

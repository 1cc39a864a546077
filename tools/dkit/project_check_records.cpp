// dkit project check: records that name other records (characters, classes, items and their
// weapon types, enemies, tables, boxes, events, areas, maps, NPCs) name ones that exist. Each
// field's own "none" value is allowed.
#include <algorithm>
#include <cstdlib>
#include <set>

#include "foundation/text_conversion.h"
#include "map/game_resource_manager.h"
#include "project_check.h"

namespace project_check {

namespace {

// Reads a comma-separated attribute as integers. Blanks before a number are skipped by atoi, and a
// piece that is empty or not a number gives 0, so "3,,5" yields 3, 0, 5. An empty text gives no
// numbers.
std::vector<int> numbers(const Element& e, std::u16string_view attribute) {
    std::vector<int> out;
    const std::u16string text = e.getAttribute(attribute);
    size_t start = 0;
    // The strict comparison means that a comma at the end adds no further 0: "1, 7," gives 1 and
    // 7.
    while (start < text.size()) {
        size_t comma = text.find(u',', start);
        if (comma == std::u16string::npos) comma = text.size();
        out.push_back(std::atoi(toMultiByte(text.substr(start, comma - start)).c_str()));
        start = comma + 1;
    }
    return out;
}

// Carries the context through the checks below and gives their reports one wording. It holds a
// reference, so the context must outlive it.
struct Checker {
    Context& context;
    // "reference: WHERE names KIND ID, which does not exist" unless ID is `none` or exists.
    void require(const std::string& where, const std::string& list, int id, int none) {
        if (id == none) return;
        // The list name serves twice, as the file name without ".xml" and as the kind shown in the
        // message, so it must match a file of Data/ exactly.
        if (!context.hasId(list + ".xml", id)) complain(where, list, id);
    }
    // For references that are positions in a list instead of ids: valid from 0 to count - 1. The
    // none value is tested first because callers pass -1, which the range test would reject.
    void requireIndex(const std::string& where, const std::string& kind, int index, int count, int none) {
        if (index == none) return;
        if (index < 0 || index >= count) complain(where, kind, index);
    }
    void complain(const std::string& where, const std::string& kind, int id) {
        context.report.add("reference: " + where + " names " + kind + " " + std::to_string(id) + ", which does not exist");
    }
    std::string at(const std::string& list, const Record& r) { return list + " " + std::to_string(r.id); }
};

void characters(Checker& c) {
    int index = 0;
    for (const Record& r : c.context.records("CharacterList.xml")) {
        // Characters are shown by their position, counted here from 0, and not by the record's id.
        const std::string where = "CharacterList " + std::to_string(index++);
        c.require(where, "Races", r.element->getIntAttribute(u"race", -1), -1);
        c.require(where, "Classes", r.element->getIntAttribute(u"class", -1), -1);
        // 255 marks an empty item slot. A 0 in the list is an ordinary item id and must exist.
        for (int item : numbers(*r.element, u"itemID")) c.require(where, "Items", item, 255);
    }
}

void classesSkillsItems(Checker& c) {
    for (const Record& r : c.context.records("Classes.xml")) {
        for (int skill : numbers(*r.element, u"skillIDs")) {
            // The first 0 ends the list, so "4,9,0,12" checks 4 and 9 and leaves 12 alone.
            if (skill == 0) break;
            c.require(c.at("Classes", r), "Skills", skill, 0);
        }
        c.require(c.at("Classes", r), "Formulas", r.element->getIntAttribute(u"acFormula", 0), 0);
        c.require(c.at("Classes", r), "Formulas", r.element->getIntAttribute(u"attackCountFormula", 0), 0);
    }
    for (const Record& r : c.context.records("Skills.xml"))
        c.require(c.at("Skills", r), "Formulas", r.element->getIntAttribute(u"resistanceFormula", 0), 0);
    // Gathered separately because the weapon types can lie in an element inside Types.xml, which
    // listRecords knows how to find, while hasId works on the records directly under a file's
    // root.
    std::set<int> weaponTypes;
    for (const Element* e : listRecords(c.context, "Types.xml", u"WeaponTypes"))
        weaponTypes.insert(e->getIntAttribute(u"id", -1));
    for (const Record& r : c.context.records("Items.xml")) {
        c.require(c.at("Items", r), "Skills", r.element->getIntAttribute(u"skillOnUse", 0), 0);
        // Subtype 0 is an item of no weapon type.
        const int subtype = r.element->getIntAttribute(u"subtype", 0);
        if (subtype != 0 && weaponTypes.count(subtype) == 0) c.complain(c.at("Items", r), "WeaponTypes", subtype);
    }
}

void enemies(Checker& c) {
    // An enemy's imageID is a position in the catalogue's list of enemy images, so the count is
    // all that is needed. The catalogue must be filled before this runs.
    const int pictures = GameResourceManager::getInstance().getList(ResourceEnemyImage).getCount();
    for (const Record& r : c.context.records("Enemies.xml")) {
        const std::string where = c.at("Enemies", r);
        // The default 0 is not the none value here. An enemy without this attribute is taken to
        // name item table 0, which must then exist; 255 has to be written to name none. The next
        // two fields follow the same rule.
        c.require(where, "ItemTables", r.element->getIntAttribute(u"itemTableID", 0), 255);
        c.require(where, "Items", r.element->getIntAttribute(u"dropItemID", 0), 255);
        c.require(where, "Enemies", r.element->getIntAttribute(u"followingEnemyID", 0), 255);
        c.require(where, "Actions", r.element->getIntAttribute(u"actionID", 0), -1);
        c.requireIndex(where, "EnemyImageList", r.element->getIntAttribute(u"imageID", 0), pictures, -1);
    }
    for (const Record& r : c.context.records("EnemyTables.xml"))
        for (int enemy : numbers(*r.element, u"enemyIDs")) c.require(c.at("EnemyTables", r), "Enemies", enemy, -1);
    for (const Record& r : c.context.records("ItemTables.xml"))
        for (const char16_t* range : {u"rangeTable0", u"rangeTable1", u"rangeTable2"}) {
            const std::vector<int> v = numbers(*r.element, range);
            // A range needs three numbers, and one whose third is 0 is passed over without
            // checking its items.
            if (v.size() < 3 || v[2] == 0) continue;
            // Both ends are included, so 10,12,1 checks items 10, 11 and 12. At most 256 ids are
            // checked for a range, which keeps a mistyped upper end from flooding the report, and
            // a range whose end lies below its start checks nothing.
            for (int item = v[0]; item <= v[1] && item - v[0] < 256; ++item) c.require(c.at("ItemTables", r), "Items", item, -1);
        }
}

void boxesAndTraps(Checker& c) {
    const int traps = static_cast<int>(c.context.records("TrapList.xml").size());
    int index = 0;
    for (const Record& r : c.context.records("TreasureBoxList.xml")) {
        const std::string where = "TreasureBoxList " + std::to_string(index++);
        c.require(where, "Items", r.element->getIntAttribute(u"itemID", 0), -1);
        // Type 0 is a box without trap; type n holds trap n - 1.
        const int type = r.element->getIntAttribute(u"type", 0);
        // Type 3 means index 2 and needs at least three records in TrapList.xml. The shift by one
        // is why the type itself cannot be compared with the count.
        if (type > 0) c.requireIndex(where, "TrapList", type - 1, traps, -1);
    }
    index = 0;
    for (const Record& r : c.context.records("TrapList.xml")) {
        const std::string where = "TrapList " + std::to_string(index++);
        c.require(where, "Skills", r.element->getIntAttribute(u"skillID", 0), 0);
        // Scripts use -1 for none because 0 can be a real script id, unlike the skill above, where
        // 0 means none.
        c.require(where, "Scripts", r.element->getIntAttribute(u"scriptID", -1), -1);
    }
}

void maps(Checker& c) {
    const std::vector<Record> kinds = c.context.records("EventFloor.xml");
    // At least 16 event kinds are accepted even when EventFloor.xml holds fewer records or is
    // missing.
    const int kindCount = std::max<int>(16, static_cast<int>(kinds.size()));
    const int boxes = static_cast<int>(c.context.records("TreasureBoxList.xml").size());
    for (const EventSite& site : mapEvents(c.context)) {
        const int type = site.element->getIntAttribute(u"type", 0);
        c.requireIndex(site.where, "EventFloor", type, kindCount, -1);
        // The type is tested against the real number of records before indexing, since the check
        // above lets more through: with 4 records, type 9 passes it but has no record to read.
        // Such an event is not treated as a box.
        const bool box = type >= 0 && type < static_cast<int>(kinds.size()) &&
                         kinds[static_cast<size_t>(type)].element->getIntAttribute(u"treasurebox", 0) != 0;
        if (box) c.requireIndex(site.where, "TreasureBoxList", site.element->getIntAttribute(u"treasureboxID", 0), boxes, -1);
    }
    for (const MapFile& file : mapFiles(c.context)) {
        if (!file.parser) continue;
        const Element& map = *file.parser->getRootElement();
        // The two map forms differ in both attribute name and default. A floor without the
        // attribute names table 0, which must exist, while a 2D map without it names none. An area
        // follows the floor's default.
        if (file.floor) c.require(file.shown, "EnemyTables", map.getIntAttribute(u"enemyTable", 0), -1);
        else c.require(file.shown, "EnemyTables", map.getIntAttribute(u"enemyTableID", -1), -1);
        for (const Element* area : map.getElementsByTagName(u"Area"))
            c.require(file.shown + " area " + toMultiByte(area->getAttribute(u"name")), "EnemyTables",
                      area->getIntAttribute(u"enemyTableID", 0), -1);
    }
}

void npcs(Checker& c) {
    for (const Record& r : c.context.records("NPCs.xml")) {
        const std::string where = c.at("NPCs", r);
        // An absent enemyId on the NPC itself means enemy 0 and is checked, while on a message
        // below it means none.
        c.require(where, "Enemies", r.element->getIntAttribute(u"enemyId", 0), -1);
        for (const Element* item : r.element->getElementsByTagName(u"item")) c.require(where, "Items", item->getIntAttribute(u"id", 0), -1);
        for (const Element* message : r.element->getElementsByTagName(u"message")) {
            c.require(where, "NovelScripts", message->getIntAttribute(u"novel", -1), -1);
            c.require(where, "Enemies", message->getIntAttribute(u"enemyId", -1), -1);
        }
    }
}

}  // namespace

// Runs the checks over one shared Checker. They read the lists and add to the report without using
// each other's results, so none depends on an earlier one.
void checkReferences(Context& context) {
    Checker c{context};
    characters(c);
    classesSkillsItems(c);
    enemies(c);
    boxesAndTraps(c);
    maps(c);
    npcs(c);
}

}  // namespace project_check

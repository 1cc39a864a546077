// dkit project check: ids the loader would renumber. Several lists make their ids unique and not
// below a first id as they are read; a record written with an id below it, or sharing one, is
// then found under another id, and every record, map or script naming its written id misses it
// (and the editor writes the new id back on its next save).
#include <cstdint>
#include <string>
#include <vector>

#include "database/game_data_list.h"
#include "foundation/text_conversion.h"
#include "project_check.h"

namespace project_check {

namespace {

struct RepairedList {
    const char* file;
    const char16_t* element;  // the list element inside the file; null for the root
    int firstId;
    int missingId;  // what the reader takes for a record without "id"
};

// The lists whose loaders repair ids, with the first id each hands out.
constexpr RepairedList kRepairedLists[] = {
    {"Types.xml", u"WeaponTypes", 1, -1},
    {"Types.xml", u"SpellTypes", 1, -1},
    {"Markers.xml", nullptr, 1, -1},
    {"Formulas.xml", nullptr, 1, -1},
    {"VersionControls.xml", nullptr, 1, -1},
    {"Races.xml", nullptr, 0, -1},
    {"Classes.xml", nullptr, 0, -1},
    {"Enemies.xml", nullptr, 0, -1},
    {"ItemTables.xml", nullptr, 0, -1},
    {"MessageTable.xml", nullptr, 0, -1},
    {"Scripts.xml", nullptr, 0, -1},
    {"NovelScripts.xml", nullptr, 0, -1},
    {"Actions.xml", nullptr, 0, 0},
    {"EnemyTables.xml", nullptr, 0, 0},
    {"FlagList.xml", nullptr, 0, 0},
    {"NPCs.xml", nullptr, 0, 0},
};

}  // namespace

std::vector<const Element*> listRecords(Context& context, const std::string& file, const char16_t* element) {
    std::vector<const Element*> out;
    const Element* root = context.listRoot(file);
    if (!root) return out;
    const Element* list = root;
    if (element) {
        list = root->findElement(element);
        // The weapon types of an old file stand directly under its root.
        if (!list && std::u16string_view(element) == u"WeaponTypes") list = root;
    }
    if (!list) return out;
    for (const Element* e : list->getChildElements()) out.push_back(e);
    return out;
}

void checkIds(Context& context) {
    for (const RepairedList& list : kRepairedLists) {
        const std::vector<const Element*> records = listRecords(context, list.file, list.element);
        if (records.empty()) continue;
        std::vector<int32_t> ids;
        for (const Element* e : records) ids.push_back(e->getIntAttribute(u"id", list.missingId));
        std::vector<int32_t> repaired = ids;
        database_detail::fixIds(
            repaired.size(), list.firstId, [&](size_t i) { return repaired[i]; },
            [&](size_t i, int32_t id) { repaired[i] = id; });
        std::string tag = list.element ? toMultiByte(list.element) : std::string(list.file);
        if (!list.element) tag.erase(tag.size() - 4);  // ".xml"
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == repaired[i]) continue;
            const std::string written = records[i]->findAttribute(u"id") ? std::to_string(ids[i]) : "without id";
            context.report.add("ids: " + tag + " " + written + " at position " + std::to_string(i) +
                               " is read as id " + std::to_string(repaired[i]) + " (the loader keeps ids unique and at least " +
                               std::to_string(list.firstId) + ")");
        }
    }
}

}  // namespace project_check

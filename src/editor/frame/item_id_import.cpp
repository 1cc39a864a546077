/*
 * Compares the item list inside an exported game's archive with the current one and records where
 * each renamed or moved item is now. Both import functions only load the archive in their own way
 * and leave the comparison to tableOf. That matches items by name through findItemNamed, which
 * switches the global data language for the search and restores it.
 */
#include "editor/frame/item_id_import.h"

#include "database/item_database.h"
#include "foundation/game_resource_file.h"
#include "foundation/language_setting.h"
#include "foundation/xml_parser.h"

namespace editor {

namespace {

// Restores the data language however the search ends.
class LanguageGuard {
public:
    LanguageGuard() : saved(LanguageSetting::getInstance().getCurrentLanguage()) {}
    ~LanguageGuard() { LanguageSetting::getInstance().setCurrentLanguage(saved); }
    LanguageGuard(const LanguageGuard&) = delete;
    LanguageGuard& operator=(const LanguageGuard&) = delete;

private:
    int32_t saved;
};

int findItemNamed(const std::u16string& name) {
    const MyrItemList& items = MyrItemList::getInstance();
    // Restores the language on the early return from inside the loops too. Language 0 is searched
    // in full before language 1, so a match there wins.
    LanguageGuard guard;
    for (int language : {0, 1}) {
        LanguageSetting::getInstance().setCurrentLanguage(language);
        for (int i = 0; i < items.size(); ++i)
            if (items.get(i)->getLocalizedName() == name) return items.get(i)->getId();
    }
    return -1;
}

std::optional<std::map<int, int>> tableOf(const GameResourceFile& archive) {
    XMLParser parser;
    const std::u16string text = archive.getText(u"DATABASE");
    if (text.empty() || !parser.parse(text)) return std::nullopt;
    std::map<int, int> table;
    const Element* element = parser.findElement(MyrItemList::kTagName);
    if (!element) return table;
    MyrItemList old;
    old.readXml(element, 0);
    const MyrItemList& current = MyrItemList::getInstance();
    for (int i = 0; i < old.size(); ++i) {
        const MyrItemModel* item = old.get(i);
        const MyrItemModel* now = current.getById(item->getId());
        const std::u16string oldName = item->getLocalizedName();
        // If old id 12 was "Potion", id 12 is now "Ether" and "Potion" has id 40, the table gets
        // 12 to 40; if no current item has the name, it gets 12 to -1. An id that no longer exists
        // compares as an empty name.
        if ((now ? now->getLocalizedName() : std::u16string()) != oldName) table[item->getId()] = findItemNamed(oldName);
    }
    return table;
}

}  // namespace

std::optional<std::map<int, int>> importItemIdTable(const std::filesystem::path& path) {
    GameResourceFile archive;
    archive.load(path);
    return tableOf(archive);
}

std::optional<std::map<int, int>> importItemIdTableFromBytes(std::string_view bytes, const std::filesystem::path& path) {
    GameResourceFile archive;
    archive.loadFromMemory(bytes, path);
    return tableOf(archive);
}

std::vector<ItemIdRow> itemIdRows(const std::map<int, int>& table) {
    std::vector<ItemIdRow> rows;
    const MyrItemList& items = MyrItemList::getInstance();
    for (const auto& [oldId, newId] : table) {
        // An entry whose new id finds no item gives no row, so there can be fewer rows than table
        // entries.
        if (const MyrItemModel* item = items.getById(newId)) rows.push_back({oldId, newId, item->getLocalizedName()});
    }
    return rows;
}

}  // namespace editor

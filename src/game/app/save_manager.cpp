/*
 * Builds the text of the save, writes it to one file, reads it back into the shared item, flag,
 * NPC, enemy, character, party and map lists, and counts the time played. Saving turns those lists
 * into XML text, then UTF-16 bytes, then an atomically replaced file. Loading goes the other way:
 * readSaveFile sorts the file into one of four states, and apply upgrades old item ids in the
 * parsed tree before the section readers run. finishLoad follows with or without a save, and ends
 * by making characters and parties agree. A save that could not be parsed sets a flag in load, and
 * save must then move that file aside before it writes a new one.
 */
#include "game/app/save_manager.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "database/character.h"
#include "database/editor_lists.h"
#include "database/enemy_database.h"
#include "database/flag_database.h"
#include "database/game_data_startup.h"
#include "database/item_database.h"
#include "database/map_history.h"
#include "database/npc_list.h"
#include "database/party.h"
#include "database/save_id_list.h"
#include "database/system_database.h"
#include "foundation/game_data_io.h"
#include "foundation/game_resource_file.h"
#include "foundation/language_setting.h"
#include "foundation/message_box.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_parser.h"
#include "foundation/xml_report_capture.h"
#include "foundation/xml_writer.h"
#include "game/app/delveran.h"
#include "game/app/player.h"
#include "game/app/save_file_check.h"
#include "game/windows/play_events.h"
#include "game/windows/scene.h"
#include "map/map_lookup.h"
#include "platform/atomic_save.h"
#include "platform/clock.h"

namespace game::app {

namespace {

// The one slot behind getSaveManager and setSaveManager. It starts null and holds a plain pointer
// that is not freed here, so callers must expect null until a manager is set, and the owner has to
// clear the slot before the manager dies.
SaveManager*& globalManager() {
    static SaveManager* manager = nullptr;
    return manager;
}

std::u16string decimal(int64_t value) {
    std::u16string text;
    appendDecimal(text, value);
    return text;
}

// Reads an optional sign and the digits after it, and stops at the first other character: "-12x"
// gives -12, and text with no leading digit gives 0. A number too large for 64 bits gives the
// nearest limit instead of overflowing.
int64_t readSigned64(std::u16string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    int64_t value = 0;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i] - u'0';
        // Tested before the multiplication, since signed overflow is undefined. With value
        // 922337203685477580 a digit 7 still fits, as (max - 7) / 10 is that same number, while a
        // digit 8 gives one less and returns the limit.
        if (value > (kMax - digit) / 10) return negative ? std::numeric_limits<int64_t>::min() : kMax;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

void appendSection(std::u16string& out, const Element& element) {
    appendElementXml(out, element, nullptr);
    out += u"\r\n";
}

std::unique_ptr<Element> shortElement(std::u16string name) {
    auto element = std::make_unique<Element>(std::move(name));
    element->setShortEmptyTag(true);
    return element;
}

// Stock is keyed by item id, not by list position, so a save still fits after items are reordered
// or inserted. If two items shared an id, the later one's stock would be the one written.
std::unique_ptr<Element> writeItemStock() {
    std::map<int32_t, int32_t> stock;
    const MyrItemList& items = MyrItemList::getInstance();
    for (int i = 0; i < items.size(); ++i) stock[items.get(i)->getId()] = items.get(i)->getStock();
    auto element = shortElement(u"ItemStock");
    element->setAttribute(u"idData", writePackedIdList(stock));
    return element;
}

// Written as plain "id:value" pairs joined by commas, for example "3:1,7:0". Flags at 0 are
// written too, because readFlags changes just the flags it finds listed and would otherwise leave
// the current value standing.
std::unique_ptr<Element> writeFlags() {
    std::u16string data;
    const FlagDatabase& flags = FlagDatabase::getInstance();
    for (int i = 0; i < flags.size(); ++i) {
        if (i) data += u',';
        appendDecimal(data, flags.get(i)->getId());
        data += u':';
        appendDecimal(data, flags.get(i)->getValue());
    }
    auto element = shortElement(u"Flags");
    element->setAttribute(u"idData", data);
    return element;
}

// Nests NPC, message and log elements, with ids on the first two so that readNpcMemos can match
// them to the NPC data. The "forgotten" attribute and the "logs" element are left out when they
// hold nothing.
std::unique_ptr<Element> writeNpcMemos() {
    auto list = std::make_unique<Element>(u"NPCs");
    const NPCList& npcs = NPCList::getInstance();
    for (int i = 0; i < npcs.size(); ++i) {
        const NPC& npc = *npcs.get(i);
        auto element = std::make_unique<Element>(u"NPC");
        element->setIntAttribute(u"id", npc.getId());
        for (const NPC::Message& message : npc.getMessages()) {
            auto saved = shortElement(u"message");
            saved->setIntAttribute(u"id", message.getId());
            saved->setIntAttribute(u"read", message.isRead() ? 1 : 0);
            if (message.getForgotten() != 0) saved->setIntAttribute(u"forgotten", message.getForgotten());
            if (!message.getLogs().empty()) {
                auto logs = std::make_unique<Element>(u"logs");
                for (const novel::Log& entry : message.getLogs()) {
                    auto log = shortElement(u"log");
                    log->setIntAttribute(u"type", entry.type);
                    log->setIntAttribute(u"index", entry.index);
                    log->setIntAttribute(u"value", entry.value);
                    logs->appendChild(std::move(log));
                }
                saved->appendChild(std::move(logs));
            }
            element->appendChild(std::move(saved));
        }
        list->appendChild(std::move(element));
    }
    return list;
}

std::unique_ptr<Element> writeGameLog() {
    auto log = std::make_unique<Element>(u"GameLog");
    std::u16string items;
    const MyrItemList& itemList = MyrItemList::getInstance();
    for (int i = 0; i < itemList.size(); ++i) {
        const MyrItemModel& item = *itemList.get(i);
        // Items with identify state 0 are left out to keep the list short. That loses nothing,
        // because readItemLog first puts every item back to 0.
        if (item.getIdentifyState() == 0) continue;
        if (!items.empty()) items += u',';
        appendDecimal(items, item.getId());
        items += u':';
        appendDecimal(items, item.getIdentifyState());
        items += u':';
        // Two facts packed in one number: bit 1 for the use effect, bit 2 for the special power.
        // Item 12 in identify state 1 with both known becomes "12:1:3". readItemLog takes the same
        // bits apart, so the two must change together.
        appendDecimal(items, (item.isSpecialPowerKnown() ? 2 : 0) + (item.isUseEffectKnown() ? 1 : 0));
    }
    auto itemLog = shortElement(u"ItemLog");
    itemLog->setAttribute(u"idData", items);
    log->appendChild(std::move(itemLog));
    std::u16string enemies;
    const MyrEnemyList& enemyList = MyrEnemyList::getInstance();
    for (int i = 0; i < enemyList.size(); ++i) {
        const MyrEnemyData& enemy = *enemyList.get(i);
        if (!enemy.isEncountered()) continue;
        if (!enemies.empty()) enemies += u',';
        appendDecimal(enemies, enemy.getId());
        enemies += u':';
        appendDecimal(enemies, enemy.getDefeatedCount());
    }
    auto enemyLog = shortElement(u"EnemyLog");
    enemyLog->setAttribute(u"idData", enemies);
    log->appendChild(std::move(enemyLog));
    return log;
}

// The first element of that name: the root itself or depth first below it.
const Element* findSection(const Element& root, std::u16string_view name) { return root.findElement(name); }

// Clears the state of all items before it applies the list, since the list names just the
// identified ones. Without an ItemLog element it returns before that clearing, and the items keep
// what they had.
bool readItemLog(const Element& gameLog) {
    const Element* element = findSection(gameLog, u"ItemLog");
    if (!element) return false;
    MyrItemList& items = MyrItemList::getInstance();
    for (int i = 0; i < items.size(); ++i) {
        items.get(i)->setIdentifyState(0);
        items.get(i)->setUseEffectKnown(false);
        items.get(i)->setSpecialPowerKnown(false);
    }
    const std::u16string data = element->getAttribute(u"idData");
    for (std::u16string_view piece : splitPieces(data, u',')) {
        const std::vector<std::u16string_view> parts = splitPieces(piece, u':');
        // An id alone carries no state and is skipped. A piece of two parts is accepted, and then
        // both known marks stay false from the clearing above.
        if (parts.size() < 2) continue;
        MyrItemModel* item = items.getById(readSaturatedDecimal(parts[0]));
        if (!item) continue;
        item->setIdentifyState(readSaturatedDecimal(parts[1]));
        if (parts.size() >= 3) {
            const int32_t bits = readSaturatedDecimal(parts[2]);
            item->setUseEffectKnown((bits & 1) != 0);
            item->setSpecialPowerKnown((bits & 2) != 0);
        }
    }
    return true;
}

// The log is cleared before the element is looked up, so a GameLog without an EnemyLog leaves no
// enemy encountered. Being listed is itself the mark of an encounter, so "5:0" means enemy 5 was
// met but not defeated. A negative count is raised to 0.
bool readEnemyLog(const Element& gameLog) {
    clearEnemyLog();
    const Element* element = findSection(gameLog, u"EnemyLog");
    if (!element) return false;
    MyrEnemyList& enemies = MyrEnemyList::getInstance();
    const std::u16string data = element->getAttribute(u"idData");
    for (std::u16string_view piece : splitPieces(data, u',')) {
        const std::vector<std::u16string_view> parts = splitPieces(piece, u':');
        if (parts.size() < 2) continue;
        MyrEnemyData* enemy = enemies.getById(readSaturatedDecimal(parts[0]));
        if (!enemy) continue;
        enemy->setEncountered(true);
        enemy->setDefeatedCount(std::max(0, readSaturatedDecimal(parts[1])));
    }
    return true;
}

std::u16string itemName(int id) {
    const MyrItemModel* item = MyrItemList::getInstance().getById(id);
    return item ? item->getLocalizedName() : std::u16string();
}

// Rewrites item ids in the parsed save according to one version record, and returns a readable
// report. The record applies only when its target version name equals the version stored in the
// save. The tree is changed in place, so this must run before the sections are read. The report is
// empty when no id was replaced, even though its heading has been put together by then.
std::u16string upgradeSaveData(const VersionControlModel& record, Element& root, const std::u16string& oldVersion,
                               const std::u16string& newVersion) {
    if (record.getTargetVersionName() != oldVersion) return {};
    const std::map<int32_t, int32_t>& table = record.getItemIdCorrespondenceTable();
    std::u16string report = u"Data/Save.xml version changed " + oldVersion + u" to " + newVersion + u"\r\n\r\nCharacters\r\n";
    bool replaced = false;
    std::vector<Element*> characters = root.getElementsByTagName(u"Character");
    // The root is tested by itself so that a lone Character element, not wrapped in a save, can be
    // upgraded as well.
    if (root.getName() == u"Character") characters.insert(characters.begin(), &root);
    for (Element* character : characters) {
        const std::u16string ids = character->getAttribute(u"itemID");
        std::u16string joined;
        bool first = true;
        for (std::u16string_view piece : splitPieces(ids, u',')) {
            std::u16string text(piece);
            const int32_t oldId = readSaturatedDecimal(piece);
            // A table entry below 1 counts as no replacement, and the piece is then put back with
            // its text unchanged.
            if (auto found = table.find(oldId); found != table.end() && found->second >= 1) {
                text = decimal(found->second);
                report += character->getAttribute(u"name") + u" " + decimal(oldId) + u":" + itemName(oldId) + u" to " +
                          decimal(found->second) + u":" + itemName(found->second) + u"\r\n";
                replaced = true;
            }
            // A separate flag is used because joined is also empty after an empty first piece.
            // Testing joined.empty() would then drop a comma and shift the later ids by one place.
            if (!first) joined += u',';
            joined += text;
            first = false;
        }
        character->setAttribute(u"itemID", joined);
    }
    report += u"\r\nItemStock\r\n";
    if (Element* stock = root.findElement(u"ItemStock")) {
        std::map<int32_t, int32_t> pairs = readPackedIdList(stock->getAttribute(u"idData"));
        // New counts are gathered apart from the pairs being walked, so one replacement cannot
        // feed the next. With 5 to 6 and 6 to 7 in the table and a stock of 5:1, 6:2, noted
        // becomes 6:1, 7:2 and the result is 5:1, 6:1, 7:2. The old id keeps its pair.
        std::map<int32_t, int32_t> noted;
        for (const auto& [oldId, count] : pairs) {
            if (!MyrItemList::getInstance().getById(oldId)) continue;
            const auto found = table.find(oldId);
            if (found == table.end() || found->second < 1) continue;
            report += decimal(oldId) + u":" + itemName(oldId) + u" to " + decimal(found->second) + u":" +
                      itemName(found->second) + u"\r\n";
            noted[found->second] = count;
            replaced = true;
        }
        for (const auto& [id, count] : noted) pairs[id] = count;
        stock->setAttribute(u"idData", writePackedIdList(pairs));
    }
    return replaced ? report : std::u16string();
}

}  // namespace

SaveManager* getSaveManager() { return globalManager(); }
void setSaveManager(SaveManager* manager) { globalManager() = manager; }

// Play time ------------------------------------------------------------------------------------

void SaveManager::tick() {
    const uint32_t now = platform::currentClock().nowMs();
    // The difference is cut to 32 bits, so it stays right when the millisecond clock wraps round:
    // from 4294967290 to 5 gives 11. State 1 is the running clock. In other states lastTick still
    // moves on, so the time spent stopped is not added later.
    if (timerState == 1) running += static_cast<uint32_t>(now - lastTick);
    lastTick = now;
}

// Brings the running part up to date first, so the total is exact to the moment of the call. The
// call changes the timer's fields, though not the total they stand for.
int64_t SaveManager::getPlayTime() {
    tick();
    return playTimeBase + running;
}

// Replaces the total and drops the running part. Moving lastTick to now keeps the time before this
// call out of the new total. Whether the clock runs or stands is left as it was.
void SaveManager::setPlayTimeBase(int64_t value) {
    playTimeBase = value;
    running = 0;
    lastTick = platform::currentClock().nowMs();
}

void SaveManager::notify(void*, int, int sceneId, int) {
    if (sceneId == kSceneTitle) {
        // The clock stops at the title, and the time played so far stays in the total: the game
        // goes on from the title (after the ending, or to restart an adventure) without a load,
        // so dropping it let the next save write less time than the last.
        tick();
        // The running part moves into the base and is zeroed in the same step, or getPlayTime
        // would count it twice. The tick above has to come first, while the state is still 1, to
        // catch the last stretch of play.
        playTimeBase += running;
        running = 0;
        timerState = 2;
        return;
    }
    // Only a stopped clock gets a fresh start time. Resetting lastTick on a change between two
    // scenes of play would lose the time since the last tick.
    if (timerState != 1) {
        lastTick = platform::currentClock().nowMs();
        timerState = 1;
    }
}

// The container receives this object's own address, so the manager must stay alive for as long as
// it is registered.
void SaveManager::registerListener() { GameWindowContainer::getInstance().addListener(this); }

// The file --------------------------------------------------------------------------------------

std::u16string getVersionName() {
    const SystemDatabaseData* settings = SystemDatabase::getInstance().getSettings();
    return settings ? settings->getVersion() : std::u16string();
}

std::u16string buildSaveText(int64_t playTime) {
    std::u16string text;
    text.reserve(64 * 1024);
    text += u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Save versionName=\"";
    // The version name is free text from the settings, so it is escaped before it goes inside the
    // quotes of the attribute.
    text += escapeXml(getVersionName(), true, 2);
    text += u"\" timePlayed=\"";
    appendDecimal(text, playTime);
    text += u"\">\r\n\t";
    appendSection(text, *MyrCharacterList::getInstance().toListElement());
    // Characters are written before parties, and both before the logs, but the readers look
    // sections up by name and do not depend on this order.
    appendSection(text, *MyrPartyList::getInstance().toListElement());
    MapHistoryList::getInstance().appendSaveText(text);
    text += u"\r\n";
    appendSection(text, *writeItemStock());
    appendSection(text, *writeFlags());
    appendSection(text, *writeNpcMemos());
    appendSection(text, *writeGameLog());
    text += u"</Save>\r\n";
    return text;
}

GameSaveManager::GameSaveManager() {
    // The data folder is read once, here, so GameDataIO must already know it when the manager is
    // created. A later change of that folder does not move the save path by itself.
    savePath = std::filesystem::path(GameDataIO::getInstance().getDataFolder()) / "Save.xml";
    lastTick = platform::currentClock().nowMs();
}

// Returns the reason for a failure, or nullopt on success. The bytes must be UTF-16 with a byte
// order mark, because buildSaveText declares that encoding in the XML header.
std::optional<std::string> GameSaveManager::writeSave(const std::filesystem::path& path) {
    const std::u16string text = buildSaveText(getPlayTime());
    std::string bytes;
    // Two bytes for each UTF-16 unit and two for the byte order mark: a text of 1000 units needs
    // 2002 bytes.
    bytes.reserve(text.size() * 2 + 2);
    writeByteOrderMark(bytes, TextEncoding::Unicode);
    writeWideText(bytes, text, TextEncoding::Unicode);
    return platform::saveFileAtomically(path, bytes);
}

namespace {

// Keeps a save that could not be read as "<file>.bak" (or ".bak1", ".bak2", ...); the name used.
std::optional<std::filesystem::path> keepUnreadable(const std::filesystem::path& path) {
    std::error_code error;
    for (int n = 0; n < 1000; ++n) {
        std::filesystem::path candidate = path;
        candidate += n == 0 ? std::string(".bak") : ".bak" + std::to_string(n);
        // Names in use are passed over because a POSIX rename silently replaces an existing file,
        // which would destroy a copy kept earlier. After 1000 names in use the function gives up,
        // and the caller then does not write.
        if (std::filesystem::exists(candidate, error)) continue;
        std::filesystem::rename(path, candidate, error);
        if (error) return std::nullopt;
        return candidate;
    }
    return std::nullopt;
}

}  // namespace

// Three steps in a fixed order: keep an unreadable file aside, ask whether the path may be
// written, then write. A failure at any of them is logged, reported as a play event and shown to
// the player. The slot number goes only into the play events, as there is one save file.
bool GameSaveManager::save(int slot) {
    std::error_code error;
    const std::u16string shownName = u"Data/Save.xml";
    // The read check comes before the rename, so a path that saveReadRefusal turns down is not
    // moved either. The flag falls only once the file has really been renamed.
    if (unreadable && !saveReadRefusal(savePath) && std::filesystem::is_regular_file(savePath, error)) {
        if (const auto kept = keepUnreadable(savePath)) {
            logGameLine("WARN", shownName + u" could not be read; kept as Data/" + toWide(kept->filename().string()));
            unreadable = false;
        }
    }
    std::optional<std::string> failure = saveWriteRefusal(savePath);
    // If the rename failed and the old file is still there, saving is refused, since writing would
    // replace the player's only copy of it. If the file has gone in the meantime, nothing is left
    // to protect and the write goes ahead.
    if (!failure && unreadable && std::filesystem::exists(savePath, error))
        failure = "the save that could not be read could not be kept aside";
    if (!failure) failure = writeSave(savePath);
    const std::u16string slotText = toWide(std::to_string(slot));
    if (failure) {
        const std::u16string message = u"Couldn't save " + shownName + u": " + toWide(*failure);
        logGameLine("ERROR", message);
        reportPlayEvent("save", slotText + u" failed");
        showMessage(std::u16string_view(message));
        return false;
    }
    reportPlayEvent("save", slotText);
    return true;
}

namespace {

// A document is a save when its root is "Save" with at least one section in it; any other
// well-formed XML (another program's file, an empty "Save") would load as an empty adventure.
bool isSaveDocument(const Element* root) {
    if (!root || root->getName() != u"Save") return false;
    for (const Element* child = root->getFirstChild(); child; child = child->getNextSibling())
        if (child->isElementNode()) return true;
    return false;
}

}  // namespace

// Decides between Refused, Missing, Read and Unreadable, with a reason for the first and the last.
// The refusal test comes first so that a refused path is not opened. An empty file counts as
// Missing, so it brings no warning and no backup.
GameSaveManager::FileState GameSaveManager::readSaveFile(XMLParser& parser, std::u16string& reason) const {
    if (const auto refused = saveReadRefusal(savePath)) {
        reason = toWide(*refused);
        return FileState::Refused;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(savePath, error)) return FileState::Missing;
    // Must exist before the parser runs, so that the parser's messages are collected as the
    // reason. Well-formed XML that is not a save leaves no message, and then the fixed text is
    // used.
    XmlReportCapture report;
    if (parser.load(savePath) && isSaveDocument(parser.getRootElement())) return FileState::Read;
    if (parser.getLoadStatus() == XmlLoadStatus::Empty) return FileState::Missing;
    reason = report.text().empty() ? u"it holds no save" : report.text();
    return FileState::Unreadable;
}

// Returns true only when a save was read and applied; otherwise a new adventure is set up and the
// result is false. The flag and the report of an earlier load are cleared first, so that an old
// failure does not make the next save move a good file aside.
bool GameSaveManager::load(int slot) {
    XMLParser parser;
    unreadable = false;
    upgradeReport.clear();
    const std::u16string shownName = u"Data/Save.xml";
    std::u16string reason;
    const FileState state = readSaveFile(parser, reason);
    // The unreadable flag stays false here, so save does not try to rename the file. It asks
    // saveWriteRefusal again instead, which turns the path down for as long as the cause remains.
    if (state == FileState::Refused) {
        const std::u16string message = u"The save " + shownName + u" is not read: " + reason +
                                       u". A new adventure starts, and it cannot be saved there.";
        logGameLine("WARN", message);
        showMessage(std::u16string_view(message));
    } else if (state == FileState::Unreadable) {
        unreadable = true;
        logGameLine("WARN", shownName + u" could not be read: " + reason);
        showMessage(u"The save " + shownName + u" could not be read. It is kept as " + shownName +
                    u".bak, and a new adventure starts.");
    }
    const bool parsed = state == FileState::Read;
    const std::u16string slotText = toWide(std::to_string(slot));
    if (!parsed) {
        applyNoSave();
        reportPlayEvent("load", slotText + u" none");
        return false;
    }
    apply(*parser.getRootElement());
    reportPlayEvent("load", slotText);
    return true;
}

void GameSaveManager::apply(Element& root) {
    const std::u16string saved = root.getAttribute(u"versionName");
    const std::u16string current = getVersionName();
    if (saved != current) {
        const VersionControlDatabase& versions = VersionControlDatabase::getInstance();
        // Every version record is offered, and the saved version stays the same throughout.
        // Records are therefore picked by the version in the file, and are not chained from one
        // version to the next.
        for (int i = 0; i < versions.size(); ++i) upgradeReport += upgradeSaveData(*versions.get(i), root, saved, current);
        // The report is shown only when the game resource file has no entries, and at most once
        // for this manager. The ids are upgraded in either case.
        const bool looseFiles = GameResourceFile::getInstance().getEntries().empty();
        if (!reportShown && showUpgradeReport && looseFiles && !upgradeReport.empty()) {
            showMessage(std::u16string_view(upgradeReport));
            reportShown = true;
        }
    }
    // The play time counts on from the saved one; a negative or absurd time is brought into a
    // range the clock can add to for longer than any run (about 146 million years).
    constexpr int64_t kLongestPlayTime = std::numeric_limits<int64_t>::max() / 2;
    const int64_t savedTime = root.hasAttribute(u"timePlayed") ? readSigned64(root.getAttribute(u"timePlayed")) : 0;
    setPlayTimeBase(std::clamp<int64_t>(savedTime, 0, kLongestPlayTime));
    // The section readers take their values from the tree that the upgrade above has changed, so
    // they have to stay below it. finishLoad comes last because it compares the character, party
    // and map lists filled here.
    readItemStock(root);
    MyrCharacterList::getInstance().readXml(&root, 0);
    MyrPartyList::getInstance().readXml(&root, 1);
    MapHistoryList::getInstance().readXml(&root, 0);
    readFlags(root);
    readNpcMemos(root);
    readGameLog(root);
    finishLoad();
}

void GameSaveManager::applyNoSave() { finishLoad(); }

void GameSaveManager::finishLoad() {
    // A save begun in one language shows its characters in the player's.
    showCharacterNamesInCurrentLanguage();
    for (const std::u16string& name : MapHistoryList::getInstance().eraseMissing(findMapFile))
        logGameLine("INFO", u"MapHistory::erase " + name);
    Player& player = Player::getInstance();
    player.setPosition(0, 0);
    // The player lets go of its party before fixPartyMembership runs, as that call can remove
    // parties from the list.
    if (player.getParty()) {
        player.bindParty(nullptr);
        player.setPreviousPosition(-1, -1);
    }
    ClearSelection();
    fixPartyMembership();
}

// Starts a new adventure within the running program. Flags, items, NPCs and characters go back to
// their data by being loaded again, while play time, map history and enemy log are simply cleared.
// Character names and party membership are put right afterwards, because both work on the reloaded
// characters.
void GameSaveManager::reset() {
    setPlayTimeBase(0);
    MapHistoryList::getInstance().clear();
    clearEnemyLog();
    // From wherever the game loaded them: an exported game keeps them in its archive.
    reloadGameDatabase(FlagDatabase::getInstance().getTagName());
    reloadGameDatabase(MyrItemList::getInstance().getTagName());
    reloadGameDatabase(NPCList::getInstance().getTagName());
    reloadGameDatabase(MyrCharacterList::getInstance().getTagName());
    showCharacterNamesInCurrentLanguage();
    ClearSelection();
    fixPartyMembership();
}

// Section readers ---------------------------------------------------------------------------

bool readItemStock(const Element& root) {
    const Element* element = findSection(root, u"ItemStock");
    if (!element) return false;
    MyrItemList& items = MyrItemList::getInstance();
    // Without "idData" the section is a plain list by position: the first number belongs to the
    // first item, and so on. Surplus numbers are ignored, items beyond the list keep their stock,
    // and "300" is stored as 255.
    if (!element->hasAttribute(u"idData")) {
        const std::u16string data = element->getAttribute(u"data");
        const std::vector<std::u16string_view> pieces = splitPieces(data, u',');
        const int n = std::min(int(pieces.size()), items.size());
        for (int i = 0; i < n; ++i) items.get(i)->setStock(std::clamp(readSaturatedDecimal(pieces[size_t(i)]), 0, 255));
        return true;
    }
    for (const auto& [id, value] : readPackedIdList(element->getAttribute(u"idData"))) {
        MyrItemModel* item = items.getById(id);
        // An item whose stock stands at 255 before the load keeps it, whatever the save says. The
        // positional form above makes no such exception.
        if (!item || item->getStock() == 255) continue;
        item->setStock(std::clamp(value, 0, 255));
    }
    return true;
}

bool readFlags(const Element& root) {
    const Element* element = findSection(root, u"Flags");
    if (!element) {
        logGameLine("WARN", u"Exception: Flags tag is not found in the Data/Save.xml");
        return false;
    }
    FlagDatabase& flags = FlagDatabase::getInstance();
    if (!element->hasAttribute(u"idData")) {
        const std::u16string data = element->getAttribute(u"data");
        const std::vector<std::u16string_view> pieces = splitPieces(data, u',');
        const int n = std::min(int(pieces.size()), flags.size());
        for (int i = 0; i < n; ++i) {
            const std::u16string_view piece = pieces[size_t(i)];
            int32_t value = 0;
            // The positional form may hold words as well as numbers. Empty, "false" and "0" give
            // 0, "5" gives 5, and other text that reads as 0, such as "true", counts as set and
            // gives 1.
            if (!piece.empty() && piece != u"false" && piece != u"0") {
                value = readSaturatedDecimal(piece);
                if (value == 0) value = 1;
            }
            flags.get(i)->setValue(value);
        }
        return true;
    }
    for (const auto& [id, value] : readPackedIdList(element->getAttribute(u"idData")))
        if (FlagModel* flag = flags.getById(id)) flag->setValue(value);
    return true;
}

bool readNpcMemos(const Element& root) {
    const Element* element = findSection(root, u"NPCs");
    if (!element) return false;
    NPCList& npcs = NPCList::getInstance();
    for (const Element* saved : element->getChildElements()) {
        NPC* npc = npcs.getById(saved->getIntAttribute(u"id", -1));
        // NPCs and messages that the game data no longer has are passed over. Those the save does
        // not mention keep their present state.
        if (!npc) continue;
        for (const Element* savedMessage : saved->getChildElements()) {
            const int id = savedMessage->getIntAttribute(u"id", -1);
            auto& messages = npc->getMessages();
            auto found = std::find_if(messages.begin(), messages.end(), [id](const NPC::Message& m) { return m.getId() == id; });
            if (found == messages.end()) continue;
            found->setRead(savedMessage->getIntAttribute(u"read", 0) != 0);
            // Cleared before the saved entries are added, so loading twice does not double the
            // log, and a message saved without logs ends up with none.
            found->getLogs().clear();
            if (const Element* logs = savedMessage->findElement(u"logs")) {
                for (const Element* log : logs->getChildElements()) {
                    found->getLogs().push_back(
                        {log->getIntAttribute(u"type", 0), log->getIntAttribute(u"value", 0), log->getIntAttribute(u"index", 0)});
                }
            }
        }
    }
    return true;
}

bool readGameLog(const Element& root) {
    const Element* element = findSection(root, u"GameLog");
    if (!element) return false;
    // The results of the two readers are not passed on: true means only that the GameLog element
    // was there, even if one of its parts is absent.
    readItemLog(*element);
    readEnemyLog(*element);
    return true;
}

void clearEnemyLog() {
    MyrEnemyList& enemies = MyrEnemyList::getInstance();
    for (int i = 0; i < enemies.size(); ++i) {
        enemies.get(i)->setEncountered(false);
        enemies.get(i)->setDefeatedCount(0);
    }
}

// The same upgrade as in apply, for a tree and versions given by the caller. It changes the tree
// in place and returns the joined reports without showing them.
std::u16string runSaveDataUpgrade(const std::u16string& oldVersion, const std::u16string& newVersion, Element& root) {
    std::u16string report;
    const VersionControlDatabase& versions = VersionControlDatabase::getInstance();
    for (int i = 0; i < versions.size(); ++i) report += upgradeSaveData(*versions.get(i), root, oldVersion, newVersion);
    return report;
}

// Makes characters and parties agree in both directions, then closes gaps in the party list.
// Characters are known by their list index and parties by theirs, with -1 for no party or an empty
// slot. The order matters: memberships are settled first, then missing members and empty parties
// go, and only then are ids renumbered.
void fixPartyMembership() {
    MyrCharacterList& characters = MyrCharacterList::getInstance();
    MyrPartyList& parties = MyrPartyList::getInstance();
    auto holds = [](const MyrParty& party, int characterId) {
        for (int slot = 0; slot < MyrParty::kSlots; ++slot)
            if (party.getCharacterId(slot) == characterId) return true;
        return false;
    };
    for (int i = 0; i < characters.size(); ++i) {
        MyrCharacter& character = *characters.get(i);
        const int p = character.getPartyIndex();
        if (p == -1) {
            for (int j = 0; j < parties.size(); ++j) {
                // The party's member list wins over the character's own mark. The search does not
                // stop at the first match, so if several parties hold the character, the last one
                // counts.
                if (!holds(*parties.get(j), i)) continue;
                character.setParty(parties.get(j)->getId());
                logGameLine("ERROR", u"Exception: " + character.getName() +
                                         u" is in a tavern, but in a dungeon so moved to the dungeon.");
            }
        } else {
            const MyrParty* party = parties.get(p);
            if (!party || !holds(*party, i)) {
                logGameLine("ERROR", u"Exception: " + character.getName() + u" not belong to any party. partyId:" + decimal(p));
                character.setParty(-1);
            }
        }
    }
    // Both loops run backwards, so that removing a slot or a party does not shift the ones still
    // to be visited.
    for (int j = parties.size() - 1; j >= 0; --j) {
        MyrParty& party = *parties.get(j);
        for (int slot = MyrParty::kSlots - 1; slot >= 0; --slot) {
            const int32_t id = party.getCharacterId(slot);
            if (id == -1) continue;
            if (!characters.get(id)) party.removeMemberAt(slot);
        }
        if (party.getMemberCount() == 0) parties.remove(j);
    }
    // Party ids are list indexes: after a removal the later parties take their new index and
    // their members follow, so the next load finds every character in its party.
    std::map<int32_t, int32_t> renumbered;
    for (int j = 0; j < parties.size(); ++j) {
        MyrParty& party = *parties.get(j);
        if (party.getId() != j) renumbered[party.getId()] = j;
        party.setId(j);
    }
    parties.invalidateLookup();
    // Reached after the lookup has been dropped, so that happens even when no party changed its
    // id.
    if (renumbered.empty()) return;
    for (int i = 0; i < characters.size(); ++i) {
        MyrCharacter& character = *characters.get(i);
        // With parties 0, 1, 2, 3 and party 1 removed, the table holds 2 to 1 and 3 to 2. Each
        // character is looked up once by its old index, so one moving from 3 to 2 is not carried
        // on to 1.
        if (auto found = renumbered.find(character.getPartyIndex()); found != renumbered.end())
            character.setParty(found->second);
    }
}

}  // namespace game::app

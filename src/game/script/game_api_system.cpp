// The natives for the language, saving, flags, message texts, NPC read flags, speech and the
// screen effects.
#include <memory>
#include <vector>

#include "database/character.h"
#include "database/editor_lists.h"
#include "database/flag_database.h"
#include "foundation/exception.h"
#include "foundation/file_logger.h"
#include "foundation/game_data_io.h"
#include "foundation/language_setting.h"
#include "foundation/message_box.h"
#include "foundation/xml_parser.h"
#include "game/script/game_api_host.h"
#include "game/script/game_api_support.h"
#include "game/script/game_script_api.h"
#include "game/script/speech_output.h"
#include "media/effect.h"
#include "rules/game_system.h"
#include "script/script_containers.h"

namespace game {

using namespace api;

namespace {

int slotArgument(const Interpreter& vm) { return vm.getTop() >= 1 ? argInt(vm, 0) : 0; }

// Reads argument 0 unconditionally, so callers check the argument count first. The index returned
// is within the list, which lets them use the record without a null check.
int flagIndex(Interpreter& vm) {
    const std::u16string key = vm.getString(0);
    const FlagDatabase& flags = FlagDatabase::getInstance();
    const int index = findIndexByNameOrId(flags, key, [](const FlagModel& flag, int language) -> decltype(auto) {
        return flag.getName(language);
    });
    if (index < 0 || index >= flags.size()) throwNotFound(key, " <- Coundn't find this flag.");
    return index;
}

// The events re-evaluate their conditions before the view is refreshed, so that the view follows
// their new state.
void refreshMap() {
    GameApiHost& host = gameApiHost();
    host.refreshMapEvents();
    host.refreshView();
}

// Compares addresses only and never reads through the pointer, so it may be asked about an effect
// that the frame loop has already deleted.
bool isListed(const Effect* effect) {
    for (const auto& listed : EffectList::getInstance().getEffects())
        if (listed.get() == effect) return true;
    return false;
}

// A fade or a shake with the arguments as ints, replacing one of its kind, waited for until the
// frame loop has deleted it.
void startEffect(Interpreter& vm, int kind) {
    std::vector<int> parameters;
    // All arguments are read before the first wait.
    for (int i = 0; i < vm.getTop(); ++i) parameters.push_back(argInt(vm, i));
    Effect* effect = (new Effect(kind, std::move(parameters)))->add();
    if (canWait(vm)) {
        // The effect belongs to the list from here on, and its pointer may dangle after any frame.
        // Being listed is therefore the only thing asked of it.
        while (isListed(effect)) {
            if (!yieldFrame(vm)) break;
        }
    }
    // Reached on every path. After a full run there is normally nothing left to remove, but a
    // stopped script or one that cannot wait would otherwise leave its effect in the list.
    removeEffect(kind);
}

int addWeatherEffect(Interpreter& vm, int kind) {
    EffectParameters parameters;
    if (vm.getTop() == 1) {
        const OperandData& value = vm.argument(0);
        // A single argument that is not a Dictionary, such as 0, switches the effect off, and the
        // script learns whether there was one to remove. Any other argument count goes on to
        // create the effect with no parameters.
        if (!value.isObject() || value.getClassName() != "Dictionary") {
            vm.setReturnValue(OperandData::boolean(removeEffect(kind)));
            return 0;
        }
        // Entries are passed on as text whatever their script type, so a number arrives as its
        // string form.
        for (const auto& [key, entry] : static_cast<Map<OperandData>*>(value.getInstance())->entries)
            parameters[key] = entry.toString();
        if (parameters.count(u"log")) FileLogger::getInstance().info(u"Called Effect.snowfall()");
    }
    // Must be asked before createEffect, which would make the answer depend on the new effect.
    // True means that none of this kind was running.
    vm.setReturnValue(OperandData::boolean(findEffect(kind) == nullptr));
    createEffect(kind, parameters);
    if (parameters.count(u"log")) FileLogger::getInstance().info(u"Added a snowfall effect");
    return 0;
}

}  // namespace

bool GameScriptApi::isLanguagePrimary() { return game::isLanguagePrimary(); }

void GameScriptApi::toggleLanguages() {
    LanguageSetting& language = LanguageSetting::getInstance();
    // Any language other than 0 switches back to 0. The tables and names below are reloaded only
    // after the change, because they follow the current language.
    language.setCurrentLanguage(language.getCurrentLanguage() == 0 ? 1 : 0);
    GameSystem::loadStringTables();
    showCharacterNamesInCurrentLanguage();
}

int GameScriptApi::save(Interpreter& vm) {
    GameApiHost& host = gameApiHost();
    const int slot = slotArgument(vm);
    // Without a save manager the host's save is not called and the script gets false.
    vm.setReturnValue(OperandData::boolean(host.hasSaveManager() && host.save(slot)));
    return 0;
}

int GameScriptApi::load(Interpreter& vm) {
    GameApiHost& host = gameApiHost();
    const int slot = slotArgument(vm);
    // As with saving, the manager is checked first, so a missing one gives false without an
    // attempt to load.
    vm.setReturnValue(OperandData::boolean(host.hasSaveManager() && host.load(slot)));
    return 0;
}

int GameScriptApi::resetFlags(Interpreter& vm) {
    const int n = vm.getTop();
    FlagDatabase& flags = FlagDatabase::getInstance();
    const int first = n >= 1 ? argInt(vm, 0) : 0;
    // The range is half-open and defaults to the whole list. Its end is taken from the list before
    // the reload, which may change the size.
    const int end = n >= 2 ? argInt(vm, 1) : flags.size();
    std::vector<FlagModel> kept;
    kept.reserve(static_cast<size_t>(flags.size()));
    // Full copies, not pointers, since the reload replaces the list's contents. They serve both to
    // undo a failed reload and to restore the flags outside the range.
    for (int i = 0; i < flags.size(); ++i) kept.push_back(*flags.get(i));
    GameDataIO& io = GameDataIO::getInstance();
    bool reloaded = false;
    // An archived list takes precedence over the separate file, which is looked for only when the
    // parser has no such element.
    if (const Element* archived = io.getParser().findElement(u"FlagList")) {
        reloaded = flags.readXml(archived, 0);
    } else if (io.findFile("FlagList.xml")) {
        reloaded = flags.load("FlagList.xml", 0) && !flags.isUnread();
    }
    if (!reloaded) {
        // A list that cannot be read again stays as it was.
        flags.clear();
        for (size_t i = 0; i < kept.size(); ++i)
            flags.insert(std::make_unique<FlagModel>(kept[i]), static_cast<int>(i));
        refreshMap();
        return 0;
    }
    // The whole list now holds its initial values, so those outside the range get their old ones
    // back by position. With five flags and arguments 1 and 3, flags 1 and 2 stay reset while 0, 3
    // and 4 are restored. Records beyond the old size keep what was loaded.
    for (int i = 0; i < flags.size() && i < static_cast<int>(kept.size()); ++i)
        if (i < first || i >= end) flags.get(i)->setValue(kept[static_cast<size_t>(i)].getValue());
    refreshMap();
    return 0;
}

int GameScriptApi::getFlag(Interpreter& vm) {
    if (vm.getTop() != 1) throwArgumentCount("GameSystem::getFlag");
    vm.setReturnValue(OperandData(FlagDatabase::getInstance().get(flagIndex(vm))->getValue()));
    return 0;
}

int GameScriptApi::setFlag(Interpreter& vm) {
    if (vm.getTop() != 2) throwArgumentCount("GameSystem::setFlag");
    const int index = flagIndex(vm);
    // The script receives what setValue returns, which need not be the number it passed.
    vm.setReturnValue(OperandData(FlagDatabase::getInstance().get(index)->setValue(argInt(vm, 1))));
    refreshMap();
    return 0;
}

int GameScriptApi::getMessage(Interpreter& vm) {
    vm.setReturnValue(OperandData(std::u16string_view()));
    if (vm.getTop() != 1) throwArgumentCount("GameSystem::getMessage");
    const std::u16string key = vm.getString(0);
    const MessageTable& table = MessageTable::getInstance();
    const int index = findRecord(table, key);
    if (index < 0 || index >= table.size()) throwNotFound(key, " <- Coundn't find this id.");
    const int language = LanguageSetting::getInstance().isSecondLanguage() ? 1 : 0;
    vm.setReturnValue(OperandData(std::u16string_view(table.get(index)->getMessage(language))));
    return 0;
}

int GameScriptApi::setRead(Interpreter& vm) {
    const int n = vm.getTop();
    // Without arguments the messages are marked unread.
    const bool read = n >= 1 && argInt(vm, 0) != 0;
    const std::u16string npc = n >= 2 ? vm.getString(1) : std::u16string();
    const std::u16string message = n >= 3 ? vm.getString(2) : std::u16string();
    // An Exception from the look-up is shown as a message and the script carries on; other
    // exception types pass through.
    try {
        setNpcMessagesRead(read, npc, message);
    } catch (const Exception& error) {
        showMessage(std::u16string_view(error.getMessage()));
    }
    return 0;
}

int GameScriptApi::speak(Interpreter& vm) {
    // The speech program is told through the engine's bridge (whose output the harnesses
    // report as the transcript's speech lines).
    sendTextToWav(u"Stop", u"");
    // The "Stop" above goes out first, so new speech replaces the old; a call without arguments
    // only silences it.
    if (vm.getTop() >= 1) sendTextToWav(u"Speak", vm.getString(0));
    return 0;
}

int GameScriptApi::fadeIn(Interpreter& vm) {
    startEffect(vm, Effect::FadeIn);
    return 0;
}

int GameScriptApi::fadeOut(Interpreter& vm) {
    startEffect(vm, Effect::FadeOut);
    return 0;
}

int GameScriptApi::shake(Interpreter& vm) {
    startEffect(vm, Effect::Shake);
    return 0;
}

int GameScriptApi::snowfall(Interpreter& vm) { return addWeatherEffect(vm, Effect::Snow); }

int GameScriptApi::cloud(Interpreter& vm) { return addWeatherEffect(vm, Effect::Clouds); }

}  // namespace game

#include "game/app/explore_script_functions.h"

#include <cstdio>
#include <memory>

#include "database/character.h"
#include "database/party.h"
#include "database/save_id_list.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "game/windows/facility_registry.h"
#include "game/windows/game_list.h"
#include "game/windows/play_events.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_types.h"
#include "map/map_lookup.h"
#include "script/script_library.h"
#include "foundation/text_conversion.h"
#include "game/app/delveran.h"
#include "game/app/player.h"
#include "game/app/save_manager.h"
#include "game/windows/scene.h"
#include "media/script_threads.h"
#include "script/class_registry.h"
#include "script/operand_data.h"
#include "script/sq_class_def.h"

namespace game::app {

namespace {

int answer(Interpreter& vm, int32_t value) {
    vm.pushInt(value);
    return 0;
}

int32_t slotArgument(Interpreter& vm) { return vm.getTop() >= 1 ? static_cast<int32_t>(vm.getInteger(0)) : 0; }

// Opens the facility registered under the name as the newest, focused window and keeps the
// calling script waiting, a frame at a time, until the window gives up its focus (or the script
// is asked to stop); then deletes it. A facility nobody registered answers at once.
template <const char16_t* kName>
int openFacility(Interpreter& vm) {
    GameWindow* window = createFacility(kName);
    if (!window) {
        logGameLine("WARN", std::u16string(kName) + u" is not available");
        return answer(vm, 0);
    }
    GameWindowContainer& container = GameWindowContainer::getInstance().getContainer();
    container.addComponent(window, 0);
    container.setFocusedComponent(window);
    while (!vm.isStopping() && !vm.isSynchronous() && window->isFocused()) vm.suspend();
    container.deleteComponent(window);
    return answer(vm, 0);
}

constexpr char16_t kTavern[] = u"Tavern";
constexpr char16_t kInn[] = u"Inn";
constexpr char16_t kTemple[] = u"Temple";
constexpr char16_t kShop[] = u"Shop";
constexpr char16_t kTrainingGrounds[] = u"TrainingGrounds";

// The class System of the script library with save and load answered here; every other member
// is the library's.
class SystemWithSave : public ClassInterface {
public:
    explicit SystemWithSave(ClassInterface& base) : ClassInterface(base.getName()), base(base) {}
    std::vector<std::string> getMemberNames(int kind) const override { return base.getMemberNames(kind); }
    bool isStatic(std::string_view member) const override { return base.isStatic(member); }
    bool hasMember(std::string_view member) const override { return base.hasMember(member); }
    bool call(Interpreter& vm, std::string_view member, OperandData& receiver) override {
        if (member == "save") {
            scriptSave(vm);
            return true;
        }
        if (member == "load") {
            scriptLoad(vm);
            return true;
        }
        return base.call(vm, member, receiver);
    }
    void* construct(Interpreter& vm) override { return base.construct(vm); }
    void destroy(void* instance) override { base.destroy(instance); }
    bool isKindOf(const ClassInterface* other) const override { return other == this || base.isKindOf(other); }

private:
    ClassInterface& base;
};

struct SceneManagerClass {};
struct PlayerClass {};

}  // namespace

int scriptGotoMaze(Interpreter& vm) {
    const MyrParty* party = getActiveParty();
    if (party && party->getMemberCount() > 0) requestScene(kSceneMaze);
    return answer(vm, 0);
}

namespace {

// "(%02d, %02d) %-18s" with the party's cell and its map's display name.
std::u16string partyLocationText(const MyrParty& party) {
    std::u16string name;
    std::u16string name2;
    readMapDisplayNames(party.getMapName(), name, name2);
    const std::u16string& shown = LanguageSetting::getInstance().isSecondLanguage() ? name2 : name;
    char cell[32];
    std::snprintf(cell, sizeof cell, "(%02d, %02d) ", int(party.getX()), int(party.getY()));
    std::u16string text = toWide(cell) + shown;
    if (shown.size() < 18) text.append(18 - shown.size(), u' ');
    return text;
}

void reportRows(GameTable& table) {
    if (!hasPlayEventSink()) return;
    std::u16string payload;
    for (int row = 0; row < table.getItemCount(); ++row) {
        if (row) payload += kPlayEntrySeparator;
        for (size_t column = 0; column < table.getColumns().size(); ++column) {
            if (column) payload += u'\t';
            payload += table.getCell(row, int(column));
        }
    }
    reportPlayEvent("list", payload);
}

}  // namespace

int scriptRestartAdventure(Interpreter& vm) {
    ClearSelection();
    auto* table = new GameTable();
    constexpr int kUnit = 10;
    const LayoutMetrics& metrics = layoutMetrics();
    const int unit = static_cast<int>(kUnit * metrics.uiScale);
    table->addColumn(StringTable::getInstance().get(u"ID"), 2 * unit);
    table->addColumn(StringTable::getInstance().get(u"Name"), 9 * unit);
    table->addColumn(StringTable::getInstance().get(u"Location"), 12 * unit);
    table->setBounds(0, unit / 2, metrics.screenWidth, metrics.screenHeight / 2);
    table->setVisible(true);
    MyrPartyList& parties = MyrPartyList::getInstance();
    for (int i = 0; i < parties.size(); ++i) {
        const MyrParty& party = *parties.get(i);
        if (!MyrCharacterList::getInstance().get(party.getCharacterId(0))) continue;
        const int row = table->getItemCount();
        table->addRow(toWide(std::to_string(party.getId())));
        table->setCell(party.getLeaderName(), row, 1);
        table->setCell(partyLocationText(party), row, 2);
    }
    GameWindowContainer& container = GameWindowContainer::getInstance().getContainer();
    container.addComponent(table, kGameTableId);
    container.setFocusedComponent(table);
    reportRows(*table);
    while (!vm.isStopping() && !vm.isSynchronous()) {
        if (scriptInputState().isButtonBTyped() || table->getItemCount() == 0) break;
        if (table->hasChoice()) {
            const int index = readSaturatedDecimal(table->getCell(table->getFocusedIndex(), 0));
            ClearSelection();
            if (MyrParty* party = parties.get(index)) {
                party->setActive(true);
                requestScene(kSceneMaze);
            }
            break;
        }
        vm.suspend();
    }
    container.deleteComponent(table);
    return answer(vm, 0);
}

int scriptCamp(Interpreter& vm) { return answer(vm, 0); }

int scriptGoForward(Interpreter& vm) {
    Player::getInstance().goForward();
    return answer(vm, 0);
}

int scriptStepBack(Interpreter& vm) {
    Player::getInstance().stepBack();
    return answer(vm, 0);
}

int scriptTurnLeft(Interpreter& vm) {
    Player::getInstance().turnLeft();
    return answer(vm, 0);
}

int scriptTurnRight(Interpreter& vm) {
    Player::getInstance().turnRight();
    return answer(vm, 0);
}

int scriptSetLocation(Interpreter& vm) {
    if (vm.getTop() < 3) return answer(vm, 0);
    const std::u16string map = vm.getString(0);
    const int x = static_cast<int>(vm.getInteger(1));
    const int y = static_cast<int>(vm.getInteger(2));
    const int direction = vm.getTop() >= 4 ? static_cast<int>(vm.getInteger(3)) : 0;
    return answer(vm, Player::getInstance().setLocation(map, x, y, direction) ? 1 : 0);
}

int scriptSave(Interpreter& vm) {
    SaveManager* manager = getSaveManager();
    return answer(vm, manager && manager->save(slotArgument(vm)) ? 1 : 0);
}

int scriptLoad(Interpreter& vm) {
    SaveManager* manager = getSaveManager();
    return answer(vm, manager && manager->load(slotArgument(vm)) ? 1 : 0);
}

void registerExploreScriptFunctions() {
    static SQClassDef<SceneManagerClass>* sceneManager = nullptr;
    static SQClassDef<PlayerClass>* player = nullptr;
    if (!sceneManager) {
        sceneManager = new SQClassDef<SceneManagerClass>("SceneManager");
        sceneManager->addVMStaticMethod(openFacility<kTavern>, "gotoTavern");
        sceneManager->addVMStaticMethod(openFacility<kInn>, "gotoInn");
        sceneManager->addVMStaticMethod(openFacility<kTemple>, "gotoTemple");
        sceneManager->addVMStaticMethod(openFacility<kShop>, "gotoShop");
        sceneManager->addVMStaticMethod(openFacility<kTrainingGrounds>, "gotoTrainingGrounds");
        sceneManager->addVMStaticMethod(scriptCamp, "camp");
        sceneManager->addVMStaticMethod(scriptGotoMaze, "gotoMaze");
        sceneManager->addVMStaticMethod(scriptRestartAdventure, "restartAdventure");
        player = new SQClassDef<PlayerClass>("Player");
        player->addVMStaticMethod(scriptGoForward, "goForward");
        player->addVMStaticMethod(scriptStepBack, "stepBack");
        player->addVMStaticMethod(scriptTurnLeft, "turnLeft");
        player->addVMStaticMethod(scriptTurnRight, "turnRight");
        player->addVMStaticMethod(scriptSetLocation, "setLocation");
    }
    registerScriptClass(sceneManager);
    if (!findScriptClass("Player")) registerScriptClass(player);
    registerGlobalFunction(openFacility<kTavern>, "gotoTavern");
    registerGlobalFunction(openFacility<kInn>, "gotoInn");
    registerGlobalFunction(openFacility<kTemple>, "gotoTemple");
    registerGlobalFunction(openFacility<kShop>, "gotoShop");
    registerGlobalFunction(openFacility<kTrainingGrounds>, "gotoTrainingGrounds");
    registerGlobalFunction(scriptGotoMaze, "gotoMaze");
    registerGlobalFunction(scriptRestartAdventure, "restartAdventure");
    if (ClassInterface* system = findScriptClass("System"); system && !dynamic_cast<SystemWithSave*>(system)) {
        static std::unique_ptr<SystemWithSave> wrapped;
        static ClassInterface* wrappedBase = nullptr;
        if (wrappedBase != system) {
            wrapped = std::make_unique<SystemWithSave>(*system);
            wrappedBase = system;
        }
        registerScriptClass(wrapped.get());
    }
}

}  // namespace game::app

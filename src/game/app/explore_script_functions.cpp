#include "game/app/explore_script_functions.h"

#include <memory>

#include "database/party.h"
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

// A facility that is not built yet answers at once.
template <const char16_t* kName>
int facilityNotAvailable(Interpreter& vm) {
    logGameLine("WARN", std::u16string(kName) + u" is not available");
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

int scriptRestartAdventure(Interpreter& vm) {
    // The table of waiting parties belongs to the town's windows; until it is built the first
    // party that stands in the dungeon resumes.
    MyrPartyList& parties = MyrPartyList::getInstance();
    ClearSelection();
    for (int i = 0; i < parties.size(); ++i) {
        MyrParty& party = *parties.get(i);
        if (party.getCharacterId(0) == -1 || party.getLocation().empty()) continue;
        party.setActive(true);
        requestScene(kSceneMaze);
        break;
    }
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
        sceneManager->addVMStaticMethod(facilityNotAvailable<kTavern>, "gotoTavern");
        sceneManager->addVMStaticMethod(facilityNotAvailable<kInn>, "gotoInn");
        sceneManager->addVMStaticMethod(facilityNotAvailable<kTemple>, "gotoTemple");
        sceneManager->addVMStaticMethod(facilityNotAvailable<kShop>, "gotoShop");
        sceneManager->addVMStaticMethod(facilityNotAvailable<kTrainingGrounds>, "gotoTrainingGrounds");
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
    registerGlobalFunction(facilityNotAvailable<kTavern>, "gotoTavern");
    registerGlobalFunction(facilityNotAvailable<kInn>, "gotoInn");
    registerGlobalFunction(facilityNotAvailable<kTemple>, "gotoTemple");
    registerGlobalFunction(facilityNotAvailable<kShop>, "gotoShop");
    registerGlobalFunction(facilityNotAvailable<kTrainingGrounds>, "gotoTrainingGrounds");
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

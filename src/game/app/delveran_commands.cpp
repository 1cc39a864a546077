// Delveran's accelerator commands: what the shortcut keys and the in-game system menu post;
// reloading the database.
#include "database/character.h"
#include "database/system_database.h"
#include "database/typing_word_list.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_parser.h"
#include "game/app/save_manager.h"
#include "game/menus/party_status_window.h"
#include "game/app/delveran.h"
#include "game/app/second_language.h"
#include "game/menus/menu_host.h"
#include "game/app/scenes.h"
#include "game/windows/game_window_container.h"
#include "media/script_threads.h"
#include "platform/notifier.h"

namespace game::app {

void Delveran::onAcceleratorCommand(int id) {
    if (id == MenuHost::kCommandSwitchLanguage) switchLanguage();
    if (id == MenuHost::kCommandReset && confirmReset()) loadGame();
}

bool Delveran::confirmReset() {
    // Reset throws away the play since the last save: the player says so first.
    return platform::notifier().askYesNo(toMultiByte(getGameTitle()),
                                         StringTable::getNarrow("Reload the last save? The play since then is lost."),
                                         platform::NotifyIcon::Question, true);
}

void Delveran::saveFromMenu() {
    SaveManager* saves = getSaveManager();
    // A failed save has told why already. The box is the game's, titled as its reset question is.
    if (saves && saves->save(0))
        platform::notifier().showMessage(toMultiByte(getGameTitle()), StringTable::getNarrow("The game was saved."),
                                         platform::NotifyIcon::None);
}

bool hasSecondLanguage(bool archiveMode) {
    if (!archiveMode) return true;
    const SystemDatabaseData* settings = SystemDatabase::getInstance().getSettings();
    return settings && settings->isSupportSecondLanguage();
}

void Delveran::switchLanguage() {
    if (!hasSecondLanguage(startupReport.archiveMode)) return;
    LanguageSetting& language = LanguageSetting::getInstance();
    const bool toSecond = !language.isSecondLanguageSupported() || language.getCurrentLanguage() != 1;
    language.setCurrentLanguage(toSecond ? 1 : 0);
    GameSystem::loadStringTables();
    showCharacterNamesInCurrentLanguage();
    refreshAllWindowTexts();
    // The title's menu is its script's, written in the language of the moment it was built:
    // the title starts again and builds it in the new one (it holds nothing to lose).
    if (sceneState().getCurrentSceneId() == kSceneTitle && sceneState().getPendingSceneId() == 0) {
        ScriptThreadList::getInstance().stopAll();
        requestScene(kSceneTitle);
    }
}

void Delveran::reloadDatabase() {
    GameSystem::Options options;
    options.iniPath = getIniPath();
    options.dataFolder = projectFolder / "Data";
    GameSystem::initialize(options);
    TypingWordFileList::getInstance().load("WordFileList.xml", 16);
    const auto* saves = dynamic_cast<GameSaveManager*>(getSaveManager());
    XMLParser parser;
    std::u16string reason;
    const GameSaveManager::FileState state =
        saves ? saves->readSaveFile(parser, reason) : GameSaveManager::FileState::Missing;
    if (state == GameSaveManager::FileState::Refused || state == GameSaveManager::FileState::Unreadable)
        logGameLine("WARN", u"The save Data/Save.xml is not read again: " + reason);
    if (state == GameSaveManager::FileState::Read) {
        Element& root = *parser.getRootElement();
        readItemStock(root);
        MyrCharacterList::getInstance().readXml(&root, 0);
        showCharacterNamesInCurrentLanguage();
        readFlags(root);
        readNpcMemos(root);
        readGameLog(root);
    }
    PartyStatusWindow::getInstance();
}

}  // namespace game::app

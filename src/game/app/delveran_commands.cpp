// Delveran's accelerator commands: what the shortcut keys and the in-game system menu post.
#include "database/system_database.h"
#include "foundation/language_setting.h"
#include "game/app/delveran.h"
#include "game/menus/menu_host.h"
#include "game/windows/game_window_container.h"

namespace game::app {

void Delveran::onAcceleratorCommand(int id) {
    if (id == MenuHost::kCommandSwitchLanguage) switchLanguage();
    if (id == MenuHost::kCommandReset) loadGame();
}

void Delveran::switchLanguage() {
    if (startupReport.archiveMode) {
        const SystemDatabaseData* settings = SystemDatabase::getInstance().getSettings();
        if (!settings || !settings->isSupportSecondLanguage()) return;
    }
    LanguageSetting& language = LanguageSetting::getInstance();
    const bool toSecond = !language.isSecondLanguageSupported() || language.getCurrentLanguage() != 1;
    language.setCurrentLanguage(toSecond ? 1 : 0);
    GameSystem::loadStringTables();
    refreshAllWindowTexts();
}

}  // namespace game::app

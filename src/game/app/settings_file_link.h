#pragma once
// The settings file beside the program lies in the game's folder, which anyone may have made (a
// game downloaded whole). A Game.ini there that is a symbolic link leading out of that folder
// (to a file of the player's) is neither read nor written through: the link itself is removed,
// so that the start-up writes the game's settings into a file of that name in the folder. A
// link that stays inside the folder is an author's arrangement and is followed.
#include <filesystem>
#include <optional>
#include <string>

namespace game::app {

struct SettingsLinkCheck {
    std::optional<std::string> message;  // what was found and done; nullopt for a plain file
    bool refused = false;                // the link could not be removed: the game must not start
};

SettingsLinkCheck dropSettingsLinkOutOfFolder(const std::filesystem::path& settings);

}  // namespace game::app

#pragma once
// Whether the game switches to and remembers its second language: always for loose project files
// (the editor's test play), and in an exported game only when its system record keeps one.

namespace game::app {

bool hasSecondLanguage(bool archiveMode);

}  // namespace game::app

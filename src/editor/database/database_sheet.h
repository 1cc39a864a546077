#pragma once
// The "Database" sheet (command 221): eleven tabs over the project's rule databases. Opening
// reloads the type lists, the ten rule lists and the party characters and writes nothing;
// pages are built when their tab is first shown; OK and Apply let every built page save (a
// failed save keeps the sheet open); Cancel and the close box reload what opening loaded, so
// memory equals the files again (Escape and the close box ask first while Apply is enabled).
// The tab in front at the last OK opens next time.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/dialog.h"

namespace editor {

// The tab keys in tab order: "Chars", "Skills", ... "ItemTables".
const std::vector<std::string>& databaseSheetKeys();
// The tab of a key; -1 for an unknown key.
int databaseSheetTab(std::string_view key);

// The types, the ten rule lists at the sheet's minimum counts and the characters
// (CharacterList.xml, else the characters of Save.xml, else none). Writes nothing.
void loadSheetDatabases();

// The tab the next opening shows first (0 when the editor starts).
int getDatabaseStartTab();
void setDatabaseStartTab(int tab);

// Makes the page of a tab.
using SheetPageFactory = std::function<std::unique_ptr<toolkit::Dialog>(int tab, const std::string& title)>;
// The page factory the sheet uses (tests replace it); the default makes the Action, Attributes
// and EnemyTables pages and a PendingSheetPage for each other tab.
SheetPageFactory& databaseSheetPageFactory();

// Loads, runs the sheet owned by owner from the start tab, reloads after a cancel, keeps the
// new start tab and calls afterClose once. True when it was closed with OK.
bool runDatabaseSheet(toolkit::HWND owner, const std::function<void()>& afterClose);

}  // namespace editor

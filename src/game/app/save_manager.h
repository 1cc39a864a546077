#pragma once
// The save of the whole adventure, "Data/Save.xml" (UTF-16LE with FF FE, CR LF): characters,
// parties, the automap, shop stock, flags, NPC memos, the item and enemy logs, the play time and
// the project version that wrote it. One manager for the program, reached through
// getSaveManager() (null until the start-up creates it). It also counts the play time: the clock
// runs in every scene but the title, whose arrival drops the time not saved.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/windows/game_window_container.h"

class Element;
class XMLParser;

namespace game::app {

class SaveManager : public NotifyListener {
public:
    // The scene machine's notification {scene, 0, id, 0}: the title stops the clock and drops
    // the time since the last load; any other scene starts it.
    void notify(void* source, int first, int sceneId, int third) override;
    ~SaveManager() override = default;
    virtual void reset() = 0;
    void registerListener();
    // The slot is accepted and ignored: there is one save file.
    virtual bool load(int slot) = 0;
    virtual bool save(int slot) = 0;

    // The play time in milliseconds (64-bit).
    int64_t getPlayTime();
    // Folds the clock's ticks into the total (every reading does; the frame calls it too, so no
    // difference spans the 32-bit tick's wrap).
    void tick();
    void setPlayTimeBase(int64_t value);
    int getTimerState() const { return timerState; }

protected:
    int64_t playTimeBase = 0;
    int64_t running = 0;  // time counted since the base was set
    uint32_t lastTick = 0;
    int timerState = 0;   // 0 never started, 1 running, 2 stopped
};

class GameSaveManager : public SaveManager {
public:
    GameSaveManager();

    void reset() override;
    bool load(int slot) override;
    bool save(int slot) override;

    // The file (default: the data folder's "Save.xml"). dkit's resave points it elsewhere.
    void setSavePath(std::filesystem::path path) { savePath = std::move(path); }
    const std::filesystem::path& getSavePath() const { return savePath; }
    // Whether the last load found a regular file that did not parse.
    bool lastLoadUnreadable() const { return unreadable; }
    // The upgrade report of the last load (empty when nothing changed).
    const std::u16string& getUpgradeReport() const { return upgradeReport; }
    // Whether the upgrade report may be shown in a box (once per run; dkit turns it off).
    void setShowUpgradeReport(bool value) { showUpgradeReport = value; }
    // What reading the save file found: a save, none (no file, or an empty one), a file the read
    // checks refuse (saveReadRefusal: a link out of the project, a folder, a device), or one that
    // does not parse or holds no save.
    enum class FileState { Read, Missing, Refused, Unreadable };
    // Parses the save file into `parser` after the read checks every reader of it goes through;
    // `reason` says why for Refused and Unreadable.
    FileState readSaveFile(XMLParser& parser, std::u16string& reason) const;
    // Writes the save text to a path (atomic); the reason on failure.
    std::optional<std::string> writeSave(const std::filesystem::path& path);
    // Applies a parsed save (steps after the parse of the load).
    void apply(Element& root);
    // The no-save path of the load.
    void applyNoSave();

private:
    // The end of every load: the automap records of vanished maps go, the player stands at
    // (0, 0) without a party, no party is active, and the membership is repaired.
    void finishLoad();

    std::filesystem::path savePath;
    bool unreadable = false;
    bool reportShown = false;
    bool showUpgradeReport = true;
    std::u16string upgradeReport;
};

// The program's save manager; null before the start-up creates it.
SaveManager* getSaveManager();
void setSaveManager(SaveManager* manager);

// The whole save text (declaration to "</Save>" CR LF) with that play time.
std::u16string buildSaveText(int64_t playTime);
// The project version: the first system record's version, empty without one.
std::u16string getVersionName();

// Section readers (false: the section is absent).
bool readItemStock(const Element& root);
bool readFlags(const Element& root);
bool readNpcMemos(const Element& root);
bool readGameLog(const Element& root);
void clearEnemyLog();
// The version upgrade of the parsed tree; the report (empty when nothing changed).
std::u16string runSaveDataUpgrade(const std::u16string& oldVersion, const std::u16string& newVersion, Element& root);
// Makes characters and parties agree; parties keep their list index as id.
void fixPartyMembership();

}  // namespace game::app

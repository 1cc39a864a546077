// The player's menus on their hot paths, on a generated world of 1,000 skills, 255 items and a
// party of six with 16 item slots each: the castable-spell walk, the typical attack count, one
// frame (update and paint) of the field magic window, the item window, the equipment window, the
// battle spell window and the status sheet at two screen sizes, and the automap's picture and
// frame. Offscreen, real fonts. Prints figure, target and ratio; exits 1 when a figure misses.
#include <cstdio>
#include <memory>
#include <string>

#include "database/character.h"
#include "database/class_database.h"
#include "database/item_database.h"
#include "database/map_history.h"
#include "database/party.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/system_database.h"
#include "database/type_databases.h"
#include "game/menus/equipment_window.h"
#include "game/menus/field_magic_window.h"
#include "game/menus/item_window.h"
#include "game/menus/magic_menus.h"
#include "game/menus/magic_window.h"
#include "game/menus/map_history_pane.h"
#include "game/menus/menu_windows.h"
#include "game/menus/party_status_window.h"
#include "game/menus/player_status_window.h"
#include "game/menus/status_views.h"
#include "game/windows/game_window_container.h"
#include "game/windows/layout_metrics.h"
#include "game/windows/window_settings.h"
#include "map/myr_map.h"
#include "media/graphics.h"
#include "figure_report.h"
#include "median_time.h"

#include <QGuiApplication>

namespace {

// Fills the singleton databases from XML text assembled in memory, then times menu code against
// them and hands each median to reportFigure. The lists are global and shared, so the world has to
// be built before a window, a spell walk or member() touches them. windowFrames() installs global
// window settings for one screen size and runs the windows one after another under them; automap()
// works on its own floor and exploration record. The collected figures decide the exit code.
std::string n(int value) { return std::to_string(value); }

// Spell types Mag and Pri; 1,000 priest and mage skills of ranks 1..7; 255 items of every kind;
// six members of both classes who learned every skill and carry 16 items each.
void makeWorld() {
    fillListFromXml<SystemDatabase>("<System><data itemLimit=\"16\"/></System>");
    fillListFromXml<SpellTypeDatabase>("<SpellTypes><data id=\"1\" shortName=\"Mag\"/><data id=\"2\" shortName=\"Pri\"/></SpellTypes>");
    fillListFromXml<WeaponTypeDatabase>("<WeaponTypes><data id=\"1\" name=\"Sword\" equippableClasses=\"0,1\"/></WeaponTypes>");
    fillListFromXml<MyrCharClassList>("<Classes><data id=\"0\" name=\"Fighter\" shortName=\"F\" baseAbility=\"1,0,0,0,0,0\"/>"
                                      "<data id=\"1\" name=\"Priest\" shortName=\"P\" abilityFlags=\"1\"/></Classes>");
    fillListFromXml<StateDatabase>("<States><data name=\"Dead\" deathState=\"1\"/><data name=\"Poison\"/></States>");
    // Attributes cycle with the id so that neighbouring skills differ: skill 9 gets type 3, rank
    // 3, range 4 and usablePlace 0.
    std::string skills = "<Skills>";
    for (int i = 0; i < 1000; ++i)
        skills += "<data id=\"" + n(i) + "\" name=\"Spell " + n(i) + "\" type=\"" + n(2 + i % 2) + "\" rank=\"" + n(1 + i % 7) +
                  "\" mpCost=\"1\" range=\"" + n(3 + i % 4) + "\" abilityIndex=\"7\" effectValueDice=\"1,6,2\" usablePlace=\"" +
                  n(i % 3) + "\"/>";
    fillListFromXml<SkillDatabase>(skills + "</Skills>");
    // The same cycling for items: item 13 gets type 5 and ac 1, and since 13 % 7 is 6 it is one of
    // those with skillOnUse set to 1.
    std::string items = "<Items>";
    for (int i = 0; i < 255; ++i)
        items += "<data id=\"" + n(i) + "\" name=\"Item " + n(i) + "\" type=\"" + n(i % 8) + "\" subtype=\"1\" ac=\"" + n(i % 4) +
                 "\" damageDice=\"2,4,1\" equipmentFlags=\"3\" skillOnUse=\"" + n(i % 7 == 6 ? 1 : 0) + "\" description=\"Item " +
                 n(i) + " of the bench.\"/>";
    fillListFromXml<MyrItemList>(items + "</Items>");
    // Each -1 has all bits set; 32 words of 32 bits make 1,024 bits, enough for skill ids 0 to
    // 999.
    std::string learned;
    for (int i = 0; i < 32; ++i) learned += (i ? "," : "") + std::string("-1");
    std::string characters = "<CharacterList>";
    for (int c = 0; c < 6; ++c) {
        std::string ids, states;
        for (int s = 0; s < 16; ++s) {
            // Ids run on from member to member: member 0 carries 1 to 16, member 5 carries 81 to
            // 96. No two slots share an item, item 0 is left out, and the modulus does not wrap
            // with only 96 slots.
            ids += (s ? "," : "") + n(1 + (c * 16 + s) % 254);
            states += (s ? "," : "") + std::string(s == 0 ? "128" : "0");
        }
        // The class alternates with c, so members 1, 3 and 5 are priests. No id is written; the
        // party's characterIDs and member() refer to these characters as 0 to 5.
        characters += "<Character name=\"C" + n(c) + "\" class=\"" + n(c % 2) + "\" level=\"20\" HP=\"50\" maxHP=\"90\" "
                      "mageMP=\"0,9,9,9,9,9,9,9\" mageMaxMP=\"0,9,9,9,9,9,9,9\" priestMP=\"0,9,9,9,9,9,9,9\" "
                      "priestMaxMP=\"0,9,9,9,9,9,9,9\" skillID=\"" + learned + "\" itemID=\"" + ids + "\" itemState=\"" + states +
                      "\" party=\"0\"/>";
    }
    fillListFromXml<MyrCharacterList>(characters + "</CharacterList>");
    fillListFromXml<MyrPartyList>("<PartyList><Party id=\"0\" active=\"1\" location=\"Bench.map\" x=\"30\" y=\"30\" direction=\"1\" "
                                  "characterIDs=\"0,1,2,3,4,5\"/></PartyList>");
}

// Dereferences the lookup without a check, so call it only after makeWorld() and with 0 to 5.
MyrCharacter& member(int i) { return *MyrCharacterList::getInstance().getById(i); }

// One frame of a window: its update, then a paint of the whole tree into the screen.
template <class Window>
void frame(const char* label, Window& window, int width, int height, double targetMs) {
    // The screen is created once outside the timed call, so its allocation is not measured;
    // clearing it is part of each frame.
    Graphics screen(width, height);
    const double us = medianMicroseconds(200, [&] {
        window.update();
        screen.clear();
        window.paint(screen);
    });
    // The median comes in microseconds while the target is in milliseconds, hence the division.
    reportFigure(label, us / 1000.0, targetMs, "ms");
}

// The settings must be in place before a window is constructed here, because they carry the layout
// being measured. Each window has its own block, so it is destroyed before the next one is built.
void windowFrames(const char* size, float scale, double aspect, double targetMs) {
    auto settings = std::make_shared<game::SettableWindowSettings>();
    settings->layout = game::computeLayoutMetrics(scale, aspect);
    game::setWindowSettings(settings);
    const int width = settings->layout.screenWidth, height = settings->layout.screenHeight;
    // The size goes into each label, as in "status sheet, 640x480", to keep the figures of the two
    // calls apart.
    const std::string suffix = std::string(", ") + size;
    {
        game::FieldMagicWindow window;
        window.setFocused(true);
        // One update runs untimed, so the work of the very first one is in none of the samples.
        window.update();
        // The temporary string behind c_str() lives until the end of this statement, which covers
        // the whole frame() call.
        frame(("field magic window" + suffix).c_str(), window, width, height, targetMs);
    }
    {
        game::ItemWindow window;
        window.setParty(getActiveParty());
        window.setListMode(1);
        window.setCharacter(&member(0));
        window.setFocused(true);
        frame(("item window, 16 items" + suffix).c_str(), window, width, height, targetMs);
    }
    {
        game::EquipmentWindow window;
        window.setCharacter(&member(0));
        window.setFocused(true);
        frame(("equipment window, both views" + suffix).c_str(), window, width, height, targetMs);
    }
    {
        game::MagicWindow window;
        // Member 1 is a priest. The window and its table are given the same caster separately, so
        // change both together.
        window.caster = &member(1);
        window.table->setCharacter(&member(1));
        window.setParty(getActiveParty());
        window.mode = 0;
        window.table->placeCursorOnFirstPoints();
        window.partyWindow->setParty(getActiveParty());
        window.setFocused(true);
        frame(("battle spell window, phase 0" + suffix).c_str(), window, width, height, targetMs);
    }
    {
        game::PlayerStatusWindow window(0, getActiveParty());
        window.setCharacter(&member(1));
        window.setFocused(true);
        frame(("status sheet" + suffix).c_str(), window, width, height, targetMs);
    }
    // Runs after the blocks above have destroyed their windows, so the next screen size starts
    // with a reset container.
    game::GameWindowContainer::reset();
}

// A 60 x 60 floor with walls on every fourth side, all explored.
class BenchFloor : public MyrMap {
public:
    // Ignores the name and builds the floor in code, so no map file is needed. A quarter of the
    // 3,600 cells get a wall, with value 1 for even x and 2 for odd x: cell (0, 0) gets 1, cell
    // (1, 3) gets 2.
    void load(const std::string&) override {
        clear();
        setWidth(60);
        setHeight(60);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if ((x + y) % 4 == 0) setWall(WallWall, 1 + (x % 2), x, y);
    }
};

void automap() {
    // The record uses the same map name as the party's location and the same 60 x 60 size as
    // BenchFloor; keep them in step.
    MapHistory& record = MapHistoryList::getInstance().enter(u"Bench.map", 60, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) record.mark(x, y, 1);
    game::MapHistoryPane pane(0, std::make_unique<BenchFloor>());
    pane.setScale(8);  // the 40 x 40 view
    // Calling drawMap() directly redraws the picture for every sample; the next figure times the
    // ordinary update and paint instead.
    reportFigure("automap picture, 40x40 of 60x60", medianMicroseconds(50, [&] { pane.drawMap(); }) / 1000.0, 5.0, "ms");
    Graphics screen(640, 480);
    reportFigure("automap frame (copy and overlays)", medianMicroseconds(200, [&] {
                     pane.update();
                     pane.paint(screen);
                 }) / 1000.0,
                 1.0, "ms");
    MapHistoryList::getInstance().clear();
}

}  // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin when the application object is constructed, so this must be
    // set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    makeWorld();
    game::installMenuWindows();
    game::PartyStatusWindow::getInstance().setParty(getActiveParty());
    const MyrParty& party = *getActiveParty();
    // This figure and the next stay in microseconds, so unlike the frames they are not divided by
    // 1,000.
    reportFigure("collectCastableSpells, 6 members, 1,000 skills",
                 medianMicroseconds(200, [&] { (void)game::collectCastableSpells(party, 1); }), 100.0, "us");
    reportFigure("getTypicalAttackCount", medianMicroseconds(200, [&] { (void)game::getTypicalAttackCount(member(0)); }), 200.0, "us");
    windowFrames("640x480", 2.0f, 4.0 / 3.0, 2.0);
    // 1280x720 has three times the pixels of 640x480 (921,600 against 307,200) but is allowed only
    // twice the time.
    windowFrames("1280x720", 3.0f, 16.0 / 9.0, 4.0);
    // Drops the settings of the last screen size, so the automap is not measured under them.
    game::setWindowSettings(nullptr);
    automap();
    game::GameWindowContainer::reset();
    return figureStatus();
}

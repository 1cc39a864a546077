#pragma once
// NovelWindow: plays a novel script (messages, menus, labels and jumps, music and sounds,
// embedded scripts, each maybe guarded by a cond formula) on the whole game screen, one
// top-level tag after the other, waiting where a message, a menu, a script or a synced sound
// needs time. It records the messages shown and the menu choices made, and rebuilds the text of
// a played scene from such a record (the NPC memo).
//
// A frame runs at most kMaxStepsPerFrame tags: a jump cycle without a waiting tag ends the scene
// with a box instead of freezing the game, and getLog stops where its walk comes round again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/windows/game_cursor.h"
#include "game/windows/game_window.h"
#include "game/windows/novel_script_parser.h"

class Element;
class Script;

namespace game {

class MenuWindow;
class NPCMessageWindow;

// A length attribute: the leading decimal number; "em" multiplies it by the font size, "%" takes
// that share of the reference; any other unit, or none, keeps the number. A number not above 0
// is used as it is. The result is truncated (and held within the int range).
int parseLength(std::u16string_view text, int reference);

class NovelWindow : public GameWindow {
public:
    // One entry of the record: a message shown (kind 0, choice 0) or a menu choice (kind 1),
    // with the index of its element among the scene's tags.
    struct Choice {
        int kind = 0;
        int choice = 0;
        int element = 0;
        bool operator==(const Choice&) const = default;
    };

    // Starts the text of a script tag; answers the script when it waits (it is then listed in
    // ScriptThreadList), null when it ended at once or did not compile.
    using ScriptStarter = std::function<std::shared_ptr<Script>(const std::u16string&)>;

    static constexpr int kStateMessage = 0;
    static constexpr int kStateMenu = 1;
    static constexpr int kStateRunning = 2;
    static constexpr int kStateScript = 4;
    static constexpr int kMessageWindowId = 2000;
    static constexpr int kMenuId = 1000;
    static constexpr int kMaxStepsPerFrame = 10000;
    // How long a synced sound effect may hold the scene.
    static constexpr uint32_t kSyncSoundLimitMs = 3000;

    NovelWindow();
    ~NovelWindow() override;

    void update() override;
    void refreshTexts() override;

    // Resets the window and reads the scene; false when the text does not parse (the parser
    // has reported why; the window then closes at its first update).
    bool setScript(const std::u16string& text);
    // Deletes the message window and the menu, empties the tags and the record; running.
    void reset();
    // The scene's text along the choice record (conditions are not evaluated).
    std::u16string getLog();

    const std::vector<Choice>& getChoiceRecord() const { return choices; }
    void setChoiceRecord(std::vector<Choice> record) { choices = std::move(record); }
    // "KIND:CHOICE:ELEMENT" entries joined by ","; "-" for an empty record.
    static std::u16string formatChoiceRecord(const std::vector<Choice>& record);

    int getState() const { return state; }
    int getCurrentIndex() const { return currentIndex; }
    int getElementCount() const { return static_cast<int>(elements.size()); }
    // Null before the first msg or menu tag made it.
    NPCMessageWindow* findMessageWindow() const;
    MenuWindow* findMenu() const;
    // Replaces startScript for script tags (tests, fuzzing); null restores it.
    void setScriptStarter(ScriptStarter starter);

    // The minimum line count of the message window it makes.
    int messageLines = 6;

private:
    using Handler = void (NovelWindow::*)(Element&);

    // One tag; false ends the scene.
    bool step();
    // Ends the scene: the window gives up its focus.
    void close();
    void recordChoice(int choice);
    GameWindow* findChild(int typeId) const;
    // The localized attribute (name, name2) with "@message/" and "@string/" resolved.
    static std::u16string localizedText(const Element& element, std::u16string_view name, std::u16string_view name2);
    // The element's localized text and text2 looked up in the string table and translated.
    static std::u16string itemText(const Element& item);
    static void applyElementBounds(GameWindow& window, const Element& element);
    // The index of the label a goto or menu item jumps to; throws when none matches.
    int findLabel(const Element& jump) const;
    bool conditionHolds(const Element& element) const;
    // Whether the sound of a synced playse still holds the scene (and for how long it may).
    bool waitingForSound();

    void tagGoto(Element& element);
    void tagMenu(Element& element);
    void tagMsg(Element& element);
    void tagPlayBgm(Element& element);
    void tagPlayBgs(Element& element);
    void tagPlaySe(Element& element);
    void tagStopBgm(Element& element);
    void tagStopBgs(Element& element);
    void tagStopSe(Element& element);
    void tagScript(Element& element);
    void tagNothing(Element&) {}
    static Handler findHandler(const std::u16string& name);

    int state = kStateRunning;
    std::shared_ptr<Script> scriptThread;
    NovelScriptParser parser;
    std::vector<Element*> elements;
    int currentIndex = -1;
    AnimationCursor waitCursor;
    std::vector<Choice> choices;
    ScriptStarter starter;
    bool soundWait = false;
    uint32_t soundWaitStart = 0;
};

}  // namespace game

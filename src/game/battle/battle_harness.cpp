/*
 * Plays one battle from a list of key tokens and returns a transcript of what happened.
 * runBattleHarness swaps the process-wide services for its own (settings, clock, audio, field,
 * keys), opens the battle and steps it frame by frame. Each frame presses the key picked in the
 * one before, updates the windows and scripts, reports newly shown messages and menus, and picks
 * the next key if the game is waiting for input. The events reach TranscriptSink, and Installed
 * puts the services back at the end.
 */
#include "game/battle/battle_harness.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>

#include "database/party.h"
#include "foundation/text_conversion.h"
#include "game/battle/battle_entry.h"
#include "game/battle/battle_window.h"
#include "game/menus/field_services.h"
#include "game/menus/party_status_window.h"
#include "game/windows/game_audio.h"
#include "game/windows/game_grid_view.h"
#include "game/windows/game_list.h"
#include "game/windows/game_window_container.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/play_events.h"
#include "game/windows/text_measurer.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_style.h"
#include "media/bitmap.h"
#include "media/graphics.h"
#include "media/script_threads.h"
#include "platform/clock.h"
#include "script/key_state_table.h"
#include "script/script_library.h"

namespace game {

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr int kVkControl = 17;
constexpr int kGridSide = 20;

// The party on a plain grid: stepping back goes to the previous cell, a teleport to the next
// cell of a 20 x 20 grid in row-major order.
class HarnessField : public DefaultFieldServices {
public:
    int getX() override { return x; }
    int getY() override { return y; }
    int getFacing() override { return 1; }
    int getMazeLevel() override { return level; }
    // `from` is not changed by a move, so stepping back twice ends in the same cell; without it
    // nothing happens.
    void stepBack() override {
        if (from) moveTo(from->first, from->second);
    }
    void teleportRandomly() override {
        // From x 19, y 0 the next index is 20, which is x 0, y 1; the last cell wraps round to 0,
        // 0.
        const int next = (y * kGridSide + x + 1) % (kGridSide * kGridSide);
        moveTo(next % kGridSide, next / kGridSide);
    }
    int getPendingEvent() override { return pending; }
    void setPendingEvent(int kind) override { pending = kind; }
    void clearRoomEncounter() override {}
    void removeAreaAt(int, int) override {}
    void refreshView() override {}

    // Writes the position to the active party as well, so that the party and the x and y returned
    // by the run agree after a move.
    void moveTo(int newX, int newY) {
        x = newX;
        y = newY;
        if (MyrParty* party = getActiveParty()) party->setPosition(x, y);
    }

    int x = 0;
    int y = 0;
    int level = 1;
    int pending = 0;
    std::optional<std::pair<int, int>> from;
};

// Turns each event into one line, "frame word payload". The loop sets the frame number, so events
// from openBattle, which runs before the first frame, carry 0. The mutex guards the list while
// events are added.
class TranscriptSink : public PlayEventSink {
public:
    void onPlayEvent(std::string_view word, std::u16string_view payload) override {
        std::lock_guard lock(mutex);
        std::string line = std::to_string(frame) + " " + std::string(word);
        if (!payload.empty()) line += " " + escapePlayPayload(payload, hasPlayEntries(word));
        lines.push_back(std::move(line));
    }
    std::mutex mutex;
    int frame = 0;
    std::vector<std::string> lines;
};

// These are the windows that take keys themselves; innermostFocused stops at the first one it
// meets, even if it has focused children.
bool isInputWindow(GameWindow* window) {
    return dynamic_cast<MenuWindow*>(window) || dynamic_cast<GameList*>(window) || dynamic_cast<MessageWindow*>(window) ||
           dynamic_cast<GameGridView*>(window);
}

// The innermost focused window below the root; menus, lists, grids and messages end the walk.
// The spell and item windows choose a target in the battle's enemy table or party window,
// which they focus beside themselves: a focused one of those stands for the walk's end.
GameWindow* innermostFocused(GameWindow& root) {
    GameWindow* window = &root;
    BattleWindow* battle = nullptr;
    for (;;) {
        if (isInputWindow(window)) return window;
        GameWindow* next = nullptr;
        // A battle keeps the windows it opens in a separate child container, so the walk continues
        // there instead of in the battle's own focused child.
        if (auto* found = dynamic_cast<BattleWindow*>(window)) {
            battle = found;
            next = battle->getChildContainer().getFocusedComponent();
        } else {
            next = window->getFocusedComponent();
        }
        if (!next) break;
        window = next;
    }
    // Tried after the walk has found no input window, so an open menu or list in the child
    // container goes first.
    if (battle && battle->getEnemyTable().isFocused()) return &battle->getEnemyTable();
    if (battle && battle->getPartyStatus().isFocused()) return &battle->getPartyStatus();
    return window;
}

std::u16string pageText(MessageWindow& message) {
    MessagePage* page = message.document.getCurrentPage();
    if (!page) return {};
    // Trailing line breaks are cut, so a page of nothing else counts as empty and is not reported.
    std::u16string text = page->text;
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
    return text;
}

// Every visible message window below the window with a page not yet read, in painting order
// (the battle's own children before its child container), hidden subtrees left out.
void collectShownMessages(GameWindow& window, std::vector<MessageWindow*>& out) {
    if (!window.isVisible()) return;
    if (auto* message = dynamic_cast<MessageWindow*>(&window)) {
        // A finished message is left out although its window may still be visible.
        if (!message->document.isFinished()) out.push_back(message);
        return;
    }
    for (GameWindow* child : window.getComponents())
        if (child) collectShownMessages(*child, out);
    if (auto* battle = dynamic_cast<BattleWindow*>(&window)) collectShownMessages(battle->getChildContainer(), out);
}

std::vector<std::u16string> menuItems(MenuWindow& menu) {
    std::vector<std::u16string> items;
    for (GameWindow* item : menu.getComponents()) items.push_back(item->getText());
    return items;
}

std::u16string joined(const std::vector<std::u16string>& items) {
    std::u16string text;
    for (size_t i = 0; i < items.size(); ++i) text += (i ? std::u16string(1, kPlayEntrySeparator) : u"") + items[i];
    return text;
}

// Everything the run replaces, put back when it ends.
struct Installed {
    std::shared_ptr<WindowSettings> settings;
    std::shared_ptr<TextMeasurer> measurer;
    std::shared_ptr<platform::Clock> clock;
    std::shared_ptr<GameAudio> audio;
    std::shared_ptr<FieldServices> field;
    int style = 0;
    // The two sinks and the script input go back to none; the other services get back the values
    // saved when the run replaced them.
    ~Installed() {
        setPlayEventSink(nullptr);
        setTraceSink(nullptr);
        setScriptInputState(nullptr);
        setWindowSettings(settings);
        setTextMeasurer(measurer);
        platform::setCurrentClock(clock);
        setGameAudio(audio);
        setFieldServices(field);
        GameWindowStyle::getInstance().setBattleStyle(style);
    }
};

}  // namespace

// Gives the key's code, with kHarnessCtrl added for a "Ctrl+" prefix, or nullopt for an unknown
// name. "Ctrl+D" gives 68 plus the flag and "F12" gives 0x70 + 11 = 123. Names are case-sensitive,
// so "d" is unknown.
std::optional<int> harnessKeyCode(std::string_view name) {
    int flags = 0;
    if (name.starts_with("Ctrl+")) {
        flags = kHarnessCtrl;
        name.remove_prefix(5);
    }
    static const std::pair<std::string_view, int> kNamed[] = {
        {"Return", 13}, {"Escape", 27}, {"Space", 32}, {"Left", 37}, {"Up", 38}, {"Right", 39}, {"Down", 40}};
    for (const auto& [text, code] : kNamed)
        if (name == text) return code | flags;
    // Virtual-key codes of capital letters and digits equal their ASCII codes, so the character
    // itself is the result. A lone "F" is taken here as the letter, before the function keys are
    // tried.
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) return name[0] | flags;
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            n = n * 10 + (c - '0');
        }
        // "F0" and "F13" have the right form but fall outside 1 to 12 and end as unknown.
        if (n >= 1 && n <= 12) return (0x70 + n - 1) | flags;
    }
    return std::nullopt;
}

BattleHarnessRun runBattleHarness(const BattleHarnessOptions& options) {
    // Declared first and so destroyed last: the services are put back after the other locals of
    // the run are gone.
    Installed installed;
    installed.style = GameWindowStyle::getInstance().getBattleStyle();
    auto settings = std::make_shared<SettableWindowSettings>();
    settings->layout = computeLayoutMetrics(options.scale, options.aspect);
    installed.settings = setWindowSettings(settings);
    installed.measurer = setTextMeasurer(options.fixedMeasure > 0 ? std::make_shared<FixedWidthMeasurer>(options.fixedMeasure) : nullptr);
    // This clock moves on by kFrameMs per frame in the loop below, so the time read from it does
    // not depend on how fast the run goes.
    auto clock = std::make_shared<platform::FakeClock>(1000);
    installed.clock = platform::setCurrentClock(clock);
    installed.audio = setGameAudio(std::make_shared<SilentGameAudio>());
    auto field = std::make_shared<HarnessField>();
    if (options.at) {
        // Sets the fields directly instead of through moveTo, so the party's own position is
        // untouched until the battle moves it.
        field->x = options.at->first;
        field->y = options.at->second;
    } else if (const MyrParty* party = getActiveParty()) {
        field->x = party->getX();
        field->y = party->getY();
    }
    field->from = options.from;
    field->level = options.level;
    installed.field = setFieldServices(field);
    auto keys = std::make_shared<KeyStateTable>();
    // The same codes that harnessKeyCode gives for the tokens "X" and "Z", so a token can press an
    // action key.
    keys->setActionKey(ScriptInputState::kActionB, 'X');
    keys->setActionKey(ScriptInputState::kActionA, 'Z');
    setScriptInputState(keys);
    GameWindowStyle::getInstance().setBattleStyle(options.style);
    TranscriptSink sink;
    setPlayEventSink(&sink);
    // Script traces go through the play events and so appear in the transcript in order with the
    // rest.
    setTraceSink([](std::u16string_view text) { reportPlayEvent("trace", text); });
    refreshWindowSkin();

    BattleHarnessRun run;
    const LayoutMetrics& m = settings->layout;
    Graphics screen(m.screenWidth, m.screenHeight);
    GameWindowContainer& root = GameWindowContainer::getInstance().getContainer();
    root.setBounds(0, 0, m.screenWidth, m.screenHeight);
    // Opened after the services and the sink are in place, so the window is built with the run's
    // layout and its first events are recorded.
    BattleWindow* window = openBattle(options.enemyId, options.escapeAllowed);

    // Index of the first token not yet used up; it stays put while a "=" token is still being
    // worked on.
    size_t nextToken = 0;
    std::vector<int> pressed;
    // Set at the end of one frame and pressed at the start of the next.
    std::optional<int> pendingKey;
    std::string pendingName;
    // The pages printed last, per shown message window: a page stays printed while its window
    // shows it (a key's frame forgets nothing).
    struct ShownPage {
        std::u16string text;
        int index = -1;
    };
    std::map<const MessageWindow*, ShownPage> shownPages;
    const MenuWindow* shownMenu = nullptr;
    std::u16string shownMenuItems;

    for (int frame = 1; frame <= options.maxFrames; ++frame) {
        sink.frame = frame;
        keys->beginFrame();
        // Keys from the last frame are let go before a new one goes down, so each press lasts one
        // frame.
        for (int vk : pressed) keys->release(vk);
        pressed.clear();
        clock->advance(kFrameMs);
        // Kept apart because pendingKey is cleared below, while the rest of the frame still has to
        // know that a key went down.
        const bool pressing = pendingKey.has_value();
        if (pendingKey) {
            // Ctrl goes down before the key it modifies, and both are noted for release in the
            // next frame.
            if ((*pendingKey & kHarnessCtrl) != 0) {
                keys->press(kVkControl);
                pressed.push_back(kVkControl);
            }
            const int vk = *pendingKey & 0xFFFF;
            keys->press(vk);
            pressed.push_back(vk);
            reportPlayEvent("key", toWide(pendingName));
            pendingKey.reset();
        }
        root.updateFocusedComponent();
        ScriptThreadList::getInstance().step();
        // The shots further down copy this screen, so they show the windows when painting is
        // switched on.
        if (options.paint) {
            screen.clear();
            root.paint(screen);
        }
        if (options.afterFrame) options.afterFrame(frame, *window, screen);

        GameWindow* inner = innermostFocused(root);
        auto* message = dynamic_cast<MessageWindow*>(inner);
        auto* menu = dynamic_cast<MenuWindow*>(inner);
        // A hidden menu that still has the focus is neither reported nor given keys.
        if (menu && !menu->isVisible()) menu = nullptr;
        // Every page the screen shows, focused or not, in painting order.
        std::vector<MessageWindow*> messages;
        collectShownMessages(root, messages);
        std::map<const MessageWindow*, ShownPage> nowShown;
        for (MessageWindow* shown : messages) {
            ShownPage page{pageText(*shown), shown->document.pageIndex};
            const auto before = shownPages.find(shown);
            // The index is compared too, so two successive pages with the same text are both
            // reported.
            const bool told = before != shownPages.end() && before->second.text == page.text && before->second.index == page.index;
            if (!told && !page.text.empty()) reportPlayEvent("message", page.text);
            nowShown[shown] = std::move(page);
        }
        // A frame without a key replaces the list, so a page that vanished is told again when it
        // returns. A key's frame just adds to it: a message that disappears for that one frame and
        // comes back in the next is not told twice.
        if (!pressing) {
            shownPages = std::move(nowShown);
        } else {
            for (auto& [shown, page] : nowShown) shownPages[shown] = std::move(page);
        }
        if (menu) {
            const std::u16string items = joined(menuItems(*menu));
            // Told when another menu has the focus or its items changed; moving the cursor within
            // the same menu reports nothing.
            if ((menu != shownMenu || items != shownMenuItems) && menu->getItemCount() > 0) {
                // A question attached to the menu is told with it unless it was told as shown.
                auto* attached = dynamic_cast<MessageWindow*>(menu->getAttachedWindow());
                if (attached && std::find(messages.begin(), messages.end(), attached) == messages.end())
                    reportPlayEvent("message", pageText(*attached));
                reportPlayEvent("menu", items);
            }
            shownMenu = menu;
            shownMenuItems = items;
        } else if (!pressing) {
            // Forgetting the menu lets the same one be reported again when it reopens. After a
            // key's frame it is kept, so a menu gone for that frame alone is not repeated.
            shownMenu = nullptr;
        }

        // A frame can have several shots. One that cannot be saved is noted in failedShots and the
        // run goes on.
        const auto shots = options.shots.equal_range(frame);
        for (auto it = shots.first; it != shots.second; ++it) {
            Image copy(screen.getImage());
            copy.getBitmap().forceOpaque();
            if (!copy.saveAs(toWide(it->second))) run.failedShots.push_back(it->second);
        }
        // Checked after the shots, so the frame in which the battle closes can still be captured.
        if (window->isClosed()) {
            run.closed = true;
            break;
        }

        // No key is picked while the enemies move or in a frame that pressed one. A key picked in
        // frame 10 goes down in frame 11, and frame 12 is the earliest to pick the next.
        const bool waiting = !window->getEnemyParty().isMoving() && !pressing &&
                             ((message && !message->document.isFinished()) || menu || dynamic_cast<GameList*>(inner) ||
                              dynamic_cast<GameGridView*>(inner));
        if (!waiting) continue;
        std::string name;
        if (nextToken < options.tokens.size()) {
            const std::string& token = options.tokens[nextToken];
            // A "=" token chooses a menu item by its text. For "=Close" with the focus on item 0
            // and "Close" at 1, this picks "Down" and keeps the token; once the focus is on 1 it
            // picks "Return" and spends it. Without a menu or a matching item it presses "Return"
            // and keeps the token, which reads through messages until the menu appears.
            if (!token.empty() && token[0] == '=') {
                name = "Return";
                if (menu) {
                    const std::vector<std::u16string> items = menuItems(*menu);
                    const auto found = std::find(items.begin(), items.end(), toWide(token.substr(1)));
                    if (found != items.end()) {
                        const int target = static_cast<int>(found - items.begin());
                        const int focused = menu->getFocusedIndex();
                        if (target == focused) {
                            ++nextToken;
                        } else {
                            name = target < focused ? "Up" : "Down";
                        }
                    }
                }
            } else {
                name = token;
                // A plain token is spent when picked, even if harnessKeyCode does not know its
                // name and no key follows.
                ++nextToken;
            }
        } else {
            // With the tokens used up, this key is repeated whenever the game waits. If it is
            // empty, the frames run on without keys until the battle closes or maxFrames is
            // reached.
            name = options.thenKey;
        }
        if (name.empty()) continue;
        if (const auto code = harnessKeyCode(name)) {
            pendingKey = code;
            pendingName = name;
        }
    }
    // Runs while the sink is still attached, so the battle's end is in the transcript. It also
    // destroys the window.
    run.result = run.closed ? finishBattle(window) : u"-1:NONE";
    // Detached before the lines are moved out and before an unclosed window is destroyed, so that
    // removal adds no events.
    setPlayEventSink(nullptr);
    // The frame limit was reached with the battle still open: the window is removed here, without
    // finishBattle's report or its return of the focus.
    if (!run.closed) {
        GameWindowContainer& container = GameWindowContainer::getInstance().getContainer();
        if (window->getParent() == &container)
            container.deleteComponent(window);
        else
            delete window;
    }
    run.transcript = std::move(sink.lines);
    // Leftover tokens are listed without a frame number, which shows where the script and the
    // battle parted.
    for (size_t i = nextToken; i < options.tokens.size(); ++i) run.transcript.push_back("unused " + options.tokens[i]);
    // Read at the end, so steps back and teleports made during the battle are included.
    run.x = field->x;
    run.y = field->y;
    return run;
}

}  // namespace game

/*
 * Plays a novel script as a sequence of tags. setScript parses the text into elements, and each
 * update runs them from currentIndex until one has to wait for a message, a menu, a script thread
 * or a synced sound. state tells a handler whether its element is new or still open: tagMsg and
 * tagMenu are called again for the same element until they set it back to running. Answers are
 * recorded in choices as they happen, and getLog walks the elements again with them to write the
 * transcript. Handlers report failure by throwing; update catches it, closes the window and shows
 * the text.
 */
#include "game/windows/novel_window.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "database/character.h"
#include "database/editor_lists.h"
#include "foundation/exception.h"
#include "foundation/language_setting.h"
#include "foundation/message_box.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_element.h"
#include "game/windows/game_audio.h"
#include "game/windows/menu_window.h"
#include "game/windows/npc_message_window.h"
#include "game/windows/play_events.h"
#include "game/windows/window_settings.h"
#include "media/script_threads.h"
#include "platform/clock.h"
#include "script/formula_calculator.h"

namespace game {

namespace {

constexpr std::u16string_view kFormulaPrefix = u"@formula/";
constexpr std::u16string_view kMessagePrefix = u"@message/";
constexpr std::u16string_view kStringPrefix = u"@string/";
constexpr std::u16string_view kRule = u"\t-------------\r\n";

uint32_t novelNow() { return platform::currentClock().nowMs(); }

bool startsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

template <class List>
int findByNameOrId(const List& list, std::u16string_view key) {
    return findIndexByNameOrId(list, key, [](const auto& record, int language) -> decltype(auto) { return record.getName(language); });
}

// The text is narrowed because std::invalid_argument holds a byte string; describeException widens
// it again for the box.
[[noreturn]] void throwNotFound(std::u16string_view key, std::u16string_view what) {
    throw std::invalid_argument(toMultiByte(std::u16string(key) + std::u16string(what)));
}

// A missing attribute and an empty one look the same here; callers that must tell them apart use
// findAttribute or hasAttribute.
std::u16string attribute(const Element& element, std::u16string_view name) {
    const XmlText* value = element.findAttribute(name);
    return value ? value->str() : std::u16string();
}

// The message text of an exception as the box shows it.
std::u16string describeException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.getMessage();
    } catch (const std::exception& e) {
        return toWide(e.what());
    } catch (const std::u16string& text) {
        return text;
    } catch (...) {
    }
    // An exception of unknown type gives an empty text, on which update closes the window without
    // showing a box.
    return {};
}

// A script tag's body is read raw, so a CDATA section in it arrives as written: its content.
std::u16string unwrapCData(const std::u16string& text) {
    // Blanks around the section are ignored for the test, so " <![CDATA[a]]> " gives "a". A text
    // that is not one whole section comes back untouched, with its blanks.
    constexpr std::u16string_view kOpen = u"<![CDATA[";
    constexpr std::u16string_view kClose = u"]]>";
    const size_t begin = text.find_first_not_of(u" \t\r\n");
    const size_t end = text.find_last_not_of(u" \t\r\n");
    if (begin == std::u16string::npos) return text;
    const std::u16string_view body = std::u16string_view(text).substr(begin, end + 1 - begin);
    if (body.size() < kOpen.size() + kClose.size() || !body.starts_with(kOpen) || !body.ends_with(kClose)) return text;
    return std::u16string(body.substr(kOpen.size(), body.size() - kOpen.size() - kClose.size()));
}

// The menu's items in the transcript's form.
void reportMenu(const MenuWindow& menu) {
    if (!hasPlayEventSink()) return;
    std::u16string payload;
    for (const GameWindow* item : menu.getComponents()) {
        // The test against the first item keeps an entry with an empty text: for the items "" and
        // "b" the payload is still empty at "b", yet the separator is needed to hold its place.
        if (!payload.empty() || item != menu.getComponents().front()) payload += kPlayEntrySeparator;
        payload += item->getRawText();
    }
    reportPlayEvent("menu", payload);
}

}  // namespace

// Reads a number with an optional unit and cuts the fraction off. With a reference of 640, "50%"
// gives 320; "em" multiplies by the font size; any other ending leaves the number as it is, so
// "12.5px" gives 12. Units are looked at for positive numbers only. A text without a number gives
// 0.
int parseLength(std::u16string_view text, int reference) {
    size_t end = 0;
    while (end < text.size() && text[end] <= u' ') ++end;
    const size_t start = end;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+')) ++end;
    while (end < text.size() && ((text[end] >= u'0' && text[end] <= u'9') || text[end] == u'.')) ++end;
    const std::string number = toMultiByte(text.substr(start, end - start));
    char* stop = nullptr;
    double value = std::strtod(number.c_str(), &stop);
    // A digit string too long for a double comes out as infinity and is treated as 0.
    if (!std::isfinite(value)) value = 0;
    if (value > 0) {
        // The unit is what follows the last digit.
        size_t lastDigit = text.size();
        for (size_t i = text.size(); i > 0; --i) {
            if (text[i - 1] >= u'0' && text[i - 1] <= u'9') {
                lastDigit = i;
                break;
            }
        }
        const std::u16string_view unit = lastDigit <= text.size() ? text.substr(lastDigit) : std::u16string_view();
        if (unit == u"em") value *= layoutMetrics().fontSize;
        else if (unit == u"%") value = reference * value / 100.0;
    }
    // Converting a double outside the range of int is undefined, so the value is clamped first.
    constexpr double kLimit = std::numeric_limits<int>::max();
    if (value > kLimit) return std::numeric_limits<int>::max();
    if (value < -kLimit) return -std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

NovelWindow::NovelWindow() : waitCursor(kWaitCursorPicture, kWaitCursorCycle) {
    setClassName("NovelWindow");
    reset();
    style &= ~kStyleFramed;
    opacity = 0;
    const LayoutMetrics& m = layoutMetrics();
    setBounds(0, 0, m.screenWidth, m.screenHeight);
}

NovelWindow::~NovelWindow() = default;

void NovelWindow::setScriptStarter(ScriptStarter value) { starter = std::move(value); }

// Also drops the record of choices, so a transcript has to be fetched before the next script is
// set.
void NovelWindow::reset() {
    deleteAllComponents();
    currentIndex = -1;
    elements.clear();
    choices.clear();
    state = kStateRunning;
    scriptThread.reset();
    soundWait = false;
}

bool NovelWindow::setScript(const std::u16string& text) {
    // elements holds plain pointers into the parser's tree. They are cleared before the parser may
    // replace that tree, and after a failed parse currentIndex stays -1, which makes the next step
    // end the scene.
    reset();
    // The parser takes the first element as the root, so the script is wrapped in one; its
    // top-level tags then become the children that are played.
    if (!parser.parse(u"<_script>" + text + u"</_script>")) return false;
    Element* root = parser.getRoot();
    if (!root) return false;
    elements = root->getChildren();
    currentIndex = 0;
    return true;
}

GameWindow* NovelWindow::findChild(int typeId) const {
    const std::vector<GameWindow*>& children = getComponents();
    // Searched from the back: of two children with the same type id, the later one in the list is
    // found.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->getTypeId() == typeId) return *it;
    return nullptr;
}

NPCMessageWindow* NovelWindow::findMessageWindow() const {
    return dynamic_cast<NPCMessageWindow*>(findChild(kMessageWindowId));
}

MenuWindow* NovelWindow::findMenu() const { return dynamic_cast<MenuWindow*>(findChild(kMenuId)); }

// Only the focus goes. The elements and the choices stay, so getLog still works after the scene
// has ended.
void NovelWindow::close() { setFocused(false); }

bool NovelWindow::waitingForSound() {
    if (!soundWait) return false;
    // The time limit lets the scene go on even if the sound is still playing. Once either
    // condition fails the flag is cleared, so the sound is not asked about again.
    if (gameAudio().isSoundPlaying() && novelNow() - soundWaitStart < kSyncSoundLimitMs) return true;
    soundWait = false;
    return false;
}

void NovelWindow::update() {
    // A started script counts as running for as long as the thread list holds it; nothing else in
    // the scene moves until then.
    if (scriptThread) {
        const ScriptThreadList& list = ScriptThreadList::getInstance();
        for (size_t i = 0; i < list.getCount(); ++i)
            if (list.getAt(i) == scriptThread) return;
        scriptThread.reset();
    }
    if (waitingForSound()) return;
    for (int steps = 0;; ++steps) {
        // A goto back to an earlier label with no message or menu between them would never leave
        // this loop, and the frame would never end.
        if (steps >= kMaxStepsPerFrame) {
            close();
            showMessage(u"This novel script runs without waiting (" + toWide(std::to_string(kMaxStepsPerFrame)) +
                        u" steps in one frame).");
            return;
        }
        bool goesOn = false;
        try {
            goesOn = step();
        } catch (...) {
            close();
            const std::u16string text = describeException(std::current_exception());
            if (!text.empty()) showMessage(text);
            return;
        }
        if (!goesOn) {
            close();
            return;
        }
        // The index is left alone here, so the next update calls the same handler again to
        // continue the open message or menu.
        if (state == kStateMessage || state == kStateMenu) return;
        // After a goto the index is that of the label, and this moves on to the element behind it.
        ++currentIndex;
        // The index has already moved past the script tag, so once the thread has ended the scene
        // resumes with the following element. The same holds for a synced sound below.
        if (state == kStateScript) {
            state = kStateRunning;
            return;
        }
        if (soundWait) return;
    }
}

// With the state back to running and the index unchanged, the next update enters the same element
// as if new. Its text is then fetched in the current language and put into the window that is
// already there.
void NovelWindow::refreshTexts() {
    if (state == kStateMessage || state == kStateMenu) state = kStateRunning;
}

// An element without cond always runs. A cond of "@formula/" plus a name or id is replaced by the
// stored formula of that record; anything else is evaluated as written, and 0 means no.
bool NovelWindow::conditionHolds(const Element& element) const {
    const XmlText* cond = element.findAttribute(u"cond");
    if (!cond) return true;
    std::u16string formula = cond->str();
    if (startsWith(formula, kFormulaPrefix)) {
        const std::u16string key = formula.substr(kFormulaPrefix.size());
        const FormulaDatabase& formulas = FormulaDatabase::getInstance();
        const int index = findByNameOrId(formulas, key);
        if (index < 0) throwNotFound(key, u" <- Coundn't find this id.");
        formula = formulas.get(index)->getFormula();
    }
    // A formula that fails answers -1, which counts as true.
    return CalculatorManager::getInstance().evaluate(formula, {}) != 0;
}

bool NovelWindow::step() {
    if (currentIndex < 0 || currentIndex >= static_cast<int>(elements.size())) return false;
    Element& element = *elements[static_cast<size_t>(currentIndex)];
    // This is tested on every call, also while a message or menu is open. If the condition turns 0
    // in the meantime, the element is left and the scene goes on with the next one.
    if (!conditionHolds(element)) {
        state = kStateRunning;
        return true;
    }
    const std::u16string name = element.getName();
    if (Handler handler = findHandler(name)) {
        (this->*handler)(element);
        return true;
    }
    showMessage(u"This tag is undefined -> " + name);
    return false;
}

NovelWindow::Handler NovelWindow::findHandler(const std::u16string& name) {
    // img is listed with a handler that does nothing, because a name not found here stops the
    // script as an undefined tag. The empty name leads to tagMsg, which passes over text nodes.
    static const std::unordered_map<std::u16string, Handler> handlers = {
        {u"goto", &NovelWindow::tagGoto},        {u"label", &NovelWindow::tagNothing},
        {u"menu", &NovelWindow::tagMenu},        {u"msg", &NovelWindow::tagMsg},
        {u"img", &NovelWindow::tagNothing},      {u"playbgm", &NovelWindow::tagPlayBgm},
        {u"playbgs", &NovelWindow::tagPlayBgs},  {u"playse", &NovelWindow::tagPlaySe},
        {u"stopbgm", &NovelWindow::tagStopBgm},  {u"stopbgs", &NovelWindow::tagStopBgs},
        {u"stopse", &NovelWindow::tagStopSe},    {u"script", &NovelWindow::tagScript},
        {u"", &NovelWindow::tagMsg},
    };
    const auto found = handlers.find(name);
    return found == handlers.end() ? nullptr : found->second;
}

// In the second language name2 is preferred, but a missing or empty one falls back to name.
// References are resolved afterwards, "@message/" before "@string/", so a stored message that is
// itself a "@string/" reference is followed as well.
std::u16string NovelWindow::localizedText(const Element& element, std::u16string_view name, std::u16string_view name2) {
    std::u16string text;
    const XmlText* second = element.findAttribute(name2);
    if (LanguageSetting::getInstance().isSecondLanguage() && second) text = *second;
    if (text.empty()) text = attribute(element, name);
    if (startsWith(text, kMessagePrefix)) {
        const std::u16string key = text.substr(kMessagePrefix.size());
        const MessageTable& table = MessageTable::getInstance();
        const int index = findByNameOrId(table, key);
        if (index < 0) throwNotFound(key, u" <- Coundn't find this id.");
        text = table.get(index)->getMessage(LanguageSetting::getInstance().isSecondLanguage() ? 1 : 0);
    }
    if (startsWith(text, kStringPrefix)) text = StringTable::getCopy(std::u16string_view(text).substr(kStringPrefix.size()));
    return text;
}

// Both the menu and the transcript take an item's label from here, which keeps the two alike.
std::u16string NovelWindow::itemText(const Element& item) {
    std::u16string text = StringTable::getCopy(localizedText(item, u"text", u"text2"));
    StringTable::getInstance().translate(text);
    return text;
}

// An attribute that is absent keeps the window's present value, so the caller places the window
// first. Percentages refer to the screen: x="50%" on a width of 640 gives 320. setBounds is left
// out when the size stays the same.
void NovelWindow::applyElementBounds(GameWindow& window, const Element& element) {
    const LayoutMetrics& m = layoutMetrics();
    int left = window.getAbsoluteX();
    int top = window.getAbsoluteY();
    int w = window.getWidth();
    int h = window.getHeight();
    if (const XmlText* value = element.findAttribute(u"x")) left = parseLength(*value, m.screenWidth);
    if (const XmlText* value = element.findAttribute(u"y")) top = parseLength(*value, m.screenHeight);
    window.setLocation(left, top);
    if (const XmlText* value = element.findAttribute(u"width")) w = parseLength(*value, m.screenWidth);
    if (const XmlText* value = element.findAttribute(u"height")) h = parseLength(*value, m.screenHeight);
    if (w != window.getWidth() || h != window.getHeight()) window.setBounds(left, top, w, h);
}

// The entry takes its kind from state, so this must be called before state goes back to running.
// An equal entry moves to the end instead of being doubled: at one menu the choices 1, 2, 1 leave
// 2, 1. Reopening a message after a language switch therefore adds nothing.
void NovelWindow::recordChoice(int choice) {
    const Choice entry{state, choice, currentIndex};
    std::erase(choices, entry);
    choices.push_back(entry);
}

// All ids are tried before any name, so a label with a matching id wins even over an earlier one
// with a matching name. Among equals the first is taken.
int NovelWindow::findLabel(const Element& jump) const {
    const std::u16string target = attribute(jump, u"target");
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element& label = *elements[i];
        if (label.name16() != u"label") continue;
        if (attribute(label, u"id") == target) return static_cast<int>(i);
    }
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element& label = *elements[i];
        if (label.name16() == u"label" && attribute(label, u"name") == target) return static_cast<int>(i);
    }
    throw Exception(target + u" <- Exception: No label found for the target.");
}

void NovelWindow::tagGoto(Element& element) {
    currentIndex = findLabel(element);
    state = kStateRunning;
}

// The first call for an element fills the window and leaves the state at message; later calls only
// tick it until it has been read or has lost the focus. The window is kept as a child, and the
// next message uses it again.
void NovelWindow::tagMsg(Element& element) {
    if (element.isTextNode()) return;
    NPCMessageWindow* window = findMessageWindow();
    if (state == kStateMessage && window) {
        if (!window->nextPage() || !window->isFocused()) state = kStateRunning;
        return;
    }
    state = kStateMessage;
    recordChoice(0);
    if (!window) {
        window = new NPCMessageWindow();
        window->minimumLines = messageLines;
        // A window that was not added has no parent to delete it, so it is deleted here before the
        // throw.
        if (!addComponent(window, kMessageWindowId)) {
            delete window;
            throw Exception(u"The message window cannot be added.");
        }
    }
    applyElementBounds(*window, element);
    const std::u16string text = localizedText(element, u"text", u"text2");
    // An empty text hides the box, but the state is still message, so the element lasts at least
    // until the next update.
    window->setVisible(!text.empty());
    window->setFocused(true);
    window->setMessage(text);
}

// As with messages, the first call opens the menu and later calls tick it. Every child element
// becomes one item in order, so an item's index is also the index of the child whose target is
// followed.
void NovelWindow::tagMenu(Element& element) {
    MenuWindow* menu = findMenu();
    const std::vector<Element*> items = element.getChildren();
    if (state == kStateMenu && menu) {
        menu->update();
        int choice = 0;
        // Cancelling picks the last item: with three items the choice is 2.
        if (menu->cursor.cancelled) choice = menu->getItemCount() - 1;
        else if (menu->cursor.state == 1) choice = menu->getFocusedIndex();
        else return;
        recordChoice(choice);
        deleteComponent(menu);
        // A choice that fits no child makes no jump, and the scene goes on behind the menu.
        if (choice < 0 || choice >= static_cast<int>(items.size())) {
            state = kStateRunning;
            return;
        }
        // The item serves as the jump and needs a target that names a label; tagGoto also puts the
        // state back to running.
        tagGoto(*items[static_cast<size_t>(choice)]);
        return;
    }
    if (items.empty()) return;
    state = kStateMenu;
    if (!menu) {
        menu = new MenuWindow();
        if (!addComponent(menu, kMenuId)) {
            delete menu;
            throw Exception(u"The menu cannot be added.");
        }
        menu->setStyle(menu->getStyle() | kStyleFramed);
        menu->setVisible(true);
    }
    menu->setFocused(true);
    // After a language switch the menu is still there with its old items and cursor. Without this
    // clearing the items would be doubled, and a leftover confirm or cancel would count as an
    // answer.
    menu->deleteAllComponents();
    menu->cursor.cancelled = false;
    menu->cursor.state = 0;
    menu->focusItem(-1);
    menu->cursor.x = -32;
    menu->cursor.y = -32;
    if (element.hasAttribute(u"title")) menu->setTitle(localizedText(element, u"title", u"title2"));
    for (const Element* item : items) menu->addItem(itemText(*item), 0);
    // Centring comes after the items and before the element's own bounds, so a given x or y
    // overrides it and a missing one keeps the centred position.
    menu->centerOnScreen();
    applyElementBounds(*menu, element);
    reportMenu(*menu);
}

void NovelWindow::tagPlayBgm(Element& element) { gameAudio().playMusic(attribute(element, u"src"), 1); }

void NovelWindow::tagPlayBgs(Element& element) { gameAudio().playBGS(attribute(element, u"src"), 1); }

void NovelWindow::tagPlaySe(Element& element) {
    // A synced sound holds the scene frame by frame, never the main thread.
    gameAudio().playSound(attribute(element, u"src"), false);
    // The presence of the attribute decides, not its value: sync="0" waits too.
    if (element.hasAttribute(u"sync")) {
        soundWait = true;
        soundWaitStart = novelNow();
    }
}

void NovelWindow::tagStopBgm(Element&) { gameAudio().stopMusic(); }

void NovelWindow::tagStopBgs(Element&) { gameAudio().stopBGS(); }

void NovelWindow::tagStopSe(Element&) { gameAudio().stopSound(); }

void NovelWindow::tagScript(Element& element) {
    std::u16string text;
    // src takes precedence over the body. An empty body, or a starter that returns no script,
    // leaves the state at running, and the scene goes on without waiting.
    if (const XmlText* src = element.findAttribute(u"src")) {
        const ScriptDatabase& scripts = ScriptDatabase::getInstance();
        const int index = findByNameOrId(scripts, *src);
        if (index < 0) throwNotFound(*src, u" <- Coundn't find this novel id.");
        text = scripts.get(index)->getScript();
    } else {
        text = element.getText();
        if (text.empty()) text = unwrapCData(element.getInnerText());
        if (text.empty()) return;
    }
    std::shared_ptr<Script> started = starter ? starter(text) : startScript(text);
    if (!started) return;
    scriptThread = std::move(started);
    state = kStateScript;
}

// Starts at the first element and answers each menu with the next recorded choice, without testing
// cond. The walk ends at the last element, at a menu with no usable choice left, or where it would
// repeat itself.
std::u16string NovelWindow::getLog() {
    std::vector<int> queue;
    for (const Choice& entry : choices)
        if (entry.kind == kStateMenu) queue.push_back(entry.choice);
    size_t next = 0;
    std::u16string log;
    std::set<int> visited;
    std::map<int, std::set<int>> written;
    // A walk that comes back to a place it has been (same tag, same point of the queue) would
    // go round for ever.
    std::set<std::pair<int, size_t>> seen;
    const int count = static_cast<int>(elements.size());
    try {
        for (int index = 0; index >= 0 && index < count; ++index) {
            // Coming back to a tag is fine if a menu was answered since, because next has then
            // grown. A goto loop without a menu meets the same pair again and stops here.
            if (!seen.emplace(index, next).second) break;
            const Element& element = *elements[static_cast<size_t>(index)];
            const std::u16string_view name = element.name16();
            if (name == u"menu") {
                const std::vector<Element*> items = element.getChildren();
                if (next >= queue.size() || queue[next] < 0 || queue[next] >= static_cast<int>(items.size())) break;
                const int choice = queue[next++];
                const Element& item = *items[static_cast<size_t>(choice)];
                // Each option of a menu is written once, however often the walk passes it; the
                // choice is used up and followed all the same.
                if (written[index].insert(choice).second) {
                    log += kRule;
                    const std::u16string title = localizedText(element, u"title", u"title2");
                    if (!title.empty()) log += u"\t" + title + u"\r\n";
                    log += u"\t" + toWide(std::to_string(choice + 1)) + u". " + itemText(item) + u"\r\n";
                    log += kRule;
                }
                // As in update, the loop's increment then steps past the label.
                index = findLabel(item);
            } else if (name == u"goto") {
                index = findLabel(element);
            } else if (visited.insert(index).second) {
                const std::u16string text = localizedText(element, u"text", u"text2");
                if (!text.empty()) log += text + u"\r\n";
            }
        }
    } catch (...) {
        // A reference or a label that finds nothing ends the text there.
    }
    return log;
}

// Writes each entry as kind:choice:element, joined by commas. The second item of a menu at element
// 4 ends in ":1:4", both counted from 0. An empty record gives "-", so the result is never an
// empty text.
std::u16string NovelWindow::formatChoiceRecord(const std::vector<Choice>& record) {
    if (record.empty()) return u"-";
    std::string text;
    for (const Choice& entry : record) {
        if (!text.empty()) text += ',';
        text += std::to_string(entry.kind) + ":" + std::to_string(entry.choice) + ":" + std::to_string(entry.element);
    }
    return toWide(text);
}

}  // namespace game

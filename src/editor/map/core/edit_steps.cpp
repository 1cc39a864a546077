/*
 * Turns a line of text into an EditStep and plays it on the floor controller, with results printed
 * as lines of text. parseEditStep splits the line, picks a branch by the verb and fills just the
 * fields that verb needs. EditStepRunner::run reads those fields without checking them again, so
 * it needs a step the parser accepted. Points stay symbolic until the step runs, because their
 * pixels depend on the scroll and zoom of that moment. The runner steers TranscriptView through
 * menuAnswer and quiet, each set just around the call it concerns.
 */
#include "editor/map/core/edit_steps.h"

#include <charconv>
#include <cstdio>

#include "foundation/text_conversion.h"
#include "toolkit/key_table.h"

namespace editor {

namespace {

// Collects the runs between spaces and tabs, so leading, trailing and repeated blanks give no
// empty words. The views point into the caller's text and are valid only as long as that text is.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

bool parseInt(std::string_view text, int& value, std::string& error) {
    if (text.empty()) {
        error = "missing number";
        return false;
    }
    // from_chars ignores the locale and takes a leading minus, but neither a plus sign nor leading
    // blanks. On failure it leaves value as it was.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Tested before the general failure below, which would otherwise report an overflowing number
    // as not a number.
    if (result.ec == std::errc::result_out_of_range) {
        error = "number out of range: " + std::string(text);
        return false;
    }
    // from_chars stops at the first character that does not fit and still reports success: "12x"
    // yields 12 with ptr at the x. Comparing ptr with the end refuses such text.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        error = "not a number: " + std::string(text);
        return false;
    }
    return true;
}

// "A,B" (also the tail of the point forms).
bool parsePair(std::string_view text, int& a, int& b, std::string& error) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        error = "expected X,Y: " + std::string(text);
        return false;
    }
    // The split is at the first comma, so "1,2,3" hands "2,3" to the second parseInt, which
    // refuses it. If the first number fails, the second is not parsed and error keeps the first
    // reason.
    return parseInt(text.substr(0, comma), a, error) && parseInt(text.substr(comma + 1), b, error);
}

bool parsePoint(std::string_view text, StepPoint& point, std::string& error) {
    if (text.empty()) {
        error = "missing point";
        return false;
    }
    // The prefix cannot be mistaken for the sign of a pixel coordinate, since parseInt refuses a
    // plus sign. "+3,4" gives the corner of column 3, row 4.
    if (text[0] == '+') {
        point.kind = StepPoint::Kind::CellCorner;
        return parsePair(text.substr(1), point.x, point.y, error);
    }
    if (text[0] == '@') {
        text.remove_prefix(1);
        point.kind = StepPoint::Kind::CellCentre;
        // For "5,6:n", what is left of "@5,6:n", the side is n and the text is cut back to "5,6"
        // for parsePair. Without a colon the kind stays CellCentre.
        const size_t colon = text.find(':');
        if (colon != std::string_view::npos) {
            const std::string_view side = text.substr(colon + 1);
            // Comparing the whole word refuses an empty side as well as a long one such as
            // "north", so side[0] exists below.
            if (side != "n" && side != "e" && side != "s" && side != "w") {
                error = "side must be n, e, s or w: " + std::string(side);
                return false;
            }
            point.kind = StepPoint::Kind::CellSide;
            point.side = side[0];
            text = text.substr(0, colon);
        }
        return parsePair(text, point.x, point.y, error);
    }
    point.kind = StepPoint::Kind::Pixel;
    return parsePair(text, point.x, point.y, error);
}

bool parseButton(std::string_view word, MouseButton& button, std::string& error) {
    if (word == "left") button = MouseButton::Left;
    else if (word == "right") button = MouseButton::Right;
    else if (word == "middle") button = MouseButton::Middle;
    else {
        error = "unknown button: " + std::string(word);
        return false;
    }
    return true;
}

bool parseKey(std::string_view text, EditStep& step, std::string& error) {
    // Each pass strips one prefix, so the modifiers may come in either order: "Shift+Ctrl+Z" sets
    // both flags and leaves "Z" for the lookup.
    for (;;) {
        if (text.starts_with("Ctrl+")) {
            step.control = true;
            text.remove_prefix(5);
        } else if (text.starts_with("Shift+")) {
            step.shift = true;
            text.remove_prefix(6);
        } else {
            break;
        }
    }
    static const struct { const char* name; int key; } named[] = {
        {"Left", toolkit::VK_LEFT}, {"Right", toolkit::VK_RIGHT},   {"Up", toolkit::VK_UP},
        {"Down", toolkit::VK_DOWN}, {"Delete", toolkit::VK_DELETE}, {"Shift", toolkit::VK_SHIFT},
    };
    for (const auto& entry : named) {
        if (text == entry.name) {
            step.key = entry.key;
            // Pressing Shift itself counts as Shift being held, so keyDown gets the key and its
            // modifier in agreement.
            if (step.key == toolkit::VK_SHIFT) step.shift = true;
            return true;
        }
    }
    // The character itself becomes the key code, so "Z" gives 90. Lower-case letters are refused.
    if (text.size() == 1 && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= '0' && text[0] <= '9'))) {
        step.key = text[0];
        return true;
    }
    error = "unknown key: " + std::string(text);
    return false;
}

// The count includes the verb: 2 means a verb with one argument. When there are too many words,
// words[count] is the first surplus one.
bool expectWords(const std::vector<std::string_view>& words, size_t count, std::string& error) {
    if (words.size() < count) {
        error = "missing field";
        return false;
    }
    if (words.size() > count) {
        error = "unexpected field: " + std::string(words[count]);
        return false;
    }
    return true;
}

bool oneOf(std::string_view word, std::initializer_list<const char*> choices, std::string& error) {
    for (const char* choice : choices)
        if (word == choice) return true;
    error = "unexpected value: " + std::string(word);
    return false;
}

}  // namespace

std::optional<EditStep> parseEditStep(std::string_view text, std::string& error) {
    const std::vector<std::string_view> words = splitWords(text);
    if (words.empty()) {
        error = "empty step";
        return std::nullopt;
    }
    EditStep step;
    step.verb = std::string(words[0]);
    const std::string& verb = step.verb;
    // Stays false for an unknown verb, so that branch only has to set the error.
    bool ok = false;
    if (verb == "undo" || verb == "redo" || verb == "rotate" || verb == "reflect" || verb == "save" ||
        verb == "save-all" || verb == "status" || verb == "viewpoint") {
        ok = expectWords(words, 1, error);
    } else if (verb == "layer") {
        // The count is checked first, and && stops there on failure, so words[1] is read only when
        // it exists. The other branches rely on the same order.
        ok = expectWords(words, 2, error) && oneOf(words[1], {"1", "2", "event", "area"}, error);
        if (ok) step.word = std::string(words[1]);
    } else if (verb == "tool") {
        ok = expectWords(words, 2, error) && oneOf(words[1], {"pencil", "line"}, error);
        if (ok) step.word = std::string(words[1]);
    } else if (verb == "zoom") {
        ok = expectWords(words, 2, error) && oneOf(words[1], {"in", "out"}, error);
        if (ok) step.word = std::string(words[1]);
    } else if (verb == "controller") {
        ok = expectWords(words, 2, error) && oneOf(words[1], {"Left", "Right", "Up", "Down"}, error);
        // The four pad words are also names in parseKey's table, which supplies the code. The
        // oneOf test before it keeps out modifiers and the other keys parseKey would take.
        if (ok) ok = parseKey(words[1], step, error);
    } else if (verb == "tile" || verb == "opacity" || verb == "select-event" || verb == "shift") {
        int value = 0;
        ok = expectWords(words, 2, error) && parseInt(words[1], value, error);
        // This range matches the four rows of the offsets table in run, which is indexed with the
        // number as it stands.
        if (ok && verb == "shift" && (value < 0 || value > 3)) {
            error = "shift must be 0 to 3";
            ok = false;
        }
        // Pushed even when parsing failed, which has no effect: the whole step is dropped at the
        // end unless ok is true.
        step.numbers.push_back(value);
    } else if (verb == "scroll") {
        int a = 0;
        int b = 0;
        ok = expectWords(words, 2, error) && parsePair(words[1], a, b, error);
        step.numbers = {a, b};
    } else if (verb == "cells") {
        ok = expectWords(words, 2, error);
        if (ok) {
            const std::string_view rest = words[1];
            // Finds the second comma, so "1,2,30,40" splits into "1,2" and "30,40". With no comma
            // at all, npos + 1 wraps to 0 and the outer search also ends with npos.
            const size_t second = rest.find(',', rest.find(',') + 1);
            int x = 0, y = 0, w = 0, h = 0;
            ok = second != std::string_view::npos && parsePair(rest.substr(0, second), x, y, error) &&
                 parsePair(rest.substr(second + 1), w, h, error);
            // Without a second comma the && chain above ends before parsePair can give a reason,
            // so the reason is set here.
            if (second == std::string_view::npos) error = "expected X,Y,W,H";
            step.numbers = {x, y, w, h};
        }
    } else if (verb == "press" || verb == "release") {
        StepPoint point;
        ok = expectWords(words, 3, error) && parseButton(words[1], step.button, error) && parsePoint(words[2], point, error);
        step.points.push_back(point);
    } else if (verb == "move" || verb == "dblclick") {
        StepPoint point;
        ok = expectWords(words, 2, error) && parsePoint(words[1], point, error);
        step.points.push_back(point);
    } else if (verb == "stroke") {
        // Three words are the least: the verb, a button and one point. A stroke with a single
        // point is a press and a release on the same pixel.
        ok = words.size() >= 3 && parseButton(words[1], step.button, error);
        if (words.size() < 3) error = "missing field";
        // parseButton is shared with press and release, which do take the middle button, so a
        // stroke has to refuse it separately.
        if (ok && step.button == MouseButton::Middle) {
            error = "a stroke is drawn with left or right";
            ok = false;
        }
        // Stops at the first bad point, so error keeps the reason for that one.
        for (size_t i = 2; ok && i < words.size(); ++i) {
            StepPoint point;
            ok = parsePoint(words[i], point, error);
            step.points.push_back(point);
        }
    } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
        ok = expectWords(words, 2, error) && parseKey(words[1], step, error);
    } else if (verb == "context") {
        StepPoint point;
        int id = 0;
        ok = expectWords(words, 3, error) && parsePoint(words[1], point, error) && parseInt(words[2], id, error);
        step.points.push_back(point);
        step.numbers.push_back(id);
    } else if (verb == "open" || verb == "rename" || verb == "delete-map") {
        ok = expectWords(words, 2, error);
        if (ok) step.word = std::string(words[1]);
    } else {
        error = "unknown step: " + verb;
    }
    if (!ok) return std::nullopt;
    return step;
}

// Transcript

const char* facingName(Direction direction) {
    switch (direction.getValue()) {
    case Direction::North: return "north";
    case Direction::East: return "east";
    case Direction::South: return "south";
    case Direction::West: return "west";
    default: return "none";
    }
}

void TranscriptView::renderPreview(const DungeonViewpoint& viewpoint) {
    if (!printRenders) return;
    // Two full-width ints with signs, the longest facing and the parity come to 38 characters,
    // well within the buffer.
    char line[96];
    std::snprintf(line, sizeof line, "render %d %d %s %d", viewpoint.getColumn(), viewpoint.getRow(),
                  facingName(viewpoint.getDirection()), viewpoint.getParity() ? 1 : 0);
    print(line);
}

void TranscriptView::showScript(const std::u16string& script) {
    if (!printScripts) return;
    std::string text;
    // Keeps a script of several lines on one transcript line: a line feed becomes a backslash and
    // an n, and a carriage return is dropped.
    for (char c : toMultiByte(script)) {
        if (c == '\n') text += "\\n";
        else if (c != '\r') text += c;
    }
    print("script " + text);
}

void TranscriptView::notify(int code) {
    // Other codes the controller sends, such as 101 and 103, leave no line.
    if (code == 102) print("areasChanged");
}

int TranscriptView::chooseFromMenu(const std::vector<FloorMenuEntry>& entries) {
    std::string line = "menu";
    // Entries with id 0 are left out of the line. Ids 5 enabled and 7 disabled print as "menu 5:on
    // 7:off".
    for (const FloorMenuEntry& entry : entries)
        if (entry.id != 0) line += " " + std::to_string(entry.id) + (entry.enabled ? ":on" : ":off");
    print(line);
    return menuAnswer;
}

bool TranscriptView::keyTyped(int key) {
    if (key < '0' || key > '9') return false;
    print("keyTyped " + std::to_string(key - '0'));
    return true;
}

void TranscriptView::tileChosen(int index) { print("tileChosen " + std::to_string(index)); }

void TranscriptView::eventListChanged() {
    if (!quiet) print("eventListChanged");
}

// Runner

EditStepRunner::EditStepRunner(FloorEditController& target, TranscriptView& view, TranscriptView::Print out)
    : controller(target), transcript(view), print(std::move(out)) {}

void EditStepRunner::resolve(const StepPoint& point, int& x, int& y) const {
    // Pixel points pass through unchanged; the clamp at the end applies only to points named by
    // cell.
    if (point.kind == StepPoint::Kind::Pixel) {
        x = point.x;
        y = point.y;
        return;
    }
    const int size = controller.getCellSize();
    // The 64-bit subtraction and product keep far-off cell numbers from overflowing before the
    // clamp. With cells of 32 pixels, first visible column 2 and origin 0, column 5 starts at
    // pixel 96 and its centre is at 112.
    const int64_t left =
        (int64_t{point.x} - controller.getFirstVisibleColumn()) * size + controller.getOriginX();
    const int64_t top = (int64_t{point.y} - controller.getFirstVisibleRow()) * size + controller.getOriginY();
    int64_t px = left;
    int64_t py = top;
    switch (point.kind) {
    case StepPoint::Kind::CellCentre:
        px += size / 2;
        py += size / 2;
        break;
    case StepPoint::Kind::CellSide:
        // Each side moves one axis and leaves the other in the middle. With a size of 32, west is
        // at 2, and east at 29, which is two pixels in from the last pixel, 31; north and south
        // use 16 here.
        px += point.side == 'w' ? 2 : point.side == 'e' ? size - 3 : size / 2;
        py += point.side == 'n' ? 2 : point.side == 's' ? size - 3 : size / 2;
        break;
    // CellCorner keeps the top-left corner worked out above.
    default: break;
    }
    // Client pixels are signed 16-bit, as the window messages carry them.
    x = static_cast<int>(std::clamp<int64_t>(px, -32768, 32767));
    y = static_cast<int>(std::clamp<int64_t>(py, -32768, 32767));
}

void EditStepRunner::pressButton(MouseButton button, int x, int y) {
    // Indexed by the enum's value, so held needs an entry for each button.
    held[static_cast<int>(button)] = true;
    controller.press(button, x, y);
}

void EditStepRunner::releaseButton(MouseButton button, int x, int y) {
    // Cleared before the count, so that others covers just the two remaining buttons. The
    // controller gets true only when both of those are still down.
    held[static_cast<int>(button)] = false;
    int others = 0;
    for (bool down : held) others += down ? 1 : 0;
    controller.release(button, x, y, others == 2);
}

bool EditStepRunner::open(const std::string& name) {
    // The open floor has to be saved before openMap replaces it; with no map name there is nothing
    // to save.
    if (!controller.getMapName().empty()) controller.saveMapToTemp();
    // Set only around openMap, so eventListChanged prints again for the steps that follow.
    transcript.quiet = true;
    const bool opened = controller.openMap(name);
    transcript.quiet = false;
    return opened;
}

// Does one step by its verb. Results are printed after the call that produced them, so lines the
// transcript prints during a call come before its true or false.
void EditStepRunner::run(const EditStep& step) {
    const std::string& verb = step.verb;
    const auto say = [this](const std::string& what, bool result) { print(what + (result ? " true" : " false")); };
    int x = 0;
    int y = 0;
    // Steps without points leave x and y at 0, and their branches do not use them.
    if (!step.points.empty()) resolve(step.points[0], x, y);
    if (verb == "layer") {
        const std::string& layer = step.word;
        // The parser admits four words only, so whatever is left for the last case is "area".
        controller.layerCommand(layer == "1" ? 9 : layer == "2" ? 10 : layer == "event" ? 12 : 13);
    } else if (verb == "tool") {
        controller.setTool(step.word == "line" ? FloorEditController::LineTool : FloorEditController::PencilTool);
    } else if (verb == "tile") {
        controller.setCurrentTile(step.numbers[0]);
    } else if (verb == "zoom") {
        say("zoom", controller.zoom(step.word == "in"));
    } else if (verb == "scroll") {
        controller.setScrollPosition(step.numbers[0], step.numbers[1]);
    } else if (verb == "press") {
        pressButton(step.button, x, y);
    } else if (verb == "release") {
        releaseButton(step.button, x, y);
    } else if (verb == "move") {
        controller.mouseMove(x, y);
    } else if (verb == "stroke") {
        pressButton(step.button, x, y);
        for (size_t i = 1; i < step.points.size(); ++i) {
            // Resolved only after the previous move has been handled, so a scroll during the
            // stroke counts for the next point. The release then uses the last pixel reached.
            resolve(step.points[i], x, y);
            controller.mouseMove(x, y);
        }
        releaseButton(step.button, x, y);
    } else if (verb == "dblclick") {
        controller.doubleClick(MouseButton::Left, x, y);
    } else if (verb == "key") {
        controller.keyDown(step.key, step.shift, step.control);
        controller.keyUp(step.key);
    } else if (verb == "keydown") {
        controller.keyDown(step.key, step.shift, step.control);
    } else if (verb == "keyup") {
        controller.keyUp(step.key);
    } else if (verb == "controller") {
        controller.controllerKey(step.key);
    } else if (verb == "context") {
        // Has to be set before the click, because chooseFromMenu returns it if the click brings up
        // a menu. Resetting it to 0 afterwards keeps a later right click from picking the same
        // entry.
        transcript.menuAnswer = step.numbers[0];
        pressButton(MouseButton::Right, x, y);
        releaseButton(MouseButton::Right, x, y);
        transcript.menuAnswer = 0;
    } else if (verb == "undo") {
        say("undo", controller.undo());
    } else if (verb == "redo") {
        say("redo", controller.redo());
    } else if (verb == "rotate") {
        controller.rotate();
    } else if (verb == "reflect") {
        controller.reflect();
    } else if (verb == "shift") {
        // Indexed by the step's number, which the parser limits to 0 to 3; "shift 2" passes 1, 0.
        static constexpr int offsets[4][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
        controller.shiftMap(offsets[step.numbers[0]][0], offsets[step.numbers[0]][1]);
    } else if (verb == "opacity") {
        controller.setEventOpacity(step.numbers[0]);
    } else if (verb == "select-event") {
        controller.selectEvent(step.numbers[0]);
    } else if (verb == "open") {
        say("open " + step.word, open(step.word));
    } else if (verb == "save") {
        say("save", controller.saveMapToTemp());
    } else if (verb == "save-all") {
        // The result is kept so that the copied and deleted names print first and the outcome
        // last. The names in the report are printed after a failed save too.
        const bool saved = controller.saveAll();
        for (const std::string& name : controller.getLastSaveReport().copied) print("copied " + name);
        for (const std::string& name : controller.getLastSaveReport().deleted) print("deleted " + name);
        say("save-all", saved);
    } else if (verb == "rename") {
        say("rename " + step.word, controller.renameOpenMap(step.word));
    } else if (verb == "delete-map") {
        controller.deleteMapFiles(step.word);
    } else if (verb == "status") {
        print("status " + controller.getStatusText());
    } else if (verb == "viewpoint") {
        const DungeonViewpoint& view = controller.getViewpoint();
        char line[96];
        std::snprintf(line, sizeof line, "viewpoint %d %d %s %d", view.getColumn(), view.getRow(),
                      facingName(view.getDirection()), view.getParity() ? 1 : 0);
        print(line);
    } else if (verb == "cells") {
        const MyrMap& floor = controller.getMapData();
        const int left = step.numbers[0];
        const int top = step.numbers[1];
        // A negative width or height counts as 0 and prints nothing. The floor's size ends both
        // loops, and the check inside skips negative cells: "cells -1,0,3,2" prints columns 0 and
        // 1 of rows 0 and 1, row by row, on a floor at least that big.
        for (int row = top; row < top + std::max(step.numbers[3], 0) && row < floor.getHeight(); ++row) {
            for (int column = left; column < left + std::max(step.numbers[2], 0) && column < floor.getWidth(); ++column) {
                if (row < 0 || column < 0) continue;
                const FloorCell& cell = floor.getCell(column, row);
                char line[96];
                std::snprintf(line, sizeof line, "cell %d %d %d %d %d %d %d", column, row, cell.north, cell.east,
                              cell.south, cell.west, cell.attribute);
                print(line);
            }
        }
    }
}

}  // namespace editor

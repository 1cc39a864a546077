// dkit game: the in-game windows seen from outside. `fixtures` writes the fixture project,
// `render-window` builds windows from a small XML description, runs frames on a fixed clock
// with scripted keys and renders them, `markup` prints how a message or novel text is read.
#include <QGuiApplication>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "harness_hosts.h"
#include "dkit_numbers.h"
#include "dkit_options.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "foundation/xml_parser.h"
#include "game/windows/game_grid_view.h"
#include "game/windows/game_label.h"
#include "game/windows/game_list.h"
#include "game/windows/game_text_field.h"
#include "game/windows/game_window_container.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/novel_script_parser.h"
#include "game/windows/text_input_dialog_host.h"
#include "game/windows/text_measurer.h"
#include "game/windows/window_settings.h"
#include "game_api_fixtures.h"
#include "game_fixtures.h"
#include "media/qt_startup.h"
#include "media/graphics.h"
#include "media/picture_io.h"
#include "platform/clock.h"
#include "platform/recording_notifier.h"
#include "script/key_state_table.h"
#include "script/script_library.h"

namespace game_command {

namespace {

using Input = ScriptInputState;

using dkit::parseInt;

// "real" or "fixed:N".
bool installMeasurer(const std::string& value) {
    // Null is also what both commands pass when they finish, so "real" leaves the measurer as a
    // finished run does.
    if (value == "real") {
        game::setTextMeasurer(nullptr);
        return true;
    }
    int unit = 0;
    // rfind with position 0 tests the start of the text alone, so it is a prefix check, and
    // substr(6) is reached only when the prefix is there. "fixed:12" gives a unit of 12;
    // "fixed:1001" is refused by the range.
    if (value.rfind("fixed:", 0) != 0 || !parseInt(value.substr(6), unit) || unit < 0 || unit > 1000) return false;
    game::setTextMeasurer(std::make_shared<game::FixedWidthMeasurer>(unit));
    return true;
}

// A quoted text: \\, \", \n, \r, \t, \f and other characters below U+0020 as \u00XX.
std::string quoteText(std::u16string_view text) {
    std::string out = "\"";
    // Characters that need no escape gather here and are converted as one run, so the two halves
    // of a surrogate pair reach toMultiByte together.
    std::u16string plain;
    auto flush = [&] {
        out += toMultiByte(plain);
        plain.clear();
    };
    for (char16_t c : text) {
        const char* escape = nullptr;
        switch (c) {
        case u'\\': escape = "\\\\"; break;
        case u'"': escape = "\\\""; break;
        case u'\n': escape = "\\n"; break;
        case u'\r': escape = "\\r"; break;
        case u'\t': escape = "\\t"; break;
        case u'\f': escape = "\\f"; break;
        default: break;
        }
        if (escape) {
            // The gathered run must go out before the escape, or the text would change order: for
            // a"b the a is flushed, the escaped quote follows, and the b waits for the final
            // flush.
            flush();
            out += escape;
        } else if (c < 0x20) {
            flush();
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            out += buffer;
        } else {
            plain.push_back(c);
        }
    }
    // Text after the last escape is still waiting in plain; without this flush it would be lost.
    flush();
    return out + "\"";
}

// Keeps a window's description on one output line. Backslashes are not doubled, so the result is
// meant for reading and cannot be turned back exactly.
std::string escapeLineBreaks(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else out.push_back(c);
    }
    return out;
}

// ---- game fixtures ----------------------------------------------------------------------------

int fixtures(const std::vector<std::string>& args) {
    bool api = false;
    std::vector<std::string> folders;
    dkit::OptionReader reader;
    reader.flag("--api", api);
    if (!reader.read(args, folders) || folders.size() != 1) return dkit::usageError("game fixtures");
    media::ensureGuiApplication();
    // Both writers hand back a message when they fail and nothing when they succeed, hence the
    // test in the return below.
    const auto error = api ? game_fixtures::writeApiProject(folders[0]) : game_fixtures::writeProject(folders[0]);
    return error ? dkit::fail(*error) : 0;
}

// ---- game render-window -----------------------------------------------------------------------

struct DescriptionError {
    // The finished message, with file, element and row already in it. It is thrown rather than
    // returned so that renderWindow can catch it in one place and still run its clean-up.
    std::string message;
};

// Reads a window description. Rows of elements are found in the source text by their start
// tags, in document order.
class DescriptionReader {
public:
    // The source must be the text the elements were parsed from, because noteOrder searches it for
    // their start tags.
    DescriptionReader(std::string name, std::u16string source) : fileName(std::move(name)), text(std::move(source)) {}

    // Throws, so value-returning callers such as integer and buildWindow need no dummy result
    // after calling it. The row is right only if noteOrder has seen the element; otherwise it
    // reads 0.
    [[noreturn]] void fail(const Element& element, const std::string& problem) {
        throw DescriptionError{fileName + ": " + toMultiByte(element.name16()) + " at row " + std::to_string(rowOf(element)) +
                        ": " + problem};
    }

    // A missing attribute gives the fallback, which is not checked against the range. One that is
    // present must parse and lie within low to high, both ends included, or the whole description
    // is refused.
    int integer(const Element& element, const char16_t* name, int fallback, int low, int high) {
        const XmlText* value = element.findAttribute(name);
        if (!value) return fallback;
        int number = 0;
        if (!parseInt(toMultiByte(*value), number) || number < low || number > high)
            fail(element, toMultiByte(name) + " must be a number from " + std::to_string(low) + " to " + std::to_string(high));
        return number;
    }

    // Goes through integer with the range 0 to 1, so another number in the attribute is an error
    // and not simply true.
    bool flag(const Element& element, const char16_t* name, bool fallback) {
        return integer(element, name, fallback ? 1 : 0, 0, 1) != 0;
    }

    // Finds the element's row by searching forward for its start tag. Calls must follow document
    // order, parents before children, because the search never goes back; a late call for an
    // earlier element would match a later tag of the same name. With two line feeds before the
    // tag, the row is 3.
    void noteOrder(const Element& element) {
        const std::u16string tag = std::u16string(u"<").append(element.name16());
        size_t found = text.find(tag, searchFrom);
        // When no tag is found the search position stands in for it. It can be one past the end of
        // the text after an earlier miss, so it is clamped to keep the count below within the
        // text.
        if (found == std::u16string::npos) found = std::min(searchFrom, text.size());
        // Start tags are found in order, so the line feeds are counted once, not per element.
        countedRows += static_cast<int>(std::count(text.begin() + static_cast<long>(countedTo),
                                                   text.begin() + static_cast<long>(found), u'\n'));
        countedTo = found;
        // Keyed by address, so the parsed document has to stay alive and in place for as long as
        // errors may be reported.
        rows[&element] = 1 + countedRows;
        // Stepping one character past the '<' lets the next element with the same tag find its own
        // start, while children inside this one are still ahead.
        searchFrom = found + 1;
    }

private:
    // Noted rows start at 1, so 0 marks an element that noteOrder has not been given.
    int rowOf(const Element& element) {
        const auto found = rows.find(&element);
        return found == rows.end() ? 0 : found->second;
    }
    std::string fileName;
    std::u16string text;
    // Where the next tag search begins, one past the last hit.
    size_t searchFrom = 0;
    // countedRows is the number of line feeds in the text before countedTo. countedTo never lies
    // beyond searchFrom, so the next count runs forward from it.
    size_t countedTo = 0;
    int countedRows = 0;
    std::map<const Element*, int> rows;
};

// Bounds positions on both sides of zero, and also widths, heights and table columns, which start
// at 0.
constexpr int kMaxCoordinate = 8192;

// The screen's background is written in the same notation as a colour in a message text.
COLORREF parseColor(const std::u16string& value) { return game::parseMessageColor(value); }

// The text content of an element (its text children).
std::u16string contentOf(const Element& element) {
    std::u16string out;
    // Direct children only: text inside a nested element is left out. The pieces are joined as
    // they stand, with their spaces and line breaks.
    for (const Element* child : element.getChildren())
        if (!child->isElementNode()) out += child->getNodeText();
    return out;
}

// Keeps document order, which the callers rely on when they pass the results to noteOrder.
// Elements of other names are passed over without an error.
std::vector<const Element*> childrenNamed(const Element& element, std::u16string_view name) {
    std::vector<const Element*> out;
    for (const Element* child : element.getChildElements())
        if (child->name16() == name) out.push_back(child);
    return out;
}

// A position that is not given stays where the window already is, while a missing size falls back
// to the w and h of the caller, which differ by kind of window.
void bounds(DescriptionReader& description, const Element& e, game::GameWindow& window, int w, int h) {
    window.setBounds(description.integer(e, u"x", window.getX(), -kMaxCoordinate, kMaxCoordinate),
                     description.integer(e, u"y", window.getY(), -kMaxCoordinate, kMaxCoordinate),
                     description.integer(e, u"width", w, 0, kMaxCoordinate), description.integer(e, u"height", h, 0, kMaxCoordinate));
}

// Makes the window for one child of the screen. Most branches hold it in a unique_ptr until the
// end, because a bad attribute throws from the middle and the half-built window must be destroyed
// then. The caller receives a bare pointer and passes it to the root container. The element itself
// must already be noted, so that its errors carry a row.
game::GameWindow* buildWindow(DescriptionReader& description, const Element& e) {
    const std::u16string_view name = e.name16();
    // Default heights are built from these metrics, so renderWindow installs the window settings
    // before it builds anything.
    const game::LayoutMetrics& m = game::layoutMetrics();
    if (name == u"menu") {
        auto menu = std::make_unique<game::MenuWindow>();
        const std::u16string align = e.getAttribute(u"align", u"left");
        if (align == u"center") menu->itemAlignment = game::kAlignCenter;
        else if (align != u"left") description.fail(e, "align must be left or center");
        // Set only when the attribute is present, so a menu without one keeps the title state it
        // was constructed with.
        if (e.hasAttribute(u"title")) menu->setTitle(e.getAttribute(u"title"));
        for (const Element* item : childrenNamed(e, u"item")) {
            // Noted before its id is read, so that a bad id is reported with the item's own row.
            // Items without an id share 0.
            description.noteOrder(*item);
            menu->addItem(contentOf(*item), description.integer(*item, u"id", 0, -1000000, 1000000));
        }
        // A menu takes only its position from the description; width and height are not read for
        // it.
        menu->setLocation(description.integer(e, u"x", 0, -kMaxCoordinate, kMaxCoordinate),
                          description.integer(e, u"y", 0, -kMaxCoordinate, kMaxCoordinate));
        return menu.release();
    }
    // Takes nothing from its element, neither attributes nor content.
    if (name == u"yesno") return new game::YesNoMenuWindow();
    if (name == u"label") {
        auto label = std::make_unique<game::GameLabel>();
        label->setText(contentOf(e));
        if (description.flag(e, u"framed", false)) label->setStyle(label->getStyle() | game::kStyleFramed);
        // By default as wide as its text needs and one font height plus the margins tall: a font
        // of 20 with margins of 5 above and below gives 30.
        bounds(description, e, *label, label->getFitWidth(contentOf(e)), m.fontSize + m.marginTop + m.marginBottom);
        return label.release();
    }
    if (name == u"list") {
        auto list = std::make_unique<game::GameList>();
        for (const Element* item : childrenNamed(e, u"item")) {
            description.noteOrder(*item);
            list->addItem(contentOf(*item));
        }
        // Four font heights plus the margins by default: a font of 20 with margins of 5 gives 90.
        bounds(description, e, *list, 200, 4 * m.fontSize + m.marginTop + m.marginBottom);
        if (e.hasAttribute(u"title")) list->setTitle(e.getAttribute(u"title"));
        return list.release();
    }
    if (name == u"table") {
        auto table = std::make_unique<game::GameTable>();
        bounds(description, e, *table, 300, 4 * m.fontSize + m.marginTop + m.marginBottom);
        // Columns and rows are taken in a single pass because noteOrder needs document order and
        // the two kinds may be mixed. Fetching them separately by name would search for earlier
        // tags too late.
        for (const Element* child : e.getChildElements()) {
            description.noteOrder(*child);
            if (child->name16() == u"column") {
                table->addColumn(child->getAttribute(u"title"), description.integer(*child, u"width", 100, 0, kMaxCoordinate));
            } else if (child->name16() == u"row") {
                const std::vector<const Element*> cells = childrenNamed(*child, u"cell");
                // The first cell is the row's own text and the others are set afterwards, so three
                // cells mean one addRow and then setCell for columns 1 and 2. A row without cells
                // still adds an empty one, which keeps the row index below valid.
                table->addRow(cells.empty() ? std::u16string() : contentOf(*cells[0]));
                const int row = table->getItemCount() - 1;
                for (size_t c = 1; c < cells.size(); ++c) table->setCell(contentOf(*cells[c]), row, static_cast<int>(c));
            } else {
                description.fail(*child, "unknown element");
            }
        }
        // Comes after the loop, when the columns and rows are all in.
        table->renderFrameSurface();
        return table.release();
    }
    if (name == u"grid") {
        auto grid = std::make_unique<game::GameGridView>();
        grid->columns = description.integer(e, u"columns", 2, 1, 64);
        grid->rows = description.integer(e, u"rows", 3, 1, 64);
        for (const Element* item : childrenNamed(e, u"item")) {
            description.noteOrder(*item);
            grid->getAdapter().add(game::ListItem(contentOf(*item), 0));
        }
        // The grid's size comes from fitSize and not from the description, so the columns, rows
        // and items have to be set before it.
        grid->fitSize();
        grid->setLocation(description.integer(e, u"x", 0, -kMaxCoordinate, kMaxCoordinate),
                          description.integer(e, u"y", 0, -kMaxCoordinate, kMaxCoordinate));
        return grid.release();
    }
    if (name == u"message") {
        auto message = std::make_unique<game::MessageWindow>();
        message->paged = description.flag(e, u"paged", true);
        message->fitHeight = description.flag(e, u"fit", false);
        if (e.hasAttribute(u"title")) message->setTitle(e.getAttribute(u"title"));
        message->setBounds(description.integer(e, u"x", message->getX(), -kMaxCoordinate, kMaxCoordinate),
                           description.integer(e, u"y", message->getY(), -kMaxCoordinate, kMaxCoordinate),
                           description.integer(e, u"width", message->getWidth(), 0, kMaxCoordinate),
                           description.integer(e, u"height", message->getHeight(), 0, kMaxCoordinate));
        // The text goes in last, once the modes, the title and the bounds it is shown with are
        // set.
        message->setText(contentOf(e));
        return message.release();
    }
    if (name == u"textfield") {
        auto field = std::make_unique<game::GameTextField>();
        field->setTitle(e.getAttribute(u"prompt"));
        field->setMaxLength(description.integer(e, u"max-length", game::GameTextField::kDefaultMaxLength, 1, 1000));
        field->setKeyDialogAllowed(description.flag(e, u"key-dialog", true));
        // Made visible explicitly, which no other branch here does.
        field->setVisible(true);
        return field.release();
    }
    // fail does not return, which is why no return statement follows.
    description.fail(e, "unknown element");
}

// Turns a key name into a virtual-key code, with 0 for an unknown name. parseRenderOptions uses
// the 0 to refuse a bad option; renderWindow asks again for the code when the frame comes.
int keyOf(const std::string& name, bool& shift) {
    shift = false;
    // These two letters must agree with the action keys renderWindow assigns to its key table;
    // changing one side alone would make "ok" or "cancel" press a key without that action.
    if (name == "ok") return 'Z';
    if (name == "cancel") return 'X';
    if (name == "up") return Input::kVkUp;
    if (name == "down") return Input::kVkDown;
    if (name == "left") return Input::kVkLeft;
    if (name == "right") return Input::kVkRight;
    if (name == "end") return 35;
    if (name == "alt") return 18;
    if (name == "backspace") return 8;
    // From here on the names include Shift. An unknown name also leaves shift set, so a caller has
    // to look at the returned 0 first.
    shift = true;
    if (name == "shift+left") return Input::kVkLeft;
    if (name == "shift+right") return Input::kVkRight;
    return 0;
}

// Prints a parent before its children, without indentation. The window passed in is not printed
// itself, so a call on the root lists just what lies inside it.
void describeTree(game::GameWindow& window) {
    for (game::GameWindow* child : window.getComponents()) {
        std::printf("%s\n", escapeLineBreaks(child->describe()).c_str());
        describeTree(*child);
    }
}

struct RenderOptions {
    std::vector<std::string> positional;
    std::optional<std::string> project;
    // Milliseconds on the fake clock; 0 runs no frame and paints the windows as built.
    int at = 0;
    // Several keys may share a frame; a multimap keeps those in the order they were given.
    std::multimap<int, std::string> keys;
    std::string measure = "real";
    bool describe = false;
    std::vector<std::u16string> dialogAnswers;
};

using dkit::AnswerListDialogs;

bool parseRenderOptions(const std::vector<std::string>& args, RenderOptions& options) {
    dkit::OptionReader reader;
    reader.text("--project", options.project)
        .value("--at", [&options](const std::string& value) { return parseInt(value, options.at) && options.at >= 0; })
        .value("--key",
               [&options](const std::string& value) {
                   // Splits at the first colon, so "3:shift+left" is frame 3 with the name
                   // "shift+left". Frames count from 1, and the missing colon is tested before
                   // substr uses its position.
                   const size_t colon = value.find(':');
                   int frame = 0;
                   bool shift = false;
                   if (colon == std::string::npos || !parseInt(value.substr(0, colon), frame) || frame < 1 ||
                       keyOf(value.substr(colon + 1), shift) == 0)
                       return false;
                   options.keys.emplace(frame, value.substr(colon + 1));
                   return true;
               })
        .text("--measure", options.measure)
        .flag("--describe", options.describe)
        .value("--dialog-answer", [&options](const std::string& value) {
            options.dialogAnswers.push_back(toWide(value));
            return true;
        });
    return reader.read(args, options.positional) && options.positional.size() == 2;
}

double parseAspect(DescriptionReader& description, const Element& screen) {
    const std::string text = toMultiByte(screen.getAttribute(u"aspect", u"4:3"));
    if (text == "4:3") return 4.0 / 3.0;
    if (text == "16:9") return 16.0 / 9.0;
    double value = 0;
    // Written as a negated comparison so that a value that is not a number is refused too, since
    // it fails every ordinary comparison.
    if (!dkit::parseDecimal(text, value) || !(value > 0.1) || value > 10.0) description.fail(screen, "aspect must be 4:3, 16:9 or a number from 0.1 to 10");
    return value;
}

int renderWindow(const std::vector<std::string>& args) {
    RenderOptions options;
    if (!parseRenderOptions(args, options)) return dkit::usageError("game render-window");
    media::ensureGuiApplication();
    if (!installMeasurer(options.measure)) return dkit::usageError("game render-window");
    const std::string& descriptionPath = options.positional[0];
    XMLParser document;
    if (!document.load(std::filesystem::path(descriptionPath))) return dkit::fail(descriptionPath + ": the description does not load");
    std::u16string source;
    // The file is read a second time as plain text because the rows in error messages are counted
    // there, not in the parsed tree.
    readTextFile(std::filesystem::path(descriptionPath), source);
    DescriptionReader description(descriptionPath, source);
    const Element* screen = document.getRootElement();
    if (!screen || screen->name16() != u"screen") return dkit::fail(descriptionPath + ": the root element must be screen");

    if (options.project) {
        // The project folder and its string table are set before the skin is refreshed and the
        // windows are built, so that what those look up is already in place.
        picture_io::setProjectFolder(*options.project);
        StringTable& table = StringTable::getInstance();
        table.setFilePath(std::filesystem::absolute(std::filesystem::path(*options.project) / "Data" / "StringTable.xml"));
        table.load();
    }
    // Time moves only when the frame loop advances this clock, so a run does not depend on how
    // fast the machine is.
    auto clock = std::make_shared<platform::FakeClock>(0);
    auto previousClock = platform::setCurrentClock(clock);
    auto keys = std::make_shared<KeyStateTable>();
    keys->setActionKey(Input::kActionA, 'Z');
    keys->setActionKey(Input::kActionB, 'X');
    setScriptInputState(keys);
    game::setTextInputDialogHost(std::make_shared<AnswerListDialogs>(options.dialogAnswers));
    int status = 0;
    try {
        // The root is noted first because the search for its children's tags has to start behind
        // it.
        description.noteOrder(*screen);
        double scale = 2.0;
        if (screen->hasAttribute(u"scale") &&
            (!dkit::parseDecimal(toMultiByte(screen->getAttribute(u"scale")), scale) || scale < 1.0 || scale > 3.0))
            description.fail(*screen, "scale must be a number from 1.0 to 3.0");
        auto settings = std::make_shared<game::SettableWindowSettings>();
        settings->layout = game::computeLayoutMetrics(static_cast<float>(scale), parseAspect(description, *screen));
        // The settings must be in force before the skin is refreshed and before buildWindow reads
        // the layout metrics.
        game::setWindowSettings(settings);
        game::refreshWindowSkin();
        const COLORREF background = parseColor(screen->getAttribute(u"background", u"#404040"));

        game::GameWindowContainer& root = game::GameWindowContainer::getInstance().getContainer();
        for (const Element* child : screen->getChildElements()) {
            description.noteOrder(*child);
            game::GameWindow* window = buildWindow(description, *child);
            root.appendComponent(window);
            // Each window is focused after it joins the root, in document order, so the last one
            // described receives the focus last.
            window->setFocused(true);
        }
        // A frame runs only if it ends by the requested time: --at 100 gives six frames, ending at
        // 96 ms, and --at 15 gives none. Keys given for later frames are never pressed.
        for (int frame = 1; 16 * frame <= options.at; ++frame) {
            keys->beginFrame();
            // Releases whatever the previous frame pressed, so a scripted key is down for one
            // frame. A key given for frames 3 and 4 is let go and pressed anew in between.
            for (int vk = 0; vk < 256; ++vk)
                if (keys->getKeyState(vk) != 0) keys->release(vk);
            clock->advance(16);
            const auto [first, last] = options.keys.equal_range(frame);
            for (auto it = first; it != last; ++it) {
                bool shift = false;
                const int vk = keyOf(it->second, shift);
                // Shift goes down before its key, as on a real keyboard, and both are released at
                // the start of the next frame.
                if (shift) keys->press(Input::kVkShift);
                keys->press(vk);
            }
            root.updateFocusedComponent();
        }
        const game::LayoutMetrics& m = game::layoutMetrics();
        Graphics picture(m.screenWidth, m.screenHeight);
        // Filled fully opaque first, since the windows are painted over it.
        picture.fillRectAlpha(Rect(0, 0, m.screenWidth, m.screenHeight), background, 255);
        root.paint(picture);
        if (options.describe) describeTree(root);
        if (!picture.getImage().saveAs(toWide(options.positional[1])))
            status = dkit::fail(toMultiByte(picture.getImage().getBitmap().getLastError()));
    } catch (const DescriptionError& error) {
        status = dkit::fail(error.message);
    }
    // The windows go first, while the settings, keys and clock they ran with are still installed.
    // This part is also reached after a DescriptionError, because the catch above only sets the
    // status.
    game::GameWindowContainer::reset();
    game::setTextInputDialogHost(nullptr);
    setScriptInputState(nullptr);
    game::setWindowSettings(nullptr);
    game::setTextMeasurer(nullptr);
    platform::setCurrentClock(previousClock);
    return status;
}

// ---- game markup -----------------------------------------------------------------------------

struct MarkupOptions {
    std::vector<std::string> positional;
    // Without a width no wrapped lines are printed, which is different from a width of 0.
    std::optional<int> width;
    std::string measure = "real";
    double scale = 2.0;
    bool novel = false;
};

bool parseMarkupOptions(const std::vector<std::string>& args, MarkupOptions& options) {
    dkit::OptionReader reader;
    reader.number("--width", options.width)
        .text("--measure", options.measure)
        .value("--scale",
               [&options](const std::string& value) {
                   return dkit::parseDecimal(value, options.scale) && options.scale >= 1.0 && options.scale <= 3.0;
               })
        .flag("--novel", options.novel);
    // value_or(0) lets a missing width pass, so only a negative one is refused here.
    return reader.read(args, options.positional) && options.positional.size() == 1 && options.width.value_or(0) >= 0;
}


// A parser's report, exactly as composed (CR LF inside), then a line feed.
void printReport(const std::string& report) {
    // Written by length, so a percent sign in the report is not taken as a format.
    std::fwrite(report.data(), 1, report.size(), stdout);
    std::printf("\n");
}

void printNovelTree(const Element* node, int depth) {
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    // Asked before isTextNode, so a CDATA section keeps its own label even if it counts as text
    // too.
    if (node->isCData()) {
        std::printf("%scdata %s\n", indent.c_str(), quoteText(node->getNodeText()).c_str());
        return;
    }
    if (node->isTextNode()) {
        std::printf("%stext %s\n", indent.c_str(), quoteText(node->getNodeText()).c_str());
        return;
    }
    std::string tag = "<" + toMultiByte(node->name16());
    for (const XmlAttribute& a : node->getAttributes()) tag += " " + toMultiByte(a.name) + "=" + quoteText(a.value);
    // Shows whether the element is marked as a short empty tag. Closing tags are not printed; the
    // indentation of two spaces per level shows the nesting.
    tag += node->isShortEmptyTag() ? "/>" : ">";
    std::printf("%s%s\n", indent.c_str(), tag.c_str());
    for (Element* child = node->getFirstChild(); child; child = child->getNextSibling()) printNovelTree(child, depth + 1);
}

int markup(const std::vector<std::string>& args) {
    MarkupOptions options;
    if (!parseMarkupOptions(args, options)) return dkit::usageError("game markup");
    media::ensureGuiApplication();
    if (!installMeasurer(options.measure)) return dkit::usageError("game markup");
    const std::string& file = options.positional[0];
    std::u16string text;
    if (readTextFile(std::filesystem::path(file), text) == TextEncoding::Undefined) return dkit::fail("cannot read " + file);
    auto settings = std::make_shared<game::SettableWindowSettings>();
    settings->layout = game::computeLayoutMetrics(static_cast<float>(options.scale), 4.0 / 3.0);
    game::setWindowSettings(settings);
    // Has to exist before a parser runs: the parsers' reports are collected here, and taken back
    // below to be printed.
    platform::ScopedRecordingNotifier notifier;
    int status = 0;
    if (options.novel) {
        game::NovelScriptParser parser;
        const bool ok = parser.parse(text);
        if (ok) {
            printNovelTree(parser.getRoot(), 0);
        } else {
            const auto reports = notifier->takeCalls();
            for (const auto& call : reports) printReport(call.text);
            // Reports already printed explain the failure, so the plain status 1 is enough; a
            // failure without a report needs a message of its own.
            status = reports.empty() ? dkit::fail(file + ": no element") : 1;
        }
    } else {
        game::GameWindow window;  // the window font at this scale
        const LogFont font = window.getFont();
        int failed = 0;
        int number = 0;
        for (const std::u16string& part : game::splitMessagePages(text, true)) {
            // Counted before the page is parsed, so failed pages use up a number: if the second of
            // three fails, the output shows page 1, its report, then page 3.
            ++number;
            const game::MessagePage page(part, true);
            // Taken after each page so that a report is charged to the page that caused it.
            const auto reports = notifier->takeCalls();
            if (!reports.empty()) {
                ++failed;
                for (const auto& call : reports) printReport(call.text);
                continue;
            }
            std::printf("page %d\n", number);
            std::printf("text %s\n", quoteText(page.text).c_str());
            for (const game::MessageRun& run : page.runs) {
                // A run without a marker is printed as "end", so the column is never blank.
                std::string line = "run " + std::to_string(run.position) + " " + (run.marker.empty() ? "end" : toMultiByte(run.marker));
                for (const XmlAttribute& a : run.element.getAttributes()) line += " " + toMultiByte(a.name) + "=" + quoteText(a.value);
                std::printf("%s\n", line.c_str());
            }
            for (const game::FontSpan& span : page.spans)
                std::printf("span %d %d %s %d\n", span.start, span.end, dkit::hexColor(span.color, dkit::HexDigits::upper).c_str(), span.size);
            if (options.width)
                for (const game::WrappedLine& line : game::wrapMessageLines(page.text, *options.width, font))
                    std::printf("line %d %s\n", line.start, quoteText(line.text).c_str());
        }
        // Reported after the loop, so one bad page does not hide the ones behind it.
        if (failed > 0) status = dkit::fail(file + ": " + std::to_string(failed) + " pages did not parse");
    }
    game::setWindowSettings(nullptr);
    game::setTextMeasurer(nullptr);
    return status;
}

// The first string of an entry is the name its function passes to usageError, so the two have to
// stay equal. The help for render-window lists the window and key names by hand; extend it
// together with buildWindow and keyOf.
const dkit::Registration gameRegistrations[] = {
    dkit::Registration({"game fixtures", "game fixtures DIR [--api]",
                        "Writes the fixture project of the in-game windows: the window skin, a string table and a\n"
                        "message table.",
                        fixtures}),
    dkit::Registration({"game render-window",
                        "game render-window DESCRIPTION OUT.png [--project DIR] [--at MS] [--key FRAME:NAME]... [--dialog-answer TEXT]... "
                        "[--measure real|fixed:N] [--describe]",
                        "Builds the windows a description file describes (root screen with scale, aspect, background;\n"
                        "children menu, yesno, label, list, table, grid, message, textfield with prompt,\n"
                        "max-length and key-dialog), runs 16 ms frames up to --at with the keys given (ok, cancel,\n"
                        "up, down, left, right, shift+left, shift+right, end, alt, backspace) and saves the painted\n"
                        "screen. Each input dialog of a text field takes the next --dialog-answer (cancelled when\n"
                        "none is left). --describe prints every window's description.",
                        renderWindow}),
    dkit::Registration({"game markup", "game markup FILE [--width PX] [--measure real|fixed:N] [--scale S] [--novel]",
                        "Prints the pages, runs, colour spans (and with --width the wrapped lines) of a message\n"
                        "text, or with --novel the tree of a novel script; a text that does not parse prints\n"
                        "its report.",
                        markup}),
};

}  // namespace

}  // namespace game_command

// dkit resources check: the programs' own resource files (language files, built-in string
// tables, the class reference of the script language, tool-bar strips, icons and the HTML
// export template) are complete and agree with each other and with the registered classes.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "check_report.h"
#include "dkit_commands.h"
#include "foundation/exception.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "media/audio/sound_natives.h"
#include "media/bitmap.h"
#include "media/picture_io.h"
#include "media/video/video_natives.h"
#include "rules/install_rules.h"
#include "script/class_interface.h"
#include "script/class_registry.h"
#include "script/script_library.h"

namespace resources_check {

namespace {

namespace fs = std::filesystem;
using check_report::Report;

std::string utf8(std::u16string_view text) { return toMultiByte(text); }

// ---- language files --------------------------------------------------------------------------

struct MenuEntry {
    std::string path;  // "File/2" (pop-up caption index path)
    // Empty for a root menu, as is the shortcut; reports then use the path instead.
    std::string id;
    std::string shortcut;
};

// The maps and the menu hold copies of the texts, so the comparisons work on them without going
// back to the XML elements.
struct LanguageFile {
    std::string name;
    std::unique_ptr<XMLParser> parser;
    std::map<std::u16string, std::u16string> items;  // key -> text
    std::vector<MenuEntry> menu;
    std::map<std::u16string, std::u16string> strings;
};

// Walks the tree depth first and lists a parent before its children. Under path "0" the second
// child becomes "0/1" and that child's first child "0/1/0", so two menus of the same shape give
// the same paths at the same positions.
void collectMenu(const Element& entry, const std::string& path, std::vector<MenuEntry>& out) {
    int position = 0;
    for (const Element* child : entry.getChildElements()) {
        const std::string here = path + "/" + std::to_string(position++);
        out.push_back({here, utf8(child->getAttribute(u"id")), utf8(child->getAttribute(u"shortcut"))});
        collectMenu(*child, here, out);
    }
}

// Modifiers, each once, then one key: a letter, a digit, F1-F12 or Delete.
bool validShortcut(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Splits at each plus sign and leaves by the break once the last part is stored:
    // "Ctrl+Shift+F5" gives Ctrl, Shift and F5. A trailing plus sign gives an empty last part,
    // which matches none of the key forms below and is refused.
    for (size_t plus = text.find('+'); ; plus = text.find('+', start)) {
        parts.push_back(text.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    std::vector<std::string> seen;
    // Looks at all parts but the last, so a single key without a modifier skips the loop and is
    // accepted if the key is valid.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] != "Ctrl" && parts[i] != "Shift" && parts[i] != "Alt") return false;
        if (std::find(seen.begin(), seen.end(), parts[i]) != seen.end()) return false;
        seen.push_back(parts[i]);
    }
    const std::string& key = parts.back();
    // A lone "F" is handled here as a letter and does not reach the function key branch.
    if (key.size() == 1) return (key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9');
    if (key == "Delete") return true;
    if (key.size() >= 2 && key[0] == 'F') {
        const std::string digits = key.substr(1);
        // At least one character follows the F here. Refusing non-digits and more than two digits
        // before the conversion keeps std::stoi from throwing; "F12" passes, while "F13" and "F0"
        // fail the range test.
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 2) return false;
        const int n = std::stoi(digits);
        return n >= 1 && n <= 12;
    }
    return false;
}

std::map<std::u16string, std::u16string> readStrings(const Element& root) {
    std::map<std::u16string, std::u16string> strings;
    // Two notations are read: an element with a name attribute carries its text as content, one
    // without it has the key in id and the text in an attribute. When a key occurs twice, the
    // later element wins.
    for (const Element* s : root.getElementsByTagName(u"string")) {
        if (s->hasAttribute(u"name"))
            strings[s->getAttribute(u"name")] = s->getInnerText();
        else
            strings[s->getAttribute(u"id")] = s->getAttribute(u"text");
    }
    return strings;
}

std::string joinVariables(const std::set<std::u16string>& variables) {
    std::string out;
    for (const auto& v : variables) out += (out.empty() ? "" : " ") + utf8(v);
    // An empty set is written as "none", so the message about differing variables still reads well
    // when one side has no variables.
    return out.empty() ? "none" : out;
}

// Both tables hold the same keys and every text the same variables as its other-language text.
void compareTables(const std::string& kind, const std::string& nameA, const std::map<std::u16string, std::u16string>& a,
                   const std::string& nameB, const std::map<std::u16string, std::u16string>& b, Report& report) {
    // The first pass reports keys that b lacks and compares the texts of shared keys. The second
    // pass only looks for keys that a lacks, so no shared key is reported twice.
    for (const auto& [key, text] : a) {
        auto other = b.find(key);
        if (other == b.end()) {
            report.add(kind + ": " + utf8(key) + " is missing in " + nameB);
            continue;
        }
        // These are sets, so a translation may use its variables in another order or repeat one
        // without being reported.
        const auto va = check_report::variablesOf(text), vb = check_report::variablesOf(other->second);
        if (va != vb) report.add(kind + ": " + utf8(key) + ": variables " + joinVariables(va) + " and " + joinVariables(vb) + " differ");
        if (text.empty() || other->second.empty()) report.add(kind + ": " + utf8(key) + " has an empty text");
    }
    for (const auto& [key, text] : b)
        if (!a.count(key)) report.add(kind + ": " + utf8(key) + " is missing in " + nameA);
}

// Returns nullopt only when the file cannot be loaded. A missing section is reported and leaves
// its container empty, so the remaining sections are still checked.
std::optional<LanguageFile> readLanguage(const fs::path& root, const std::string& name, Report& report) {
    LanguageFile file;
    file.name = "Languages/" + name;
    file.parser = check_report::loadXml(root / "Languages" / name, "language", file.name, report);
    if (!file.parser) return std::nullopt;
    const Element* display = file.parser->findElement(u"DisplayText");
    const Element* menu = file.parser->findElement(u"Menu");
    const Element* strings = file.parser->findElement(u"StringTable");
    for (const auto& [element, tag] : {std::pair{display, "DisplayText"}, {menu, "Menu"}, {strings, "StringTable"}})
        if (!element) report.add("language: " + file.name + " has no " + tag + " element");
    if (display)
        for (const Element* item : display->getElementsByTagName(u"item")) {
            std::u16string key = item->getAttribute(u"DefaultText");
            // The key may stand in either of two attributes, with DefaultText taking precedence;
            // an item with neither is skipped.
            if (key.empty()) key = item->getAttribute(u"default");
            if (!key.empty()) file.items[key] = item->getAttribute(u"text");
        }
    if (menu)
        for (size_t i = 0; const Element* pop : menu->getElementsByTagName(u"rootMenu")) {
            // A root menu is entered under its bare number before its children: the first gives
            // "0", then "0/0", "0/1" and so on, and the next root gives "1". The number moves on
            // only after it has been passed to collectMenu.
            file.menu.push_back({std::to_string(i), "", ""});
            collectMenu(*pop, std::to_string(i++), file.menu);
        }
    if (strings) file.strings = readStrings(*strings);
    return file;
}

// Checks each file that loaded by itself first, then compares the two. With only one file loaded,
// its own problems are still reported and the comparison is left out.
void checkLanguages(const fs::path& root, Report& report, int& count) {
    auto japanese = readLanguage(root, "Japanese.xml", report);
    auto english = readLanguage(root, "English.xml", report);
    count = (japanese ? 1 : 0) + (english ? 1 : 0);
    for (const auto* file : {&japanese, &english}) {
        if (!*file) continue;
        for (const auto& [key, text] : (*file)->items)
            if (text.empty()) report.add("language: " + utf8(key) + " has no text in " + (*file)->name);
        for (const MenuEntry& entry : (*file)->menu)
            if (!entry.shortcut.empty() && !validShortcut(entry.shortcut))
                report.add("menu: " + (*file)->name + ": shortcut \"" + entry.shortcut + "\" of " +
                           (entry.id.empty() ? entry.path : entry.id) + " is not a modifier and key");
    }
    if (!japanese || !english) return;
    // Runs over both orders of the pair, so an item missing on either side is found. Only the keys
    // are compared here; empty texts were reported in the loop above.
    for (const auto& [a, b] : {std::pair{&*japanese, &*english}, {&*english, &*japanese}})
        for (const auto& [key, text] : a->items)
            if (!b->items.count(key)) report.add("language: " + utf8(key) + " is missing in " + b->name);
    const auto& ma = japanese->menu;
    const auto& mb = english->menu;
    // The entries are compared by position, so one extra entry would make those after it look
    // different. With unequal counts only the counts are reported.
    if (ma.size() != mb.size()) {
        report.add("menu: " + japanese->name + " has " + std::to_string(ma.size()) + " entries, " + english->name + " " +
                   std::to_string(mb.size()));
    } else {
        for (size_t i = 0; i < ma.size(); ++i)
            // A shortcut that is no shortcut at all was reported above; it differs only by that.
            if (ma[i].path != mb[i].path || ma[i].id != mb[i].id ||
                (ma[i].shortcut != mb[i].shortcut && validShortcut(ma[i].shortcut) && validShortcut(mb[i].shortcut)))
                report.add("menu: entry " + ma[i].path + " differs: \"" + ma[i].id + "\" " + ma[i].shortcut + " in " +
                           japanese->name + ", \"" + mb[i].id + "\" " + mb[i].shortcut + " in " + english->name);
    }
    compareTables("text", japanese->name, japanese->strings, english->name, english->strings, report);
}

// ---- the built-in string tables --------------------------------------------------------------

void checkStringTables(const fs::path& root, Report& report, int& count) {
    std::map<std::u16string, std::u16string> tables[2];
    const char* names[2] = {"Resources/StringTable.xml", "Resources/StringTable2.xml"};
    count = 0;
    for (int i = 0; i < 2; ++i) {
        auto parser = check_report::loadXml(root / names[i], "text", names[i], report);
        // A table that does not load stays empty and is not counted; the test for a count of 2 at
        // the end then keeps it from being compared, which would report every key as missing.
        if (!parser) continue;
        ++count;
        tables[i] = readStrings(*parser->getRootElement());
        for (unsigned id = 0; id <= 106; ++id) {
            const std::string key = StringTable::getDefaultText(id);
            if (key != "???" && !tables[i].count(toWide(key)))
                report.add("text: built-in key " + key + " is missing in " + names[i]);
        }
    }
    if (count == 2) compareTables("text", names[0], tables[0], names[1], tables[1], report);
}

// ---- the class reference ---------------------------------------------------------------------

// The registrations dkit performs: the script library with its waits, the fighter classes and
// the sound and video natives (the game program adds its own API on top).
void registerEverything() {
    // Fills the registries that checkClasses reads, so it has to run before the classes and global
    // functions are listed.
    initScriptLibrary();
    registerGlobalWaits();
    rules::installRules();
    registerSoundFunctions();
    registerVideoNatives();
}

std::set<std::string> documentedFunctions(const Element& cls) {
    std::set<std::string> names;
    for (const Element* f : cls.getElementsByTagName(u"function")) names.insert(utf8(f->getAttribute(u"name")));
    return names;
}

// Compares in both directions: registered classes and members must be documented, and documented
// members of registered classes must be registered. If the reference does not load, it returns
// with a count of 0 and registers nothing.
void checkClasses(const fs::path& root, Report& report, int& count) {
    count = 0;
    auto parser = check_report::loadXml(root / "Resources/BuiltinClass.xml", "class", "Resources/BuiltinClass.xml", report);
    if (!parser) return;
    std::map<std::string, const Element*> classes;
    for (const Element* cls : parser->getElements(u"class")) {
        const std::string name = utf8(cls->getAttribute(u"name"));
        // A class element that repeats a name replaces the earlier one, so the count below is the
        // number of distinct names.
        classes[name] = cls;
        for (const Element* f : cls->getElementsByTagName(u"function"))
            for (const Element* param : f->getElementsByTagName(u"param"))
                if (!param->findElement(u"type"))
                    report.add("class: " + name + "." + utf8(f->getAttribute(u"name")) + ": a param has no type");
    }
    count = static_cast<int>(classes.size());
    registerEverything();
    // A member counts as documented when its own class lists it or the class named in extends
    // does. The search goes up one level only: a member described two levels up is not found.
    auto documented = [&](const std::string& className, const std::string& member) {
        auto it = classes.find(className);
        if (it == classes.end()) return false;
        if (documentedFunctions(*it->second).count(member)) return true;
        const std::string base = utf8(it->second->getAttribute(u"extends"));
        auto up = classes.find(base);
        return !base.empty() && up != classes.end() && documentedFunctions(*up->second).count(member) > 0;
    };
    const bool gameApi = findGlobalFunction("changeScene") != nullptr;
    std::set<std::string> registered;
    for (const ClassInterface* cls : getScriptClasses()) {
        const std::string& name = cls->getName();
        // A name that comes up again among the registered classes is skipped, so its problems are
        // reported once.
        if (!registered.insert(name).second) continue;
        if (!classes.count(name)) {
            std::string members;
            for (const std::string& member : cls->getMemberNames(0)) members += (members.empty() ? "" : ", ") + member;
            report.add("class: " + name + " is not documented (members: " + (members.empty() ? "none" : members) + ")");
            continue;
        }
        for (const std::string& member : cls->getMemberNames(0))
            if (!documented(name, member)) report.add("class: " + name + "." + member + " is not documented");
        // The game's API adds members to the library's System class; until it is registered
        // here, System's documented game members are not looked for.
        if (name == "System" && !gameApi) continue;
        // The reverse direction takes only the functions listed under the class itself, not those
        // of its base.
        for (const std::string& member : documentedFunctions(*classes[name]))
            if (!cls->hasMember(member)) report.add("class: " + name + "." + member + " is documented but not registered");
    }
    // Global functions are looked up under a class element named "Global"; without one, each
    // registered function is reported. Functions documented there but not registered are not
    // looked for here.
    for (const std::string& function : getGlobalFunctionNames())
        if (!documented("Global", function)) report.add("class: global function " + function + " is not documented");
}

// ---- pictures ------------------------------------------------------------------------------------

bool decodePicture(const fs::path& file, Bitmap& bitmap, std::string& reason) {
    // Reads the whole file, then picks the decoder by extension: exactly ".bmp" goes to the BMP
    // decoder, anything else is treated as PNG. The first signals failure by its result and the
    // second by an exception, and both become a false return with a reason.
    std::string bytes;
    if (!picture_io::readFile(file, bytes)) {
        reason = "cannot read the file";
        return false;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (file.extension() == ".bmp") {
        if (bitmap.decodeBMP(data, bytes.size())) return true;
        reason = "does not decode as BMP";
        return false;
    }
    try {
        bitmap.loadPNG(data, bytes.size(), file.u16string());
        return true;
    } catch (const Exception& e) {
        reason = check_report::firstLine(e.what());
        return false;
    }
}

// Compares the low 24 bits only, so the top byte of a pixel does not matter, and stops at the
// first match. Without a match it visits every pixel, which is cheap for the small strips it is
// used on.
bool hasColor(const Bitmap& bitmap, uint32_t rgb) {
    for (int y = 0; y < bitmap.getHeight(); ++y)
        for (int x = 0; x < bitmap.getWidth(); ++x)
            if ((bitmap.getPixel(x, y) & 0xFFFFFFu) == rgb) return true;
    return false;
}

// The result says whether the picture decoded, not whether it is right: one of the wrong size is
// reported but still returns true. The mask colour is looked for only when the size fits, so a
// strip gives one report at a time.
bool checkPicture(const fs::path& root, const std::string& name, int width, int height, bool mask, Report& report) {
    Bitmap bitmap;
    std::string reason;
    if (!decodePicture(root / name, bitmap, reason)) {
        report.add("picture: " + name + ": " + reason);
        return false;
    }
    if (bitmap.getWidth() != width || bitmap.getHeight() != height)
        report.add("picture: " + name + ": " + std::to_string(bitmap.getWidth()) + " x " + std::to_string(bitmap.getHeight()) +
                   ", expected " + std::to_string(width) + " x " + std::to_string(height));
    else if (mask && !hasColor(bitmap, 0x00FF00))
        report.add("picture: " + name + ": the mask colour #00FF00 is missing");
    return true;
}

void checkPictures(const fs::path& root, Report& report, int& strips, int& icons) {
    strips = icons = 0;
    const struct { const char* name; int w, h; } stripList[] = {
        {"Resources/MainTool.bmp", 240, 16}, {"Resources/IDE.bmp", 64, 16}, {"Resources/common.bmp", 24, 24}};
    // Each true adds 1, so the totals count decoded pictures: at most 3 strips and, from two
    // programs with four sizes each, 8 icons.
    for (const auto& s : stripList) strips += checkPicture(root, s.name, s.w, s.h, true, report);
    for (const char* program : {"game", "editor"})
        for (int size : {16, 32, 48, 256})
            icons += checkPicture(root, std::string("icons/") + program + "-" + std::to_string(size) + ".png", size, size, false,
                                  report);
}

// ---- the HTML export template ----------------------------------------------------------------

void checkSettings(const fs::path& root, Report& report) {
    auto parser = check_report::loadXml(root / "Resources/Settings.xml", "settings", "Resources/Settings.xml", report);
    if (!parser) return;
    // Looks for the Export element whose id is "maze"; without it there is no template text to
    // search, so the check ends after one report.
    const Element* maze = findElementByAttribute(parser->getRootElement(), u"Export", u"id", u"maze");
    if (!maze) {
        report.add("settings: Resources/Settings.xml has no Export element with id \"maze\"");
        return;
    }
    const std::u16string tmpl = maze->getText();
    // Both searches are plain, case-sensitive text matches, so a different spacing in "function
    // showWarp" counts as missing.
    if (tmpl.find(u"%output%") == std::u16string::npos) report.add("settings: the maze template has no %output%");
    if (tmpl.find(u"function showWarp") == std::u16string::npos)
        report.add("settings: the maze template defines no showWarp function");
}

int check(const std::vector<std::string>& args) {
    if (args.size() > 1) return dkit::usageError("resources check");
    const fs::path root = args.empty() ? fs::path("resources") : fs::path(args[0]);
    if (!fs::is_directory(root)) return dkit::fail("not a resources folder: " + root.string());
    Report report;
    int languages = 0, tables = 0, classes = 0, strips = 0, icons = 0;
    // Each step writes its own total and adds to the shared report, and a failed step does not
    // stop the next. The problems are printed together once all have run.
    checkLanguages(root, report, languages);
    checkStringTables(root, report, tables);
    checkClasses(root, report, classes);
    checkPictures(root, report, strips, icons);
    checkSettings(root, report);
    report.print(stdout);
    std::printf("checked %d language files, %d string tables, %d classes, %d strips, %d icons: %zu problems\n", languages,
                tables, classes, strips, icons, report.count(false));
    // Uses the same count as the summary line, so the exit code is 0 exactly when that line shows
    // 0 problems.
    return report.count(false) == 0 ? 0 : 1;
}

// A namespace-scope object, constructed during static initialisation, that ties the command's name
// and help text to the check function.
const dkit::Registration resourcesCheckRegistration({
    "resources check", "resources check [DIR]",
    "Checks the programs' resource files below DIR (default resources): both language files (items,\n"
    "menus, shortcuts, string tables), the built-in string tables (every built-in key, the same keys\n"
    "and variables in both languages), Resources/BuiltinClass.xml against the registered classes and\n"
    "global functions, the tool-bar strips and icons, and the HTML template of Resources/Settings.xml.\n"
    "One line per problem, then a summary; exit 1 when there are problems.",
    check});

}  // namespace

}  // namespace resources_check

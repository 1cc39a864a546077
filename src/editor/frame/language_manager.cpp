#include "editor/frame/language_manager.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "editor/frame/project_data_file.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_parser.h"
#include "platform/notifier.h"
#include "platform/path_resolver.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/window_registry.h"

namespace editor {

namespace {

using namespace std::literals;

bool isSafeRelative(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    const std::filesystem::path path(name);
    for (const auto& part : path) {
        if (part == "..") return false;
    }
    return name.find("\\..") == std::string::npos && name.rfind("..\\", 0) != 0;
}

// Whether a name is `expected`: its units compared as one block of bytes, which the compiler
// makes a few wide loads, where comparing strings of char16_t is a loop of one unit a step.
template <size_t N>
bool isName(std::u16string_view name, const char16_t (&expected)[N]) {
    return name.size() == N - 1 && std::memcmp(name.data(), expected, (N - 1) * sizeof(char16_t)) == 0;
}

// The item's key: its DefaultText, or when that is missing or empty its "default". One pass
// over the attributes as the reader left them (names unique and compared exactly).
std::u16string_view itemKey(const Element& item) {
    std::u16string_view fallback;
    for (const XmlAttribute& attribute : item.getAttributes()) {
        const std::u16string_view name = attribute.name.view();
        if (isName(name, u"DefaultText")) {
            if (!attribute.value.empty()) return attribute.value.view();
        } else if (isName(name, u"default")) {
            fallback = attribute.value.view();
        }
    }
    return fallback;
}

void collectItems(const Element* element, LanguageItemIndex& items) {
    for (const Element* child = element->getFirstChild(); child; child = child->getNextSibling()) {
        if (!child->isElementNode()) continue;
        if (isName(child->name16(), u"item")) {
            const std::u16string_view key = itemKey(*child);
            if (!key.empty()) items.add(key, child);
        }
        if (child->hasChildren()) collectItems(child, items);
    }
}

const Element* findFirst(const Element* element, std::u16string_view name) {
    if (!element) return nullptr;
    if (element->isElementNode() && element->name16() == name) return element;
    for (const Element* child = element->getFirstChild(); child; child = child->getNextSibling()) {
        if (const Element* found = findFirst(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

LanguageManager::LanguageManager() = default;
LanguageManager::~LanguageManager() = default;

LanguageManager& LanguageManager::getInstance() {
    static LanguageManager manager;
    return manager;
}

void LanguageManager::setFolders(std::filesystem::path project, std::filesystem::path program) {
    projectFolder = std::move(project);
    programFolder = std::move(program);
}

std::optional<std::string> LanguageManager::lookupName(const std::string& relative) {
    if (!isSafeRelative(relative)) return std::nullopt;
    std::string name = relative;
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

std::optional<std::filesystem::path> LanguageManager::locate(const std::string& relative) const {
    const std::optional<std::string> name = lookupName(relative);
    if (!name) return std::nullopt;
    std::filesystem::path file = findResourceFile(projectFolder, programFolder, *name);
    if (file.empty()) return std::nullopt;
    return file;
}

bool LanguageManager::loadItems(const std::string& path) {
    // The file is the first of the two that is a regular file, as `locate` finds it; the
    // reader's own look at the file tells a missing one, and reads regular files only, so
    // the folders are only asked about a file the reader refused.
    const std::optional<std::string> name = lookupName(path);
    auto next = std::make_unique<XMLParser>();
    bool loaded = false;
    bool found = false;
    std::error_code error;
    for (const std::filesystem::path* folder : {&projectFolder, &programFolder}) {
        if (!name || folder->empty()) continue;
        const std::filesystem::path candidate = *folder / *name;
        if (folder == &projectFolder && !platform::folderWithinProject(candidate, projectFolder)) continue;
        loaded = next->load(candidate);
        found = loaded || (next->getLoadStatus() != XmlLoadStatus::Missing &&
                           std::filesystem::is_regular_file(candidate, error));
        if (found) break;
    }
    if (!found) {
        lastError = path.empty() ? std::string("no language file named") : path + ": no such language file";
        return false;
    }
    if (!loaded) {
        lastError = path + ": the file could not be read as XML";
        return false;
    }
    document = std::move(next);
    menuDocument.reset();
    currentPath = path;
    const Element* displayText = findFirst(document->getRootElement(), u"DisplayText");
    items.reset();
    if (displayText) collectItems(displayText, items);
    items.finish();
    reapply();
    return true;
}

const Element* LanguageManager::bindItem(const std::string& key, toolkit::HWND window) {
    // A window shows one text: the key it asks for now is the one a new file renews it with.
    if (window) {
        Binding& binding = bound[window];
        binding.serial = toolkit::getWindowSerial(window);
        binding.key = key;
    }
    const std::u16string wideKey = toWide(key);
    const Element* found = items.find(wideKey);
    if (!found) {
        if (recordingMisses && !key.empty() && !StringTable::getInstance().contains(wideKey)) missedKeys.insert(key);
        return nullptr;
    }
    const_cast<Element*>(found)->setCaseSensitive(false);
    return found;
}

void LanguageManager::setRecordingMisses(bool on) {
    recordingMisses = on;
    if (!on) missedKeys.clear();
}

std::vector<std::string> LanguageManager::getMissedKeys() const {
    const StringTable& table = StringTable::getInstance();
    const std::vector<std::u16string> tableMisses = table.getMissingKeys();
    std::set<std::string, std::less<>> keys = missedKeys;
    for (const std::u16string& key : tableMisses) keys.insert(toMultiByte(key));
    // The texts the files give (a missing key's entry is the key itself, which gives nothing).
    std::set<std::u16string, std::less<>> given;
    for (const auto& [key, text] : table.getTable()) {
        if (!std::binary_search(tableMisses.begin(), tableMisses.end(), key)) given.insert(text);
    }
    items.forEach([&given](std::u16string_view, const Element* item) { given.insert(item->getAttribute(u"text")); });
    std::vector<std::string> result;
    for (const std::string& key : keys) {
        const std::u16string wide = toWide(key);
        const bool hasLetter = std::any_of(key.begin(), key.end(), [](unsigned char c) { return std::isalpha(c) || c >= 0x80; });
        // One character is a sign drawn as text (an arrow, a pad button, a class's initial).
        const bool sign = !hasLetter || wide.size() == 1;
        // A caption that is no key: the text of another key, or a project's own text (keys are
        // English phrases; a record's name reaches some windows as their caption).
        const bool caption = missedKeys.count(key) && !std::binary_search(tableMisses.begin(), tableMisses.end(), wide);
        const bool ownText = std::any_of(key.begin(), key.end(), [](unsigned char c) { return c >= 0x80; });
        if (!sign && !(caption && (given.count(wide) || ownText))) result.push_back(key);
    }
    return result;
}

void LanguageManager::reapply() {
    std::erase_if(bound, [](const auto& entry) { return toolkit::getWindowSerial(entry.first) != entry.second.serial; });
    // Localizing binds again: the windows are walked over a copy.
    const std::vector<std::pair<toolkit::HWND, Binding>> live(bound.begin(), bound.end());
    for (const auto& [handle, binding] : live) {
        if (toolkit::getWindowSerial(handle) != binding.serial) continue;
        auto* window = dynamic_cast<toolkit::BaseWindow*>(toolkit::findObject(handle));
        if (!window) continue;
        window->localize(binding.key);
        toolkit::invalidateRect(handle);
    }
}

void LanguageManager::scanLanguageFiles() {
    fileNames.clear();
    std::error_code error;
    for (const std::filesystem::path* base : {&projectFolder, &programFolder}) {
        if (base->empty()) continue;
        const std::filesystem::path folder = *base / "Languages";
        if (!std::filesystem::is_directory(folder, error)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (!entry.is_regular_file(error)) continue;
            const std::string name = entry.path().filename().string();
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0) fileNames.push_back(name);
        }
        break;
    }
    std::sort(fileNames.begin(), fileNames.end());
}

std::string LanguageManager::getLanguagePath(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= fileNames.size()) return {};
    return "Languages/" + fileNames[index];
}

bool LanguageManager::switchLanguage(int index) { return loadItems(getLanguagePath(index)); }

const Element* LanguageManager::getMenuElement() {
    if (!document) return nullptr;
    const Element* menu = findFirst(document->getRootElement(), u"Menu");
    if (!menu || !menu->hasAttribute(u"url")) return menu;
    if (!menuDocument) {
        std::string url = toMultiByte(menu->getAttribute(u"url"));
        if (url.empty()) url = "Languages/Menu.txt";
        const auto file = locate(url);
        if (!file) {
            platform::warn("editor: the menu file " + url + " was not found");
            return nullptr;
        }
        auto parsed = std::make_unique<XMLParser>();
        if (!parsed->load(*file)) return nullptr;
        menuDocument = std::move(parsed);
    }
    return findFirst(menuDocument->getRootElement(), u"Menu");
}

const Element* LanguageManager::getStringTableElement() const {
    return document ? findFirst(document->getRootElement(), u"StringTable") : nullptr;
}

std::filesystem::path findResourceFile(const std::filesystem::path& project, const std::filesystem::path& program,
                                       const std::filesystem::path& relative) {
    std::error_code error;
    for (const std::filesystem::path* base : {&project, &program}) {
        if (base->empty()) continue;
        const std::filesystem::path file = *base / relative;
        // The project's file is not read when it leads out of the project through a link.
        if (base == &project && !platform::folderWithinProject(file, project)) continue;
        if (std::filesystem::is_regular_file(file, error)) return file;
    }
    return {};
}

bool mergeStringTableFile(StringTable& table, const std::filesystem::path& file) {
    std::error_code error;
    if (file.empty() || !std::filesystem::is_regular_file(file, error)) return false;
    XMLParser parser;
    if (!parser.load(file)) return false;
    table.readElement(findFirst(parser.getRootElement(), u"StringTable"));
    return true;
}

namespace {

// Adds the entries of a table file of the program's own, read by a table of its own (its
// load: "string" elements anywhere, texts not decoded again); a missing file adds nothing.
void loadOwnStringTable(StringTable& table, const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path path = file.empty() ? file : std::filesystem::absolute(file, error);
    if (path.empty() || error) return;
    StringTable own(path);
    own.load();
    for (const auto& [key, text] : own.getTable()) table.set(key, text);
}

}  // namespace

void reloadStringTables(const std::filesystem::path& project, const std::filesystem::path& program) {
    StringTable& table = StringTable::getInstance();
    table.clear();
    LanguageManager& language = LanguageManager::getInstance();
    // The program's own tables are read as a table reads its file: texts as the parser gives them.
    loadOwnStringTable(table, findResourceFile(project, program, "Resources/StringTable.xml"));
    if (const Element* own = language.getStringTableElement()) table.readElement(own);
    const bool english = language.getCurrentPath().find("English.xml") != std::string::npos;
    if (english) loadOwnStringTable(table, findResourceFile(project, program, "Resources/StringTable2.xml"));
    if (const auto file = projectDataFile(project, english ? "StringTable2.xml" : "StringTable.xml"))
        mergeStringTableFile(table, *file);
}

}  // namespace editor

#pragma once
// "Export this map as HTML": one page with each map's picture (a PNG data address), a
// clickable area over every event and the events' names and scripts, built from a template the
// user can edit. Headless.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class XMLParser;
class Element;

namespace editor {

// The page template when no settings file holds one (CR LF after every line).
const std::u16string& defaultMapPageTemplate();

// The template store: the per-user Settings.xml, else the program folder's or the project's
// Resources/Settings.xml; the element whose "id" is "maze" holds the template as CDATA.
// Written only to the per-user file.
class MapPageTemplateStore {
public:
    MapPageTemplateStore();
    ~MapPageTemplateStore();
    MapPageTemplateStore(const MapPageTemplateStore&) = delete;
    MapPageTemplateStore& operator=(const MapPageTemplateStore&) = delete;

    // Reads the first of the files that exists (a file that does not parse counts as none): the
    // per-user one, the program's, the project's (not when it is a link leading out of the project).
    void load(const std::filesystem::path& program, const std::filesystem::path& project);
    // Reads one file (a missing or broken one gives the default template).
    void loadFile(const std::filesystem::path& path);
    // The stored template, or the default one.
    const std::u16string& getTemplate() const { return templateText; }
    // An empty text removes the template (the default comes back at once); false, with the
    // reason, when the per-user file could not be written (nothing changes then).
    bool store(const std::u16string& text, std::string* error);
    // Where store writes.
    const std::filesystem::path& getSavePath() const { return savePath; }
    void setSavePath(std::filesystem::path path) { savePath = std::move(path); }

private:
    std::unique_ptr<XMLParser> settings;
    std::u16string templateText;
    std::filesystem::path savePath;
};

struct MapPageRequest {
    std::vector<std::string> maps;     // the maps' names, in tree order
    std::filesystem::path mapFolder;
    std::filesystem::path tempFolder;  // the map editor's temporary copies (may be empty)
    std::u16string title;
    std::u16string pageTemplate;
};

// The maps under the first item of the map tree (MapHierarchy.ini text) named item: the item
// itself when it is a map, else the maps below the folder in tree order.
std::vector<std::string> mapsUnder(const std::string& hierarchy, const std::string& item);

// "&", "<", ">", '"' and "'" as references.
std::u16string escapeHtml(std::u16string_view text);

// The page, or the reason ("Couldn't open <path>") when a map cannot be read.
struct MapPageResult {
    std::u16string page;
    std::string error;
};
MapPageResult buildMapPage(const MapPageRequest& request);

// Builds the page and writes it as UTF-8 without byte-order mark by atomic save; the message
// ("Couldn't open <path>", "Couldn't save <path>") when it failed, nothing written then.
std::optional<std::string> exportMapPage(const MapPageRequest& request, const std::filesystem::path& out);

}  // namespace editor

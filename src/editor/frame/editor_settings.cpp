/*
 * Reads and writes the editor's settings and turns stored values into a window placement and a map
 * folder. While a SettingsSession is open, the getters and setters work on one document in memory,
 * which close saves; without one, each call goes to the settings file itself. Writes on both
 * routes end in reportWrite, which tells the author about a failure.
 */
#include "editor/frame/editor_settings.h"

#include <algorithm>
#include <memory>

#include "foundation/string_table.h"
#include "foundation/utilities.h"
#include "platform/ini_file.h"
#include "platform/path_resolver.h"
#include "platform/notifier.h"
#include "platform/settings_path.h"
#include "platform/utf.h"

namespace editor {

namespace {

constexpr const char* kMapFolderOutsideProject =
    "The map folder [folder] leads outside the project folder through a link. Its maps and map tree are not read or written.";

// Set at the first failure and not reset, so the author sees one box per run of the program.
bool& writeFailureShown() {
    static bool shown = false;
    return shown;
}

// Hands the result back unchanged, so callers can return it directly. The first failure shows a
// box, later ones go to the log.
bool reportWrite(bool written, const std::string& error) {
    if (written) return true;
    const std::string text = "The settings could not be saved to " + platform::getIniFilePath() + ": " + error;
    if (!writeFailureShown()) {
        // Set before the box opens: a write that fails while it is showing is logged and does not
        // open a second one.
        writeFailureShown() = true;
        platform::notifier().showMessage("Quarnix", text, platform::NotifyIcon::Warning);
    } else {
        platform::warn("editor: " + text);
    }
    return false;
}

// The document of the open session, or null.
std::unique_ptr<platform::IniDocument>& sessionDocument() {
    static std::unique_ptr<platform::IniDocument> document;
    return document;
}

}  // namespace

SettingsSession::SettingsSession() {
    // An inner session leaves its open flag false, so closing it neither saves nor ends the outer
    // one.
    if (sessionDocument()) return;  // an outer session already holds the file
    auto document = std::make_unique<platform::IniDocument>();
    // When the file cannot be loaded no session starts, and each setting goes through the file by
    // itself.
    if (document->load(platform::getIniFilePath())) return;
    sessionDocument() = std::move(document);
    open = true;
}

SettingsSession::~SettingsSession() { close(); }

bool SettingsSession::close() {
    if (!open) return true;
    // Cleared first, so the destructor after an explicit close does nothing. Moving the document
    // out ends the session for the getters and setters as well; if the save then fails, its
    // changes are gone with the document.
    open = false;
    std::unique_ptr<platform::IniDocument> document = std::move(sessionDocument());
    // A session that changed nothing does not write the file.
    if (!document->isModified()) return true;
    const std::optional<std::string> failure = document->save(platform::getIniFilePath());
    return reportWrite(!failure, failure.value_or(""));
}

std::string getSettingString(const std::string& section, const std::string& key, const std::string& defaultValue) {
    if (const auto& document = sessionDocument())
        return platform::utf16ToUtf8(document->getString(platform::utf8ToUtf16(section), platform::utf8ToUtf16(key),
                                                         platform::utf8ToUtf16(defaultValue)));
    return platform::getProfileString(section, key, defaultValue, platform::getIniFilePath());
}

int getSettingInt(const std::string& section, const std::string& key, int defaultValue) {
    if (const auto& document = sessionDocument())
        return document->getInt(platform::utf8ToUtf16(section), platform::utf8ToUtf16(key), defaultValue);
    return platform::getProfileInt(section, key, defaultValue, platform::getIniFilePath());
}

bool setSettingInt(const std::string& section, const std::string& key, int value) {
    return setSettingString(section, key, std::to_string(value));
}

bool setSettingString(const std::string& section, const std::string& key, const std::string& value) {
    if (const auto& document = sessionDocument()) {
        // Inside a session, true means that the document took the value; a failure to write the
        // file shows up at close.
        const std::optional<std::string> refused =
            document->setString(platform::utf8ToUtf16(section), platform::utf8ToUtf16(key), platform::utf8ToUtf16(value));
        return reportWrite(!refused, refused.value_or(""));
    }
    std::string error;
    const bool written = platform::writeProfileString(section, key, value, platform::getIniFilePath(), &error);
    return reportWrite(written, error);
}

Rect restorePlacement(const Rect& screen, const Rect& workArea) {
    const int height = getSettingInt("Window", "MainHeight", 480);
    const int width = getSettingInt("Window", "MainWidth", 640);
    // Without stored values a 640 x 480 window is centred: on a 1920 x 1080 screen its top is 300
    // and its left 640.
    const int top = getSettingInt("Window", "MainTop", (screen.height - 480) / 2);
    const int left = getSettingInt("Window", "MainLeft", (screen.width - 640) / 2);
    // Edges in 64 bits: stored values of any size stay arithmetic.
    // A window larger than the work area is cut to it, one smaller than 160 x 120 (a line, a
    // dot: no window to use) grows to that (placement values of any size).
    const int widest = std::max(1, workArea.width), tallest = std::max(1, workArea.height);
    // The lower limit shrinks with the work area, because clamp needs its low bound not above its
    // high one: a work area 100 wide gives the range 100 to 100.
    const int64_t w = std::clamp<int64_t>(width, std::min(160, widest), widest);
    const int64_t h = std::clamp<int64_t>(height, std::min(120, tallest), tallest);
    int64_t l = left, t = top, r = l + w, b = t + h;
    // Moves the window back by the overhang and keeps its width. In a work area from 0 to 1920,
    // left 1800 and width 640 reach 2440, so the left becomes 1280.
    if (r > workArea.right()) {
        l -= r - workArea.right();
        r = workArea.right();
    }
    if (l < workArea.left()) {
        r += workArea.left() - l;
        l = workArea.left();
    }
    if (b > workArea.bottom()) {
        t -= b - workArea.bottom();
        b = workArea.bottom();
    }
    if (t < workArea.top()) {
        // The top is cut to the work area, but the window keeps the smallest height: one wholly
        // above the work area would be cut to a line.
        t = workArea.top();
        // The bottom is not moved along with the top, so the window gets shorter: with the work
        // area at 0, top -100 and height 480 leave 380. At top -1000 the bottom would be -520, and
        // the minimum makes it 120.
        b = std::max(b, t + std::min<int64_t>(h, 120));
    }
    auto clampInt = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -32768, 32767)); };
    return Rect(clampInt(l), clampInt(t), std::max(1, clampInt(r - l)), std::max(1, clampInt(b - t)));
}

// Best called with a session open: the five values then reach the file in one save instead of five
// writes. Results are not passed on, since reportWrite has already told of a failure.
void savePlacement(const Rect& normal, bool maximized) {
    setSettingInt("Window", "MainLeft", normal.x);
    setSettingInt("Window", "MainTop", normal.y);
    setSettingInt("Window", "MainWidth", normal.width);
    setSettingInt("Window", "MainHeight", normal.height);
    setSettingString("Window", "Zoomed", maximized ? "1" : "0");
}

// Answers nullopt alike for an empty value, a path that cannot be resolved, one that is no folder
// and one refused as outside the project.
std::optional<std::filesystem::path> resolveMapFolder(const std::filesystem::path& project, const std::string& stored) {
    if (stored.empty()) return std::nullopt;
    std::string value = stored;
    // Stored values may use backslashes, which are ordinary name characters on this platform:
    // "Data\Map" becomes "Data/Map".
    std::replace(value.begin(), value.end(), '\\', '/');
    std::filesystem::path path(value);
    if (path.is_relative()) path = project / path;
    std::error_code error;
    // Links and ".." are resolved before the test against the project, so that it judges where the
    // folder really lies and not how it is spelled.
    const std::filesystem::path folder = std::filesystem::weakly_canonical(path, error);
    if (error || !std::filesystem::is_directory(folder, error)) return std::nullopt;
    if (!platform::folderWithinProject(folder, project)) return std::nullopt;
    return folder;
}

std::string mapFolderOutsideProjectText(const std::filesystem::path& folder) {
    // Trailing slashes are dropped for the message, but a bare "/" stays.
    std::string name = folder.string();
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    // The text is looked up with its placeholder still in it, as that is the key of the string
    // table; the name goes in afterwards.
    return replaceAll(StringTable::getNarrow(kMapFolderOutsideProject), "[folder]", name);
}

}  // namespace editor

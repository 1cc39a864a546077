/*
 * Builds one fixture project per test process and runs floor editor scripts on private copies of
 * its map folder. SetUp points the global image, data and resource managers at the shared project,
 * and run then creates a controller, a view and a step runner that write to one transcript. The
 * expect and read helpers look at the files saved in the copy. TearDown undoes the global
 * settings, so the tests depend on SetUp and TearDown staying in step.
 */
#include "editor_map/floor_editor_project.h"

#include <fstream>
#include <iterator>

#include <unistd.h>
#include <gtest/gtest.h>

#include "database/event_floor_list.h"
#include "editor_floor_fixtures.h"
#include "floor_fixtures.h"
#include "foundation/game_data_io.h"
#include "map/game_resource_manager.h"
#include "media/image_manager.h"
#include "media/picture_io.h"

namespace fs = std::filesystem;

namespace {

// Messages become transcript lines, in order with the rest.
class TranscriptNotifier : public platform::Notifier {
public:
    explicit TranscriptNotifier(std::vector<std::string>& lines) : lines(lines) {}
    void showMessage(const std::string&, const std::string& text, platform::NotifyIcon) override {
        std::string line;
        // A line break turns into a backslash and an n, so that each message stays one transcript
        // entry and can be compared as one string.
        for (char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
        lines.push_back("message " + line);
    }
    bool askYesNo(const std::string&, const std::string&, platform::NotifyIcon, bool answer) override { return answer; }
    bool openWithDesktop(const std::string&) override { return false; }

private:
    std::vector<std::string>& lines;
};

// Starts at index 2 to skip the byte-order mark and keeps the low byte of each pair: FF FE 41 00
// 42 00 gives AB. Characters beyond ASCII would lose their high byte, and an odd last byte is
// dropped.
std::string narrowUtf16(const std::string& bytes) {
    std::string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i];
    return text;
}

}  // namespace

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const fs::path& FloorEditorTest::project() {
    struct Project {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        fs::path path = fs::temp_directory_path() / ("floor_editor_project_" + std::to_string(::getpid()));
        Project() {
            fs::remove_all(path);
            // Records a failure but lets construction finish, so later tests in the process get
            // the same path and are not given a second attempt at writing.
            if (!dkit::writeFloorEditorFixtures(path)) ADD_FAILURE() << "fixture project not written";
        }
        ~Project() {
            // The error code overload does not throw on file errors, which matters in a destructor
            // that runs at process exit.
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    // Built on the first call and kept until the process ends. Tests must treat this folder as
    // read-only, since it is the source of each fresh copy.
    static const Project folder;
    return folder.path;
}

void FloorEditorTest::SetUp() {
    const fs::path& source = project();
    static int counter = 0;
    // Process id and counter together give each test its own root, such as floor_editor_812_3 for
    // the third test of process 812.
    root = fs::temp_directory_path() / ("floor_editor_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    tempFolder = root / "work";
    resetFolders();
    picture_io::setProjectFolder(source);
    GameDataIO::getInstance().setDataFolder(source / "Data");
    floor_fixtures::fillFloorKinds(MyrFloorList::getInstance());
    GameResourceManager::getInstance().load();
    // Installed after loading, so messages raised while the resources load do not enter the
    // transcript.
    previousNotifier = platform::setNotifier(std::make_shared<TranscriptNotifier>(transcript));
}

void FloorEditorTest::TearDown() {
    // The runner was built on the controller and the view, and the controller holds a raw pointer
    // to the view, so they go in the order of who uses whom.
    runner.reset();
    controller.reset();
    view.reset();
    platform::setNotifier(previousNotifier);
    ImageManager::getInstance().clear();
    GameResourceManager::getInstance().readDocument(nullptr);
    MyrFloorList::getInstance().clear();
    GameDataIO::getInstance().resetDataFolder();
    picture_io::setProjectFolder(fs::current_path());
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

void FloorEditorTest::resetFolders() {
    // The controller works in the folder about to be deleted, so it and the runner are dropped
    // first.
    runner.reset();
    controller.reset();
    fs::remove_all(root);
    // Also recreates root, the parent that the copy on the next line needs.
    fs::create_directories(tempFolder);
    fs::copy(project() / "Project", mapFolder(), fs::copy_options::recursive);
}

bool FloorEditorTest::run(const std::string& open, const std::vector<std::string>& steps, bool fresh) {
    // With fresh false the saved maps and the working folder stay, so a test can reopen what an
    // earlier run left. The transcript is kept in both cases; a test that calls run twice clears
    // it itself.
    if (fresh) resetFolders();
    const auto print = [this](const std::string& line) { transcript.push_back(line); };
    controller = std::make_unique<editor::FloorEditController>(tempFolder);
    view = std::make_unique<editor::TranscriptView>(print);
    runner = std::make_unique<editor::EditStepRunner>(*controller, *view, print);
    controller->setMapFolder(mapFolder());
    controller->setClientSize(700, 420);
    if (!runner->open(open)) return false;
    // Attached after the map has opened, so what the controller reports to its view or listener
    // during opening is not recorded.
    controller->setView(view.get());
    controller->setListener(view.get());
    more(steps);
    return true;
}

void FloorEditorTest::more(const std::vector<std::string>& steps) {
    for (const std::string& text : steps) {
        std::string error;
        const auto step = editor::parseEditStep(text, error);
        if (!step) {
            // A step that cannot be parsed fails the test, but the steps after it still run.
            ADD_FAILURE() << text << ": " << error;
            continue;
        }
        runner->run(*step);
    }
}

std::string FloorEditorTest::projectBytes(const std::string& name) const { return readAll(mapFolder() / name); }

std::string FloorEditorTest::fixtureBytes(const std::string& name) const { return readAll(fixtureFile(name)); }

std::string FloorEditorTest::projectXml(const std::string& name) const { return narrowUtf16(projectBytes(name)); }

std::string FloorEditorTest::fixtureXml(const std::string& name) const { return narrowUtf16(fixtureBytes(name)); }

void FloorEditorTest::expectCells(const std::string& name, int width, int height,
                                  const std::vector<CellBytes>& cells) const {
    const std::string bytes = projectBytes(name + ".map");
    // Four header bytes and five per cell: a 20 x 20 map has 2004 bytes. A wrong size ends this
    // method here, because the reads below count on it; the calling test goes on.
    ASSERT_EQ(bytes.size(), 4u + 5u * static_cast<size_t>(width * height)) << name;
    // Low byte first. The casts stop bytes from 128 up being sign-extended: 2C 01 reads as 44 +
    // 256 = 300.
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]) | (static_cast<uint8_t>(bytes[1]) << 8), width);
    EXPECT_EQ(static_cast<uint8_t>(bytes[2]) | (static_cast<uint8_t>(bytes[3]) << 8), height);
    // Takes over the header just checked and sets all cells to zero, so a cell that the caller did
    // not list must be zero in the file.
    std::string expected = bytes.substr(0, 4) + std::string(5u * static_cast<size_t>(width * height), '\0');
    for (const CellBytes& entry : cells) {
        // Cells are stored row by row. On a map 5 wide, cell (2, 1) has index 7 and starts at byte
        // 4 + 35 = 39.
        const size_t at = 4 + 5 * static_cast<size_t>(width * entry.y + entry.x);
        const FloorCell& c = entry.cell;
        expected[at] = static_cast<char>(c.north);
        expected[at + 1] = static_cast<char>(c.east);
        expected[at + 2] = static_cast<char>(c.south);
        expected[at + 3] = static_cast<char>(c.west);
        expected[at + 4] = static_cast<char>(c.attribute);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t at = 4 + 5 * static_cast<size_t>(width * y + x);
            // Comparing five bytes at a time lets a failure name the cell instead of printing two
            // whole files.
            EXPECT_EQ(bytes.substr(at, 5), expected.substr(at, 5)) << name << " cell (" << x << ", " << y << ")";
        }
    }
}

std::vector<std::string> FloorEditorTest::linesWithout(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : transcript)
        if (!line.starts_with(prefix)) lines.push_back(line);
    return lines;
}

/*
 * Gives each FrameTest case a fresh main window over one project folder that the suite writes
 * once. SetUp installs RecordingExtensions, so the frame that open() builds gets its map editor
 * from makeMapEditor; the recorder's logs and switches are static, so a test reaches them without
 * holding the editor, and SetUp resets them. A test that changes paths does so before open(),
 * which constructs the frame from it. TearDown destroys the window first and withdraws the
 * launcher, extensions and language lookup after it.
 */
#pragma once
// The main window on the fixture project, offscreen, with a map editor that records the
// commands passed on to it, counts its repaints and can fail to save (all, or its working copy).
#include <QApplication>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/frame/app_frame.h"
#include "editor/frame/command_names.h"
#include "editor/frame/language_manager.h"
#include "editor/frame/map_preview_pane.h"
#include "editor_fixtures.h"
#include "platform/recording_notifier.h"
#include "platform/settings_path.h"
#include "toolkit/language_lookup.h"
#include "toolkit/message_dispatch.h"

namespace frame_fixture {

namespace fs = std::filesystem;
using namespace editor;
using toolkit::WPARAM;

// A map editor that remembers the commands passed on to it and can fail to save.
class RecordingMapEditor : public MapPreviewPane {
public:
    static inline std::vector<int> commands;
    static inline bool failSave = false;
    static inline bool failTempSave = false;
    static inline int refreshes = 0;
    // Keeps the low 16 bits, the command number without its argument, and does not call the base
    // class, so a passed-on command is logged but not carried out.
    void onCommand(WPARAM wParam, toolkit::LPARAM) override { commands.push_back(static_cast<int>(wParam & 0xFFFF)); }
    void refresh() override {
        ++refreshes;
        MapPreviewPane::refresh();
    }
    bool saveMapToTemp(std::string* error) override {
        if (!failTempSave) return MapPreviewPane::saveMapToTemp(error);
        if (error) *error = "Couldn't save the working copy";
        return false;
    }
    // Writes nothing even on success; with failSave set it returns false whether or not the caller
    // passed an error string.
    bool saveAll(std::string* error) override {
        if (failSave && error) *error = "the disk is full";
        return !failSave;
    }
};

class RecordingExtensions : public EditorExtensions {
public:
    std::unique_ptr<MapEditorPort> makeMapEditor() override { return std::make_unique<RecordingMapEditor>(); }
};

class FrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test programs running at the same time out of each other's folder.
        project = fs::temp_directory_path() / ("editor-frame-window-" + std::to_string(::getpid()));
        editor_fixtures::writeProject(project);
        startFolder = fs::current_path();
        fs::current_path(project);
    }
    static void TearDownTestSuite() {
        fs::current_path(startFolder);
        fs::remove_all(project);
    }
    void SetUp() override {
        // Settings from an earlier test would outlive it in the shared folder; CloseQuestion also
        // counts on the file being absent.
        fs::remove(project / "editor.ini");
        platform::setIniFilePath((project / "editor.ini").string());
        LanguageManager::getInstance().setFolders(project, {});
        toolkit::setLanguageLookup(&LanguageManager::getInstance());
        installEditorExtensions(std::make_unique<RecordingExtensions>());
        RecordingMapEditor::commands.clear();
        RecordingMapEditor::failSave = false;
        RecordingMapEditor::failTempSave = false;
        RecordingMapEditor::refreshes = 0;
        // Returning true reports a start although no process runs. The lambda captures this, so
        // TearDown has to take it out before the fixture is gone.
        AppFrame::setProcessLauncher([this](const std::string& program, const std::vector<std::string>& arguments,
                                            const std::string& folder, std::string*) {
            started.push_back({program, arguments, folder});
            return true;
        });
        paths.project = project;
        paths.game = project / "game";
        paths.programName = "editor";
        paths.language = "Languages/English.xml";
    }
    void TearDown() override {
        // A test may already have closed the window, which leaves getHWND() null.
        if (frame && frame->getHWND()) frame->destroy();
        frame.reset();
        AppFrame::setProcessLauncher(nullptr);
        installEditorExtensions(nullptr);
        toolkit::setLanguageLookup(nullptr);
        LanguageManager::getInstance().clearBindings();
        platform::setIniFilePath({});
    }
    AppFrame& open(int width = 800, int height = 600) {
        frame = std::make_unique<AppFrame>(paths);
        EXPECT_TRUE(frame->createWindow());
        frame->getHWND()->resize(width, height);
        frame->getHWND()->show();
        QCoreApplication::processEvents();
        // Lays out again once the resize and show events are through, so geometry checks see the
        // final size.
        frame->layout();
        return *frame;
    }
    void command(int id, int argument = 0) {
        frame->onCommand(static_cast<WPARAM>(makeCommand(id, argument)), 0);
    }
    bool checked(int button) { return frame->getToolBar().getButtonState(button) & toolkit::TBSTATE_CHECKED; }

    struct Start {
        std::string program;
        std::vector<std::string> arguments;
        std::string folder;
    };
    static inline fs::path project, startFolder;
    EditorPaths paths;
    std::unique_ptr<AppFrame> frame;
    std::vector<Start> started;
    platform::ScopedRecordingNotifier notifier;
};

}  // namespace frame_fixture

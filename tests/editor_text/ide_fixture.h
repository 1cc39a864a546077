/*
 * Gives each test a fresh temporary project folder, a host window and an IDE created in that
 * window, and releases them in the reverse order. A test writes files with write(), drives the
 * IDE, then calls await() so that a finished build has been served on the main thread before
 * output() is read. make() may run again within a test, which replaces the IDE while the window
 * and the project folder stay.
 */
#pragma once
// One IDE in a plain toolkit window, offscreen, with a fixed build clock, no settings file and a
// project folder of its own; builds are awaited by serving the main-thread queue.
#include <QApplication>
#include <QTest>
#include <stdlib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "editor/text/game_api_declarations.h"
#include "editor/text/ide.h"
#include "foundation/text_conversion.h"
#include "platform/main_thread.h"
#include "toolkit/base_window.h"

namespace editor_test {

class IdeTest : public ::testing::Test {
protected:
    void SetUp() override {
        editor::registerGameApiDeclarations();
        platform::MainThread::setCurrentThreadAsMain();
        // mkdtemp fills in the X characters in place, so it needs this writable string, which
        // afterwards holds the folder's real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "ide_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        project = pattern;
        std::filesystem::create_directories(project / "Scripts");
        ASSERT_TRUE(host.createWindow());
        host.getHWND()->resize(640, 480);
        make();
    }
    void TearDown() override {
        ide.reset();
        host.destroy();
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code error;
        std::filesystem::remove_all(project, error);
    }

    void make(const std::string& ini = {}) {
        ide = std::make_unique<editor::IDE>();
        ide->setIniPath(ini);
        ide->setProjectFolder(project);
        // A clock that stands still makes "Elapsed time 0 ms" an exact text to compare with.
        ide->setBuildClock([] { return int64_t{0}; });
        ASSERT_TRUE(ide->create(host.getHWND()));
        ide->setBounds(0, 0, 640, 480);
        host.getHWND()->show();
        QCoreApplication::processEvents();
    }
    std::string write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = project / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    void await() {
        while (ide->isBuilding()) {
            platform::MainThread::waitUntil([&] { return !ide->isBuilding(); }, 50);
            platform::MainThread::serve();
        }
        QCoreApplication::processEvents();
    }
    std::string output() { return toMultiByte(ide->getResultArea().getDocumentText()); }
    std::pair<int, int> selection(editor::TextEditor& editor) {
        return {editor.getCaret().anchorIndex, editor.getCaret().caretIndex};
    }

    std::filesystem::path project;
    toolkit::BaseWindow host;
    std::unique_ptr<editor::IDE> ide;
};

}  // namespace editor_test

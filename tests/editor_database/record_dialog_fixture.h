/*
 * Sets up and takes down the state that tests of a record names dialog share. Before each test the
 * fixture points the process-wide data folder at a fresh temporary path, hooks the beep and
 * refills the marker and message singletons through one template. Tests derive from the fixture,
 * open the dialog alias over the message list, and drive and read it through static helpers. The
 * lists are not cleared afterwards; each fill replaces what was there.
 */
#pragma once
// Small lists built in code and a message-table dialog over them; beeps and messages counted;
// data files written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "database/editor_lists.h"
#include "editor/database/record_names_dialog.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "platform/recording_notifier.h"
#include "toolkit/beep.h"

namespace record_test {

namespace fs = std::filesystem;

struct RecordSpec {
    int id;
    const char16_t* name;
    int marker = -1;
};

// The model type is taken from what the list's get returns, so callers name only the list. The
// decltype operand is never evaluated.
template <class List, class Model = std::remove_pointer_t<decltype(List::getInstance().get(0))>>
void fill(std::initializer_list<RecordSpec> records) {
    List& list = List::getInstance();
    list.clear();
    for (const RecordSpec& spec : records) {
        auto record = std::make_unique<Model>();
        record->setId(spec.id);
        record->setName(spec.name);
        // Compiled only for models that have setMarker, so the same template also fills lists
        // whose records carry no marker.
        if constexpr (requires { record->setMarker(1); }) record->setMarker(spec.marker);
        // Position -1 has to append, since fillMarkers pairs records with colours by index.
        list.insert(std::move(record), -1);
    }
}

// Writes a data file's bytes, its folders made.
inline void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Markers 1 Red, 2 Blue, 3 Grey (no colour), 4 Green.
inline void fillMarkers() {
    fill<MarkerDatabase>({{1, u"Red"}, {2, u"Blue"}, {3, u"Grey"}, {4, u"Green"}});
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
    const COLORREF colours[] = {0x0000FF, 0xFF0000, 0, 0x00FF00};
    for (int i = 0; i < 4; ++i) MarkerDatabase::getInstance().get(i)->setBackgroundColor(colours[i]);
}

using MessageDialog = editor::RecordNamesDialog<MessageTable, MessageTableData>;

class RecordDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("record-dialogs-" + std::to_string(::getpid()));
        // Process ids are reused, so a run that was cut short may have left a folder of this name.
        fs::remove_all(folder);
        GameDataIO::getInstance().setDataFolder(folder / "Data");
        toolkit::setBeepHook([this] { ++beeps; });
        fillMarkers();
        fill<MessageTable>({{0, u"greeting"}, {1, u"shop", 2}, {2, u"bye"}, {3, u"inn", 4}});
    }
    void TearDown() override {
        // The hook captures this fixture, so it must be gone before the fixture is destroyed.
        toolkit::setBeepHook({});
        fs::remove_all(folder);
    }

    // A click on the first row and Ctrl+clicks on the others, as the table reports them.
    static void select(editor::BaseGameDatabaseDialog& dialog, std::vector<int> rows) {
        toolkit::Table& table = dialog.getItemTable();
        table.clearSelection();
        for (int row : rows) table.selectRow(row);
    }
    static std::string row(editor::BaseGameDatabaseDialog& dialog, int i) {
        return dialog.getItemTable().getItemText(i, 0);
    }
    static std::string name(editor::BaseGameDatabaseDialog& dialog) { return toMultiByte(dialog.getName()); }
    static MessageTableData& message(int i) { return *MessageTable::getInstance().get(i); }

    fs::path folder;
    int beeps = 0;
    platform::ScopedRecordingNotifier notifier;
};

}  // namespace record_test

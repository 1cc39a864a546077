// The main window as the editor program opens it (openMainWindow, the order runEditor follows),
// with the shipped language files beside it and the settings file choosing the language.
#include <QApplication>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/database/database_extensions.h"
#include "editor/frame/app_frame.h"
#include "editor/frame/command_names.h"
#include "editor/frame/editor_extensions.h"
#include "editor/frame/editor_main.h"
#include "editor/frame/language_manager.h"
#include "editor/map/area_setting_pane.h"
#include "editor/map/event_table_pane.h"
#include "editor/map/map_editor_extensions.h"
#include "foundation/game_data_io.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "media/graphics.h"
#include "platform/recording_notifier.h"
#include "platform/settings_path.h"
#include "toolkit/check_box.h"
#include "toolkit/handles.h"
#include "toolkit/language_lookup.h"

namespace {

namespace fs = std::filesystem;
using namespace editor;

fs::path sourceTree() {
    const char* source = std::getenv("KIT_SOURCE_DIR");
    return source ? fs::path(source) : fs::path(__FILE__).parent_path().parent_path().parent_path();
}

bool plainAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

class MainWindowStart : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder / "project" / "Data");
        std::ofstream(folder / "editor.ini") << "[View]\nLanguage=Languages/English.xml\n";
        platform::setIniFilePath((folder / "editor.ini").string());
        startFolder = fs::current_path();
        fs::current_path(folder / "project");
        GameDataIO::getInstance().setDataFolder(folder / "project" / "Data");
        installMapEditor();
        installDatabaseExtensions(editorExtensions());
    }
    void TearDown() override {
        if (frame && frame->getHWND()) frame->destroy();
        frame.reset();
        installEditorExtensions(nullptr);
        toolkit::setLanguageLookup(nullptr);
        LanguageManager::getInstance().clearBindings();
        StringTable::getInstance().clear();
        GameDataIO::getInstance().resetDataFolder();
        platform::setIniFilePath({});
        fs::current_path(startFolder);
        fs::remove_all(folder);
    }

    // The captions of the area pane (its labels, check boxes, table header and the enemy-table
    // box's "Default" entry) and of the event table's header.
    std::vector<std::string> captions() {
        std::vector<std::string> texts;
        auto& area = dynamic_cast<AreaSettingPane&>(frame->getAreaPane());
        for (QWidget* child : area.getHWND()->findChildren<QWidget*>()) {
            const std::string kind = toolkit::getClassName(child);
            const std::string text = toolkit::getWindowText(child);
            if (kind == "STATIC" && !text.empty()) texts.push_back(text);
        }
        texts.push_back(area.getRoomBox().getText());
        texts.push_back(area.getTeleportBlockBox().getText());
        for (int column = 0; column < 2; ++column) texts.push_back(area.getAreaTable().getColumnTitle(column));
        texts.push_back(area.getEnemyTableBox().getItemText(0));
        auto& events = dynamic_cast<EventTablePane&>(frame->getEventTable());
        for (int column = EventTablePane::NameColumn; column <= EventTablePane::ConditionsColumn; ++column)
            texts.push_back(events.getTable().getColumnTitle(column));
        return texts;
    }
    // Opens the main window as the program does, on the project with the shipped resources.
    void openAsShipped() {
        EditorPaths paths;
        paths.project = folder / "project";
        paths.program = sourceTree() / "resources";
        frame = openMainWindow(paths);
    }
    void chooseLanguage(const std::string& file) {
        LanguageManager& language = LanguageManager::getInstance();
        language.scanLanguageFiles();
        const auto& names = language.getFileNames();
        const auto found = std::find(names.begin(), names.end(), file);
        ASSERT_NE(found, names.end()) << file;
        frame->onCommand(static_cast<toolkit::WPARAM>(makeCommand(CmdLanguage, static_cast<int>(found - names.begin()))),
                         0);
    }

    fs::path folder = fs::temp_directory_path() / ("editor-start-" + std::to_string(::getpid()));
    fs::path startFolder;
    std::unique_ptr<AppFrame> frame;
    platform::ScopedRecordingNotifier notes;
};

// English chosen in the settings file: the panes made while the window opens read English, a
// switch to Japanese captions every one of them again, and back.
TEST_F(MainWindowStart, PanesSpeakTheSettingsLanguageFromTheStartAndFollowASwitch) {
    openAsShipped();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(LanguageManager::getInstance().getCurrentPath(), "Languages/English.xml");

    const std::vector<std::string> english = captions();
    ASSERT_EQ(english.size(), 14u);
    for (const std::string& text : english) EXPECT_TRUE(plainAscii(text) && !text.empty()) << "[" << text << "]";
    EXPECT_NE(std::find(english.begin(), english.end(), "Name:"), english.end());

    chooseLanguage("Japanese.xml");
    const std::vector<std::string> japanese = captions();
    ASSERT_EQ(japanese.size(), english.size());
    for (size_t i = 0; i < english.size(); ++i) EXPECT_NE(japanese[i], english[i]) << english[i];

    chooseLanguage("English.xml");
    EXPECT_EQ(captions(), english);
}

// In both languages the area pane, as wide as the frame makes it, shows its labels and check
// boxes whole and leaves its name field room for a name such as the starter's "Hidden Room".
TEST_F(MainWindowStart, TheAreaPaneShowsItsCaptionsWhole) {
    openAsShipped();
    ASSERT_NE(frame, nullptr);
    for (const char* file : {"Japanese.xml", "English.xml"}) {
        chooseLanguage(file);
        auto& area = dynamic_cast<AreaSettingPane&>(frame->getAreaPane());
        const int paneWidth = area.getPreferredWidth();
        for (toolkit::CheckBox* box : {&area.getRoomBox(), &area.getTeleportBlockBox()}) {
            const int caption = measureStringWidth(toWide(box->getText()), box->getFont());
            EXPECT_GE(box->getWidth(), box->getWidthForCaption(caption)) << file << " " << box->getText();
            EXPECT_LE(box->getX() + box->getWidth(), paneWidth) << file << " " << box->getText();
        }
        int labelsEnd = 0;
        for (QWidget* child : area.getHWND()->findChildren<QWidget*>()) {
            const std::string text = toolkit::getWindowText(child);
            if (toolkit::getClassName(child) != "STATIC" || text.empty()) continue;
            EXPECT_GE(child->width(), child->fontMetrics().horizontalAdvance(QString::fromStdString(text))) << text;
            labelsEnd = std::max(labelsEnd, child->x() + child->fontMetrics().horizontalAdvance(QString::fromStdString(text)));
        }
        const QWidget* field = area.getNameField().getHWND();
        EXPECT_GT(field->x(), labelsEnd) << file;
        EXPECT_LE(field->x() + field->width(), paneWidth) << file;
        EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(QStringLiteral("Hidden Room")) + 8) << file;
    }
}

}  // namespace

namespace {

// The shipped language files write a text's line breaks the way their string tables read them:
// the photo-to-map instructions keep their three sentences on three lines in both languages.
TEST(ShippedLanguageFiles, InstructionsKeepTheirLineBreaks) {
    LanguageManager& language = LanguageManager::getInstance();
    language.setFolders({}, sourceTree() / "resources");
    for (const char* file : {"Languages/English.xml", "Languages/Japanese.xml"}) {
        ASSERT_TRUE(language.loadItems(file)) << language.getLastError();
        reloadStringTables({}, sourceTree() / "resources");
        const std::string text = StringTable::getNarrow("Photo to map: instruction");
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << file << ": " << text;
    }
    StringTable::getInstance().clear();
}

}  // namespace

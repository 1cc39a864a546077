// Every caption and text of the sheet's tabs and of the resource manager has an entry in both
// language files, so that no window shows a bare string-table key; the captions and column
// headers of every tab, of the NPC dialog, the type sheet and the resource manager are shown whole
// in both languages.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "database/npc_list.h"
#include "editor/database/database_sheet.h"
#include "editor/database/model_selection_pane.h"
#include "editor/database/npc_dialog.h"
#include "editor/database/resource_manager_dialog.h"
#include "editor/database/type_database_sheet.h"
#include "editor/frame/language_manager.h"
#include "foundation/game_data_io.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "media/graphics.h"
#include "map/game_resource_manager.h"
#include "platform/recording_notifier.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/check_box_list_view.h"
#include "toolkit/glyph_buttons.h"
#include "toolkit/handles.h"
#include "toolkit/label.h"
#include "toolkit/language_lookup.h"
#include "toolkit/radio_button.h"
#include "toolkit/table_component.h"
#include "toolkit/up_down_text_field.h"
#include "toolkit/window_registry.h"

namespace sheet_captions_test {
namespace {

namespace fs = std::filesystem;
using namespace editor;

// Prefers the environment variable. Otherwise it climbs three levels from this source's path:
// tree/tests/editor_database/name.cpp gives tree.
fs::path sourceTree() {
    const char* source = std::getenv("KIT_SOURCE_DIR");
    return source ? fs::path(source) : fs::path(__FILE__).parent_path().parent_path().parent_path();
}

// Runs once per language file, whose path is the parameter. SetUp points the data folder, the
// language manager and the string tables at a scratch folder and the tree's resources; the tests
// then open the real windows.
struct SheetCaptionsTest : ::testing::TestWithParam<const char*> {
    fs::path folder = fs::temp_directory_path() / ("editor-captions-" + std::to_string(::getpid()));
    // The source tree's resources folder (the test runner names the tree; this file's own path
    // is relative to the build folder).
    const fs::path resources = sourceTree() / "resources";
    platform::ScopedRecordingNotifier notes;
    // Read when the fixture is constructed, before SetUp installs its own lookup, so TearDown can
    // put the earlier one back.
    toolkit::LanguageLookup* previous = toolkit::getLanguageLookup();

    void SetUp() override {
        fs::create_directories(folder / "Data");
        GameDataIO::getInstance().setDataFolder(folder / "Data");
        LanguageManager::getInstance().setFolders(folder, resources);
        ASSERT_TRUE(LanguageManager::getInstance().loadItems(GetParam())) << LanguageManager::getInstance().getLastError();
        reloadStringTables(folder, resources);
        toolkit::setLanguageLookup(&LanguageManager::getInstance());
        // From here on, keys that have no entry are collected, and getMissedKeys() returns them to
        // the first test.
        LanguageManager::getInstance().setRecordingMisses(true);
        // The starting tab is shared state, so it is set here rather than inherited from a test
        // that ran before.
        setDatabaseStartTab(0);
    }
    void TearDown() override {
        // These settings are process-wide and outlive the fixture. The lookup goes back first,
        // then the language manager, tables, catalogue and data folder are reset.
        toolkit::setLanguageLookup(previous);
        LanguageManager::getInstance().setRecordingMisses(false);
        LanguageManager::getInstance().clearBindings();
        StringTable::getInstance().clear();
        GameResourceManager::getInstance().readDocument(nullptr);
        GameDataIO::getInstance().resetDataFolder();
        fs::remove_all(folder);
    }
};

TEST_P(SheetCaptionsTest, TabsAndResourceManagerShowNoBareKey) {
    // Queued before the sheet opens: runDatabaseSheet blocks in a modal loop, and the zero timer
    // fires inside that loop, where the sheet is the active modal window.
    QTimer::singleShot(0, [] {
        QWidget* sheet = QApplication::activeModalWidget();
        ASSERT_NE(sheet, nullptr);
        auto* tabs = sheet->findChild<QTabBar*>();
        for (const std::string& key : databaseSheetKeys()) {
            // Bringing each tab to the front makes its page ask for its texts. The events are
            // processed before moving on, so that lookups made while showing or painting happen
            // too.
            tabs->setCurrentIndex(databaseSheetTab(key));
            QApplication::processEvents();
        }
        sheet->close();  // the close box: a cancel in any language
    });
    // Returns once the lambda above has closed the sheet; the next timer must not be queued before
    // that.
    runDatabaseSheet(nullptr, [] {});
    QTimer::singleShot(0, [] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        auto* dialog = dynamic_cast<GameResourceManagerDialog*>(toolkit::findObject(window));
        ASSERT_NE(dialog, nullptr);
        // Kinds count from 1, so the last one equals the count. Walking through them brings up the
        // texts that change with the kind.
        for (int kind = 1; kind <= getResourceTypeCount(); ++kind) dialog->selectKind(kind);
        window->close();
    });
    runResourceManager(nullptr, ResourceEnemyImage);

    // The record number ("ID: 0") is no key.
    std::string list;
    for (const std::string& key : LanguageManager::getInstance().getMissedKeys()) {
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix: "ID: 0" is skipped, while a key with "ID: " further in is listed.
        if (key.rfind("ID: ", 0) != 0) list += "\n  " + key;
    }
    EXPECT_TRUE(list.empty()) << GetParam() << " lacks:" << list;
}

// The captions of the page shown that do not fit their controls, one line each.
std::string cutCaptions(QWidget* sheet) {
    // Walks the widgets below the given window and compares the measured text width with the room
    // its control has. Plain Qt labels and headers are measured with Qt's font metrics, the
    // toolkit's controls with measureStringWidth and their own font. An empty result means that
    // nothing is cut.
    std::string cut;
    for (QWidget* widget : sheet->findChildren<QWidget*>()) {
        // Pages of tabs in the background are hidden relative to the sheet, so the result covers
        // the page in front.
        if (!widget->isVisibleTo(sheet)) continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (QFontMetrics(label->font()).horizontalAdvance(label->text()) > label->width()) {
                cut += "\n  label " + label->text().toStdString();
            }
            continue;
        }
        if (auto* header = qobject_cast<QHeaderView*>(widget)) {
            // A list view's header: its text within the section's margins.
            const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int section = 0; section < header->count(); ++section) {
                const QString title = header->model()->headerData(section, header->orientation()).toString();
                const int size = header->sectionSize(section);
                // Sections of size 0 are hidden and show no title. With margins of 4 on both
                // sides, a title 50 wide needs 58.
                if (size > 0 && QFontMetrics(header->font()).horizontalAdvance(title) + margins > size) {
                    cut += "\n  column " + title.toStdString();
                }
            }
            continue;
        }
        // The first cast that succeeds decides how the control is measured. A null object fails
        // them all, so a widget without a toolkit object adds nothing.
        toolkit::WinApiWindow* object = toolkit::findObject(widget);
        if (auto* check = dynamic_cast<toolkit::CheckBox*>(object); check && !check->getName().empty()) {
            // Box, text and 5 pixels more: a box of 13 with a text of 60 needs 78, so a check box
            // 77 wide is reported.
            const int needed = check->getBoxWidth() + measureStringWidth(toWide(check->getName()), check->getFont()) + 5;
            if (needed > check->getWidth()) cut += "\n  check box " + check->getName();
        } else if (auto* radio = dynamic_cast<toolkit::RadioButton*>(object); radio && !radio->getName().empty()) {
            // The caption starts 17 pixels in, after the round mark.
            if (17 + measureStringWidth(toWide(radio->getName()), radio->getFont()) > radio->getWidth()) {
                cut += "\n  radio button " + radio->getName();
            }
        } else if (auto* button = dynamic_cast<toolkit::Button*>(object);
                   button && !dynamic_cast<toolkit::GlyphButton*>(object) && button->getText().size() > 3) {
            // A push button's caption, centred, within its frame (a glyph button draws no caption).
            if (measureStringWidth(toWide(button->getText()), button->getFont()) + 4 > button->getWidth()) {
                cut += "\n  button " + button->getText();
            }
        } else if (auto* boxes = dynamic_cast<toolkit::CheckBoxListView*>(object)) {
            // The list works out its title's width itself; the texts of its boxes are not measured
            // here.
            if (boxes->getTitleWidth() > boxes->getWidth()) cut += "\n  box list " + boxes->getText();
        } else if (auto* chooser = dynamic_cast<BaseDatabaseModelSelectionPane*>(object); chooser && !chooser->getCaption().empty()) {
            // The caption and its ":" end before the list starts.
            const int width = measureStringWidth(toWide(chooser->getCaption() + ":"), chooser->getFont());
            // Reaching the list's left edge already counts as a cut, hence the >= where the other
            // branches use >.
            if (width >= chooser->getList().getX()) cut += "\n  chooser " + chooser->getCaption();
        } else if (auto* table = dynamic_cast<toolkit::TableComponent*>(object)) {
            // A header is drawn 4 pixels into its column.
            for (const toolkit::TableColumn& column : table->getColumns()) {
                // A column of width 0 is hidden and is skipped. A name 60 wide needs a column of
                // at least 64.
                if (column.getWidth() > 0 && 4 + measureStringWidth(column.name, table->getFont()) > column.getWidth()) {
                    cut += "\n  column " + toMultiByte(column.name);
                }
            }
        } else if (auto* label = dynamic_cast<toolkit::Label*>(object)) {
            if (measureStringWidth(toWide(label->getText()), label->getFont()) > label->getWidth()) {
                cut += "\n  label " + label->getText();
            }
        } else if (auto* field = dynamic_cast<toolkit::UpDownTextField*>(object)) {
            const std::string caption = field->getText();
            // In layout 1 the caption has to end by the left edge of the inner field. Otherwise
            // its lines come from the height in whole steps of 16 above 36: a field 68 high gives
            // 32 / 16 + 1 = 3 lines, so a caption up to three times the field's width fits. It is
            // an estimate by total width; where lines break is not considered.
            const int width = measureStringWidth(toWide(caption), field->getFont());
            // Beside the number it ends where the number starts; above it, it has its lines.
            const bool fits = field->getLayout() == 1 ? width <= field->getInner().getX()
                                                      : width <= field->getWidth() * ((field->getHeight() - 36) / 16 + 1);
            if (!fits) cut += "\n  number " + caption;
        }
    }
    return cut;
}

TEST_P(SheetCaptionsTest, PageCaptionsAreShownWhole) {
    std::string cut;
    // cut is captured by reference; that holds because runDatabaseSheet does not return until this
    // lambda has closed the sheet.
    QTimer::singleShot(0, [&cut] {
        QWidget* sheet = QApplication::activeModalWidget();
        ASSERT_NE(sheet, nullptr);
        auto* tabs = sheet->findChild<QTabBar*>();
        for (const char* key : {"Chars", "Skills", "Items", "Classes", "Races", "Enemies", "Action", "States", "Attributes",
                                "EnemyTables", "ItemTables"}) {
            tabs->setCurrentIndex(databaseSheetTab(key));
            // Lets the page be shown and laid out, as the widths are read straight afterwards.
            QApplication::processEvents();
            const std::string tabCuts = cutCaptions(sheet);
            // Puts the tab's key in front of its findings, so a failure names the page as well as
            // the caption.
            if (!tabCuts.empty()) cut += std::string("\n ") + key + ":" + tabCuts;
        }
        sheet->close();
    });
    runDatabaseSheet(nullptr, [] {});
    EXPECT_TRUE(cut.empty()) << GetParam() << " cuts:" << cut;
}

// Measures three windows in turn: the NPC dialog, shown modeless and read directly, then the type
// sheet and the resource manager, which are modal and read from a timer.
TEST_P(SheetCaptionsTest, NpcTypeAndResourceDialogCaptionsAreShownWhole) {
    // One NPC with one message, so that the message's property pane is filled.
    std::ofstream(folder / "Data/NPCs.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NPCs><NPC name=\"Guard\" name2=\"\" id=\"0\" enemyId=\"-1\">"
           "<message id=\"1\" novel=\"-1\" name=\"Halt\" name2=\"\" type=\"1\" memorizable=\"0\">"
           "<Condition id=\"10\"/><![CDATA[Halt!]]><![CDATA[]]></message></NPC></NPCs>";
    // Has to precede the NPC dialog, which shows the loaded list. The file is found because SetUp
    // made the scratch Data folder the data folder.
    ASSERT_TRUE(loadNpcList("NPCs.xml", 1));
    std::string cut;
    {
        // The inner scope closes and destroys this dialog before the modal windows open.
        NPCDialog npcs;
        ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, npcs));
        QApplication::processEvents();
        const std::string npcCuts = cutCaptions(npcs.getHWND()->window());
        if (!npcCuts.empty()) cut += "\n NPCs:" + npcCuts;
        npcs.close(0);
    }
    // The cuts of the modal window about to open, which is then closed.
    auto noteModalCuts = [&cut](const char* name) {
        // name is copied, since the parameter is gone by the time the timer fires; cut belongs to
        // the test body, which is still running then.
        QTimer::singleShot(0, [&cut, name] {
            QWidget* window = QApplication::activeModalWidget();
            ASSERT_NE(window, nullptr);
            const std::string windowCuts = cutCaptions(window);
            if (!windowCuts.empty()) cut += std::string("\n ") + name + ":" + windowCuts;
            window->close();
        });
    };
    // One queued call serves one window, so noteModalCuts comes right before the call that opens
    // it. Queued together, both timers could fire in the first window's loop.
    noteModalCuts("Types");
    runTypeDatabaseSheet(nullptr, {});
    noteModalCuts("Resources");
    runResourceManager(nullptr, ResourceEnemyImage);
    // TearDown does not touch the NPC list, so the guard loaded above is removed here.
    NPCList::getInstance().clear();
    EXPECT_TRUE(cut.empty()) << GetParam() << " cuts:" << cut;
}

// Instantiates the three tests for both languages, six runs in all. loadItems() receives the path
// as written, relative to the folders given to setFolders().
INSTANTIATE_TEST_SUITE_P(Languages, SheetCaptionsTest,
                         ::testing::Values("Languages/English.xml", "Languages/Japanese.xml"));

}  // namespace
}  // namespace sheet_captions_test

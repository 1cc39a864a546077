// Before Qt's headers: the database records use Qt's keyword names (slots) as field names.
#include "editor/database/database_dialog_traits.h"
#include "editor/database/ability_list_view.h"
#include "editor/database/database_adapters.h"
#include "editor/database/database_sheet.h"
#include "editor/database/description_window.h"
#include "editor/database/descriptions_pane.h"
#include "editor/database/dice_window.h"
#include "editor/database/enemy_table_page.h"
#include "editor/database/game_icon_pane.h"
#include "database/enemy_table_database.h"
// clang-format off
#include "editor_component_shots.h"
// clang-format on

#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <string_view>

#include "dkit_numbers.h"
#include "toolkit/check_box.h"
#include "toolkit/check_box_list_view.h"
#include "toolkit/dialog.h"
#include "layout_check.h"

namespace dkit {

namespace {

// "icon-dialog" (no icon) or "icon-dialog:N".
std::optional<int> parseIconDialog(const std::string& open) {
    // Minus one stands for no icon chosen. The numbered form refuses negative values, so only the
    // bare word can produce it.
    if (open == "icon-dialog") return -1;
    int icon = 0;
    // The prefix test has to come first: substr(12) throws on a shorter text, and the short
    // circuit keeps it from running there. For "icon-dialog:17" it skips the 12 characters of the
    // prefix and parses "17".
    if (open.rfind("icon-dialog:", 0) != 0 || !parseInt(std::string_view(open).substr(12), icon) || icon < 0) {
        return std::nullopt;
    }
    return icon;
}

// One of each shared component, set as the sheet's pages set them.
class ComponentGallery : public toolkit::Dialog {
public:
    // The children are placed by hand to leave an 8 pixel margin: the description pane ends at 480
    // + 172 = 652 and the encounter table at 256 + 176 = 432. Moving or enlarging one means
    // checking these two sizes.
    static constexpr int kWidth = 660;
    static constexpr int kHeight = 440;

    bool onInitDialog() override {
        toolkit::HWND window = m_hWnd;
        abilities.setRange(3, 99);
        abilities.build(window, "Ability", 8, 8, 116, 88);
        for (int i = 0; i < editor::AbilityListView::kCount; ++i) abilities.setValue(i, 8 + i);
        dice.createDice(window, 8, 104, 120);
        dice.setDice(Dice(2, 6, 0));
        plainDice.setPreviewVisible(false);
        plainDice.createDice(window, 8, 128, 120);
        plainDice.setDice(Dice(3, 0, 5));

        // Both class lists come from one recipe, so they differ in height on the page and enabled
        // state alone. With the lists 88 high, the tops at 8 and 104 leave a gap of 8.
        const auto makeClassList = [window](toolkit::CheckBoxListView& list, int y) {
            list.create(window);
            list.setBounds(220, y, 224, 88);
            list.setAdapter(new editor::ClassDatabaseAdapter());
            list.localize("Equippable class");
            list.setCheckedMask(1);
        };
        makeClassList(classes, 8);
        makeClassList(disabledClasses, 104);
        disabledClasses.setEnabled(false);

        description.create(window);
        description.setBounds(220, 200, 250, 48);
        description.setSuffix(": Second Language");
        description.setText("Twelve chars");
        description.updateCaption();
        descriptions.create(window);
        descriptions.setBounds(480, 8, 172, 200);
        descriptions.setLanguageText(0, u"First language text");
        descriptions.setVisible(true);

        encounters.create(window);
        encounters.setBounds(8, 256, 300, 176);
        EnemyTableModel table;
        // Gives the entries (0, 50), (1, 40) and (2, 30), so every row shows a different number.
        for (int enemy = 0; enemy < 3; ++enemy) table.addEntry(enemy, 50 - enemy * 10);
        encounters.showEntries(&table);
        encounters.getTable().selectRow(1);

        icon.create(window);
        icon.setBounds(330, 256, 36, 36);
        icon.setIcon(17);
        noIcon.create(window);
        noIcon.setBounds(374, 256, 36, 36);
        noIcon.setIcon(-1);
        centerOn(kWidth, kHeight, nullptr);
        return true;
    }

    // Box 1 of the class list takes the focus, so the encounter table's row shows unfocused.
    void focusClassBox() {
        // With no box 1, or a box without a window, the focus stays where it was.
        if (toolkit::CheckBox* box = classes.getBox(1); box && box->getHWND()) box->getHWND()->setFocus();
    }

private:
    editor::AbilityListView abilities;
    editor::DiceWindow dice;
    editor::DiceWindow plainDice;
    toolkit::CheckBoxListView classes;
    toolkit::CheckBoxListView disabledClasses;
    editor::DescriptionWindow description;
    editor::DescriptionsPane descriptions;
    editor::EnemyTableTable encounters;
    editor::GameIconPane icon;
    editor::GameIconPane noIcon;
};

// The dialog belongs to the caller and is closed here once the picture is taken. The prepare step
// runs after showing, because it needs windows that exist, and before the events are processed, so
// its effect is painted before the grab.
QPixmap grabModeless(toolkit::Dialog& dialog, const std::function<void()>& prepare = {}) {
    toolkit::Dialog::showModeless(nullptr, dialog);
    // Qt hands keyboard focus to a widget once its window is active, so this precedes any focus
    // change in the prepare step.
    dialog.getHWND()->window()->activateWindow();
    if (prepare) prepare();
    QCoreApplication::processEvents();
    QPixmap picture = dkit::grabShown(dialog.getHWND()->window());
    dialog.close(0);
    return picture;
}

}  // namespace

// The optional is tested for holding a value, not for the value itself, so "icon-dialog:0" counts
// as a component picture too.
bool isComponentShot(const std::string& open) { return open == "components" || parseIconDialog(open); }

std::optional<std::string> shootComponents(const std::string& open, QPixmap& picture) {
    editor::SystemIconManager::reset();  // the sheet of this project
    // The bare "icon-dialog" also enters here, since -1 is a held value, and is passed on to the
    // dialog as it is.
    if (const std::optional<int> icon = parseIconDialog(open)) {
        editor::IconChoiceDialog dialog(*icon);
        picture = grabModeless(dialog);
        return std::nullopt;
    }
    if (open != "components") return "not a component picture: " + open;
    // The gallery fills its class lists while it is being set up, so the databases are loaded
    // before it is shown.
    editor::loadSheetDatabases();
    ComponentGallery gallery;
    picture = grabModeless(gallery, [&gallery] { gallery.focusClassBox(); });
    return std::nullopt;
}

}  // namespace dkit

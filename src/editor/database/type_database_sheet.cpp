/*
 * Edits weapon types and spell types on two pages of one property sheet, both kept in the same
 * file. runTypeDatabaseSheet loads the types and classes, notes the loaded text in savedText and
 * then shows the pages, which read those shared lists. A page moves a record to and from its
 * controls with showData and storeData, and its save() ends in saveTypesFile, which covers both
 * databases. Because each page saves separately, savedText and failureShown are shared at file
 * level.
 */
#include "editor/database/type_database_sheet.h"
#include "editor/text/ui_text.h"

#include <QTimer>

#include <algorithm>

#include "database/class_database.h"
#include "database/database_choices.h"
#include "editor/database/control_keys.h"
#include "editor/database/record_save.h"
#include "editor/frame/unapplied_edits.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/base_window.h"
#include "toolkit/property_sheet.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kListWidth = 130;
constexpr int kFieldX = 134;
constexpr int kFieldWidth = 160;
constexpr int kTypeRow = 18;
// The check boxes stand for the set members below this.
constexpr int kMaskBits = 32;
// The class grid's least size: four boxes of 26 and their gaps wide, its title and four rows high.
constexpr int kTypeClassListWidth = (26 + 2) * 4;
constexpr int kTypeClassListHeight = 106;

int startTab = 0;
// Set by a failed write until control returns to the event loop: the sheet saves every built
// page at one OK or Apply, and the author hears of the failure once.
bool failureShown = false;
SavedListText savedText;


// Both pages write the whole file.
bool saveTypesFile() {
    // The last argument lets the first failing page show the message and holds it back for the
    // second.
    if (savedText.saveIfChanged(writeTypeDatabases(),
                                [] { return saveRecordFile("Data/Types.xml", writeTypesFile, !failureShown); }))
        return true;
    if (failureShown) return false;
    failureShown = true;
    // A zero timer fires once the event loop runs again, after the pages of this OK or Apply have
    // been saved, so the next one can report a failure anew. It starts after saveRecordFile has
    // returned, so a message box's own loop cannot clear the flag early.
    QTimer::singleShot(0, [] { failureShown = false; });
    return false;
}

// The name field holds the name of the current data language, the second field the other one.
template <class Model>
void showNames(BaseGameDatabaseDialog& page, SecondLanguageTextField& name2Field, const Model& record) {
    page.setName(record.getLocalizedName());
    name2Field.setText(toMultiByte(record.getOtherLanguageName()));
    page.getIdLabel().setText("ID: " + std::to_string(record.getId()));
}

template <class Model>
void storeNames(BaseGameDatabaseDialog& page, SecondLanguageTextField& name2Field, Model& record) {
    // Undoes the language choice made in showNames: with the second language active the main field
    // holds name 2 and the second field name 1. Storing them straight would exchange the two
    // names.
    const std::u16string name = page.getName();
    const std::u16string other = name2Field.getWideText();
    const bool second = LanguageSetting::getInstance().isSecondLanguage();
    record.setName(second ? other : name);
    record.setName2(second ? name : other);
}

// The controls both pages have.
void nameCommonControls(BaseGameDatabaseDialog& page, SecondLanguageTextField& name2Field) {
    setControlKey(page.getItemTable().getHWND(), "list");
    setControlKey(page.getNameField().getHWND(), "name");
    setControlKey(page.getIdLabel().getHWND(), "id");
    setControlKey(name2Field.getHWND(), "name2");
}

void placeList(BaseGameDatabaseDialog& page, LPARAM lParam) {
    // Nothing is placed while the table has no window. With a height of 300 the table gets 276 and
    // the button sits right below it; under 24 the table's height stops at 0 instead of going
    // negative.
    if (!page.getItemTable().getHWND()) return;
    const int height = hiWord(static_cast<uintptr_t>(lParam));
    page.getItemTable().setBounds(0, 0, kListWidth, std::max(height - 24, 0));
    page.getMaximumButton().setBounds(0, height - 24, kListWidth, 20);
}

}  // namespace

std::string ClassNameAdapter::getItemText(int index) const { return getClassNameAt(index); }

// ---- weapon types ----

TypeDatabaseDialog::TypeDatabaseDialog() { setKeepsSheetOpenOnFailedSave(true); }
TypeDatabaseDialog::~TypeDatabaseDialog() = default;

bool TypeDatabaseDialog::onInitDialog() {
    setTitleString(text("TypeDatabase"));
    createRecordTable(0, 0, kListWidth);
    createMaximumButton();
    createNameField(kFieldX, 4, kFieldWidth, 20, true);
    name2Field.createPane(m_hWnd, kFieldX, 39, kFieldWidth, kTypeRow);
    createStaticText(m_hWnd, text("Holdtype"), kFieldX, 64, kFieldWidth, kTypeRow);
    holdTypeBox.create(m_hWnd, kHoldTypeId, kFieldX, 82, kFieldWidth, 118);
    // Index 0 and 1 stand for a hold type of false and true in showData and storeData, so the
    // order is fixed.
    holdTypeBox.addItem(text("One-handed"));
    holdTypeBox.addItem(text("Two-handed"));
    classList.setAdapter(new ClassNameAdapter());
    classList.create(m_hWnd);
    classList.setText(text("Equippable class"));
    classList.setLocation(298, 4);
    fitClassList();
    initRows();
    nameCommonControls(*this, name2Field);
    setControlKey(holdTypeBox.getHWND(), "holdtype");
    nameClassBoxes();
    return true;
}

// Captions are refreshed first because the grid is then sized to fit them; the keys are set again
// on the windows the boxes have now.
bool TypeDatabaseDialog::onSetActive() {
    classList.refreshCaptions();
    fitClassList();
    nameClassBoxes();
    return true;
}

void TypeDatabaseDialog::fitClassList() {
    // Four boxes wide, or wider when the title needs it; every row of boxes shows.
    const int boxes = std::max(kTypeClassListWidth, 4 * classList.getCellWidth());
    classList.setSize(std::max(boxes, classList.getTitleWidth()), classList.getHeight());
    // The height is asked for in a second step, when the width is already final. With cells 40
    // wide that width is max(112, 160) = 160, unless the title is wider.
    classList.setSize(classList.getWidth(), std::max(kTypeClassListHeight, classList.getPreferredHeight()));
}

void TypeDatabaseDialog::nameClassBoxes() {
    for (int i = 0; i < classList.getBoxCount(); ++i) {
        if (CheckBox* box = classList.getBox(i)) setControlKey(box->getHWND(), ("class." + std::to_string(i)).c_str());
    }
}

void TypeDatabaseDialog::onSize(WPARAM wParam, LPARAM lParam) {
    GameDatabaseDialog::onSize(wParam, lParam);
    placeList(*this, lParam);
}

bool TypeDatabaseDialog::save() {
    if (WeaponTypeModel* record = dataAt(currentIndex)) storeData(*record);
    return saveTypesFile();
}

void TypeDatabaseDialog::setDataCount(int count) {
    GameDatabaseDialog::setDataCount(count);
    WeaponTypeDatabase::getInstance().fixIds(1);
    // The record is shown again after fixIds because the page displays its id. Control contents
    // not stored by then are replaced by the record's values.
    if (WeaponTypeModel* record = dataAt(currentIndex)) showData(*record);
}

void TypeDatabaseDialog::showData(WeaponTypeModel& record) {
    showNames(*this, name2Field, record);
    holdTypeBox.setSelectedIndex(record.isHoldType() ? 1 : 0);
    const int boxes = std::min(classList.getBoxCount(), kMaskBits);
    for (int i = 0; i < boxes; ++i) {
        if (CheckBox* box = classList.getBox(i)) box->setStateAndRepaint(record.getEquippableClasses().count(i) > 0);
    }
}

void TypeDatabaseDialog::storeData(WeaponTypeModel& record) {
    storeNames(*this, name2Field, record);
    record.setHoldType(holdTypeBox.getSelectedIndex() == 1);
    const int boxes = std::min(classList.getBoxCount(), kMaskBits);
    std::set<int32_t>& classes = record.getEquippableClasses();
    // Clears just the members that have a box, then the loop adds the checked ones. With 16 boxes,
    // a set of {2, 20, 40} and box 5 alone checked, 2 goes, 20 and 40 stay, and the result is {5,
    // 20, 40}.
    std::erase_if(classes, [boxes](int32_t member) { return member >= 0 && member < boxes; });
    for (int i = 0; i < boxes; ++i) {
        if (const CheckBox* box = classList.getBox(i); box && box->isOn()) classes.insert(i);
    }
}

// ---- spell types ----

SpellTypeDatabaseDialog::SpellTypeDatabaseDialog() { setKeepsSheetOpenOnFailedSave(true); }
SpellTypeDatabaseDialog::~SpellTypeDatabaseDialog() = default;

bool SpellTypeDatabaseDialog::onInitDialog() {
    setTitleString(text("SpellTypeDatabase"));
    createRecordTable(0, 0, kListWidth);
    createMaximumButton();
    createNameField(kFieldX, 4, kFieldWidth, 20, true);
    name2Field.createPane(m_hWnd, kFieldX, 39, kFieldWidth, kTypeRow);
    createStaticText(m_hWnd, text("Short Name"), kFieldX, 64, kFieldWidth, kTypeRow);
    shortNameFields[0].createPane(m_hWnd, kFieldX, 84, kFieldWidth, kTypeRow);
    shortNameFields[1].createPane(m_hWnd, kFieldX, 104, kFieldWidth, kTypeRow);
    initRows();
    nameCommonControls(*this, name2Field);
    setControlKey(shortNameFields[0].getHWND(), "short0");
    setControlKey(shortNameFields[1].getHWND(), "short1");
    return true;
}

void SpellTypeDatabaseDialog::onSize(WPARAM wParam, LPARAM lParam) {
    GameDatabaseDialog::onSize(wParam, lParam);
    placeList(*this, lParam);
}

bool SpellTypeDatabaseDialog::save() {
    if (SpellTypeModel* record = dataAt(currentIndex)) storeData(*record);
    return saveTypesFile();
}

void SpellTypeDatabaseDialog::setDataCount(int count) {
    // The count is cut to getMaxDataCount() before the base class sees it, so asking for 10 spell
    // types gives 4.
    GameDatabaseDialog::setDataCount(std::min(count, getMaxDataCount()));
    SpellTypeDatabase::getInstance().fixIds(1);
    if (SpellTypeModel* record = dataAt(currentIndex)) showData(*record);
}

void SpellTypeDatabaseDialog::showData(SpellTypeModel& record) {
    showNames(*this, name2Field, record);
    // Unlike the two names, the short names do not trade places with the data language: field 0 is
    // language 0 and field 1 is language 1.
    for (int language = 0; language < 2; ++language)
        shortNameFields[language].setText(toMultiByte(record.getShortName(language)));
}

void SpellTypeDatabaseDialog::storeData(SpellTypeModel& record) {
    storeNames(*this, name2Field, record);
    for (int language = 0; language < 2; ++language) record.setShortName(language, shortNameFields[language].getWideText());
}

// ---- the sheet ----

int getTypeSheetStartTab() { return startTab; }
void setTypeSheetStartTab(int tab) { startTab = tab; }

bool runTypeDatabaseSheet(HWND owner, const std::function<void()>& afterClose) {
    loadTypeDatabases("Types.xml");
    // Taken before a page can store anything, so the comparison in saveTypesFile starts from the
    // types as loaded.
    savedText.take(writeTypeDatabases(), !isTypesFileUnread());
    MyrCharClassList::getInstance().load("Class.dat", 16);
    bool accepted = false;
    {
        // This block ends the sheet and its pages before afterClose runs. The sheet is declared
        // last and so destroyed first, while the pages it was given still exist.
        TypeDatabaseDialog weapons;
        SpellTypeDatabaseDialog spells;
        PropertySheetDialog sheet;
        sheet.initialize(owner, text("Type Database").c_str(), "IDD_DIALOG");
        sheet.setEditGuard(keepsSheetEditsOnEscapeOrClose);
        sheet.addPage(weapons, text("Weapons"));
        sheet.addPage(spells, text("Spells"));
        startTab = sheet.show(startTab);
        accepted = sheet.wasAccepted();
    }
    // Called after Cancel as well as after OK; an empty function is skipped.
    if (afterClose) afterClose();
    return accepted;
}

}  // namespace editor
